// Where a stored texture or picture name is found on this machine.
#pragma once

#include <string>

namespace documents {

// The folders a lookup tries besides the stored path: those of the open
// texture library and scene document files ("" when none is open) and the
// program folder.
struct TextureFolders {
    std::string textureLibraryFile;
    std::string sceneFile;
    std::string programFolder;
    // Only the folders, never the stored path itself: what a script may
    // learn, so that it cannot probe for files elsewhere.
    bool searchPathOnly = false;
};

// The full path of an existing, not hidden regular file for the stored name:
// the name itself (".\..." resolved into the program folder, a relative name
// against the program folder), then its name and extension in the texture
// library's folder, the scene's folder, the program folder and its
// Media/Textures, Textures and Media folders. Letter case is ignored. ""
// when the name is empty or found nowhere. Never changes the current folder.
std::string FindTextureFile(const std::string& name, const TextureFolders& folders);

}  // namespace documents

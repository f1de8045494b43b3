#include "documents/TextureLookup.h"

#include <util/modFile.h>
#include <win/Files.h>

#include <filesystem>
#include <span>

namespace documents {

namespace {

bool IsAbsolute(const std::string& path) {
    return !path.empty() && (path.front() == '/' || path.front() == '\\');
}

// The file as it is on disk when it is a regular file whose name does not
// start with a dot; "" otherwise.
std::string Found(const std::string& candidate) {
    const std::string path = modFile::GetShortPath(candidate);
    if (path.empty() || !win::FileExists(path)) return {};
    const std::string name = win::FileNameOf(path);
    return name.empty() || name.front() == '.' ? std::string() : path;
}

}  // namespace

std::string FindTextureFile(const std::string& name, const TextureFolders& folders) {
    const std::string p = modFile::ResolveApplicationPath(name);
    if (p.empty()) return {};
    const std::string program = folders.programFolder;
    auto anchored = [&](const std::string& path) {
        return IsAbsolute(path) ? path : win::JoinPath(program, path);
    };
    std::string folder, n, e;
    modFile::SplitPath(p, folder, n, e);
    // A name without extension is looked for as it is, not with a dot added.
    const std::string file = e.empty() ? n : n + "." + e;
    std::string libraryFolder, sceneFolder, ignored, ext;
    if (!folders.textureLibraryFile.empty())
        modFile::SplitPath(folders.textureLibraryFile, libraryFolder, ignored, ext);
    if (!folders.sceneFile.empty())
        modFile::SplitPath(folders.sceneFile, sceneFolder, ignored, ext);
    const std::string candidates[] = {
        anchored(p),
        anchored(libraryFolder + file),
        anchored(sceneFolder + file),
        win::JoinPath(program, file),
        win::JoinPath(win::JoinPath(program, "Media/Textures"), file),
        win::JoinPath(win::JoinPath(program, "Textures"), file),
        win::JoinPath(win::JoinPath(program, "Media"), file),
    };
    for (const std::string& c : std::span(candidates).subspan(folders.searchPathOnly ? 1 : 0))
        if (std::string path = Found(c); !path.empty()) return path;
    return {};
}

}  // namespace documents

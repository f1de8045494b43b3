// Where the object model lets a script write a file: inside the open
// document's folder or the user's documents folder, after `..` and symbolic
// links are resolved.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Zintra6 {

// The user's documents folder: XDG_DOCUMENTS_DIR (from the environment or
// the user-dirs.dirs file), else ~/Documents.
std::filesystem::path UserDocumentsFolder();

// The path resolved, when it names a file inside one of the folders (a
// relative path is taken from the first); else raises Permission denied (70)
// with `source`. An empty path is refused too.
std::filesystem::path AllowedWritePath(const std::string& path,
                                       const std::vector<std::filesystem::path>& folders,
                                       const char* source);

}  // namespace Zintra6

/*
 * Makes a uniquely named temporary folder and deletes it with its contents on destruction; on
 * failure the path stays empty.
 */
#include "win/PrivateFolder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace win {

PrivateFolder::PrivateFolder(const std::string& prefix) {
    std::string pattern = JoinPath(TempFolder(), prefix + "XXXXXX");
    if (::mkdtemp(pattern.data()))
        path_ = pattern;
    else
        error_ = "cannot create " + pattern + ": " + std::strerror(errno);
}

PrivateFolder::~PrivateFolder() {
    if (path_.empty()) return;
    // Takes filesystem errors that remove_all would otherwise throw.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace win

// Copies of the build's program folder for the journeys that start the
// program from another folder, and what a change to a folder would show.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace journey {

// A program folder of its own, which another user runs wherever the build
// lies: the executable and the data it ships copied (a journey changes
// them), the libraries and plug-ins it loads hard-linked where the file
// system allows and copied otherwise, never a link back to the build.
inline void CopyProgramFolder(const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(ZINTRA_BIN_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name == "zintra" || name == "Media" || name == "System") {
            fs::copy(entry.path(), to / name, fs::copy_options::recursive);
            continue;
        }
        std::error_code linked;
        fs::copy(entry.path(), to / name,
                 fs::copy_options::recursive | fs::copy_options::create_hard_links, linked);
        if (linked)
            fs::copy(entry.path(), to / name,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
}

// The home handed to `user` (as root), who may then pass through `through`,
// the folder above it; the program folder stays root's. The first path that
// could not be handed over, or "".
inline std::string GiveHomeTo(uid_t user, const std::filesystem::path& through,
                              const std::filesystem::path& home) {
    std::filesystem::permissions(
        through, std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
        std::filesystem::perm_options::add);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home))
        if (::lchown(entry.path().c_str(), user, user) != 0) return entry.path().string();
    return ::chown(home.c_str(), user, user) == 0 ? std::string() : home.string();
}

// The entries under `folder` that are symbolic links leading out of it: a
// program folder that another user runs must hold all it loads.
inline std::vector<std::string> LinksLeadingOut(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    const fs::path root = fs::weakly_canonical(folder);
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_symlink()) continue;
        const fs::path target = fs::weakly_canonical(entry.path());
        const auto [end, _] = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
        if (end != root.end()) out.push_back(entry.path().string() + " -> " + target.string());
    }
    return out;
}

// The build's program folder seen through links, but for a Plugins folder
// of its own: what a journey installs there stays out of the build's folder,
// which the other journeys, running beside it, read as they start.
inline void LinkProgramFolderWithOwnPlugins(const std::filesystem::path& to) {
    std::filesystem::create_directories(to / "Plugins");
    for (const auto& entry : std::filesystem::directory_iterator(ZINTRA_BIN_DIR))
        if (entry.path().filename() != "Plugins")
            std::filesystem::create_symlink(entry.path(), to / entry.path().filename());
}

// Every file under the folder with its size and time.
inline std::map<std::string, std::pair<uintmax_t, std::filesystem::file_time_type>> Listing(
    const std::filesystem::path& folder) {
    std::map<std::string, std::pair<uintmax_t, std::filesystem::file_time_type>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        files[entry.path().string()] = {entry.is_regular_file() ? entry.file_size() : 0,
                                        entry.last_write_time()};
    return files;
}

}  // namespace journey

#include "dao/testing/UnreadableFiles.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace dao::testing {

std::vector<UnreadableFile> UnreadableFiles(const std::string& document) {
    std::vector<UnreadableFile> files;
    if (::geteuid() != 0)
        files.push_back({"no read permission",
                         [document](const std::string& f) {
                             fs::copy_file(document, f);
                             fs::permissions(f, fs::perms::none);
                         },
                         std::strerror(EACCES)});
    files.push_back(
        {"a folder", [](const std::string& f) { fs::create_directory(f); }, std::strerror(EISDIR)});
    files.push_back({"cut short",
                     [document](const std::string& f) {
                         fs::copy_file(document, f);
                         fs::resize_file(f, fs::file_size(f) / 3);
                     },
                     {}});
    files.push_back({"random bytes",
                     [](const std::string& f) {
                         std::ofstream out(f, std::ios::binary);
                         for (int i = 0; i < 5000; ++i) out.put(char(i * 37 % 251));
                     },
                     {}});
    return files;
}

std::string FileState(const std::string& path) {
    std::ostringstream state;
    std::error_code ec;
    state << int(fs::status(path, ec).permissions()) << '\n';
    if (fs::is_directory(path, ec)) {
        for (const auto& e : fs::directory_iterator(path, ec)) state << e.path().filename() << '\n';
    } else {
        // Read with the owner's rights given back for a moment.
        const auto mode = fs::status(path, ec).permissions();
        fs::permissions(path, fs::perms::owner_read, fs::perm_options::add, ec);
        std::ifstream in(path, std::ios::binary);
        state << in.rdbuf();
        fs::permissions(path, mode, ec);
    }
    std::vector<std::string> beside;
    for (const auto& e : fs::directory_iterator(fs::path(path).parent_path(), ec))
        beside.push_back(e.path().filename().string());
    std::sort(beside.begin(), beside.end());
    for (const auto& name : beside) state << name << '\n';
    return state.str();
}

}  // namespace dao::testing

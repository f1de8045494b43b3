/*
 * Follows a path through its symbolic links to the file it finally names, and creates a new file
 * under a random name in a given target's folder. Folder names keep their trailing slash, so a
 * name can be appended directly; an empty one means the current directory. Callers get a
 * descriptor, or -1 with errno set and the name cleared.
 */
#include "vireo/beside.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <mutex>
#include <random>

namespace vireo {

namespace {

std::string random_letters(size_t count) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static std::mutex m;
    static std::mt19937 engine{std::random_device{}()};
    std::lock_guard<std::mutex> lock(m);
    std::uniform_int_distribution<size_t> pick(0, sizeof letters - 2);
    std::string s;
    for (size_t i = 0; i < count; ++i) s += letters[pick(engine)];
    return s;
}

std::string folder_of(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

std::string link_target(const std::string& path) {
    std::string at = path;
    // As many links as the system itself follows; a loop is left to the
    // write, which fails on it with the system's reason.
    for (int hop = 0; hop < 40; ++hop) {
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(at.c_str(), buffer, sizeof buffer);
        // A full buffer may hold a truncated target, so it ends the walk just as a path that is no
        // link does.
        if (n <= 0 || size_t(n) >= sizeof buffer) break;
        const std::string next(buffer, size_t(n));
        at = next[0] == '/' ? next : folder_of(at) + next;
    }
    return at;
}

int create_beside(const std::string& target, std::string& temp, int flags, size_t longest) {
    const std::string folder = folder_of(target);
    constexpr size_t kName = 11;  // ".vf" and eight letters
    const size_t room = longest > folder.size() ? longest - folder.size() : 0;
    if (room < 4) {
        errno = ENAMETOOLONG;
        return -1;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = folder;
        temp += room >= kName ? ".vf" : ".";
        // With room for 5 characters the name is a dot and 4 letters.
        temp += random_letters(room >= kName ? 8 : room - 1);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | flags, 0666);
        if (fd >= 0) return fd;
        // Only a name already taken is worth another draw; other errors would repeat.
        if (errno != EEXIST) break;
    }
    const int code = errno;
    temp.clear();
    errno = code;
    return -1;
}

}  // namespace vireo

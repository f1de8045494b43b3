/*
 * Finds out why a path cannot be read as a regular file by opening and inspecting it, and words
 * that reason, or the caller's fallback, into a message.
 */
#include "dao/FileAccess.h"

#include <com/MessageText.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dao {

std::string UnreadableReason(const std::string& path) {
    // Not blocking: a pipe must not wait here for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    // A missing file gives the same empty result as a readable regular one, so empty does not
    // prove the file is there.
    if (fd < 0) return errno == ENOENT ? std::string() : std::strerror(errno);
    struct stat st {};
    std::string why;
    if (::fstat(fd, &st) != 0)
        why = std::strerror(errno);
    else if (S_ISDIR(st.st_mode))
        why = std::strerror(EISDIR);
    else if (!S_ISREG(st.st_mode))
        why = "Not a regular file";
    ::close(fd);
    return why;
}

std::string UnreadableMessage(const std::string& what, const std::string& path,
                              const std::string& otherwise) {
    const std::string why = UnreadableReason(path);
    // A found reason gets its full stop here; the fallback is used as it stands and must bring its
    // own.
    return "The " + what + " '" + com::DisplayPath(path) +
           "' could not be read: " + (why.empty() ? otherwise : why + ".");
}

}  // namespace dao

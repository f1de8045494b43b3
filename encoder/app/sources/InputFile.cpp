/*
 * Opens input paths that must be regular files and keeps the two kinds of failure apart: why is
 * filled only for something that is not a regular file, otherwise errno tells the reason.
 */
#include "vireo/sources/InputFile.h"

#include <unistd.h>

#include <cerrno>

#include "com/MessageText.h"
#include "com/WholeFile.h"

namespace sources {

int open_input_file(const std::string& path, std::string& why) {
    why.clear();
    com::WholeFile::End ending{};
    int error = 0;
    const int fd = com::OpenRegularFile(path, ending, error);
    if (fd >= 0) return fd;
    if (ending == com::WholeFile::End::NotRegular)
        why = com::DisplayPath(path) + " is not a regular file";
    // Set last, since building the text above may change errno.
    errno = error;
    return -1;
}

bool regular_when_there(const std::string& path, std::string& errbuf) {
    std::string why;
    const int fd = open_input_file(path, why);
    if (fd >= 0) ::close(fd);
    if (why.empty()) return true;
    errbuf = why;
    return false;
}

}  // namespace sources

/*
 * Reads a regular file into memory, refusing one larger than a limit. ReadWholeFile is
 * ReadFileStart with no cap on the count, and that opens through OpenRegularFile, which returns a
 * descriptor the caller must close, or -1 with the ending and errno filled in. Failed system calls
 * are reported in the result's ending and error.
 */
#include "com/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace com {

int OpenRegularFile(const std::string& path, WholeFile::End& ending, int& error, bool noFollow) {
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO, and O_NOCTTY
    // keeps a terminal from becoming the process's own.
    const int fd = ::open(
        path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (noFollow ? O_NOFOLLOW : 0));
    if (fd < 0) {
        error = errno;
        // A socket (or a device without its driver) cannot be opened at all: it is no file.
        struct stat st {};
        const bool irregular =
            error == ENXIO &&
            (noFollow ? ::lstat(path.c_str(), &st) : ::stat(path.c_str(), &st)) == 0 &&
            !S_ISREG(st.st_mode);
        ending = irregular ? WholeFile::End::NotRegular : WholeFile::End::CannotOpen;
        if (irregular) error = 0;
        return -1;
    }
    struct stat st {};
    const bool known = ::fstat(fd, &st) == 0;
    // The type is asked of the open descriptor, not of the path, so a file swapped in after the
    // open cannot change the answer.
    if (!known || !S_ISREG(st.st_mode)) {
        ending = known ? WholeFile::End::NotRegular : WholeFile::End::ReadError;
        // Taken before the close, which may overwrite errno.
        error = known ? 0 : errno;
        ::close(fd);
        return -1;
    }
    // Reads of a file that may be on a network or a user's file system wait as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

WholeFile ReadFileStart(const std::string& path, uint64_t most, uint64_t count, bool noFollow) {
    WholeFile file;
    const int fd = OpenRegularFile(path, file.ending, file.error, noFollow);
    if (fd < 0) return file;
    struct Close {
        int fd;
        ~Close() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        file.ending = WholeFile::End::ReadError;
        file.error = errno;
        return file;
    }
    // The limit is on the whole file, not on the part asked for: with most 100 and count 10, a
    // file of 200 bytes is TooLarge.
    if (st.st_size < 0 || uint64_t(st.st_size) > most) {
        file.ending = WholeFile::End::TooLarge;
        return file;
    }
    const uint64_t wanted = std::min(count, uint64_t(st.st_size));
    file.bytes.resize(size_t(wanted));
    size_t got = 0;
    // One read may give fewer bytes than asked, so it goes on until the buffer is full or the file
    // ends.
    while (got < file.bytes.size()) {
        const ssize_t n = ::read(fd, file.bytes.data() + got, file.bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            file.ending = WholeFile::End::ReadError;
            file.error = errno;
            file.bytes.clear();
            return file;
        }
        if (n == 0) break;
        got += size_t(n);
    }
    // Compared before the resize below makes both equal: 10 bytes wanted and 7 got leaves shrank
    // true and 7 bytes, still ending as Read.
    file.shrank = got < file.bytes.size();
    file.bytes.resize(got);
    file.ending = WholeFile::End::Read;
    return file;
}

WholeFile ReadWholeFile(const std::string& path, uint64_t most, bool noFollow) {
    return ReadFileStart(path, most, UINT64_MAX, noFollow);
}

}  // namespace com

/*
 * Opens files for reading and checks paths before writing, accepting regular files only. Reading
 * yields a descriptor and a size; writing first follows symbolic links to the final name and then
 * hands the bytes to outfile::WriteWhole. Failures come back as -1, an empty string or false, with
 * a message in why if the caller passed one.
 */
#include "dsp/FileAccess.h"

#include "win/Files.h"

#include <outfile/Output.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dsp {

namespace {

bool Fail(std::string* why, const std::string& text) {
    if (why) *why = text;
    return false;
}

std::string Quoted(const std::string& path) {
    return "\"" + path + "\"";
}

}  // namespace

// The caller owns the returned descriptor and must close it. size is set only on success, and a
// file of exactly maxBytes is still accepted. A failing stat is not reported here, because open
// then fails with its own reason.
int OpenRegularFile(const std::string& path, uint64_t maxBytes, uint64_t& size, std::string* why) {
    // Looked at before it is opened: opening a device may do something.
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        Fail(why, Quoted(path) + ": it is not a regular file");
        return -1;
    }
    // Non-blocking, so that opening a pipe does not wait for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        Fail(why, "cannot open " + Quoted(path) + ": " + std::strerror(errno));
        return -1;
    }
    std::string problem;
    // Asked again of the descriptor, since the path may name something else by now than it did at
    // the first look.
    if (::fstat(fd, &st) != 0)
        problem = std::string("cannot read it: ") + std::strerror(errno);
    else if (!S_ISREG(st.st_mode))
        problem = "it is not a regular file";
    else if (static_cast<uint64_t>(st.st_size) > maxBytes)
        problem = "it holds " + std::to_string(st.st_size) + " bytes, more than the " +
                  std::to_string(maxBytes) + " allowed";
    if (!problem.empty()) {
        ::close(fd);
        Fail(why, Quoted(path) + ": " + problem);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    size = static_cast<uint64_t>(st.st_size);
    return fd;
}

// Returns the name at the end of the link chain, or an empty string on failure.
std::string WriteTarget(const std::string& path, std::string* why) {
    if (path.empty()) {
        Fail(why, "no file name given");
        return {};
    }
    std::string target = path;
    for (int hops = 0;; ++hops) {
        struct stat st;
        if (::lstat(target.c_str(), &st) != 0) {
            // A link to a missing file also ends here, giving the name it points to. A missing
            // folder sets ENOENT too, so a returned name does not prove that the file can be
            // created.
            if (errno == ENOENT) return target;  // a new file
            Fail(why, "cannot write " + Quoted(path) + ": " + std::strerror(errno));
            return {};
        }
        if (S_ISLNK(st.st_mode)) {
            // Forty links are followed; a forty-first, or a loop, ends in an error.
            if (hops == 40) {
                Fail(why, "cannot write " + Quoted(path) + ": too many symbolic links");
                return {};
            }
            char link[4096];
            ssize_t n = ::readlink(target.c_str(), link, sizeof link - 1);
            if (n < 0) {
                Fail(why, "cannot follow " + Quoted(target) + ": " + std::strerror(errno));
                return {};
            }
            // readlink adds no terminating zero, so the length has to come from n.
            std::string next(link, static_cast<size_t>(n));
            const std::string folder = win::FolderOf(target);
            // A relative link counts from the folder that holds the link, not from the current
            // directory.
            target = next.front() == '/' || folder.empty() ? next : win::JoinPath(folder, next);
            continue;
        }
        if (!S_ISREG(st.st_mode)) {
            Fail(why, "cannot write " + Quoted(path) + ": it is not a regular file");
            return {};
        }
        // With no write bit set the file counts as protected even for root, whom access would let
        // through.
        const bool protectedFile = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
        if (protectedFile || ::access(target.c_str(), W_OK) != 0) {
            Fail(why, "cannot write " + Quoted(path) + ": it is write-protected");
            return {};
        }
        return target;
    }
}

// The resolved name serves only as a yes or no; WriteWhole receives the path as given.
bool WriteFileCarefully(const std::string& path, std::string_view bytes, std::string* why) {
    if (WriteTarget(path, why).empty()) return false;
    return outfile::WriteWhole(path, bytes, why);
}

}  // namespace dsp

// A whole file read by its name's own bytes, for readers that must not wait
// on a FIFO, read a device without end, or take a name that is no UTF-8 for
// another file. Each caller says in its own words how the read ended.
#pragma once

#include <cstdint>
#include <string>

namespace com {

struct WholeFile {
    enum class End {
        Read,        // `bytes` holds the file
        CannotOpen,  // `error` says why (ENOENT: there is none)
        NotRegular,  // a folder, a FIFO, a socket, a device
        TooLarge,    // its size passes the bound asked for
        ReadError,   // `error` says why
    };
    End ending = End::CannotOpen;
    int error = 0;
    // Fewer bytes came than its size when opened: `bytes` holds those.
    bool shrank = false;
    std::string bytes;
};

// Opens the regular file at `path` for reading without waiting, so that a
// FIFO is refused at once rather than blocking until someone writes into it;
// `noFollow` refuses a link as its last name too (CannotOpen, ELOOP). Returns
// the descriptor (close-on-exec, its reads blocking as usual), or -1 with
// `ending` CannotOpen, NotRegular or ReadError and, but for NotRegular, the
// system's `error`.
int OpenRegularFile(const std::string& path, WholeFile::End& ending, int& error,
                    bool noFollow = false);

// Reads the regular file at `path` when its size is at most `most` bytes;
// what it grows by meanwhile is not read. Opened without blocking, so that a
// FIFO is refused at once; `noFollow` refuses a link as its last name too
// (CannotOpen, ELOOP).
WholeFile ReadWholeFile(const std::string& path, uint64_t most, bool noFollow = false);

// As ReadWholeFile, but `bytes` holds only the file's first `count` bytes
// (all of a shorter file), for a reader that tells a file's kind by them.
WholeFile ReadFileStart(const std::string& path, uint64_t most, uint64_t count,
                        bool noFollow = false);

}  // namespace com

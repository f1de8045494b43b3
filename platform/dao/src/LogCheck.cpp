// The commit log beside a database file read as the engine reads it: frame
// by frame, each frame's sum carried on from the one before, up to the first
// frame that fails. What the engine silently drops past that frame is found
// here, so that a caller that takes up a file left by a crash can tell a log
// cut short by the crash from one whose later commits were damaged.
#include "dao/Dao.h"

#include <com/MessageText.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

namespace dao {

namespace {

constexpr size_t kHeader = 32, kFrameHeader = 24;

uint32_t Word(const std::string& bytes, size_t at, bool bigEndian) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
        const uint32_t byte = uint8_t(bytes[at + (bigEndian ? i : 3 - i)]);
        value = (value << 8) | byte;
    }
    return value;
}

std::string CompanionDamage(const std::string& path, const std::string& why) {
    return "the file " + com::DisplayPath(path) + " beside it " + why;
}

// The log's running sum, carried on over `size` bytes from `at`.
void Sum(const std::string& bytes, size_t at, size_t size, bool bigEndian, uint32_t& s0,
         uint32_t& s1) {
    for (size_t i = at; i + 8 <= at + size; i += 8) {
        s0 += Word(bytes, i, bigEndian) + s1;
        s1 += Word(bytes, i + 4, bigEndian) + s0;
    }
}

// The next `size` bytes of `fd`; false at its end or on a failed read.
bool ReadWhole(int fd, char* into, size_t size) {
    while (size > 0) {
        const ssize_t got = ::read(fd, into, size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        into += got;
        size -= size_t(got);
    }
    return true;
}

struct Closer {
    int fd;
    ~Closer() {
        if (fd >= 0) ::close(fd);
    }
};

// The companion `path` opened for reading, -1 when it is not there; a
// FIFO, a device or a folder under that name is no file the engine left
// and is never read (a FIFO would wait for a writer for ever).
int OpenCompanion(const std::string& path, std::string& damage) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT)
            damage = CompanionDamage(path, std::string("cannot be read: ") + std::strerror(errno));
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        damage = CompanionDamage(path, "is no regular file");
        return -1;
    }
    // A regular file never blocks: back to plain reads.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace

std::string DBEngine::FindLogDamage(const std::string& path) {
    std::string damage;
    // Every companion the engine would open beside the file, of which only
    // the log is read here.
    for (const char* suffix : {"-journal", "-shm"}) {
        const Closer other{OpenCompanion(path + suffix, damage)};
        if (!damage.empty()) return damage;
    }
    const Closer in{OpenCompanion(path + "-wal", damage)};
    if (in.fd < 0) return damage;
    std::string header(kHeader, '\0');
    // No log, or one cut before its header: nothing was committed to it.
    if (!ReadWhole(in.fd, header.data(), kHeader)) return {};
    const uint32_t magic = Word(header, 0, true);
    const bool bigEndian = (magic & 1u) != 0;
    const uint32_t pageSize = Word(header, 8, true);
    uint32_t s0 = 0, s1 = 0;
    Sum(header, 0, 24, bigEndian, s0, s1);
    if ((magic & ~1u) != 0x377f0682u || pageSize < 512 || pageSize > 65536 ||
        (pageSize & (pageSize - 1)) != 0 || s0 != Word(header, 24, true) ||
        s1 != Word(header, 28, true)) {
        // A header the engine never finished writes no frame after it.
        char more = 0;
        return ReadWhole(in.fd, &more, 1) ? "the log's header is damaged" : std::string();
    }
    const uint32_t salt1 = Word(header, 16, true), salt2 = Word(header, 20, true);
    std::string frame(kFrameHeader + pageSize, '\0');
    bool failed = false;
    for (size_t number = 1; ReadWhole(in.fd, frame.data(), frame.size()); ++number) {
        // A frame of an earlier round of the log, which a later one began
        // over: no reader looks at it.
        const bool current = Word(frame, 8, true) == salt1 && Word(frame, 12, true) == salt2;
        const bool commits = Word(frame, 4, true) != 0;
        if (!failed) {
            Sum(frame, 0, 8, bigEndian, s0, s1);
            Sum(frame, kFrameHeader, pageSize, bigEndian, s0, s1);
            failed = !current || s0 != Word(frame, 16, true) || s1 != Word(frame, 20, true);
            if (!failed) continue;
        }
        // A commit at or past the first frame that fails, of this round: one
        // the crash did not cut short but the engine will not read.
        if (current && commits) return "frame " + std::to_string(number) + " of the log is damaged";
    }
    return {};
}

}  // namespace dao

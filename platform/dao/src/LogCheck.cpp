// The commit log beside a database file read as the engine reads it: frame
// by frame, each frame's sum carried on from the one before, up to the first
// frame that fails. What the engine silently drops past that frame is found
// here, so that a caller that takes up a file left by a crash can tell a log
// cut short by the crash from one whose later commits were damaged.
#include "dao/Dao.h"

#include <cstdint>
#include <fstream>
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

// The log's running sum, carried on over `size` bytes from `at`.
void Sum(const std::string& bytes, size_t at, size_t size, bool bigEndian, uint32_t& s0,
         uint32_t& s1) {
    for (size_t i = at; i + 8 <= at + size; i += 8) {
        s0 += Word(bytes, i, bigEndian) + s1;
        s1 += Word(bytes, i + 4, bigEndian) + s0;
    }
}

}  // namespace

std::string DBEngine::FindLogDamage(const std::string& path) {
    std::ifstream in(path + "-wal", std::ios::binary);
    std::string header(kHeader, '\0');
    // No log, or one cut before its header: nothing was committed to it.
    if (!in.read(header.data(), std::streamsize(kHeader))) return {};
    const uint32_t magic = Word(header, 0, true);
    const bool bigEndian = (magic & 1u) != 0;
    const uint32_t pageSize = Word(header, 8, true);
    uint32_t s0 = 0, s1 = 0;
    Sum(header, 0, 24, bigEndian, s0, s1);
    if ((magic & ~1u) != 0x377f0682u || pageSize < 512 || pageSize > 65536 ||
        (pageSize & (pageSize - 1)) != 0 || s0 != Word(header, 24, true) ||
        s1 != Word(header, 28, true)) {
        // A header the engine never finished writes no frame after it.
        return in.peek() == std::ifstream::traits_type::eof() ? std::string()
                                                              : "the log's header is damaged";
    }
    const uint32_t salt1 = Word(header, 16, true), salt2 = Word(header, 20, true);
    std::string frame(kFrameHeader + pageSize, '\0');
    bool failed = false;
    for (size_t number = 1; in.read(frame.data(), std::streamsize(frame.size())); ++number) {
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

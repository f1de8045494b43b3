/*
 * Reports the memory free for new work, taking a fixed figure if one was set and otherwise
 * searching the system's report line by line on each call.
 */
#include "plugframe/LongRun.h"

#include <fstream>
#include <sstream>
#include <string>

namespace plugframe {

namespace {

std::optional<uint64_t>& FixedMemory() {
    static std::optional<uint64_t> bytes;
    return bytes;
}

// Widened before the shift, because 4 << 30 does not fit a 32-bit int.
constexpr uint64_t kUnknownMemory = uint64_t(4) << 30;

}  // namespace

uint64_t AvailableMemory() {
    if (FixedMemory()) return *FixedMemory();
    std::ifstream meminfo("/proc/meminfo");
    std::string line;
    while (std::getline(meminfo, line)) {
        std::istringstream fields(line);
        std::string name;
        uint64_t kb = 0;
        // The figure is in units of 1024 bytes, so 2000 becomes 2048000.
        if (fields >> name >> kb && name == "MemAvailable:") return kb * 1024;
    }
    return kUnknownMemory;
}

void SetAvailableMemory(std::optional<uint64_t> bytes) {
    FixedMemory() = bytes;
}

}  // namespace plugframe

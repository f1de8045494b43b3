#include "documents/ReaderMemory.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>

namespace documents::reader {

namespace {

constexpr uint64_t kUnlimited = std::numeric_limits<uint64_t>::max();

uint64_t Times(uint64_t a, uint64_t b) {
    return b != 0 && a > kUnlimited / b ? kUnlimited : a * b;
}
uint64_t Plus(uint64_t a, uint64_t b) {
    return a > kUnlimited - b ? kUnlimited : a + b;
}

// A number of bytes from a control group's file; unlimited for "max", a
// file that is missing or one that says something else.
uint64_t LimitIn(const std::string& file) {
    std::ifstream in(file);
    uint64_t bytes = 0;
    return in >> bytes ? bytes : kUnlimited;
}

// The smallest memory limit of this process's control groups and the
// groups above them (in the version 2 and the version 1 hierarchy).
uint64_t GroupLimit() {
    std::ifstream groups("/proc/self/cgroup");
    uint64_t most = kUnlimited;
    std::string line;
    while (std::getline(groups, line)) {
        const size_t first = line.find(':'), second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        std::string path = line.substr(second + 1);
        std::string root, file;
        if (controllers.empty()) {
            root = "/sys/fs/cgroup", file = "/memory.max";
        } else if (("," + controllers + ",").find(",memory,") != std::string::npos) {
            root = "/sys/fs/cgroup/memory", file = "/memory.limit_in_bytes";
        } else {
            continue;
        }
        // In a container the group's own path may not be mounted: its
        // limits then show at the mount's root, which the walk up reaches.
        for (;;) {
            most = std::min(most, LimitIn(root + path + file));
            if (path.empty() || path == "/") break;
            path.erase(path.find_last_of('/'));
        }
    }
    return most;
}

uint64_t MemAvailable() {
    std::ifstream info("/proc/meminfo");
    std::string line;
    while (std::getline(info, line))
        if (line.rfind("MemAvailable:", 0) == 0) {
            std::istringstream kib(line.substr(13));
            uint64_t n = 0;
            return kib >> n ? Times(n, 1024) : kUnlimited;
        }
    return kUnlimited;
}

std::string Mib(uint64_t bytes) {
    return std::to_string(bytes >> 20) + " MiB";
}

}  // namespace

Machine ThisMachine() {
    const long pages = ::sysconf(_SC_PHYS_PAGES), page = ::sysconf(_SC_PAGESIZE);
    const uint64_t physical =
        pages > 0 && page > 0 ? Times(uint64_t(pages), uint64_t(page)) : kUnlimited;
    const uint64_t group = GroupLimit();
    return {std::min(physical, group), std::min({MemAvailable(), physical, group})};
}

uint64_t Need(uint64_t size, const Contents& contents) {
    const uint64_t perByte = contents.kind == Kind::Studio ? kStudioPerByte : kPerByte;
    return Plus(Plus(kBase, Times(size, perByte)), Times(contents.materials, kPerMaterial));
}

Bound BoundFor(uint64_t size, const Contents& contents, const Machine& machine) {
    const uint64_t need = Need(size, contents);
    const uint64_t share = std::max(kBase, std::min(machine.physical / 4 * 3, machine.available));
    return {std::min(need, share), share < need, machine};
}

uint64_t AnswerBytes(uint64_t size, const Contents& contents, const Bound& bound) {
    const uint64_t answer = Plus(Plus(kAnswerBase, Times(size, kAnswerPerByte)),
                                 Times(contents.materials, kAnswerPerMaterial));
    return std::min(answer, bound.bytes);
}

std::string Described(const Bound& bound) {
    const std::string named = "the reader's bound of " + Mib(bound.bytes);
    if (!bound.byMachine)
        return named + ", the room a sound file of its size and kind takes and more";
    return named + ", a share of this machine's memory (" + Mib(bound.machine.available) +
           " available of " + Mib(bound.machine.physical) + ")";
}

}  // namespace documents::reader

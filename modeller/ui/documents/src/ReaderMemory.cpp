#include "documents/ReaderMemory.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

namespace documents::reader {

namespace {

constexpr uint64_t kUnlimited = std::numeric_limits<uint64_t>::max();

uint64_t Times(uint64_t a, uint64_t b) {
    return b != 0 && a > kUnlimited / b ? kUnlimited : a * b;
}
uint64_t Plus(uint64_t a, uint64_t b) {
    return a > kUnlimited - b ? kUnlimited : a + b;
}

// A number of bytes from a control group's file; none for "max", a file
// that is missing or one that says something else.
uint64_t FigureIn(const std::string& file) {
    std::ifstream in(file);
    uint64_t bytes = 0;
    return in >> bytes ? bytes : kNoFigure;
}

// A control group's memory.stat, whole; empty when it cannot be read.
std::string StatOf(const std::string& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// This process's memory control groups and the groups above them (in the
// version 2 and the version 1 hierarchy).
std::vector<Group> Groups() {
    std::ifstream groups("/proc/self/cgroup");
    std::vector<Group> found;
    std::string line;
    while (std::getline(groups, line)) {
        const size_t first = line.find(':'), second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        std::string path = line.substr(second + 1);
        const bool v2 = controllers.empty();
        if (!v2 && ("," + controllers + ",").find(",memory,") == std::string::npos) continue;
        const std::string root = v2 ? "/sys/fs/cgroup" : "/sys/fs/cgroup/memory";
        // In a container the group's own path may not be mounted: its
        // figures then show at the mount's root, which the walk up reaches.
        for (;;) {
            const std::string at = root + (path == "/" ? "" : path) + "/memory.";
            const uint64_t used = FigureIn(at + (v2 ? "current" : "usage_in_bytes"));
            found.push_back({FigureIn(at + (v2 ? "max" : "limit_in_bytes")),
                             v2 ? FigureIn(at + "high") : kNoFigure, used == kNoFigure ? 0 : used,
                             Reclaimable(StatOf(at + "stat"), v2)});
            if (path.empty() || path == "/") break;
            path.erase(path.find_last_of('/'));
        }
    }
    return found;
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

uint64_t Reclaimable(const std::string& stat, bool v2) {
    // The file pages on the reclaim lists, both of them: the kernel takes
    // back the active ones as readily as the others once the group needs
    // room. Version 2's "file" also counts tmpfs and shared memory, which
    // sit on the lists of anonymous memory and go only to swap.
    uint64_t active = 0, inactive = 0, dirty = 0, writeback = 0;
    const struct {
        const char* name;
        uint64_t* figure;
    } keys[] = {{v2 ? "active_file" : "total_active_file", &active},
                {v2 ? "inactive_file" : "total_inactive_file", &inactive},
                {v2 ? "file_dirty" : "total_dirty", &dirty},
                {v2 ? "file_writeback" : "total_writeback", &writeback}};
    std::istringstream in(stat);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string name;
        uint64_t bytes = 0;
        if (!(words >> name >> bytes)) continue;
        for (const auto& key : keys)
            if (name == key.name) *key.figure = bytes;
    }
    // Pages still to be written go only once they are on disk.
    const uint64_t files = Plus(active, inactive);
    return files - std::min(files, Plus(dirty, writeback));
}

Machine WithinGroups(uint64_t physical, uint64_t available, const std::vector<Group>& groups) {
    Machine m{physical, std::min(available, physical)};
    for (const Group& g : groups) {
        // Past memory.high the group is throttled and reclaimed at every
        // allocation: a read there would crawl, and take the session's room.
        const uint64_t cap = std::min(g.limit, g.high);
        if (cap == kNoFigure) continue;
        const uint64_t held = g.used - std::min(g.used, g.reclaimable);
        if (cap < m.physical) {
            m.physical = cap;
            m.byGroup = true;
        }
        m.available = std::min(m.available, cap > held ? cap - held : 0);
    }
    m.available = std::min(m.available, m.physical);
    return m;
}

Machine ThisMachine() {
    const long pages = ::sysconf(_SC_PHYS_PAGES), page = ::sysconf(_SC_PAGESIZE);
    const uint64_t physical =
        pages > 0 && page > 0 ? Times(uint64_t(pages), uint64_t(page)) : kUnlimited;
    return WithinGroups(physical, MemAvailable(), Groups());
}

uint64_t Need(uint64_t size, const Contents& contents) {
    const uint64_t perByte = contents.kind == Kind::Studio ? kStudioPerByte : kPerByte;
    uint64_t need = Plus(kBase, Times(size, perByte));
    need = Plus(need, Times(contents.materials, kPerMaterial));
    need = Plus(need, Times(contents.objects, kPerObject));
    need = Plus(need, Times(contents.nodes, kPerNode));
    return Plus(need, Times(contents.layers, kPerLayer));
}

Bound BoundFor(uint64_t size, const Contents& contents, const Machine& machine) {
    const uint64_t need = Need(size, contents);
    const uint64_t share = std::max(kBase, std::min(machine.physical / 4 * 3, machine.available));
    return {std::min(need, share), share < need, machine};
}

uint64_t AnswerBytes(uint64_t size, const Contents& contents, const Bound& bound) {
    const uint64_t answer =
        Plus(Plus(kAnswerBase, Times(size, kAnswerPerByte)),
             Times(Plus(contents.materials, contents.empty), kAnswerPerMaterial));
    return std::min(answer, bound.bytes);
}

std::string Described(const Bound& bound) {
    const std::string named = "the reader's bound of " + Mib(bound.bytes);
    if (!bound.byMachine)
        return named + ", the room a sound file of its size and kind takes and more";
    return named +
           (bound.machine.byGroup ? ", a share of this session's memory limit ("
                                  : ", a share of this machine's memory (") +
           Mib(bound.machine.available) + " available of " + Mib(bound.machine.physical) + ")";
}

}  // namespace documents::reader

// Prints the time of a later write of a process (after its first) through
// outfile::Output into a folder on ramfs, which gives no birth times, inode
// generations or user attributes: empty, and holding 10,000 short staged
// leftovers it cannot mark. The median [min .. max] of seven runs, each a
// fresh process, CPU beside wall, and the machine's load. Where no ramfs can
// be mounted (not root), a plain temp folder stands in and says so.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/FreshProcess.h"
#include "bench/RunStats.h"
#include "outfile/Output.h"

namespace fs = std::filesystem;

namespace {

double Now(clockid_t clock) {
    timespec t{};
    ::clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// A fresh process's first write into `folder`, then the later one, timed.
benchstats::Sample LaterWrite(const std::string& folder, int run) {
    return benchstats::InFreshProcess<benchstats::Sample>([&] {
        benchstats::Sample mine;
        const std::string name = folder + "/out" + std::to_string(run);
        if (outfile::WriteWhole(name, "first\n")) {
            const double wall = Now(CLOCK_MONOTONIC), cpu = Now(CLOCK_PROCESS_CPUTIME_ID);
            mine.ok = outfile::WriteWhole(name, "later\n");
            mine.wall = Now(CLOCK_MONOTONIC) - wall;
            mine.cpu = Now(CLOCK_PROCESS_CPUTIME_ID) - cpu;
        }
        return mine;
    });
}

// Short staged names, as a writer bounded to short paths leaves them.
void Leave(const std::string& folder, int count) {
    fs::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/.~z8%08x", unsigned(i) * 2654435761u);
        const int fd = ::open((folder + name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
    }
}

}  // namespace

int main() {
    const fs::path dir = fs::temp_directory_path() / ("sweep-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const bool ramfs = ::unshare(CLONE_NEWNS) == 0 &&
                       ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                       ::mount("none", dir.c_str(), "ramfs", 0, nullptr) == 0;
    if (!ramfs) std::printf("no ramfs (needs root): a plain temp folder stands in\n");
    benchstats::PrintLoad();
    bool ok = true;
    for (int leftovers : benchstats::Sizes<int>({0, 10000})) {
        const std::string folder = (dir / ("f" + std::to_string(leftovers))).string();
        Leave(folder, leftovers);
        benchstats::Runs later;
        for (int run = 0; run < benchstats::RunCount(7); ++run) later.Add(LaterWrite(folder, run));
        ok = ok && later.Ok();
        std::printf("%s folder of %5d short leftovers, a later write of a process: %s ms\n",
                    ramfs ? "ramfs" : "temp", leftovers,
                    benchstats::WallCpu(later, 3, 1000).c_str());
    }
    if (ramfs) ::umount(dir.c_str());
    fs::remove_all(dir);
    return ok ? 0 : 1;
}

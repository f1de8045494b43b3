// Prints the time of writing a new file through outfile::Output into an empty
// folder and into one of 200,000 files: the first write of a process there
// (each run a fresh process) and a later one of the same process, the median
// [min .. max] of seven runs each, CPU beside wall, and the machine's load.
#include <fcntl.h>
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

struct Timed {
    benchstats::Sample first, later;
};

benchstats::Sample WriteNew(const std::string& name) {
    const double wall = Now(CLOCK_MONOTONIC), cpu = Now(CLOCK_PROCESS_CPUTIME_ID);
    benchstats::Sample s;
    s.ok = outfile::WriteWhole(name, "new content\n");
    s.wall = Now(CLOCK_MONOTONIC) - wall;
    s.cpu = Now(CLOCK_PROCESS_CPUTIME_ID) - cpu;
    return s;
}

// Two new files written by a fresh process into `folder`.
Timed InChild(const std::string& folder, int run) {
    return benchstats::InFreshProcess<Timed>([&] {
        Timed mine;
        mine.first = WriteNew(folder + "/first" + std::to_string(run));
        mine.later = WriteNew(folder + "/later" + std::to_string(run));
        return mine;
    });
}

void Fill(const std::string& folder, int files) {
    fs::create_directories(folder);
    for (int i = 0; i < files; ++i) {
        const std::string name = folder + "/frame" + std::to_string(i) + ".png";
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) ::close(fd);
    }
}

}  // namespace

int main() {
    const fs::path dir =
        fs::temp_directory_path() / ("newfile-bench-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    benchstats::PrintLoad();
    bool ok = true;
    for (int files : benchstats::Sizes<int>({0, 200000})) {
        const std::string folder = (dir / ("f" + std::to_string(files))).string();
        Fill(folder, files);
        benchstats::Runs first, later;
        for (int run = 0; run < benchstats::RunCount(7); ++run) {
            const Timed t = InChild(folder, run);
            first.Add(t.first);
            later.Add(t.later);
        }
        ok = ok && first.Ok() && later.Ok();
        std::printf("new file, folder of %6d files, first write of a process: %s ms\n", files,
                    benchstats::WallCpu(first, 3, 1000).c_str());
        std::printf("new file, folder of %6d files, a later write:            %s ms\n", files,
                    benchstats::WallCpu(later, 3, 1000).c_str());
    }
    fs::remove_all(dir);
    return ok ? 0 : 1;
}

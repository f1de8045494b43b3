// The header check of plug-in files (com::LibraryDamage), which a start runs
// on every file of its plug-in folders, on files crafted to cost it much and
// on a real library:
//   segments 1 MB  9,362 empty loadable segments, then 64,000 bitmaps of
//                  packed relocations over a writable segment,
//   segments 4 MB  the same with 448,000 bitmaps,
//   packed 2 MB    250,000 bitmaps over a writable segment, one segment
//                  (15,750,000 relocations, near the bound),
//   sparse 64 GB   a relocation table over all of a file that holds 8 KB,
//   real           the largest library of the program folder, and of the
//                  system's library folder.
// Each run is a process of its own that checks one file, timed within it.
//
//   damage_bench [RUNS] [PEER_DIR]
//
// PEER_DIR holds another build's libzcom.so: its runs (this program with that
// library first on its library path) take turns with ours. A case that takes
// longer than the limit in one run is not run again for that side and shows
// as over it.
#include <bench/RunStats.h>
#include <com/OpenLibrary.h>
#include <com/testing/CraftedLibrary.h>
#include <com/testing/TempDir.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr double kLimitSeconds = 60;

// The child's side: prints "<wall> <cpu> <refused>" of one check of `file`.
int Child(const std::string& file) {
    std::string reason;
    const benchstats::Sample s = benchstats::Measure([&] { reason = com::LibraryDamage(file); });
    std::printf("%.9f %.9f %d\n", s.wall, s.cpu, reason.empty() ? 0 : 1);
    return 0;
}

struct Outcome {
    benchstats::Sample sample;
    bool refused = false;
};

// One check of `file` in a child, with `libraries` first on its library path
// when given; nothing when it failed or went over the limit.
std::optional<Outcome> Check(const std::string& file, const std::string& libraries) {
    std::vector<std::string> environment;
    std::string path = libraries;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "LD_LIBRARY_PATH=", 16) == 0)
            path += (path.empty() ? "" : ":") + std::string(*e + 16);
        else
            environment.push_back(*e);
    if (!path.empty()) environment.push_back("LD_LIBRARY_PATH=" + path);
    std::vector<char*> env;
    for (auto& e : environment) env.push_back(e.data());
    env.push_back(nullptr);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::vector<char*> argv{const_cast<char*>(self.c_str()), const_cast<char*>("--child"),
                            const_cast<char*>(file.c_str()), nullptr};
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, out[1], 1);
    pid_t pid = -1;
    const int failed = ::posix_spawn(&pid, self.c_str(), &files, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&files);
    ::close(out[1]);
    if (failed) {
        ::close(out[0]);
        return std::nullopt;
    }
    int status = 0;
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(kLimitSeconds);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ::close(out[0]);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    char line[128] = {};
    const ssize_t n = ::read(out[0], line, sizeof line - 1);
    ::close(out[0]);
    Outcome o;
    int refused = 0;
    if (n <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(line, "%lf %lf %d", &o.sample.wall, &o.sample.cpu, &refused) != 3)
        return std::nullopt;
    o.sample.ok = true;
    o.refused = refused != 0;
    return o;
}

// The largest library of `folder`, "" for none.
std::string LargestLibrary(const std::string& folder) {
    std::string largest;
    uintmax_t most = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().filename().string().find(".so") != std::string::npos &&
            entry.is_regular_file(ec) && !entry.is_symlink(ec) && entry.file_size(ec) > most) {
            most = entry.file_size(ec);
            largest = entry.path().string();
        }
    return largest;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) return Child(argv[2]);
    const int runs = std::max(5, argc > 1 ? std::atoi(argv[1]) : 7);
    struct Side {
        std::string name, libraries;
    };
    std::vector<Side> sides{{"ours", ""}};
    if (argc > 2) sides.push_back({"peer", argv[2]});

    com::testing::TempDir dir("damage-bench");
    using com::testing::CraftedLibrary;
    using com::testing::EveryWord;
    const uint64_t GB = uint64_t(1) << 30;
    struct File {
        std::string name, path;
    };
    std::vector<File> files;
    auto craft = [&](const std::string& name, const CraftedLibrary& library) {
        files.push_back({name, dir.file("Crafted" + std::to_string(files.size()) + ".so")});
        com::testing::WriteCraftedLibrary(files.back().path, library);
    };
    craft("segments 1 MB", {9362, GB, {}, EveryWord(0x10000, 64000)});
    craft("segments 4 MB", {9362, GB, {}, EveryWord(0x10000, 448000)});
    craft("packed 2 MB", {0, 8 * GB, {}, EveryWord(0x10000, 250000)});
    craft("sparse 64 GB", {0, GB, {}, {}, 64 * GB, 64 * GB - 8192});
    for (const char* folder : {ZINTRA_BIN_DIR, "/usr/lib/x86_64-linux-gnu"})
        if (const std::string real = LargestLibrary(folder); !real.empty())
            files.push_back({"real " + fs::path(real).filename().string(), real});

    benchstats::PrintLoad();
    std::printf("one check in a process of its own, ms; refused: the verdict\n");
    std::vector<std::function<benchstats::Sample()>> cases;
    std::vector<std::string> names;
    std::vector<bool> over(files.size() * sides.size(), false);
    std::vector<int> refused(files.size() * sides.size(), -1);
    for (size_t f = 0; f < files.size(); ++f)
        for (size_t s = 0; s < sides.size(); ++s) {
            const size_t slot = cases.size();
            names.push_back(sides[s].name + " " + files[f].name);
            cases.push_back([&, f, s, slot] {
                benchstats::Sample sample;
                if (over[slot]) return sample;
                if (auto o = Check(files[f].path, sides[s].libraries)) {
                    sample = o->sample;
                    refused[slot] = o->refused;
                } else {
                    over[slot] = true;
                }
                return sample;
            });
        }
    const std::vector<benchstats::Runs> results = benchstats::Alternate(runs, cases);
    for (size_t c = 0; c < cases.size(); ++c) {
        const char* verdict = refused[c] < 0 ? "" : refused[c] ? "  refused" : "  passed";
        if (results[c].wall.empty())
            std::printf("  %-28s over %.0f s\n", names[c].c_str(), kLimitSeconds);
        else
            std::printf("  %-28s %s ms%s%s\n", names[c].c_str(),
                        benchstats::WallCpu(results[c], 3, 1000).c_str(), verdict,
                        results[c].failed ? " (and runs over the limit)" : "");
    }
    benchstats::PrintLoad();
    return 0;
}

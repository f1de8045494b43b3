// The kept verdicts on plug-in libraries as a start meets them: each run is a
// process of its own on a copy of one settings folder whose verdict section
// holds N records (a program folder's own and those of other files), and
// times within it
//   probe  one library probed whose verdict is kept (a start's first probe),
//   scan   the program's Operations folder scanned, every verdict kept (a
//          start in a program folder run before),
//   cold   the same folder scanned with none of its verdicts kept (the
//          first start in a new program folder: each library tried in a
//          child, and its verdict kept).
//
//   verdicts_bench [RUNS] [PEER [PEER_OPERATIONS]]
//
// PEER is this file built with VERDICTS_BENCH_CHILD_ONLY defined against
// another build's headers and libraries (it runs the cases only), and
// PEER_OPERATIONS that build's Operations folder; its runs alternate with
// ours on equal settings. A case that takes longer than the
// limit in one run is not run again for that program and shows as over it.
#include <bench/RunStats.h>
#include <com/testing/TempDir.h>
#include <scene/AbiProbe.h>
#include <scene/OperationPluginLoader.h>
#include <win/Files.h>
#include <win/Settings.h>

#include <ZintraOperation6/Operation.h>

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
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr const char* kSection = "PlugInChecks";
constexpr double kLimitSeconds = 60;

// The child's side: one case on the settings folder `config`; prints
// "<wall> <cpu>" in seconds.
int Child(const std::string& kind, const std::string& config, const std::string& target) {
    win::SetSettingsRoot(config);
    const benchstats::Sample s = benchstats::Measure([&] {
        if (kind == "probe")
            return scene::AbiProbe(target, ZINTRA_OPERATION_ABI_SYMBOL).Abi().has_value();
        return !scene::OperationPluginLoader(target).Names().empty();
    });
    if (!s.ok) return 1;
    std::printf("%.6f %.6f\n", s.wall, s.cpu);
    return 0;
}

#ifndef VERDICTS_BENCH_CHILD_ONLY

// Runs `argv` with a time limit; its one line of output.
std::optional<std::string> Run(const std::vector<std::string>& argv) {
    const fs::path out = fs::temp_directory_path() / ("verdicts-bench-" + std::to_string(getpid()));
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, args[0], &files, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (failed) return std::nullopt;
    int status = 0;
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(kLimitSeconds);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            fs::remove(out);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::string line;
    std::getline(std::ifstream(out), line);
    fs::remove(out);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return line;
}

// One program compared: its executable and the Operations folder of its build.
struct Side {
    std::string name, program, operations;
};

// A settings folder of `records` verdict records on files of `others`; the
// records of the program folder come from one run of the side itself.
void FillOthers(const std::string& config, const fs::path& others, int records) {
    fs::create_directories(config);
    win::SetSettingsRoot(config);
    std::vector<std::pair<std::string, std::string>> values;
    for (int i = 0; i < records; ++i) {
        const fs::path file = others / ("Other" + std::to_string(i) + ".so");
        std::ofstream{file};
        values.emplace_back(file.string(),
                            "0 0.0\t" + std::string(ZINTRA_OPERATION_ABI_SYMBOL) + "\t6\t");
    }
    win::SaveSettings("Zintra", kSection, values);
    win::SetSettingsRoot({});
}

benchstats::Sample Case(const Side& side, const std::string& kind, const fs::path& kept,
                        const std::string& target) {
    com::testing::TempDir run("verdicts-bench-run");
    const fs::path config = run.path() / "config";
    fs::copy(kept, config, fs::copy_options::recursive);
    benchstats::Sample s;
    if (auto line = Run({side.program, "--child", kind, config.string(), target}))
        s.ok = std::sscanf(line->c_str(), "%lf %lf", &s.wall, &s.cpu) == 2;
    return s;
}

#endif

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--child") == 0) return Child(argv[2], argv[3], argv[4]);
#ifdef VERDICTS_BENCH_CHILD_ONLY
    return 2;
#else
    const int runs = std::max(5, argc > 1 ? std::atoi(argv[1]) : 7);
    std::vector<Side> sides{{"ours", fs::read_symlink("/proc/self/exe").string(),
                             std::string(ZINTRA_BIN_DIR) + "/Operations"}};
    if (argc > 2)
        sides.push_back(
            {"peer", argv[2], argc > 3 ? argv[3] : std::string(ZINTRA_BIN_DIR) + "/Operations"});
    benchstats::PrintLoad();
    std::printf("a process each, times within it in ms; N records kept\n");
    for (int records : benchstats::Sizes<int>({30, 1000, 10000})) {
        com::testing::TempDir folder("verdicts-bench");
        const fs::path others = folder.path() / "others";
        fs::create_directories(others);
        const std::string fill = (folder.path() / "fill").string();
        const int own = int(win::ListFiles(sides[0].operations, "*.so").size());
        FillOthers(fill, others, std::max(0, records - own));
        std::vector<fs::path> kept(sides.size());
        // Per case, kind by kind and side by side: whether it went over the limit.
        std::vector<bool> over(3 * sides.size(), false);
        for (size_t i = 0; i < sides.size(); ++i) {
            // A cold scan of the side's own folder keeps its records.
            kept[i] = folder.path() / ("kept" + std::to_string(i));
            fs::copy(fill, kept[i], fs::copy_options::recursive);
            if (!Run(
                    {sides[i].program, "--child", "cold", kept[i].string(), sides[i].operations})) {
                std::printf("  %s: no first scan within %.0f s at N = %d\n", sides[i].name.c_str(),
                            kLimitSeconds, records);
                for (size_t k = 0; k < 3; ++k) over[k * sides.size() + i] = true;
            }
        }
        std::vector<std::function<benchstats::Sample()>> cases;
        std::vector<std::string> names;
        for (const char* kind : {"probe", "scan", "cold"})
            for (size_t i = 0; i < sides.size(); ++i) {
                const size_t slot = cases.size();
                names.push_back(sides[i].name + " " + kind);
                cases.push_back([&, kind, i, slot]() {
                    benchstats::Sample s;
                    if (over[slot]) return s;
                    const std::string k = kind;
                    const fs::path settings = k == "cold" ? fs::path(fill) : kept[i];
                    const std::string target =
                        k == "probe" ? sides[i].operations + "/Bend.so" : sides[i].operations;
                    s = Case(sides[i], k, settings, target);
                    if (!s.ok) over[slot] = true;
                    return s;
                });
            }
        const std::vector<benchstats::Runs> results = benchstats::Alternate(runs, cases);
        std::printf("N = %d (the folder's %d and %d others)\n", own + std::max(0, records - own),
                    own, std::max(0, records - own));
        for (size_t c = 0; c < cases.size(); ++c) {
            if (results[c].wall.empty())
                std::printf("  %-11s over %.0f s\n", names[c].c_str(), kLimitSeconds);
            else
                std::printf("  %-11s %s ms%s\n", names[c].c_str(),
                            benchstats::WallCpu(results[c], 1, 1000).c_str(),
                            results[c].failed ? " (and runs over the limit)" : "");
        }
    }
    benchstats::PrintLoad();
    return 0;
#endif
}

// Settings writes that the store refuses, as a session on a settings folder
// that went away or turned read-only meets them: each run is a process of its
// own that stores one value, makes the store refuse writes, and times N
// SaveSetting calls of new keys into it, then the one write that saves them
// all once the store takes writes again.
//
//   gone      a file in place of the settings folder
//   readonly  the folder and its store's folder read-only (as a user
//             without root's rights)
//   one       the N keys in one section
//   ten       the N keys over ten sections in turn
//
//   settings_refused_bench [RUNS] [PEER]
//
// PEER is this program of another build: its runs alternate with ours.
#include <bench/RunStats.h>
#include <com/testing/TempDir.h>
#include <win/Settings.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The child's side: prints "<wall> <cpu> <wall> <cpu>" in seconds, of the
// refused writes and of the write that saves them.
int Child(const std::string& refusal, const std::string& spread, int n) {
    // Where the user without root's rights may pass, wherever TMPDIR lies:
    // the writes are refused by the folder's mode alone.
    com::testing::TempDir dir("settings-bench", com::testing::TempBaseOthersCanPass());
    const fs::path root = dir.path() / "config";
    win::SetSettingsRoot(root.string());
    win::SaveSetting("Zintra", "Application", "Stored", "1");
    const bool gone = refusal == "gone";
    if (gone) {
        fs::rename(root, dir.path() / "away");
        std::ofstream(root) << "x";
    } else {
        fs::permissions(root, fs::perms(0555));
        fs::permissions(root / "registry", fs::perms(0555));
        if (::geteuid() == 0) {
            ::setfsgid(65534);
            ::setfsuid(65534);
        }
    }
    bool told = false;
    win::TellSettingsRefusal([&](const std::string&) { told = true; });
    const int sections = spread == "ten" ? 10 : 1;
    const benchstats::Sample refused = benchstats::Measure([&] {
        for (int i = 0; i < n; ++i)
            win::SaveSetting("Zintra", "Bench" + std::to_string(i % sections),
                             "Key" + std::to_string(i), std::to_string(i));
    });
    if (gone) {
        fs::remove(root);
        fs::rename(dir.path() / "away", root);
    } else {
        ::setfsuid(0);
        ::setfsgid(0);
        fs::permissions(root, fs::perms(0755));
        fs::permissions(root / "registry", fs::perms(0755));
    }
    const benchstats::Sample saved =
        benchstats::Measure([] { win::SaveSetting("Zintra", "Application", "Stored", "2"); });
    // The writes were refused, and every key kept reached the store.
    if (!told) return 1;
    win::SetSettingsRoot((dir.path() / "elsewhere").string());
    win::SetSettingsRoot(root.string());
    if (win::GetSetting("Zintra", "Bench0", "Key0") != "0" ||
        win::GetSetting("Zintra", "Bench" + std::to_string((n - 1) % sections),
                        "Key" + std::to_string(n - 1)) != std::to_string(n - 1))
        return 1;
    std::printf("%.6f %.6f %.6f %.6f\n", refused.wall, refused.cpu, saved.wall, saved.cpu);
    return 0;
}

// Runs `argv`; its one line of output, none when it failed.
std::optional<std::string> Run(const std::vector<std::string>& argv) {
    int out[2];
    if (::pipe(out) != 0) return std::nullopt;
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, out[1], 1);
    posix_spawn_file_actions_addclose(&files, out[0]);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, args[0], &files, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    ::close(out[1]);
    std::string line;
    char buffer[256];
    for (ssize_t got; !failed && (got = ::read(out[0], buffer, sizeof buffer)) > 0;)
        line.append(buffer, size_t(got));
    ::close(out[0]);
    int status = 0;
    if (failed || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return std::nullopt;
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--child") == 0)
        return Child(argv[2], argv[3], std::atoi(argv[4]));
    const int runs = std::max(5, argc > 1 ? std::atoi(argv[1]) : 5);
    std::vector<std::pair<std::string, std::string>> sides{
        {"ours", fs::read_symlink("/proc/self/exe").string()}};
    if (argc > 2) sides.emplace_back("peer", argv[2]);
    benchstats::PrintLoad();
    std::printf(
        "a process each, times within it in ms: N refused writes, then the write that "
        "saves them\n");
    for (int n : benchstats::Sizes<int>({10000, 20000}))
        for (const char* refusal : {"gone", "readonly"})
            for (const char* spread : {"one", "ten"}) {
                // Per side: the refused writes' runs and the saving write's.
                std::vector<benchstats::Runs> saved(sides.size());
                std::vector<std::function<benchstats::Sample()>> cases;
                for (size_t i = 0; i < sides.size(); ++i)
                    cases.push_back([&, i] {
                        benchstats::Sample refused, save;
                        if (auto line = Run(
                                {sides[i].second, "--child", refusal, spread, std::to_string(n)})) {
                            refused.ok = save.ok =
                                std::sscanf(line->c_str(), "%lf %lf %lf %lf", &refused.wall,
                                            &refused.cpu, &save.wall, &save.cpu) == 4;
                        }
                        saved[i].Add(save);
                        return refused;
                    });
                const std::vector<benchstats::Runs> results = benchstats::Alternate(runs, cases);
                std::printf("N = %d, %s, %s section%s\n", n, refusal, spread,
                            std::strcmp(spread, "one") ? "s" : "");
                for (size_t i = 0; i < sides.size(); ++i) {
                    if (!results[i].Ok()) {
                        std::printf("  %-5s failed %d of %zu runs\n", sides[i].first.c_str(),
                                    results[i].failed,
                                    results[i].wall.size() + size_t(results[i].failed));
                        continue;
                    }
                    std::printf("  %-5s refused %s ms\n        saved   %s ms\n",
                                sides[i].first.c_str(),
                                benchstats::WallCpu(results[i], 1, 1000).c_str(),
                                benchstats::WallCpu(saved[i], 1, 1000).c_str());
                }
            }
    return 0;
}

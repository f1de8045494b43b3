// Start-up time of the modeller, from the start of a new process to the end
// of the first render of a new scene, offscreen, beside the CPU time the
// process used by then (all its threads). Each run gets fresh settings with
// the system validation recorded and the tip of the day off; the user's data
// and cache folders are kept from a warm-up run that is not counted (the
// desktop registration, the kept new document), as on a user's second start.
//
//   shell_startup_bench [RUNS] [PEER]
//
// PEER is another build's shell_startup_bench (its program folder beside it,
// as in a build folder): its runs alternate with ours, each in its own
// process, under the same conditions.
#include <com/testing/TempDir.h>
#include <shell/frmMain.h>
#include <shell/modMain.h>
#include <util/AppSettings.h>
#include <win/Files.h>
#include <win/Prompt.h>
#include <win/Settings.h>

#include <QApplication>
#include <QDir>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace {

long long ClockNs(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

double LoadAverage() {
    std::ifstream in("/proc/loadavg");
    double load = -1;
    in >> load;
    return load;
}

// The program folder of the build this bench belongs to: beside the bench's
// own folder, so that a copied build folder uses its own program.
std::string ProgramFolder() {
    const QString beside = QCoreApplication::applicationDirPath() + "/../bin";
    return QDir(beside).exists("zintra") ? QDir(beside).canonicalPath().toStdString()
                                         : std::string(ZINTRA_BIN_DIR);
}

// The measured process: starts the modeller, prints the clock and its CPU
// time at the end of its first render, and closes it again.
int Child(int argc, char** argv) {
    QApplication app(argc, argv);
    win::SetProgramFolder(ProgramFolder());
    long long rendered = 0, cpu = 0;
    modMain::SetStartupHooks({{},
                              {},
                              [&] {
                                  rendered = ClockNs(CLOCK_MONOTONIC);
                                  cpu = ClockNs(CLOCK_PROCESS_CPUTIME_ID);
                              },
                              {}});
    if (!modMain::Main("")) return 1;
    std::printf("%lld %lld\n", rendered, cpu);
    std::fflush(stdout);
    if (frmMain* w = modMain::MainWindow()) {
        w->close();
        delete w;
    }
    return 0;
}

struct Sample {
    double wallMs = -1, cpuMs = -1, load = -1;
};

Sample Run(const std::string& program, const std::string& data, const std::string& cache) {
    com::testing::TempDir dir("zintra-startup");
    win::SetSettingsRoot(dir.file("config"));
    win::SaveSetting(util::kSettingsApp, util::kSectionApplication, "601ValidSystem", "1");
    win::SaveSetting(util::kSettingsApp, util::kSectionApplication, "TipOfTheDay", "0");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ZINTRA_CONFIG_DIR", QString::fromStdString(dir.file("config")));
    env.insert("XDG_CACHE_HOME", QString::fromStdString(cache));
    env.insert("XDG_DATA_HOME", QString::fromStdString(data));
    QProcess p;
    p.setProcessEnvironment(env);
    Sample s;
    s.load = LoadAverage();
    const long long start = ClockNs(CLOCK_MONOTONIC);
    p.start(QString::fromStdString(program), {"--child"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        std::fprintf(stderr, "run of %s failed: %s\n", program.c_str(),
                     p.readAllStandardError().constData());
        return s;
    }
    const QList<QByteArray> out = p.readAllStandardOutput().trimmed().split(' ');
    if (out.size() != 2) return s;
    s.wallMs = (out[0].toLongLong() - start) / 1e6;
    s.cpuMs = out[1].toLongLong() / 1e6;
    return s;
}

// A build's runs: its own data and cache folders, warmed by one run.
struct Side {
    std::string name, program;
    com::testing::TempDir data{"zintra-startup-data"}, cache{"zintra-startup-cache"};
    std::vector<Sample> samples;
    bool Go() {
        Sample s = Run(program, data.path().string(), cache.path().string());
        if (s.wallMs < 0) return false;
        samples.push_back(s);
        return true;
    }
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void Report(const Side& side) {
    std::vector<double> wall, cpu, load;
    for (const Sample& s : side.samples) {
        wall.push_back(s.wallMs);
        cpu.push_back(s.cpuMs);
        load.push_back(s.load);
    }
    std::printf(
        "%s: start to first render of a new scene: median %.1f ms [%.1f..%.1f] wall, CPU median "
        "%.1f ms [%.1f..%.1f], %zu runs, load %.1f..%.1f\n",
        side.name.c_str(), Median(wall), *std::min_element(wall.begin(), wall.end()),
        *std::max_element(wall.begin(), wall.end()), Median(cpu),
        *std::min_element(cpu.begin(), cpu.end()), *std::max_element(cpu.begin(), cpu.end()),
        wall.size(), *std::min_element(load.begin(), load.end()),
        *std::max_element(load.begin(), load.end()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0) return Child(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    QCoreApplication app(argc, argv);
    std::vector<std::unique_ptr<Side>> sides;
    sides.push_back(std::make_unique<Side>());
    sides.back()->name = "ours";
    sides.back()->program = QCoreApplication::applicationFilePath().toStdString();
    if (argc > 2) {
        sides.push_back(std::make_unique<Side>());
        sides.back()->name = "peer";
        sides.back()->program = argv[2];
    }
    for (auto& side : sides) {
        if (!side->Go()) return 1;  // warm-up: registration, kept files, file caches
        side->samples.clear();
    }
    for (int i = 0; i < runs; ++i)
        for (auto& side : sides) {
            if (!side->Go()) return 1;
            const Sample& s = side->samples.back();
            std::printf("run %d %s: %.1f ms wall, %.1f ms CPU, load %.1f\n", i + 1,
                        side->name.c_str(), s.wallMs, s.cpuMs, s.load);
        }
    for (const auto& side : sides) Report(*side);
    return 0;
}

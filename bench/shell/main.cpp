// Start-up time of the modeller, from the start of a new process to the end
// of the first render of a new scene, offscreen. Each run gets fresh
// settings with the system validation recorded and the tip of the day off;
// the desktop registration is done once by a warm-up run that is not counted.
//
//   shell_startup_bench [RUNS]      prints each run in ms and the median
#include <com/testing/TempDir.h>
#include <shell/frmMain.h>
#include <shell/modMain.h>
#include <util/AppSettings.h>
#include <win/Files.h>
#include <win/Prompt.h>
#include <win/Settings.h>

#include <QApplication>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

long long MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// The measured process: starts the modeller, prints the clock at the end of
// its first render, and closes it again.
int Child(int argc, char** argv) {
    QApplication app(argc, argv);
    win::SetProgramFolder(ZINTRA_BIN_DIR);
    long long rendered = 0;
    modMain::SetStartupHooks({{}, {}, [&] { rendered = MonotonicNs(); }, {}});
    if (!modMain::Main("")) return 1;
    std::printf("%lld\n", rendered);
    std::fflush(stdout);
    if (frmMain* w = modMain::MainWindow()) {
        w->close();
        delete w;
    }
    return 0;
}

double Run(const std::string& self, const std::string& data) {
    com::testing::TempDir dir("zintra-startup");
    win::SetSettingsRoot(dir.file("config"));
    win::SaveSetting(util::kSettingsApp, util::kSectionApplication, "601ValidSystem", "1");
    win::SaveSetting(util::kSettingsApp, util::kSectionApplication, "TipOfTheDay", "0");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ZINTRA_CONFIG_DIR", QString::fromStdString(dir.file("config")));
    env.insert("XDG_CACHE_HOME", QString::fromStdString(dir.file("cache")));
    env.insert("XDG_DATA_HOME", QString::fromStdString(data));
    QProcess p;
    p.setProcessEnvironment(env);
    long long start = MonotonicNs();
    p.start(QString::fromStdString(self), {"--child"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        std::fprintf(stderr, "run failed: %s\n", p.readAllStandardError().constData());
        return -1;
    }
    long long rendered = p.readAllStandardOutput().trimmed().toLongLong();
    return (rendered - start) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0) return Child(argc, argv);
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    QCoreApplication app(argc, argv);
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    com::testing::TempDir data("zintra-startup-data");
    if (Run(self, data.path().string()) < 0) return 1;  // warm-up: registration, file caches
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        double t = Run(self, data.path().string());
        if (t < 0) return 1;
        ms.push_back(t);
        std::printf("run %d: %.1f ms\n", i + 1, t);
    }
    std::sort(ms.begin(), ms.end());
    std::printf(
        "start to first render of a new scene: median %.1f ms over %d runs (min %.1f, max %.1f)\n",
        ms[ms.size() / 2], runs, ms.front(), ms.back());
    return 0;
}

// Speed of the plug-in host: discovering a folder of 40 plug-in libraries
// (at start-up), and IsOperationDestructive of a plug-in name (asked for
// every layer after each selection change). Prints the figures and the
// limits they must stay under.
#include "scene/OperationPluginLoader.h"
#include "scene/OperationQueries.h"

#include <win/Settings.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

bool Report(const char* what, double value, const char* unit, double limit) {
    bool ok = value < limit;
    std::printf("%-52s %10.3f %s  (limit %g) %s\n", what, value, unit, limit, ok ? "ok" : "SLOW");
    return ok;
}

}  // namespace

int main() {
    // Settings of a scratch folder, so that no user setting hides an operation.
    auto settings = std::filesystem::temp_directory_path() / "zintra-bench-operations";
    win::SetSettingsRoot(settings.string());
    bool ok = true;

    auto t0 = Clock::now();
    scene::OperationPluginLoader host(BENCH_OPERATIONS_DIR);
    double first = Ms(Clock::now() - t0);
    if (host.Names().size() != 40) {
        std::printf("expected 40 operations, found %zu\n", host.Names().size());
        return 1;
    }
    ok &= Report("discovery of 40 plug-in libraries (first)", first, "ms", 200);

    double again = 1e300;
    for (int i = 0; i < 5; ++i) {
        auto t = Clock::now();
        scene::OperationPluginLoader second(BENCH_OPERATIONS_DIR);
        again = std::min(again, Ms(Clock::now() - t));
    }
    ok &= Report("discovery again, libraries already loaded", again, "ms", 200);

    auto t1 = Clock::now();
    auto scan = host.ScanPalette();
    ok &= Report("palette pass over 40 operations", Ms(Clock::now() - t1), "ms", 200);
    if (scan.Buttons.size() != 40) return 1;

    const int calls = 200000;
    int destructive = 0;
    double best = 1e300;
    for (int round = 0; round < 5; ++round) {
        auto t = Clock::now();
        for (int i = 0; i < calls; ++i)
            destructive += modDataBase::IsOperationDestructive("Op17", host);
        best = std::min(best, Ms(Clock::now() - t) * 1000.0 / calls);
    }
    ok &= Report("IsOperationDestructive of a plug-in name", best, "us", 10);
    if (destructive != 0) return 1;

    std::filesystem::remove_all(settings);
    return ok ? 0 : 1;
}

// Planning time over a video information file of two hours at 29.97 pictures a second: the
// planning dialog runs these on demand, so each should finish within a moment. The whole
// sequence runs five times over a fresh file; each step prints the median [min .. max] of its
// five times, CPU beside wall, after the machine's load.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bench/RunStats.h"

#include "vireo/control/testing/vinfo_synth.h"

namespace {

void check(int result, const char* what, const char* err) {
    if (result >= 0) return;
    std::fprintf(stderr, "%s failed: %s\n", what, err);
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    const int pictures = argc > 1 ? std::atoi(argv[1]) : 216000;
    static char err[VIREO_ERRTEXT_MAX];
    static vireo_params params;
    vireo_params_default(&params);
    check(vireo_set_params(err, &params), "set-up", err);
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("vinfo_bench_" + std::to_string(::getpid()) + ".vinfo"))
                                 .string();
    vireo::test::SynthOptions o;
    o.pictures = pictures;
    o.sequence = 20;
    // The steps in order, each with its runs.
    std::vector<std::pair<const char*, benchstats::Runs>> steps;
    double average = 0;
    for (int round = 0; round < 5; ++round) {
        size_t at = 0;
        auto step = [&](const char* name, auto&& f) {
            if (steps.size() <= at) steps.emplace_back(name, benchstats::Runs{});
            steps[at++].second.Add(benchstats::Measure(f));
        };
        step("create and append:", [&] {
            check(vireo::test::writeVinfo(err, path, vireo::test::synthRecords(o)), "write", err);
        });
        int created = 0;
        step("open with scan:   ",
             [&] { check(vinfo_open(err, nullptr, path.c_str(), 0, &created, 1), "open", err); });
        step("VBR plan:         ",
             [&] { check(vinfo_plan_vbr(err, 6e6, 2e6, 9e6, 30, nullptr), "vbr", err); });
        check(vinfo_commit_plan(err), "commit", err);
        int64_t total = 0;
        vinfo_get_summary(err, &total, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr, nullptr);
        const double seconds = vinfo_get_header()->fields / 2 / double(vireo_frame_rates[4]);
        average = total * 8 / seconds / 1e6;
        step("VBR plan again (stage 1 skipped):",
             [&] { check(vinfo_plan_vbr(err, 6e6, 2e6, 9e6, 30, nullptr), "vbr", err); });
        step("VBR plan changed: ",
             [&] { check(vinfo_plan_vbr(err, 4e6, 1e6, 8e6, 50, nullptr), "vbr", err); });
        // Limits on every other minute and locked pictures make the group searches walk.
        for (int start = 0; start < pictures; start += 3600) {
            vinfo_set_range_rate(err, start, start + 1800, 2e6, 3e6);
            vinfo_lock_range(err, start + 1800, start + 1900);
        }
        step("VBR plan, ranges: ",
             [&] { check(vinfo_plan_vbr(err, 6e6, 2e6, 9e6, 30, nullptr), "vbr", err); });
        // Near the buffer's delivery rate the buffered sums bind on every group.
        step("VBR plan, 9 Mbit: ",
             [&] { check(vinfo_plan_vbr(err, 9e6, 8e6, 9.6e6, 100, nullptr), "vbr", err); });
        step("CBR plan:         ", [&] { check(vinfo_plan_cbr(err, 6e6, nullptr), "cbr", err); });
        step("commit:           ", [&] { check(vinfo_commit_plan(err), "commit", err); });
        vinfo_close(err);
        std::filesystem::remove(path);
    }
    benchstats::PrintLoad();
    std::printf("records: %d (%.1f MB)\n", pictures,
                (VINFO_HEADER_BYTES + double(pictures) * VINFO_RECORD_BYTES) / 1e6);
    for (const auto& [name, runs] : steps) {
        std::printf("%s %s ms\n", name, benchstats::WallCpu(runs, 1, 1000).c_str());
        if (name == steps[2].first)
            std::printf("  planned average:  %.3f Mbit/s for 6.000 requested\n", average);
    }
    return 0;
}

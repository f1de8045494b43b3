// Planning time over a video information file of two hours at 29.97 pictures a second: the
// planning dialog runs these on demand, so each should finish within a moment.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "vireo/control/testing/vinfo_synth.h"

namespace {

template <typename F>
double millis(F f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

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
    double t = millis([&] {
        check(vireo::test::writeVinfo(err, path, vireo::test::synthRecords(o)), "write", err);
    });
    std::printf("records: %d (%.1f MB)\n", pictures,
                (VINFO_HEADER_BYTES + double(pictures) * VINFO_RECORD_BYTES) / 1e6);
    std::printf("create and append: %8.1f ms\n", t);
    int created = 0;
    t = millis([&] { check(vinfo_open(err, nullptr, path.c_str(), 0, &created, 1), "open", err); });
    std::printf("open with scan:    %8.1f ms\n", t);
    t = millis([&] { check(vinfo_plan_vbr(err, 6e6, 2e6, 9e6, 30, nullptr), "vbr", err); });
    std::printf("VBR plan:          %8.1f ms\n", t);
    check(vinfo_commit_plan(err), "commit", err);
    int64_t total = 0;
    vinfo_get_summary(err, &total, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                      nullptr, nullptr);
    const double seconds = vinfo_get_header()->fields / 2 / double(vireo_frame_rates[4]);
    std::printf("  planned average:  %.3f Mbit/s for 6.000 requested\n", total * 8 / seconds / 1e6);
    t = millis([&] { check(vinfo_plan_vbr(err, 6e6, 2e6, 9e6, 30, nullptr), "vbr", err); });
    std::printf("VBR plan again:    %8.1f ms (stage 1 skipped)\n", t);
    t = millis([&] { check(vinfo_plan_vbr(err, 4e6, 1e6, 8e6, 50, nullptr), "vbr", err); });
    std::printf("VBR plan changed:  %8.1f ms\n", t);
    // Limits on every other minute and locked pictures make the group searches walk.
    for (int start = 0; start < pictures; start += 3600) {
        vinfo_set_range_rate(err, start, start + 1800, 2e6, 3e6);
        vinfo_lock_range(err, start + 1800, start + 1900);
    }
    t = millis([&] { check(vinfo_plan_vbr(err, 6e6, 2e6, 9e6, 30, nullptr), "vbr", err); });
    std::printf("VBR plan, ranges:  %8.1f ms\n", t);
    // Near the buffer's delivery rate the buffered sums bind on every group.
    t = millis([&] { check(vinfo_plan_vbr(err, 9e6, 8e6, 9.6e6, 100, nullptr), "vbr", err); });
    std::printf("VBR plan, 9 Mbit:  %8.1f ms\n", t);
    t = millis([&] { check(vinfo_plan_cbr(err, 6e6, nullptr), "cbr", err); });
    std::printf("CBR plan:          %8.1f ms\n", t);
    t = millis([&] { check(vinfo_commit_plan(err), "commit", err); });
    std::printf("commit:            %8.1f ms\n", t);
    vinfo_close(err);
    std::filesystem::remove(path);
    return 0;
}

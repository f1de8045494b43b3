// Times the Advanced VBR settings over a video information file of 216,000
// pictures (two hours at 29.97): a full graph paint should fit in a frame
// (16 ms) and opening the dialog should feel immediate (200 ms).
#include <unistd.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "vireo/control/testing/vinfo_synth.h"
#include "vireosp/dialogs/AdvancedVbrDialog.h"
#include "vireosp/dialogs/BitAllocGraph.h"

namespace {

template <typename F>
double millis(F f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int pictures = argc > 1 ? std::atoi(argv[1]) : 216000;
    static char err[VIREO_ERRTEXT_MAX];
    auto params = std::make_unique<vireo_params>();
    vireo_params_default(params.get());
    params->ve_frame_rate_idx = 4;
    params->ve_VBR_brate_avg_idx = 15000;
    params->ve_VBR_brate_min_idx = 5000;
    params->ve_VBR_brate_max_idx = 22500;
    if (vireo_set_params(err, params.get()) != 0) return std::fprintf(stderr, "%s\n", err), 1;
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("vireosp_dialogs_bench_" + std::to_string(::getpid()) + ".vaf"))
                                 .string();
    vireo::test::SynthOptions o;
    o.pictures = pictures;
    o.sequence = 20;
    if (vireo::test::writeVinfo(err, path, vireo::test::synthRecords(o)) != 0)
        return std::fprintf(stderr, "%s\n", err), 1;
    int created = 0;
    if (vinfo_open(err, params.get(), path.c_str(), 0, &created, 1) != 0)
        return std::fprintf(stderr, "%s\n", err), 1;
    if (vinfo_plan_vbr(err, 6e6, 2e6, 9e6, 30, nullptr) == 0) vinfo_commit_plan(err);
    std::printf("records: %d\n", pictures);

    QImage image(724, 204, QImage::Format_RGB32);
    std::vector<double> paints;
    for (int i = 0; i < 50; ++i) {
        vireosp::graph_view v;
        v.offset = (i * 4099) % std::max(pictures - 720, 1);
        v.current = v.offset + 360;
        v.quantiser = i % 2 == 1;
        v.global_min = 5000, v.global_max = 22500, v.frame_rate_index = 4;
        paints.push_back(millis([&] { vireosp::paint_graph(image, v); }));
    }
    std::printf("graph paint (median of 50):   %8.3f ms  (limit 16)\n", median(paints));

    std::vector<double> opens;
    for (int i = 0; i < 5; ++i) {
        opens.push_back(millis([&] {
            vireosp::AdvancedVbrDialog d(*params, {});
            d.planner().stop();
        }));
    }
    std::printf("open dialog (median of 5):    %8.3f ms  (limit 200)\n", median(opens));
    vinfo_close(err);
    std::filesystem::remove(path);
    return 0;
}

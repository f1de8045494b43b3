// Prints the time of each colour conversion row kernel per 720x576 frame (median
// [min .. max] of five batches, the CPU time's median beside it) for the reference rows, the
// SSE2 rows and the rows the processor's kernel level selects, the three taking turns batch
// by batch in one run.
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/RunStats.h"
#include "vireo/kernels/yuy2.h"

using namespace vireo::kernels;

int main() {
    const int w = 720, h = 576, reps = 40;
    std::vector<uint8_t> src(size_t(w) * 4 * h), dst(size_t(w) * 2 * h);
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 31 + (i >> 9));
    yuy2_dsp levels[3];
    yuy2_dsp_init(&levels[0], cpu_level::reference);
    yuy2_dsp_init(&levels[1], cpu_level::sse2);
    yuy2_dsp_init(&levels[2]);
    struct form {
        const char* name;
        int bytes;  // per source pixel
        yuy2_row_fn (*of)(const yuy2_dsp&);
    } forms[] = {
        {"bgrx_to_yuy2_studio", 4, [](const yuy2_dsp& d) { return d.bgrx[yuy2_studio]; }},
        {"bgrx_to_yuy2_full", 4, [](const yuy2_dsp& d) { return d.bgrx[yuy2_full]; }},
        {"bgrx_half_to_yuy2_studio", 4, [](const yuy2_dsp& d) { return d.bgrx_half[yuy2_studio]; }},
        {"bgrx_half_to_yuy2_full", 4, [](const yuy2_dsp& d) { return d.bgrx_half[yuy2_full]; }},
        {"bgr_to_yuy2_studio", 3, [](const yuy2_dsp& d) { return d.bgr[yuy2_studio]; }},
        {"bgr_to_yuy2_full", 3, [](const yuy2_dsp& d) { return d.bgr[yuy2_full]; }},
        {"bgr_half_to_yuy2_studio", 3, [](const yuy2_dsp& d) { return d.bgr_half[yuy2_studio]; }},
        {"bgr_half_to_yuy2_full", 3, [](const yuy2_dsp& d) { return d.bgr_half[yuy2_full]; }},
        {"yuy2_avg_rows", 2, [](const yuy2_dsp& d) { return d.halve; }},
    };
    benchstats::PrintLoad();
    std::printf(
        "%-26s %-28s %-28s %-28s  ms per 720x576 frame: wall median [min .. max] / cpu "
        "median\n",
        "", "reference", cpu_level_name(cpu_clamp(cpu_level::sse2)),
        cpu_level_name(cpu_selected()));
    for (const form& f : forms) {
        std::vector<std::function<benchstats::Sample()>> batches;
        for (int l = 0; l < 3; ++l)
            batches.push_back([&, fn = f.of(levels[l])] {
                return benchstats::Measure([&] {
                    for (int r = 0; r < reps; ++r)
                        for (int y = 0; y < h; ++y)
                            fn(dst.data() + size_t(y) * w * 2, src.data() + size_t(y) * w * f.bytes,
                               w);
                });
            });
        const std::vector<benchstats::Runs> runs = benchstats::Alternate(5, batches);
        std::printf("%-26s", f.name);
        for (const benchstats::Runs& r : runs)
            std::printf(" %s / %.3f", benchstats::Text(r.Wall(), 3, 1000.0 / reps).c_str(),
                        r.Cpu().median * 1000.0 / reps);
        std::printf("   (reference/selected %.1fx)\n",
                    runs[0].Wall().median / runs[2].Wall().median);
    }
    return 0;
}

// The whole encoder core (intake, analysis, type decision, constant-rate control, coders)
// against the outside MPEG-2 encoder on the same raw 4:2:2 source held in memory: speed on one
// processor (median of five runs taking turns, CPU beside wall time), bit rate and quality of
// the decoded streams. With --process, both encoders run as whole programs over the same raw
// file instead (process_bench.cpp).
//
// usage: encoder_bench [frames]
//        encoder_bench --process [frames [runs [other vireo_raw_encode ...]]]
//                                  (both need ffmpeg on the path; runs: 5 or more; other
//                                   builds of the core's host beside this one)
//        encoder_bench --program [seconds [runs [other vireosp ...]]]
//                                  (the encoder program, and other builds of it, beside ffmpeg)
//        encoder_bench --threads [frames]
//                                  (the core on one processor, two, and all of them, at SIF,
//                                   480x480 and 720x480: what the workers and helpers gain)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bench/RunStats.h"
#include "process_bench.h"
#include "vireo/testing/encode_run.h"

using namespace vireo;
using namespace vireo::test;

namespace {

constexpr int kWidth = 720, kHeight = 480;
constexpr double kFrameRate = 30000.0 / 1001.0;

void report(const char* name, const benchstats::Runs& t, size_t bytes, size_t frames,
            const quality& q) {
    const double rate = double(bytes) * 8 * kFrameRate / double(frames);
    std::printf("%-28s %-26s %-26s %7.3f %7.2f %7.2f %7.2f %7.4f\n", name,
                benchstats::Text(t.Wall()).c_str(), benchstats::Text(t.Cpu()).c_str(), rate / 1e6,
                q.psnr_mean, q.psnr_min, q.psnr_overall, q.ssim);
}

// Progressive 29.97 Hz pictures, GOP 15 with 2 B pictures, constant rate.
vireo_params cbr_params(int width, int height, int bits) {
    vireo_params p;
    vireo_params_default(&p);
    p.ve_w = width, p.ve_h = height, p.ve_frame_rate_idx = 4;
    p.ve_zone.progressive_frame = 1;
    p.ve_gop_length = 15, p.ve_gop_p_count = 4, p.ve_gop_b_count = 2;
    p.ve_exec_mode = VE_EXEC_MODE_CBR;
    p.ve_CBR_brate_avg_idx = bits / 400;
    p.ve_VBV_buffer_size_idx = 112;
    p.ve_seq_end_code = 1;
    return p;
}

// The core at small and typical picture sizes on one processor, two and every one, taking
// turns: threads that gain under 10 % may take at most 1.3 times one thread's processor time.
int threads_bench(int frames) {
    constexpr double kLittleGain = 1.10, kMostCpu = 1.3;
    const int all = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    std::vector<int> counts = {1, 2};
    if (all > 2) counts.push_back(all);
    std::printf(
        "%d frames, GOP 15, 2 B pictures, CBR; median [min .. max] of 5 runs taking turns\n",
        frames);
    std::printf("%-22s %-26s %-26s %s\n", "size, processors", "wall s", "cpu s",
                "against one: wall, cpu");
    bool burning = false, differ = false;
    struct size {
        int w, h, bits;
    };
    for (const size z :
         {size{352, 240, 1150000}, size{480, 480, 2500000}, size{kWidth, kHeight, 6000000}}) {
        std::printf("-- %dx%d, load %.2f\n", z.w, z.h, benchstats::LoadAverage());
        const auto source =
            harness::generate_source(harness::source_kind::pan, z.w, z.h, frames, false);
        const auto input = host_frames(source, z.w, z.h);
        const vireo_params p = cbr_params(z.w, z.h, z.bits);
        std::vector<std::vector<uint8_t>> streams(counts.size());
        std::vector<std::function<benchstats::Sample()>> turns;
        for (size_t k = 0; k < counts.size(); ++k)
            turns.push_back([&, k] {
                return benchstats::Measure([&] {
                    const encode_result r = encode_pass(p, input, counts[k], 600);
                    streams[k] = r.output;
                    return r.status == 0;
                });
            });
        const std::vector<benchstats::Runs> t = benchstats::Alternate(5, turns);
        for (size_t k = 0; k < counts.size(); ++k) {
            if (!t[k].Ok()) {
                std::fprintf(stderr, "%dx%d on %d processors failed\n", z.w, z.h, counts[k]);
                return 1;
            }
            char name[32];
            std::snprintf(name, sizeof name, "%dx%d, %d", z.w, z.h, counts[k]);
            std::printf("%-22s %-26s %-26s", name, benchstats::Text(t[k].Wall()).c_str(),
                        benchstats::Text(t[k].Cpu()).c_str());
            if (k > 0) {
                const double gain = t[0].Wall().median / t[k].Wall().median;
                const double cpu = t[k].Cpu().median / t[0].Cpu().median;
                const bool burns = gain < kLittleGain && cpu > kMostCpu;
                const bool same = streams[k] == streams[0];
                std::printf(" %.2f, %.2f%s%s", 1.0 / gain, cpu, burns ? "  (threads burn)" : "",
                            same ? "" : "  (stream differs)");
                burning = burning || burns;
                differ = differ || !same;
            }
            std::printf("\n");
        }
    }
    std::printf("load %.2f, %d processors\n", benchstats::LoadAverage(), all);
    if (burning)
        std::printf("threads gain under %.0f %% for more than %.1fx the processor time\n",
                    (kLittleGain - 1.0) * 100, kMostCpu);
    if (differ) std::printf("the stream depends on the processors\n");
    return burning || differ ? 2 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf(
            "usage: encoder_bench [frames]\n"
            "       encoder_bench --process [frames [runs [other vireo_raw_encode ...]]]\n"
            "       encoder_bench --program [seconds [runs [other vireosp ...]]]\n"
            "       encoder_bench --threads [frames]\n");
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--threads") == 0)
        return threads_bench(argc > 2 ? std::max(1, std::atoi(argv[2])) : 90);
    if (!harness::tool_available("ffmpeg")) {
        std::fprintf(stderr, "ffmpeg is needed\n");
        return 1;
    }
    if (argc > 1 && std::strcmp(argv[1], "--process") == 0)
        return process_bench(argv[0], argc > 2 ? std::atoi(argv[2]) : 250,
                             std::max(5, argc > 3 ? std::atoi(argv[3]) : 5),
                             std::vector<std::string>(argv + std::min(argc, 4), argv + argc));
    if (argc > 1 && std::strcmp(argv[1], "--program") == 0) {
        std::vector<std::string> programs = {VIREOSP_PATH};
        for (int i = 4; i < argc; ++i) programs.push_back(argv[i]);
        return program_bench(programs, argc > 2 ? std::atoi(argv[2]) : 20,
                             std::max(5, argc > 3 ? std::atoi(argv[3]) : 5));
    }
    const int frames = argc > 1 ? std::atoi(argv[1]) : 150;
    const int runs = 5;
    std::printf(
        "%d frames %dx%d 4:2:2, MP@ML, GOP 15, 2 B pictures, 6 Mbit/s CBR, VBV 1835008 "
        "bits, one thread each; median [min .. max] of %d runs taking turns\n",
        frames, kWidth, kHeight, runs);
    std::printf("%-28s %-26s %-26s %7s %7s %7s %7s %7s\n", "run", "wall s", "cpu s", "Mbit/s",
                "PSNR-Y", "min", "overall", "SSIM");
    for (harness::source_kind kind :
         {harness::source_kind::pattern_noise, harness::source_kind::pan}) {
        std::printf("-- source: %s, load %.2f\n",
                    kind == harness::source_kind::pan ? "pan" : "pattern+noise",
                    benchstats::LoadAverage());
        const auto source = harness::generate_source(kind, kWidth, kHeight, frames, false);
        const auto input = host_frames(source, kWidth, kHeight);

        vireo_params p = cbr_params(kWidth, kHeight, 6000000);
        // The core's own defaults, then the outside encoder's defaults where the two differ:
        // flat non-intra matrix, 8-bit intra DC, zigzag scan.
        vireo_params matched = p;
        matched.ve_nonintra_matrix_custom = 1;
        std::memset(matched.ve_nonintra_matrix, 16, sizeof matched.ve_nonintra_matrix);
        matched.ve_zone.intra_dc_prec2_below = matched.ve_zone.intra_dc_prec1_below = 0;
        matched.ve_zone.alternate_scan = 0;

        const char* names[] = {"vireo core (CBR, defaults)", "vireo core (CBR, matched)",
                               "ffmpeg mpeg2video default", "ffmpeg mpeg2video rd/trellis"};
        const char* extras[] = {"", "-mbd rd -trellis 1 -cmp 2 -subcmp 2"};
        const std::string outs[] = {temp_file("bench_ours.m2v"), temp_file("bench_matched.m2v"),
                                    temp_file("bench_ffmpeg.m2v"), temp_file("bench_rd.m2v")};
        std::vector<uint8_t> streams[4];
        std::string failure;
        auto core = [&](int k, const vireo_params& params) {
            return [&, k] {
                return benchstats::Measure([&] {
                    const encode_result r = encode_pass(params, input, 1, 600);
                    if (r.status != 0) failure = r.error;
                    streams[k] = r.output;
                    return r.status == 0;
                });
            };
        };
        auto outside = [&](int k) {
            return [&, k] {
                return benchstats::Measure([&] {
                    return harness::outside_encode(source, kWidth, kHeight, extras[k - 2],
                                                   outs[k]) >= 0;
                });
            };
        };
        const std::vector<benchstats::Runs> t =
            benchstats::Alternate(runs, {core(0, p), core(1, matched), outside(2), outside(3)});
        for (int k = 0; k < 4; ++k) {
            if (!t[size_t(k)].Ok()) {
                std::fprintf(stderr, "%s failed %s\n", names[k], failure.c_str());
                return 1;
            }
            if (k < 2) write_file(outs[k], streams[k]);
            report(names[k], t[size_t(k)], read_file(outs[k]).size(), source.size(),
                   measure(source, decode_pictures(outs[k], kWidth, kHeight), kWidth, kHeight));
        }
    }
    return 0;
}

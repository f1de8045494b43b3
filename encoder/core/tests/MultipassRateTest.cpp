// Multipass VBR over heavy noise, where every picture costs many bytes even at coarse
// quantisers: each later pass lands on an average the coders can reach, and one they cannot
// reach is said, with the figures.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "vireo/testing/encode_run.h"
#include "vireo/testing/es_check.h"
#include "vireo/testing/test_host.h"
#include "vireo/vireo.h"

namespace vireo::test {
namespace {

constexpr int kWidth = 352, kHeight = 288, kFrames = 45, kFrameRateIdx = 3;  // 25 fps

// Mid-grey pictures with new noise of +-60 in every luminance sample of every frame.
std::vector<harness::frame_422> noiseSource() {
    std::vector<harness::frame_422> frames(kFrames);
    uint32_t seed = 12345;
    for (harness::frame_422& f : frames) {
        f.packed.resize(size_t(kWidth) * kHeight * 2);
        for (size_t i = 0; i < f.packed.size(); ++i) {
            seed = seed * 1103515245u + 12345u;
            const int noise = int((seed >> 16) % 121) - 60;
            f.packed[i] = uint8_t(i % 2 == 0 ? 128 + noise : 128 + noise / 8);
        }
    }
    return frames;
}

const std::vector<std::vector<uint8_t>>& input() {
    static const std::vector<std::vector<uint8_t>> in = host_frames(noiseSource(), kWidth, kHeight);
    return in;
}

vireo_params paramsAt(int average_kbits, const std::string& info) {
    vireo_params p;
    vireo_params_default(&p);
    p.ve_w = kWidth, p.ve_h = kHeight;
    p.ve_frame_rate_idx = kFrameRateIdx;
    p.ve_gop_length = 15, p.ve_gop_p_count = 4, p.ve_gop_b_count = 2;
    p.ve_seq_end_code = 1;
    // As the program asks with a minimum of a third and a maximum of twice the average.
    p.ve_VBR_brate_avg_idx = average_kbits * 1000 / 400;
    p.ve_VBR_brate_min_idx = average_kbits * 1000 / 400 / 3;
    p.ve_VBR_brate_max_idx = average_kbits * 1000 / 400 * 2;
    p.ve_vinfo_enable = 1;
    std::snprintf(p.ve_vinfo_path, sizeof p.ve_vinfo_path, "%s", info.c_str());
    p.ve_vinfo_source_name = nullptr;
    return p;
}

struct PassRates {
    std::string error;
    std::vector<double> kbits;  // each later pass
    std::string buffer;         // what the decoder buffer check says of the passes' streams
    std::string log;            // the core's lines of the last pass
};

// The analysis pass, then `passes` multipass VBR passes over its file.
PassRates multipass(int average_kbits, int passes) {
    PassRates run;
    const std::string info = temp_file("noise_" + std::to_string(average_kbits) + ".vinfo");
    std::remove(info.c_str());
    vireo_params p = paramsAt(average_kbits, info);
    p.ve_exec_mode = VE_EXEC_MODE_ANALYSIS;
    const encode_result analysis = encode_pass(p, input(), 1);
    if (analysis.status != 0) return run.error = "analysis: " + analysis.error, run;
    p.ve_exec_mode = VE_EXEC_MODE_MULTIPASS_VBR;
    const double seconds = kFrames / vireo_frame_rates[kFrameRateIdx];
    for (int k = 0; k < passes; ++k) {
        LogCapture log;
        const encode_result r = encode_pass(p, input(), 1);
        if (r.status != 0) return run.error = "pass " + std::to_string(k + 1) + ": " + r.error, run;
        run.kbits.push_back(double(r.output.size()) * 8 / seconds / 1000);
        run.buffer += checkVbvDelay(parseElementaryStream(r.output), false);
        run.log = log.all();
    }
    std::remove(info.c_str());
    return run;
}

const char* const kFloorNote = "cannot be coded smaller";

// Averages the largest quantiser still reaches, with one to three later passes: every pass
// within 4 % of the average and no word of a floor. Before, the plan could not ask the anchors
// for coarse quantisers, the pass stopped at 96 and gave back too little of what it ran ahead,
// and the first I picture was planned 4 times finer than the others: 2,000 kbit/s came out at
// 2,264, 1,200 at 2,101 to 2,238 and 900 at 1,845.
TEST(MultipassRate, EveryPassLandsOnAReachableAverage) {
    const struct { int average_kbits, passes; } cases[] = {{2000, 1}, {1200, 3}, {900, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.average_kbits) + " kbit/s, " + std::to_string(c.passes) +
                     " passes");
        const PassRates r = multipass(c.average_kbits, c.passes);
        ASSERT_EQ(r.error, "");
        ASSERT_EQ(r.kbits.size(), size_t(c.passes));
        for (size_t k = 0; k < r.kbits.size(); ++k)
            EXPECT_NEAR(r.kbits[k], c.average_kbits, 0.04 * c.average_kbits) << "pass " << k + 1;
        EXPECT_EQ(r.log.find(kFloorNote), std::string::npos) << r.log;
        EXPECT_EQ(r.buffer, "");
    }
}

// Below what the source can be coded at, the pass codes its pictures with the largest
// quantiser and lands as near as that allows (437 kbit/s for 300, where it spent 870 before);
// the log says so with the figures.
TEST(MultipassRate, AnAverageBelowTheFloorIsSaidWithItsFigures) {
    const PassRates r = multipass(300, 1);
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.kbits.size(), 1u);
    EXPECT_GT(r.kbits[0], 1.02 * 300);
    EXPECT_EQ(r.buffer, "");
    const std::string want = "for an average of 300 kbit/s: ";
    EXPECT_NE(r.log.find("Vireo:Multipass VBR: the stream has "), std::string::npos) << r.log;
    EXPECT_NE(r.log.find(want), std::string::npos) << r.log;
    EXPECT_NE(r.log.find(kFloorNote), std::string::npos) << r.log;
    // The rate it names is the one the stream has.
    const size_t at = r.log.find("the stream has ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_NEAR(std::atof(r.log.c_str() + at + 15), r.kbits[0], 0.02 * r.kbits[0]) << r.log;
}

}  // namespace
}  // namespace vireo::test

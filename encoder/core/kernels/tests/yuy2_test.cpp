#include "vireo/kernels/yuy2.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "test_util.h"

namespace vireo::kernels {
namespace {

struct kind {
    const char* name;
    int in_bytes;   // per source pixel
    int out_group;  // source pixels per output pair
    yuy2_row_fn (*of)(const yuy2_dsp&);
};

const kind kKinds[] = {
    {"bgrx_studio", 4, 2, [](const yuy2_dsp& d) { return d.bgrx[yuy2_studio]; }},
    {"bgrx_full", 4, 2, [](const yuy2_dsp& d) { return d.bgrx[yuy2_full]; }},
    {"bgrx_half_studio", 4, 4, [](const yuy2_dsp& d) { return d.bgrx_half[yuy2_studio]; }},
    {"bgrx_half_full", 4, 4, [](const yuy2_dsp& d) { return d.bgrx_half[yuy2_full]; }},
    {"bgr_studio", 3, 2, [](const yuy2_dsp& d) { return d.bgr[yuy2_studio]; }},
    {"bgr_full", 3, 2, [](const yuy2_dsp& d) { return d.bgr[yuy2_full]; }},
    {"bgr_half_studio", 3, 4, [](const yuy2_dsp& d) { return d.bgr_half[yuy2_studio]; }},
    {"bgr_half_full", 3, 4, [](const yuy2_dsp& d) { return d.bgr_half[yuy2_full]; }},
    {"halve", 2, 4, [](const yuy2_dsp& d) { return d.halve; }},
};

class Yuy2Levels : public ::testing::TestWithParam<cpu_level> {};

INSTANTIATE_TEST_SUITE_P(Optimised, Yuy2Levels, ::testing::ValuesIn(test::optimised_levels()),
                         [](const auto& i) { return std::string(cpu_level_name(i.param)); });

// Every form, every length 1..70 and a full 720 row, in source buffers of exactly the
// row's size: a read past the row shows under the address sanitizer, a write past it in
// the guard bytes.
TEST_P(Yuy2Levels, MatchesTheReferenceByteForByte) {
    yuy2_dsp ref, opt;
    yuy2_dsp_init(&ref, cpu_level::reference);
    yuy2_dsp_init(&opt, GetParam());
    std::mt19937 rng(60);
    std::vector<int> lengths;
    for (int n = 1; n <= 70; ++n) lengths.push_back(n);
    lengths.push_back(720);
    for (const kind& k : kKinds) {
        ASSERT_NE(k.of(ref), k.of(opt)) << k.name << " has no optimised form";
        for (int n : lengths)
            for (int trial = 0; trial < 2; ++trial) {
                // The second trial draws from 0, 255 and anything, for saturated colours.
                std::vector<uint8_t> src(size_t(n) * k.in_bytes);
                for (auto& b : src) {
                    const uint32_t v = rng();
                    b = trial == 0 || v % 3 == 2 ? static_cast<uint8_t>(v >> 8) : v % 3 ? 255 : 0;
                }
                const size_t out = size_t(n / k.out_group) * 4;
                std::vector<uint8_t> want(out + 16, 0xA5), got(out + 16, 0xA5);
                k.of(ref)(want.data(), src.data(), n);
                k.of(opt)(got.data(), src.data(), n);
                ASSERT_EQ(want, got) << k.name << " at " << n << " pixels, trial " << trial;
                for (size_t i = out; i < got.size(); ++i)
                    ASSERT_EQ(got[i], 0xA5) << k.name << " wrote past its row at " << n;
            }
    }
}

}  // namespace
}  // namespace vireo::kernels

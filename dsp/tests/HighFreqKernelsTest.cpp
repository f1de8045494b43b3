// Every form of the high-frequency loops against the reference, bit for bit,
// on random and saturating input at several alignments. The seed is printed;
// DSP_KERNEL_SEED=<n> replays it.
#include "dsp/HighFreqKernels.h"

#include <com/testing/RequireTool.h>

#include <gtest/gtest.h>

#include <string>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

using namespace dsp;

namespace {

uint32_t seed() {
    static const uint32_t s = [] {
        const char* e = std::getenv("DSP_KERNEL_SEED");
        uint32_t v =
            e ? static_cast<uint32_t>(std::strtoul(e, nullptr, 10)) : std::random_device{}();
        std::printf("DSP_KERNEL_SEED=%u\n", v);
        return v;
    }();
    return s;
}

// Taps with a sum of magnitudes of at most 32768, as designed filters have.
std::vector<int16_t> randomTaps(std::mt19937& rng, uint32_t taps) {
    std::vector<int16_t> q(taps);
    std::uniform_int_distribution<int> d(-32767, 32767);
    long sum = 0;
    for (auto& v : q) v = static_cast<int16_t>(d(rng)), sum += std::abs(v);
    for (auto& v : q) v = static_cast<int16_t>(long(v) * 32768 / std::max(sum, 32768L));
    return q;
}

std::vector<int16_t> samples(std::mt19937& rng, size_t n, bool saturating) {
    std::vector<int16_t> x(n);
    std::uniform_int_distribution<int> d(-32768, 32767);
    std::bernoulli_distribution b(0.5);
    for (auto& v : x) v = saturating ? (b(rng) ? 32767 : -32768) : static_cast<int16_t>(d(rng));
    return x;
}

template <class F>
void forEachFasterVariant(F f) {
    int count = 0;
    const HighFreqVariant* v = HighFreqVariants(&count);
    ASSERT_GE(count, 1);
    EXPECT_STREQ(v[0].name, "plain");
    for (int i = 1; i < count; ++i) {
        if (!com::testing::AvailableForCheck(v[i].usable(),
                                             std::string(v[i].name) + " on this processor")) {
            std::printf("variant %s skipped: not on this processor\n", v[i].name);
            continue;
        }
        HighFreqDsp t{};
        v[i].fill(&t);
        SCOPED_TRACE(v[i].name);
        f(t);
    }
}

}  // namespace

TEST(HighFreqKernels, FirMatchesReferenceAtEveryLengthAndAlignment) {
    std::mt19937 rng(seed());
    forEachFasterVariant([&](const HighFreqDsp& t) {
        for (uint32_t taps : {8u, 16u, 24u, 64u, 128u})
            for (uint32_t n : {0u, 1u, 15u, 16u, 17u, 33u, 1024u})
                for (int align = 0; align < 4; ++align)
                    for (bool sat : {false, true})
                        for (int shift : {14, 0, 9}) {
                            SCOPED_TRACE(testing::Message()
                                         << "taps " << taps << " n " << n << " align " << align
                                         << " sat " << sat << " shift " << shift);
                            auto q = randomTaps(rng, taps);
                            auto x = samples(rng, align + n + taps - 1, sat);
                            std::vector<int16_t> want(n + 1, 7), got(n + 1, 7);
                            Fir16Plain(want.data(), x.data() + align, q.data(), taps, n, shift);
                            t.fir16(got.data(), x.data() + align, q.data(), taps, n, shift);
                            ASSERT_EQ(got, want);  // the guard sample past n included
                        }
    });
}

TEST(HighFreqKernels, MixMatchesReferenceIncludingTiesAndSaturation) {
    std::mt19937 rng(seed() + 1);
    forEachFasterVariant([&](const HighFreqDsp& t) {
        for (float gain : {0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 1.0f / 3.0f, 0.7071f})
            for (int n : {0, 1, 7, 8, 9, 1000})
                for (int align = 0; align < 4; ++align)
                    for (bool sat : {false, true}) {
                        SCOPED_TRACE(testing::Message() << "gain " << gain << " n " << n
                                                        << " align " << align << " sat " << sat);
                        auto wet = samples(rng, align + n, sat);
                        auto dry = samples(rng, align + n, sat);
                        std::vector<int16_t> want(n + 1, 7), got(n + 1, 7);
                        MixWet16Plain(want.data(), wet.data() + align, dry.data() + align, gain, n);
                        t.mixWet16(got.data(), wet.data() + align, dry.data() + align, gain, n);
                        ASSERT_EQ(got, want);
                        // In place over the wet samples, as a caller may do.
                        t.mixWet16(wet.data() + align, wet.data() + align, dry.data() + align, gain,
                                   n);
                        ASSERT_TRUE(
                            std::equal(want.begin(), want.begin() + n, wet.begin() + align));
                    }
    });
}

TEST(HighFreqKernels, ModuleRunsTheLastUsableVariant) {
    int count = 0;
    const HighFreqVariant* v = HighFreqVariants(&count);
    int last = 0;
    for (int i = 0; i < count; ++i)
        if (v[i].usable()) last = i;
    HighFreqDsp want{};
    v[last].fill(&want);
    EXPECT_EQ(HighFreqKernels().fir16, want.fir16);
    EXPECT_EQ(HighFreqKernels().mixWet16, want.mixWet16);
}

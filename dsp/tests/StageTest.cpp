/*
 * Checks the audio building blocks and the stages built from them against results worked out by
 * hand, by a slow direct calculation, or by a second route through the same code. Stages are set
 * up through numbered parameters, each passed as a pointer and a byte size, and then work in place
 * on a buffer. The count returned says how many samples of that buffer are valid, because several
 * stages hold samples back between calls. Random input comes from generators with fixed seeds, so
 * a failure repeats. The tests build their own stages; what outlives a single test is a temporary
 * directory shared by two file tests.
 */
#include "dmo/Registry.h"
#include "dsp/DelayGainStage.h"
#include "dsp/DelayLine.h"
#include "dsp/EchoStage.h"
#include "dsp/FirStage.h"
#include "dsp/HighFreqStage.h"
#include "dsp/PitchShiftStage.h"
#include "dsp/ReverbStage.h"
#include "dsp/SpectralEffects.h"

#include <com/testing/TempDir.h>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace dsp;

TEST(FloatStore, RoundsToNearestEvenAndSaturatesInEveryForm) {
    const float in[16] = {32767.6f, -40000.0f,   2.5f,  3.5f, -2.5f,    1e10f,
                          -1e10f,   0.49999997f, -0.5f, 1.5f, 32767.4f, -32768.4f,
                          100.5f,   101.5f,      -0.0f, 7.0f};
    const int16_t want[16] = {32767, -32768, 2,     4,      -2,  32767, -32768, 0,
                              0,     2,      32767, -32768, 100, 102,   0,      7};
    int16_t a[16], b[16];
    StoreFloatTo16Plain(a, in, 16);
    StoreFloatTo16Simd(b, in, 16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(a[i], want[i]) << i;
        EXPECT_EQ(b[i], want[i]) << i;
    }
}

// The length is rate times milliseconds over 1000, with the fraction dropped: 44100 at 25 ms is
// 1102.5 and gives 1102, while 48000 at 25 ms is exactly 1200.
TEST(DelayLine, LengthsFromRateAndMilliseconds) {
    struct Case {
        uint32_t rate;
        float ms;
        uint32_t want;
    } cases[] = {{44100, 23, 1014},
                 {48000, 25, 1200},
                 {44100, 25, 1102},
                 {44100, 53, 2337},
                 {48000, 53, 2544}};
    for (const auto& c : cases) {
        DelayLine d;
        d.setDelay(c.rate, c.ms);
        EXPECT_EQ(d.getLength(), c.want) << c.rate << " " << c.ms;
    }
}

TEST(DelayLine, ResizeKeepsLeavingOrder) {
    // A null output pointer stores samples without collecting those that leave.
    auto fill = [](DelayLine& d, std::vector<int16_t> v) {
        d.delay16(v.data(), nullptr, v.size());
    };
    // Pushing in exactly as many zeros as the line is long drives out the whole memory, oldest
    // sample first. This also clears the line, so it can be read this way once only.
    auto contents = [](DelayLine& d) {
        std::vector<int16_t> out(d.getLength()), zeros(d.getLength(), 0);
        d.delay16(zeros.data(), out.data(), out.size());
        return out;
    };
    DelayLine a;
    a.setLength(4);
    fill(a, {1, 2, 3, 4});
    // Growing must put the new silence behind the stored samples: 1 to 4 still leave first and the
    // two zeros follow.
    a.setLength(6);
    EXPECT_EQ(contents(a), (std::vector<int16_t>{1, 2, 3, 4, 0, 0}));
    DelayLine b;
    b.setLength(6);
    fill(b, {9, 9, 1, 2, 3, 4});
    // The line of six is full, so 5 and 6 replace the two nines and the oldest sample now sits in
    // the middle of the memory. Shrinking to four has to follow the order of leaving, not the
    // order in memory: 1 to 4 stay and the newest two, 5 and 6, are lost.
    fill(b, {5, 6});  // oldest now 1
    b.setLength(4);
    EXPECT_EQ(contents(b), (std::vector<int16_t>{1, 2, 3, 4}));
    int16_t* p;
    // The line holds four samples, so a block of five cannot be handed out.
    EXPECT_EQ(b.peekBlock16(&p, 5), E_FAIL);
}

TEST(DelayLine, PureDelayMatchesReferenceForAnyBlocking) {
    std::mt19937 g(1);
    // Length 0 must pass samples straight through. The others are shorter or longer than the
    // random blocks of 0 to 149 samples, so a block may wrap round the memory many times or not
    // fill it once.
    for (uint32_t L : {0u, 1u, 7u, 100u}) {
        DelayLine d;
        d.setLength(L);
        std::vector<float> all;
        std::vector<float> out;
        for (int call = 0; call < 40; ++call) {
            std::vector<float> x(g() % 150);
            // Whole numbers below 1000 are exact in a float, which allows the comparison below to
            // be for equality.
            for (auto& v : x) v = static_cast<float>(g() % 1000);
            all.insert(all.end(), x.begin(), x.end());
            d.delayInPlaceFloat(x.data(), x.size());
            out.insert(out.end(), x.begin(), x.end());
        }
        // Over all calls joined together, sample i of the output is sample i - L of the input,
        // with L zeros in front, wherever the blocks were cut.
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], i < L ? 0.0f : all[i - L]) << L << " " << i;
    }
}

// With feedback 1 an impulse returns after the length of 5 as 0.4, 0.24, 0.144: a one-pole lowpass
// whose step is 0.4 and whose remainder is 0.6 per sample. The nine samples end before the second
// trip round the loop, which would start at sample 10.
TEST(LowpassComb, ImpulseResponseAndSaturation) {
    LowpassComb c;
    c.setLength(5);
    c.setFeedback(1.0f);
    std::vector<float> x(9, 0.0f), y(9);
    x[0] = 1.0f;
    c.combFloat(x.data(), y.data(), 9);
    for (int t = 0; t < 5; ++t) EXPECT_EQ(y[t], 0.0f);
    EXPECT_NEAR(y[5], 0.4f, 1e-6);
    EXPECT_NEAR(y[6], 0.24f, 1e-6);
    EXPECT_NEAR(y[7], 0.144f, 1e-6);

    LowpassComb z;
    z.setLength(3);
    // The output is taken after the feedback factor, so a factor of zero silences it however loud
    // the input is.
    z.setFeedback(0.0f);
    std::vector<int16_t> in(10, 20000), out(10);
    z.comb16(in.data(), out.data(), 10);
    for (int16_t v : out) EXPECT_EQ(v, 0);

    // A large sum is stored limited, not wrapped.
    LowpassComb s;
    s.setLength(2);
    // A steady 30000 with a loop gain of 0.99 would settle near three million, so the stored sum
    // meets the 16-bit limit within a few rounds. Had it wrapped, the two memory cells would hold
    // some other, possibly negative, value.
    s.setFeedback(0.99f);
    std::vector<int16_t> loud(400, 30000), o2(400);
    s.comb16(loud.data(), o2.data(), 400);
    int16_t* mem;
    ASSERT_EQ(s.peekBlock16(&mem, 2), S_OK);
    EXPECT_EQ(mem[0], 32767);
    EXPECT_EQ(mem[1], 32767);
}

// The six delays are 23, 25, 29, 31, 47 and 53 ms: at 48000 that is 48 samples per millisecond, so
// 29 ms is 1392. At 44100 the same 29 ms is 1278.9 and becomes 1278.
TEST(EchoStage, CombLengthsFeedbackAndImpulseResponse) {
    EchoStage e;
    const uint32_t at44[] = {1014, 1102, 1278, 1367, 2072, 2337};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(e.comb(i).getLength(), at44[i]);
    // The exponent 0.069 is three times the delay of 0.023 s, and 4 is the decay time in seconds.
    // A sound going round every 23 ms for 4 s is thus multiplied by 10 to the power -3 in total, a
    // fall of 60 dB.
    EXPECT_NEAR(e.comb(0).getFeedback(), std::pow(10.0, -0.069 / 4), 1e-6);
    e.configure(16, 48000);
    const uint32_t at48[] = {1104, 1200, 1392, 1488, 2256, 2544};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(e.comb(i).getLength(), at48[i]);
    // Back to the first rate, as the sample positions checked below are those for 44100.
    e.configure(16, 44100);

    float mix = 1.0f;
    ASSERT_EQ(e.setParam(6, &mix, 4), S_OK);
    // The weight is a fixed-point number with 32768 for 1.0, one more than a signed 16-bit value
    // can hold.
    EXPECT_EQ(e.mix16(), 32768);
    std::vector<float> x(3000, 0.0f);
    x[0] = 1.0f;
    e.processFloat(x.data(), 3000);
    // At full mix no dry sound is left, so nothing may be heard before the shortest comb answers
    // at sample 1014.
    for (int t = 0; t < 1014; ++t) ASSERT_EQ(x[t], 0.0f) << t;
    const float g0 = e.comb(0).getFeedback(), g1 = e.comb(1).getFeedback();
    EXPECT_NEAR(x[1014], g0 * 0.4f / 6, 1e-7);
    EXPECT_NEAR(x[1015], g0 * 0.24f / 6, 1e-7);
    // The combs are averaged, hence the division by 6. At 1102 the second comb starts while the
    // first is 88 samples into its lowpass tail (1102 - 1014), so both terms add up.
    EXPECT_NEAR(x[1102], (g1 * 0.4f + g0 * 0.4f * std::pow(0.6f, 88)) / 6, 1e-6);

    // Parameter checks.
    float bad = 1.5f;
    EXPECT_EQ(e.setParam(6, &bad, 4), E_FAIL);
    int32_t depth = 10001;
    EXPECT_EQ(e.setParam(7, &depth, 4), E_FAIL);
    // Parameter 7 takes milliseconds while decay() answers in seconds. The last check, 2.5, also
    // shows that the refused presets in between left the decay alone.
    depth = 2500;
    ASSERT_EQ(e.setParam(7, &depth, 4), S_OK);
    int32_t got = 0;
    uint32_t size = 4;
    ASSERT_EQ(e.getParam(7, &got, &size), S_OK);
    EXPECT_EQ(got, 2500);
    int32_t preset = 4;
    EXPECT_EQ(e.setParam(11, &preset, 4), E_FAIL);
    EXPECT_EQ(e.setParam(11, nullptr, 4), E_POINTER);
    EXPECT_EQ(e.decay(), 2.5f);
}

// Even at mix 0 the dry sound is weighted by 29491/32768, about 0.9. For 10000 the product shifted
// right by 15 is 8999, since the fraction is cut off.
TEST(EchoStage, SixteenBitDryWeightAndNoOverflow) {
    EchoStage e;
    float mix = 0.0f;
    e.setParam(6, &mix, 4);
    std::vector<int16_t> x(100, 10000);
    e.process16(x.data(), 100);
    EXPECT_EQ(x[0], (10000 * 29491) >> 15);
    EchoStage loud;
    // The input is never negative, so a negative output could only come from a sum that wrapped
    // round. The 20000 samples are far longer than the longest comb, giving the feedback time to
    // build up.
    std::vector<int16_t> full(20000, 32767);
    loud.process16(full.data(), 20000);
    for (int16_t v : full) ASSERT_GE(v, 0);
}

TEST(DelayGainStage, GainMuteAndLimits) {
    DelayGainStage s;
    std::vector<int16_t> x = {20000, -20000, 123, -1};
    auto y = x;
    s.process16(y.data(), 4);
    EXPECT_EQ(y, x);  // gain 1.0: bit-identical
    float two = 2.0f;
    // At gain 2 the sample 20000 would be 40000 and is limited to 32767, while 123 fits and
    // becomes 246.
    ASSERT_EQ(s.setParam(1, &two, 4), S_OK);
    y = x;
    s.process16(y.data(), 4);
    EXPECT_EQ(y[0], 32767);
    EXPECT_EQ(y[1], -32768);
    EXPECT_EQ(y[2], 246);
    // The mute switch is a single byte, unlike the four-byte gain.
    uint8_t mute = 1;
    ASSERT_EQ(s.setParam(3, &mute, 1), S_OK);
    s.process16(y.data(), 4);
    for (int16_t v : y) EXPECT_EQ(v, 0);
    float f = 10000.5f, g = 4.5f;
    EXPECT_EQ(s.setParam(0, &f, 4), E_FAIL);
    EXPECT_EQ(s.setParam(1, &g, 4), E_FAIL);
    // The value 2.0 itself is allowed; here only the size of two bytes is wrong for a float.
    EXPECT_EQ(s.setParam(1, &two, 2), E_FAIL);
}

// The output at n is the sum of h[j] times x[n - 16 + j], so an impulse at 0 shows the
// coefficients backwards from sample 1: x[1] is h[15] and x[16] is h[0].
TEST(FirStage, ImpulseResponseLengthsAndQuantisation) {
    BandFilterStage f;
    f.setLength(16);
    f.designBand(0.3, 1.0);
    std::vector<float> x(32, 0.0f);
    x[0] = 1.0f;
    // A new stage returns as many samples as it was given, with silence as its past. This differs
    // from the behaviour after reset() checked further down.
    ASSERT_EQ(f.processFloat(x.data(), 32), 32);
    EXPECT_EQ(x[0], 0.0f);
    for (int k = 0; k < 16; ++k) EXPECT_FLOAT_EQ(x[1 + k], f.coefficients()[15 - k]) << k;
    for (int k = 17; k < 32; ++k) EXPECT_EQ(x[k], 0.0f);

    // The length is adjusted rather than refused: 20 comes down to 16, 3 goes up to 8, and 64 is
    // kept.
    for (auto [n, want] : {std::pair{20u, 16u}, {3u, 8u}, {64u, 64u}}) {
        FirStage s;
        s.setLength(n);
        EXPECT_EQ(s.length(), want);
    }

    // After a reset a block of exactly the length yields nothing, the next all of it.
    f.reset();
    std::vector<int16_t> b(16, 100);
    EXPECT_EQ(f.process16(b.data(), 16), 0);
    std::vector<int16_t> c(50, 100);
    EXPECT_EQ(f.process16(c.data(), 50), 50);
    EXPECT_EQ(f.process16(c.data(), 0), 0);
}

// Coefficients are scaled so that their absolute values sum to 1, which keeps the output of a
// filter within the peak of its input.
TEST(BandFilter, DesignsAndTheWholeBand) {
    BandFilterStage f;
    f.setLength(16);
    f.designBand(0.8, 1.0);
    float sum = 0;
    for (int k = 0; k < 16; ++k) sum += std::fabs(f.coefficients()[k]);
    EXPECT_NEAR(sum, 1.0f, 1e-5);
    // Before normalisation the high-pass centre tap is 1 - 0.8; compare ratios.
    const float* h = f.coefficients();
    // Index 8 is the centre of 16 taps. Its neighbour at 7 is one step away, so the unscaled value
    // is -sin(0.8 pi)/pi times the Hamming window at 7/16. The window is 1 at the centre, and the
    // common scale cancels in the ratio.
    EXPECT_NEAR(
        h[8] / h[7],
        0.2 / (-(std::sin(0.8 * M_PI) / M_PI) * (0.54 - 0.46 * std::cos(2 * M_PI * 7 / 16))), 1e-4);
    // A band from 0 to 1 lets everything through, so the filter must shrink to a single 1 at the
    // centre tap, stored as 16384 in the 16-bit coefficients.
    f.designBand(0.0, 1.0);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(f.coefficients()[k], k == 8 ? 1.0f : 0.0f) << k;
    EXPECT_EQ(f.coefficients16()[8], 16384);
    std::vector<int16_t> x(100);
    for (int i = 0; i < 100; ++i) x[i] = static_cast<int16_t>(i * 37 - 1000);
    auto y = x;
    f.reset();
    int n = f.process16(y.data(), 100);
    // After a reset the first 16 of the 100 samples only fill the past, leaving 84. The first
    // output sees x[0] to x[15], and the centre tap picks x[8], hence the shift by 8 below.
    ASSERT_EQ(n, 84);
    for (int i = 0; i < n; ++i) EXPECT_EQ(y[i], x[i + 8]);
}

TEST(HighFreqStage, PresetTableAndChecks) {
    struct Case {
        int32_t preset;
        float start, end, gain;
    } cases[] = {{1, 0.65f, 1.0f, 1.0f}, {2, 0.8f, 1.0f, 1.0f}, {3, 0.25f, 1.0f, 1.5f}};
    for (const auto& c : cases) {
        HighFreqStage s;
        ASSERT_EQ(s.setParam(3, &c.preset, 4), S_OK);
        EXPECT_EQ(s.start(), c.start);
        EXPECT_EQ(s.end(), c.end);
        EXPECT_EQ(s.gain(), c.gain);
        EXPECT_EQ(s.preset(), c.preset);
        // The setting must reach the filter itself, not just the reported value, so the lower band
        // edge is read back from the band stage.
        EXPECT_EQ(s.band().lo(), double(c.start));
    }
    HighFreqStage s;
    int32_t seven = 7;
    EXPECT_EQ(s.setParam(3, &seven, 4), E_FAIL);  // refused, nothing changes
    EXPECT_EQ(s.preset(), 1);
    // A new stage reports preset 1 but starts at 0.8, not at the 0.65 that choosing preset 1 sets.
    // The defaults and the preset table are separate values.
    EXPECT_EQ(s.start(), 0.8f);
    float v = 0.9f;
    s.setParam(1, &v, 4);  // end 0.9
    // The start has to stay below the end: with the end at 0.9, a start of 0.9 is refused.
    EXPECT_EQ(s.setParam(0, &v, 4), E_FAIL);
    v = 2.0f;
    EXPECT_EQ(s.setParam(2, &v, 4), S_OK);
    v = 2.01f;
    EXPECT_EQ(s.setParam(2, &v, 4), E_FAIL);
}

// With the added high band silenced, what comes out must be the input itself, late but unchanged.
// The 20 calls of 1024 give 20480 samples, fewer than 30000, so every value occurs once and a
// lost, doubled or swapped sample shows up.
TEST(HighFreqStage, ZeroGainPassesDrySamplesInOrderAndTailEmptiesIt) {
    HighFreqStage s;
    float zero = 0.0f;
    s.setParam(2, &zero, 4);
    std::vector<int16_t> all, out;
    std::vector<int16_t> buf(4096);
    for (int call = 0; call < 20; ++call) {
        for (int i = 0; i < 1024; ++i) buf[i] = static_cast<int16_t>((call * 1024 + i) % 30000);
        all.insert(all.end(), buf.begin(), buf.begin() + 1024);
        int n = s.process16(buf.data(), 1024);
        out.insert(out.end(), buf.begin(), buf.begin() + n);
    }
    // Read before the tail is taken, as that call empties the stage and sets the number back to
    // zero.
    int pending = s.pending();
    EXPECT_GT(out.size(), 0u);
    std::vector<int16_t> tail(pending + 16);
    EXPECT_EQ(s.tail16(tail.data()), pending);
    out.insert(out.end(), tail.begin(), tail.begin() + pending);
    EXPECT_EQ(out, all);
    EXPECT_EQ(s.pending(), 0);
}

// A block handed through the enhancer in pieces, each piece going on to the
// pitch shift as it comes (taken up to twice all put so far), writes what
// the two stages write for the whole block at once, block after block.
TEST(HighFreqStage, BlocksInPiecesThroughThePitchShiftMatchWholeBlocks) {
    // Each piece size starts from four new stages, and the two chains keep their state from block
    // to block. An error at the edge of one block therefore carries on into the blocks after it.
    std::mt19937 g(11);
    std::vector<int16_t> music(40 * 4096);
    for (size_t i = 0; i < music.size(); ++i)
        music[i] = static_cast<int16_t>(9000 * std::sin(0.031 * double(i)) +
                                        4000 * std::sin(0.0021 * double(i)) +
                                        static_cast<int>(g() % 2001) - 1000);
    const float octave = 0.25f;
    for (const int piece : {1, 37, 512, 1024, 4096}) {
        HighFreqStage wholeHf, piecesHf;
        PitchShiftStage wholePitch, piecesPitch;
        wholePitch.setParam(0, &octave, 4);
        piecesPitch.setParam(0, &octave, 4);
        std::vector<int16_t> whole, pieces;
        // As many as two shifted samples are requested for each enhanced one, so the last buffer
        // is twice as long as the one before it.
        std::vector<int16_t> buf(4 * 8192), enhanced(4 * 8192), shifted(8 * 8192);
        size_t at = 0;
        for (int block = 0; at + 4096 <= music.size(); ++block) {
            // Mostly whole reverb blocks, now and then other sizes.
            const int n = block % 5 == 3 ? 1 + static_cast<int>(g() % 3000) : 4096;
            // The stages on the whole path overwrite their input, so they work on a copy and the
            // music stays intact for the path in pieces.
            std::copy_n(music.begin() + long(at), n, buf.begin());
            int h = wholeHf.process16(buf.data(), n);
            h = wholePitch.process16(buf.data(), h);
            whole.insert(whole.end(), buf.begin(), buf.begin() + h);

            piecesHf.beginBlock();
            int total = 0, got = 0;
            for (int from = 0; from < n; from += piece) {
                const int len = std::min(piece, n - from);
                // The last argument marks the final piece of a block. It is true exactly when from
                // + len reaches n, which also covers a final piece shorter than the others.
                const int e = piecesHf.piece(&music[at + size_t(from)], len,
                                             enhanced.data() + total, from + len >= n);
                piecesPitch.put16(enhanced.data() + total, e);
                total += e;
                // The limit counts from the start of the block: twice all samples put so far, less
                // those already taken. With 37 put and 30 taken, up to 44 more may be asked for.
                got += piecesPitch.take16(shifted.data() + got, 2 * total - got);
            }
            pieces.insert(pieces.end(), shifted.begin(), shifted.begin() + got);
            // The sizes are compared after every block, so a difference in what is held back is
            // reported at the block where it starts and not only at the end.
            ASSERT_EQ(pieces.size(), whole.size()) << "pieces of " << piece << ", block " << block;
            ASSERT_EQ(piecesHf.pending(), wholeHf.pending()) << piece << " " << block;
            at += size_t(n);
        }
        // Guards against two chains that agree only because both wrote little or nothing.
        EXPECT_GT(whole.size(), music.size() / 2);
        EXPECT_EQ(pieces, whole) << "pieces of " << piece;
    }
}

// The first and last entries are fixed at -1 and 255, and the ten between them belong to the ten
// bands. Halving the rate about doubles the bin of a given frequency: 93 at 44100 is 186 at 22050.
// Bands that would lie past the top stop at 255, as 140 does.
TEST(Equaliser, BandEdgesAtCommonRates) {
    EXPECT_EQ(BandEdgeBins(44100),
              (std::array<int, 12>{-1, 1, 3, 4, 8, 15, 30, 60, 93, 140, 185, 255}));
    EXPECT_EQ(BandEdgeBins(48000),
              (std::array<int, 12>{-1, 1, 2, 4, 7, 14, 28, 55, 86, 128, 170, 255}));
    EXPECT_EQ(BandEdgeBins(22050),
              (std::array<int, 12>{-1, 2, 5, 8, 15, 30, 60, 119, 186, 255, 255, 255}));
}

TEST(Equaliser, CurvesPresetsAndAutoPreamp) {
    SpectralEqualiser eq;
    for (int p : {0, 1}) {
        eq.selectPreset(p);
        for (int k = 0; k < 256; ++k) ASSERT_EQ(eq.curve()[k], 1.0f);
    }
    float ten[10];
    std::fill(ten, ten + 10, 10.0f);
    eq.setBands(ten, 0.0f, 44100);
    // A band value of 10 gives the factor 10, so the curve is 10 to the power of value/10.
    for (int k = 0; k < 256; ++k) ASSERT_FLOAT_EQ(eq.curve()[k], 10.0f);
    float b[10] = {1, 2, 0, 0, 0, 0, 0, 0, 0, 0};
    eq.setBands(b, 0.0f, 44100);
    // Bin 2 lies midway between the bins 1 and 3 of the first two bands. The factors themselves
    // are averaged: 1.259 and 1.585 give 1.422, whereas averaging the values first would give
    // 1.413.
    EXPECT_FLOAT_EQ(eq.curve()[2], (std::pow(10.0f, 0.1f) + std::pow(10.0f, 0.2f)) / 2);
    std::vector<float> spectrum(256 * 6, 1.0f);
    // The preamp reacts only above a count of 100. A count of 101 lowers it by 101/1000, and
    // however much follows it stops at -8.
    eq.apply(spectrum.data(), 100);
    EXPECT_EQ(eq.preamp(), 0.0f);
    eq.apply(spectrum.data(), 101);
    EXPECT_FLOAT_EQ(eq.preamp(), -0.101f);
    for (int i = 0; i < 100; ++i) eq.apply(spectrum.data(), 100000);
    EXPECT_EQ(eq.preamp(), -8.0f);
    EXPECT_STREQ(kEqPresetTable[7].name, "Voice removal");
}

TEST(SpatialEffects, VoiceRemovalCancelsCommonContentAndWideningBoostsDifference) {
    VoiceRemoval v;
    v.setChannels(2);
    std::vector<float> s(256 * 6);
    // Left and right are equal, so everything in them counts as common. Bins 0 to 3 and from 70 up
    // must pass untouched, 4 to 49 must vanish, and 50 to 69 fade back in along the taper.
    for (int k = 0; k < 256; ++k) s[k] = s[256 + k] = 1.0f + k;
    v.apply(s.data());
    for (int k = 0; k < 256; ++k) {
        float want = k < 4 || k >= 70 ? 1.0f + k
                     : k < 50         ? 0.0f
                                      : (1 - VoiceRemoval::kTaper[k - 50]) * (1.0f + k);
        ASSERT_FLOAT_EQ(s[k], want) << k;
        ASSERT_FLOAT_EQ(s[256 + k], want) << k;
    }
    StereoWidening w;
    w.setChannels(4);
    w.setChannelMask(0x3);
    std::vector<float> t(256 * 6, 0.0f);
    // Channel 0 holds 2 and channel 1 holds 0, a difference of 2. With curve value c the first
    // gains 2c and the second loses 2c, which is where 2(1 + c) and -2c come from.
    for (int k = 0; k < 256; ++k) t[k] = t[512 + k] = 2.0f;
    w.apply(t.data());
    for (int k = 0; k < 256; ++k) {
        ASSERT_FLOAT_EQ(t[k], 2.0f * (1 + w.curve()[k]));
        ASSERT_FLOAT_EQ(t[256 + k], -2.0f * w.curve()[k]);
        ASSERT_EQ(t[512 + k], 2.0f);  // rear pair outside the mask
    }
}

TEST(BassRedirect, CopiesCentreLowsToLfeOnlyForModesOneToThree) {
    for (int mode : {1, 4}) {
        // Channels lie one after another at 256 bins each, so in six channels the centre starts at
        // 512 and the low-frequency channel at 768. Four channels have neither, and index 768 must
        // then stay zero even in mode 1.
        for (int ch : {6, 4}) {
            BassRedirect r;
            r.setChannels(ch);
            r.setMode(mode);
            std::vector<float> s(256 * 6, 0.0f);
            for (int k = 0; k < 256; ++k) s[512 + k] = 1.0f;  // centre of 6 channels
            r.apply(s.data());
            bool changed = s[768] != 0.0f;
            EXPECT_EQ(changed, mode == 1 && ch == 6) << mode << " " << ch;
        }
    }
}

namespace {
std::vector<float> noise(size_t n, float amp, unsigned seed) {
    std::mt19937 g(seed);
    std::uniform_real_distribution<float> d(-amp, amp);
    std::vector<float> v(n);
    for (auto& x : v) x = d(g);
    return v;
}
}  // namespace

// With wet and output levels of 1 the stage adds the convolution of the input
// with the impulse to the input.
TEST(Reverb, MatchesDirectConvolutionWithLoadedImpulse) {
    // Three partitions of 4096 samples, so that the delayed sums of earlier input blocks are
    // tested along with the first one.
    const size_t L = 3 * 4096;
    // Broadband up to the Nyquist frequency, so that no bin falls under the
    // hearing threshold and the partition spectra are complete.
    auto h = noise(L, 0.4f, 11);
    // A sign that alternates with each sample is a tone at exactly half the sample rate. Noise and
    // tone together stay within 0.7, so the conversion to 16 bits cannot overflow.
    for (size_t i = 0; i < L; ++i) h[i] += i % 2 ? -0.3f : 0.3f;
    std::vector<int16_t> raw(2 * L);
    for (size_t i = 0; i < L; ++i) {
        raw[2 * i] = static_cast<int16_t>(std::lrint(h[i] * 32768.0f));
        raw[2 * i + 1] = 12345;  // right samples are ignored
        // The reference uses the rounded value that is written to the file. Otherwise the rounding
        // to 16 bits would count as an error of the convolution.
        h[i] = raw[2 * i] / 32768.0f;
    }
    com::testing::TempDir tmp{"dsp_reverb"};
    auto path = tmp.path() / "impulse.raw";
    {
        std::ofstream f(path, std::ios::binary);
        f.write(reinterpret_cast<const char*>(raw.data()), raw.size() * 2);
        f.write("xy", 2);  // a partial frame is ignored
    }
    ConvolutionReverbStage r;
    // A parameter value of 500 stands for a level of 1.
    int32_t one = 500;
    ASSERT_EQ(r.setParam(0, &one, 4), S_OK);
    ASSERT_EQ(r.setParam(1, &one, 4), S_OK);
    std::string p = path.string();
    ASSERT_EQ(r.setParam(12, p.c_str(), static_cast<int>(p.size() + 1)), S_OK);
    EXPECT_EQ(r.partitionCount(), 3);
    for (int b : r.partitionBins()) EXPECT_EQ(b, 4100);
    // The buffer is shorter than the path on purpose: seven characters and the terminating zero
    // are all that fit.
    char name[8];
    uint32_t size = sizeof name;
    ASSERT_EQ(r.getParam(12, name, &size), S_OK);
    EXPECT_EQ(std::strlen(name), 7u);  // cut to the buffer and terminated

    // The file's samples are scaled by 1/32768 only; the wet level is applied
    // by the convolution, not a second time at loading.
    {
        ConvolutionReverbStage half;
        int32_t w = 250;
        half.setParam(0, &w, 4);
        ASSERT_EQ(half.setParam(12, p.c_str(), static_cast<int>(p.size() + 1)), S_OK);
        EXPECT_EQ(half.impulseRe(0)[0], r.impulseRe(0)[0]);
        EXPECT_EQ(half.impulseIm(2)[100], r.impulseIm(2)[100]);
    }
    // A path without a terminating zero is taken up to the size given.
    std::string padded = p + "IGNORED";
    ConvolutionReverbStage cut;
    EXPECT_EQ(cut.setParam(12, padded.data(), static_cast<int>(p.size())), S_OK);
    EXPECT_EQ(cut.name(), p);

    auto x = noise(5 * 4096 + 1000, 1000.0f, 12);
    // A call can return more than it was given. After 1000 and 3000 samples are held, the block of
    // 9000 makes 13000, and three blocks of 4096, 12288 samples, come back at once. The extra 8192
    // make room for this.
    std::vector<float> buf(x.size() + 8192), out;
    size_t at = 0;
    for (size_t chunk : {1000u, 3000u, 9000u, 100u, 8380u}) {
        std::copy(x.begin() + at, x.begin() + at + chunk, buf.begin());
        at += chunk;
        int n = r.processFloat(buf.data(), static_cast<int>(chunk));
        EXPECT_EQ(n % 4096, 0);
        out.insert(out.end(), buf.begin(), buf.begin() + n);
    }
    // The chunks add up to 21480 samples. Five whole blocks are returned and the last 1000 stay
    // inside the stage.
    ASSERT_EQ(out.size(), 5u * 4096);
    double worst = 0, peak = 0;
    // Plain convolution in double precision, plus the dry sample. Index n is the same on both
    // sides: the stage holds samples back but adds no delay within the stream it returns.
    for (size_t n = 0; n < out.size(); ++n) {
        double s = x[n];
        for (size_t k = 0; k < L && k <= n; ++k) s += double(h[k]) * x[n - k];
        worst = std::max(worst, std::fabs(s - out[n]));
        peak = std::max(peak, std::fabs(s));
    }
    EXPECT_LT(worst, peak * 2e-5) << "peak " << peak;
    std::filesystem::remove(path);
    // The size 18 is the 17 characters and the terminating zero. A load that fails must keep the
    // three partitions already in use.
    EXPECT_EQ(r.setParam(12, "/nonexistent/file", 18), E_FAIL);
    EXPECT_EQ(r.partitionCount(), 3);
}

TEST(Reverb, BlockBufferingAndLevels) {
    ConvolutionReverbStage r;
    uint32_t size = 4;
    int32_t v = 0;
    ASSERT_EQ(r.getParam(0, &v, &size), S_OK);
    EXPECT_EQ(v, 400);
    int32_t big = 1001;
    EXPECT_EQ(r.setParam(0, &big, 4), E_FAIL);
    r.getParam(0, &v, &size);
    EXPECT_EQ(v, 400);
    EXPECT_EQ(r.setParam(0, &big, 2), E_FAIL);
    int32_t zero = 0;
    r.setParam(0, &zero, 4);  // wet 0: output = outLevel x input
    std::vector<float> buf(1000 + 8192);
    std::vector<int> got;
    for (int call = 0; call < 9; ++call) {
        // Each sample carries its own position in the stream, so the check below shows both the
        // level of 0.98 and that the second block starts at sample 4096.
        for (int i = 0; i < 1000; ++i) buf[i] = float(call * 1000 + i);
        int n = r.processFloat(buf.data(), 1000);
        got.push_back(n);
        if (n) {
            for (int i = 0; i < n; ++i)
                ASSERT_FLOAT_EQ(buf[i], float(i + (call == 4 ? 0 : 4096)) * 0.98f);
        }
    }
    // The fifth call brings the total to 5000: 4096 go out and 904 remain. Three more calls reach
    // only 3904, so the next block comes with the ninth.
    EXPECT_EQ(got, (std::vector<int>{0, 0, 0, 0, 4096, 0, 0, 0, 4096}));
}

TEST(ImpulseFormat, BuiltInHallAndPackedRoundTrip) {
    const auto& hall = BuiltInHallImpulse();
    // The size follows from the layout: a header of 144 bytes, six 4-byte bin counts, then for
    // each partition a 4-byte scale and 4 bytes per bin. With 5644 bins in all that is 144 + 24 +
    // 24 + 22576 = 22768.
    ASSERT_EQ(hall.size(), 22768u);
    EXPECT_EQ(std::string(hall.begin(), hall.begin() + 3), "NVL");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(hall.data() + 16)),
              "Virtual Sydney Concert Hall");
    ConvolutionReverbStage r;
    ASSERT_EQ(r.readBuiltInImpulse(), S_OK);
    EXPECT_EQ(r.partitionBins(), (std::vector<int32_t>{1132, 1184, 1008, 876, 752, 692}));
    EXPECT_EQ(r.name(), "Virtual Sydney Concert Hall");

    com::testing::TempDir tmp{"dsp_packed"};
    auto path = tmp.path() / "packed.bin";
    ASSERT_EQ(r.writePackedImpulse(path.string()), S_OK);
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)),
                               std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    ConvolutionReverbStage back;
    ASSERT_EQ(back.loadPacked(bytes.data(), bytes.size()), S_OK);
    // The writer puts in a name of its own, so the name is the one thing here that does not
    // survive the round trip.
    EXPECT_EQ(back.name(), "NVL Virtual concert hall");
    ASSERT_EQ(back.partitionBins(), r.partitionBins());
    for (int i = 0; i < 6; ++i) {
        // Values are stored as integers times a scale per partition, so the error allowed is one
        // step of that scale, with one percent for float rounding. The scale is read from the
        // file: past the header and the six counts, then past the scale and bins of each earlier
        // partition.
        float scale;
        std::memcpy(
            &scale,
            bytes.data() + 144 + 24 +
                [&] {
                    size_t off = 0;
                    for (int j = 0; j < i; ++j) off += 4 + 4 * r.partitionBins()[j];
                    return off;
                }(),
            4);
        for (int b = 0; b < r.partitionBins()[i]; ++b) {
            ASSERT_NEAR(back.impulseRe(i)[b], r.impulseRe(i)[b], scale * 1.01f) << i << " " << b;
            ASSERT_NEAR(back.impulseIm(i)[b], r.impulseIm(i)[b], scale * 1.01f) << i << " " << b;
        }
    }
    // Damaged headers and short data are refused and leave no impulse.
    struct Damage {
        size_t at;
        uint8_t value;
    } damage[] = {{0, 'X'}, {1, 'X'}, {2, 'X'}, {4, 1}, {9, 8}};
    for (const auto& d : damage) {
        auto bad = hall;
        bad[d.at] = d.value;
        ConvolutionReverbStage s;
        EXPECT_EQ(s.loadPacked(bad.data(), bad.size()), E_FAIL) << d.at;
        EXPECT_EQ(s.partitionCount(), 0);
    }
    ConvolutionReverbStage s;
    EXPECT_EQ(s.loadPacked(hall.data(), hall.size() - 1), E_FAIL);
    // Every shorter piece is refused without reading past it; corrupt bin
    // counts too.
    for (size_t len = 0; len < hall.size(); len += 97) {
        // The copy is exactly as long as the piece, so a memory checker would notice a read past
        // its end. The full array would hide it.
        std::vector<uint8_t> piece(hall.begin(), hall.begin() + len);
        ASSERT_EQ(s.loadPacked(piece.data(), piece.size()), E_FAIL) << len;
    }
    // A negative count, two that are not multiples of four, and one far too large; the first count
    // sits right behind the 144-byte header.
    for (int32_t bins : {-4, 4101, 6, 1 << 30}) {
        auto bad = hall;
        std::memcpy(bad.data() + 144, &bins, 4);
        EXPECT_EQ(s.loadPacked(bad.data(), bad.size()), E_FAIL) << bins;
    }
    auto huge = hall;
    // The number of partitions is at byte 12. Four bytes for each of 2 to the power 30 partitions
    // is 2 to the power 32, which is zero in 32-bit arithmetic, so a size check done in 32 bits
    // would let this through.
    int32_t count = 1 << 30;
    std::memcpy(huge.data() + 12, &count, 4);
    EXPECT_EQ(s.loadPacked(huge.data(), huge.size()), E_FAIL);
    // The stage has no impulse after all the refusals, so there is nothing to write, and the
    // failed call must not leave an empty file.
    EXPECT_EQ(s.writePackedImpulse(path.string()), E_FAIL);
    EXPECT_FALSE(std::filesystem::exists(path));
}

// The hall's spectra are decoded once and shared: a stage that loads an
// impulse of its own changes neither them nor the stages that use them.
TEST(ImpulseFormat, AnImpulseOfOneStageLeavesTheHallOfOthers) {
    ConvolutionReverbStage a, b;
    ASSERT_EQ(a.readBuiltInImpulse(), S_OK);
    ASSERT_EQ(b.readBuiltInImpulse(), S_OK);
    const int P = b.partitionCount();
    ASSERT_EQ(P, 6);
    // The partitions lie 8192 values apart in one run of memory, so a single copy takes all six as
    // they are before the other stage loads its own.
    std::vector<float> hallRe(b.impulseRe(0), b.impulseRe(0) + size_t(P) * 8192);
    std::vector<float> hallIm(b.impulseIm(0), b.impulseIm(0) + size_t(P) * 8192);
    // The second half is silent and is dropped, leaving one partition. The spectrum of a single 1
    // at time zero is 1 in the real part and 0 in the imaginary part at every bin.
    std::vector<float> delta(2 * 4096, 0.0f);
    delta[0] = 1.0f;
    ASSERT_EQ(a.loadFromSamples(delta.data(), delta.size()), S_OK);
    EXPECT_EQ(a.partitionCount(), 1);
    for (int k = 0; k < 4096; k += 97) {
        EXPECT_EQ(a.impulseRe(0)[k], 1.0f) << k;
        EXPECT_EQ(a.impulseIm(0)[k], 0.0f) << k;
    }
    ASSERT_TRUE(std::equal(hallRe.begin(), hallRe.end(), b.impulseRe(0)));
    ASSERT_TRUE(std::equal(hallIm.begin(), hallIm.end(), b.impulseIm(0)));
    // Loading the hall again must give the stage the same spectra back in place of its own.
    ASSERT_EQ(a.readBuiltInImpulse(), S_OK);
    ASSERT_TRUE(std::equal(hallRe.begin(), hallRe.end(), a.impulseRe(0)));
}

TEST(ImpulseFormat, SilentImpulsesFallBackToTheHall) {
    com::testing::TempDir tmp{"dsp_silent"};
    auto path = tmp.path() / "silent.raw";
    {
        std::ofstream f(path, std::ios::binary);
        // 5000 frames of two 16-bit samples, enough to reach into a second partition.
        std::vector<char> z(4 * 5000, 0);
        f.write(z.data(), z.size());
    }
    ConvolutionReverbStage r;
    std::string p = path.string();
    ASSERT_EQ(r.setParam(12, p.c_str(), static_cast<int>(p.size() + 1)), S_OK);
    // Loading succeeds but leaves no partitions. The hall comes in only with the first block
    // processed, which is why the count is 6 after that call.
    EXPECT_EQ(r.partitionCount(), 0);
    std::vector<float> buf(4096 + 8192, 1.0f);
    r.processFloat(buf.data(), 4096);
    EXPECT_EQ(r.partitionCount(), 6);
    std::filesystem::remove(path);
    // A silent partition is written as zeros, not as a division by zero.
    float re[8192] = {}, im[8192] = {};
    int32_t bins = 8;
    auto packed = PackImpulse("x", 1, &bins, re, im);
    // With one partition the values begin after the header, one bin count and one scale, at byte
    // 152. The scale itself is not checked.
    for (size_t i = 144 + 4 + 4; i < packed.size(); ++i) EXPECT_EQ(packed[i], 0);
}

TEST(Reverb, HearingThresholdFollowsTable) {
    // Frequencies below the table's start at 10 Hz take the first entry, so 1 Hz and 10 Hz give
    // the same answer.
    EXPECT_NEAR(ConvolutionReverbStage::HearingThreshold(10.0f), 96.69f, 1e-3);
    EXPECT_NEAR(ConvolutionReverbStage::HearingThreshold(1.0f), 96.69f, 1e-3);
    // The table has 40 steps per decade, so entry 100 lies 2.5 decades above 10 Hz, at about 3162
    // Hz, where hearing is very sensitive and the threshold is below zero.
    float f = 10.0f * std::pow(10.0f, 100.0f / 40.0f);
    EXPECT_NEAR(ConvolutionReverbStage::HearingThreshold(f), -4.46f, 1e-2);
}

// The comb bank gives what the six combs give one after another, for short
// combs against long blocks and for the echo's own lengths, in any blocking.
TEST(LowpassComb, BankEqualsSeparateCombsForAnyBlocking) {
    struct Case {
        uint32_t lengths[6];
        uint32_t maxBlock;
        bool loud;  // feedback near 1 and full-scale runs: sums far past 16 bits
    };
    const Case cases[] = {{{5, 17, 64, 9, 130, 33}, 300, false},
                          {{1014, 1102, 1278, 1367, 2072, 2337}, 3000, false},
                          {{1024, 513, 700, 2000, 512, 999}, 2100, false},
                          {{5, 6, 7, 8, 9, 10}, 300, true}};
    std::mt19937 g(5);
    for (const Case& cs : cases) {
        // Separate lines for the two paths: a line serves one path at a time.
        LowpassComb a[6], b[6], af[6], bf[6];
        for (int k = 0; k < 6; ++k) {
            for (LowpassComb* c : {&a[k], &b[k], &af[k], &bf[k]}) {
                c->setLength(cs.lengths[k]);
                // The quiet cases give the six combs different factors, from 0.9 down to 0.4, so
                // that a bank mixing up its combs cannot pass.
                c->setFeedback(cs.loud ? 0.99995f : 0.9f - 0.1f * k);
            }
        }
        for (int call = 0; call < 50; ++call) {
            // May be zero, so empty blocks are covered too.
            uint32_t n = g() % cs.maxBlock;
            std::vector<int16_t> x(n);
            std::vector<float> xf(n);
            for (uint32_t i = 0; i < n; ++i)
                xf[i] = x[i] = cs.loud ? ((i / 40) % 2 ? 32767 : -32768)
                                       : static_cast<int16_t>(g() % 65536 - 32768);
            // Six full-scale outputs can reach 196602, too much for 16 bits, so the bank's sum is
            // kept in 32.
            std::vector<int32_t> acc(n), ref(n, 0);
            std::vector<float> sum(n), reff(n, 0.0f);
            LowpassComb::bank16(a, 6, x.data(), acc.data(), n);
            LowpassComb::bankFloat(af, 6, xf.data(), sum.data(), n);
            std::vector<int16_t> y(n);
            std::vector<float> yf(n);
            for (int k = 0; k < 6; ++k) {
                b[k].comb16(x.data(), y.data(), n);
                bf[k].combFloat(xf.data(), yf.data(), n);
                for (uint32_t i = 0; i < n; ++i) {
                    ref[i] += y[i];
                    // Float additions round, so a sum taken in another order could differ in its
                    // last bit. The reference adds the combs in index order, starting from the
                    // first, and the bank has to match it exactly.
                    reff[i] = k == 0 ? yf[i] : reff[i] + yf[i];
                }
            }
            ASSERT_EQ(acc, ref) << cs.lengths[0] << " call " << call;
            ASSERT_EQ(sum, reff) << cs.lengths[0] << " call " << call;
        }
        // The memories hold the same samples afterwards.
        for (int k = 0; k < 6; ++k) {
            int16_t *pa = nullptr, *pb = nullptr;
            // Peeking at the full length compares the whole memory in its order of leaving. A
            // difference here would otherwise be heard only in later blocks.
            ASSERT_EQ(a[k].peekBlock16(&pa, cs.lengths[k]), S_OK);
            ASSERT_EQ(b[k].peekBlock16(&pb, cs.lengths[k]), S_OK);
            ASSERT_TRUE(std::equal(pa, pa + cs.lengths[k], pb)) << k;
        }
    }
}

TEST(CpuFeatures, CpucheckTurnsTheSimdStoreOffWithoutChangingResults) {
    uint32_t vendor = 0;
    const uint32_t normal = CpuFeatures::Detect(0, &vendor);
    const uint32_t forcedOff = CpuFeatures::Detect(0x80000, &vendor);
    // The float part goes; an AMD processor may keep the integer part, which
    // alone does not make SSE usable.
    EXPECT_EQ(forcedOff & kFeatureSseFloat, 0u);
    EXPECT_EQ(forcedOff & kFeatureMmx, normal & kFeatureMmx);
    const uint32_t forcedOn = CpuFeatures::Detect(0x40000, &vendor);
    // Asking for the feature cannot grant what the processor lacks; the result is the same as
    // without a setting.
    EXPECT_EQ(forcedOn & kFeatureSseFloat, normal & kFeatureSseFloat);
}

TEST(CpuFeatures, SettingReadFromUserThenMachineKey) {
    dmo::MemoryKeyStore keys;
    dmo::SetKeys(&keys);
    // With neither key present the caller's default comes back.
    EXPECT_EQ(ReadModuleSetting("CPUCHECK", 7), 7u);
    // The machine value is text in hexadecimal and the user value below is decimal, and both must
    // be read. Once both exist, the user's wins.
    keys.SetValue("HKEY_LOCAL_MACHINE\\" + ModuleSettingsPath(), "CPUCHECK", "0x80000");
    EXPECT_EQ(ReadModuleSetting("CPUCHECK", 7), 0x80000u);
    keys.SetValue("HKEY_CURRENT_USER\\" + ModuleSettingsPath(), "CPUCHECK", "5");
    EXPECT_EQ(ReadModuleSetting("CPUCHECK", 7), 5u);
    // The store is a local variable, so the global pointer has to be cleared before it goes out of
    // scope.
    dmo::SetKeys(nullptr);
}

TEST(PitchShiftStage, ParametersPresetsAndSizeChecks) {
    PitchShiftStage s;
    float one = 1.0f, rate = 1.25f;
    ASSERT_EQ(s.setParam(0, &one, 4), S_OK);
    ASSERT_EQ(s.setParam(1, &rate, 4), S_OK);
    float got = 0;
    uint32_t size = 4;
    ASSERT_EQ(s.getParam(0, &got, &size), S_OK);
    EXPECT_EQ(got, 1.0f);
    EXPECT_EQ(s.getParam(4, &got, &size), E_NOTIMPL);
    // A short buffer is refused before anything is written into it.
    float guard[2] = {-7.0f, -7.0f};
    size = 2;
    EXPECT_EQ(s.getParam(1, guard, &size), E_INVALIDARG);
    EXPECT_EQ(guard[0], -7.0f);
    int32_t two = 2, p1 = 1, preset = 0;
    ASSERT_EQ(s.setParam(3, &two, 4), E_FAIL);
    // Set back to 4, since the refused call above was made with 2.
    size = 4;
    s.getParam(3, &preset, &size);
    EXPECT_EQ(preset, 1);  // 2 changes nothing, not even the preset
    // Preset 1 overwrites the values set at the top: parameter 0 goes from 1 to 0 and parameter 1
    // from 1.25 to 1.
    ASSERT_EQ(s.setParam(3, &p1, 4), S_OK);
    s.getParam(0, &got, &size);
    EXPECT_EQ(got, 0.0f);
    s.getParam(1, &got, &size);
    EXPECT_EQ(got, 1.0f);
    int32_t len = 64, v = 0;
    s.setParam(6, &len, 4);
    s.getParam(6, &v, &size);
    EXPECT_EQ(v, 64);
    EXPECT_EQ(s.setParam(9, &len, 4), E_FAIL);
}

namespace {

std::filesystem::path StageDir() {
    // A function-level static is created at the first call and lives until the process ends, so
    // the tests that call this share one directory.
    static com::testing::TempDir d{"dsp_stage_test"};
    return d.path();
}

}  // namespace

TEST(ImpulseFormat, RawFilesMustBeRegularAndWithinTheLongestImpulse) {
    namespace fs = std::filesystem;
    const fs::path dir = StageDir();
    const uint64_t limit = ConvolutionReverbStage::kMaxImpulseBytes;
    // Sparse files: they take no room and read as zeros.
    for (const char* name : {"at-limit.raw", "over-limit.raw"}) std::ofstream(dir / name);
    // The limit itself is allowed; one frame of four bytes more is not.
    fs::resize_file(dir / "at-limit.raw", limit);
    fs::resize_file(dir / "over-limit.raw", limit + 4);
    // Opening a pipe with no writer for reading would normally block, and /dev/zero never ends, so
    // a loader that did not look at the file type first could hang here instead of failing.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    for (const fs::path& p :
         {fs::path("/dev/zero"), dir, dir / "fifo", dir / "over-limit.raw", dir / "missing.raw"}) {
        ConvolutionReverbStage r;
        // The hall is loaded first so that a refusal can be seen to leave both the impulse and its
        // name in place.
        ASSERT_EQ(r.readBuiltInImpulse(), S_OK);
        const std::string path = p.string();
        EXPECT_EQ(r.setParam(12, path.c_str(), static_cast<int>(path.size() + 1)), E_FAIL) << p;
        EXPECT_EQ(r.partitionCount(), 6) << p;  // the impulse stays
        EXPECT_EQ(r.name(), "Virtual Sydney Concert Hall") << p;
        EXPECT_FALSE(ConvolutionReverbStage::ImpulseFileProblem(path).empty()) << p;
    }
    ConvolutionReverbStage r;
    const std::string path = (dir / "at-limit.raw").string();
    EXPECT_EQ(r.setParam(12, path.c_str(), static_cast<int>(path.size() + 1)), S_OK);
    EXPECT_EQ(r.partitionCount(), 0);  // all silent
    EXPECT_EQ(ConvolutionReverbStage::ImpulseFileProblem(path), "");
}

TEST(ImpulseFormat, SavingOnAFullDiskLeavesTheOldFileAndNoOther) {
    namespace fs = std::filesystem;
    // A directory of its own, so that counting its entries at the end shows any temporary file
    // left behind.
    const fs::path dir = StageDir() / "full";
    fs::create_directories(dir);
    std::ofstream(dir / "hall.nvl") << "precious";
    // A file size limit stands in for a full disk, in a child process so
    // that the limit ends with it.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must not return into the test framework, so it ends with _exit and passes its
    // result as the exit code. SIGXFSZ is ignored because it would otherwise kill the process at
    // the limit; with it ignored, the write fails with an error the code can handle.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // The packed hall needs 22768 bytes, so writing breaks off partway through and not at
        // opening the file.
        struct rlimit small = {1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &small);
        ConvolutionReverbStage r;
        bool failed = r.readBuiltInImpulse() == S_OK &&
                      r.writePackedImpulse((dir / "hall.nvl").string()) == E_FAIL;
        ::_exit(failed ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::ifstream f(dir / "hall.nvl");
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "precious");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// The engine keeps blocks that a stage would hold back on one thread: a count
// a stage gives beforehand must be the count it then hands back.
TEST(ChannelStage, CountGivenBeforehandIsTheCountHandedBack) {
    // Factories instead of finished stages, so that the 16-bit and the float run each start with a
    // new one and nothing held back carries over.
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<ChannelStage>()>>>
        stages = {
            {"echo", [] { return std::make_unique<EchoStage>(); }},
            {"reverb", [] { return std::make_unique<ConvolutionReverbStage>(); }},
            {"pitch", [] { return std::make_unique<PitchShiftStage>(); }},
            {"high frequency", [] { return std::make_unique<HighFreqStage>(); }},
            {"delay and gain", [] { return std::make_unique<DelayGainStage>(); }},
        };
    for (const auto& [name, make] : stages) {
        for (const bool sixteen : {true, false}) {
            std::unique_ptr<ChannelStage> s = make();
            s->configure(16, 44100);
            std::mt19937 g(3);
            std::vector<int16_t> x16(4 * 8192 + 16384);
            std::vector<float> xf(x16.size());
            int known = 0;
            for (int call = 0; call < 40; ++call) {
                // Every seventh call hands over an empty block, which must be predicted correctly
                // as well.
                const int n = call % 7 == 3 ? 0 : 1 + static_cast<int>(g() % 3000);
                for (int i = 0; i < n; ++i) {
                    x16[i] = static_cast<int16_t>(g() % 20001) - 10000;
                    xf[i] = x16[i];
                }
                // Asked before processing, because the answer depends on what the stage holds at
                // that moment. A negative answer means it cannot say, and such calls are not
                // compared.
                const int told = s->handsBack(n);
                const int got =
                    sixteen ? s->process16(x16.data(), n) : s->processFloat(xf.data(), n);
                if (told < 0) continue;
                ++known;
                ASSERT_EQ(told, got)
                    << name << (sixteen ? " 16-bit" : " float") << " call " << call;
            }
            // These two must be able to answer on all 40 calls; the other stages may decline
            // without failing the test.
            if (std::string(name) == "echo" || std::string(name) == "reverb")
                EXPECT_EQ(known, 40) << name;
        }
    }
}

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <com/testing/TempDir.h>

#include "vireo/audio/testing/l2_support.h"

namespace vireo::test {
namespace {

// Field widths of the allocation of each subband in the 27/30-subband tables and the 8/12 ones.
int nbalOf(int sblimit, int sb) {
    if (sblimit >= 27) return sb < 11 ? 4 : sb < 23 ? 3 : 2;
    return sb < 2 ? 4 : 3;
}

uint16_t crc16(uint16_t crc, uint32_t value, int n) {
    for (int i = n - 1; i >= 0; --i) {
        const bool feedback = ((value >> i) & 1) != ((crc >> 15) & 1);
        crc = static_cast<uint16_t>(crc << 1);
        if (feedback) crc ^= 0x8005;
    }
    return crc;
}

struct Frame {
    uint32_t header;
    int mode, extension, padding, protection;
    uint16_t crc;
    int alloc[2][32];
};

// Reads the header, CRC and allocation of the frame at data (sblimit known to the caller).
Frame readFrame(const uint8_t* data, size_t size, int sblimit) {
    BitReader r(data, size);
    Frame f{};
    f.header = r.get(32);
    f.protection = f.header >> 16 & 1;
    f.padding = f.header >> 9 & 1;
    f.mode = f.header >> 6 & 3;
    f.extension = f.header >> 4 & 3;
    if (!f.protection) f.crc = static_cast<uint16_t>(r.get(16));
    const int nch = f.mode == 3 ? 1 : 2;
    const int bound = f.mode == 1 ? 4 * (f.extension + 1) : sblimit;
    for (int sb = 0; sb < sblimit; ++sb)
        for (int ch = 0; ch < (sb < bound ? nch : 1); ++ch) {
            f.alloc[ch][sb] = static_cast<int>(r.get(nbalOf(sblimit, sb)));
            if (sb >= bound) f.alloc[1][sb] = f.alloc[0][sb];
        }
    return f;
}

std::vector<int16_t> noise(int samples, int channels, int amplitude, unsigned seed) {
    std::vector<int16_t> v(static_cast<size_t>(samples) * channels);
    for (auto& x : v) {
        seed = seed * 1103515245u + 12345u;
        x = static_cast<int16_t>(static_cast<int>(seed >> 16) % (2 * amplitude + 1) - amplitude);
    }
    return v;
}

TEST(Layer2, FrameSizesFollowThePaddingRule) {
    struct Case {
        int rate, kbps, base, padded_per_7;
    };
    for (const Case c :
         {Case{44100, 224, 731, 3}, Case{48000, 384, 1152, 0}, Case{32000, 64, 288, 0}}) {
        SCOPED_TRACE(c.rate);
        const l2_settings s{L2_STEREO, 1, l2_bitrate_index(c.kbps), l2_sampling_index(c.rate)};
        std::vector<int> sizes;
        const auto stream =
            codeSignal(s, std::vector<int16_t>(2 * kL2FrameSamples * 70), 2, &sizes);
        ASSERT_EQ(sizes.size(), 70u);
        EXPECT_EQ(sizes[0], c.base);  // the first frame is never padded
        int padded = 0;
        size_t at = 0;
        for (size_t i = 0; i < sizes.size(); ++i) {
            EXPECT_TRUE(sizes[i] == c.base || sizes[i] == c.base + 1);
            const bool pad = sizes[i] == c.base + 1;
            padded += pad;
            EXPECT_EQ(stream[at + 2] >> 1 & 1, pad ? 1 : 0) << "padding bit of frame " << i;
            at += static_cast<size_t>(sizes[i]);
        }
        EXPECT_EQ(padded, c.padded_per_7 * 10);
    }
}

TEST(Layer2, SilentFrameCarriesOnlyHeaderCrcAndZeroAllocation) {
    struct Case {
        int rate, kbps, mode, crc, sblimit;
    };
    for (const Case c : {Case{48000, 192, L2_STEREO, 1, 27}, Case{44100, 256, L2_STEREO, 1, 30},
                         Case{48000, 56, L2_SINGLE_CHANNEL, 0, 8}}) {
        SCOPED_TRACE(c.kbps);
        const l2_settings s{c.mode, c.crc, l2_bitrate_index(c.kbps), l2_sampling_index(c.rate)};
        const int channels = c.mode == L2_SINGLE_CHANNEL ? 1 : 2;
        std::vector<int> sizes;
        const auto stream =
            codeSignal(s, std::vector<int16_t>(channels * kL2FrameSamples), channels, &sizes);
        const Frame f = readFrame(stream.data(), stream.size(), c.sblimit);
        EXPECT_EQ(f.header >> 20, 0xFFFu);
        EXPECT_EQ(f.header >> 17 & 7, 0b110u);  // MPEG-1, Layer II
        EXPECT_EQ(f.protection, c.crc ? 0 : 1);
        EXPECT_EQ(f.header & 0xF, 0u);  // copyright, original, emphasis
        const size_t body = c.crc ? 6 : 4;
        for (size_t i = body; i < stream.size(); ++i) ASSERT_EQ(stream[i], 0) << "byte " << i;
        if (c.crc) {
            uint16_t crc = crc16(0xFFFF, f.header & 0xFFFF, 16);
            for (int sb = 0; sb < c.sblimit; ++sb)
                for (int ch = 0; ch < channels; ++ch) crc = crc16(crc, 0, nbalOf(c.sblimit, sb));
            EXPECT_EQ(f.crc, crc);
        }
    }
}

TEST(Layer2, SubbandsAbove27NeverGetBits) {
    // 44.1 kHz stereo at 256 kbit/s uses the 30-subband table; loud white noise wants every band.
    const l2_settings s{L2_STEREO, 1, l2_bitrate_index(256), l2_sampling_index(44100)};
    const auto stream = codeSignal(s, noise(kL2FrameSamples * 4, 2, 20000, 7), 2);
    const Frame f = readFrame(stream.data(), stream.size(), 30);
    int used = 0;
    for (int sb = 0; sb < 30; ++sb)
        for (int ch = 0; ch < 2; ++ch) {
            if (sb >= 27) {
                EXPECT_EQ(f.alloc[ch][sb], 0) << sb;
            }
            used += f.alloc[ch][sb] != 0;
        }
    EXPECT_GT(used, 40);
}

TEST(Layer2, JointStereoFallsBackToIntensityOnlyWhenBitsRunShort) {
    // Enough bits: every frame goes out as plain stereo.
    const l2_settings rich{L2_JOINT_STEREO, 1, l2_bitrate_index(384), l2_sampling_index(48000)};
    std::vector<int> sizes;
    auto stream = codeSignal(rich, sine(48000, 2, 0.2, 440, 8000, 660), 2, &sizes);
    size_t at = 0;
    for (int n : sizes) {
        EXPECT_EQ(readFrame(&stream[at], stream.size() - at, 27).mode, 0);
        at += static_cast<size_t>(n);
    }
    // Uncorrelated loud noise at a low rate: intensity subbands from a bound of 16 or lower.
    const l2_settings poor{L2_JOINT_STEREO, 1, l2_bitrate_index(112), l2_sampling_index(48000)};
    sizes.clear();
    stream = codeSignal(poor, noise(kL2FrameSamples * 6, 2, 16000, 3), 2, &sizes);
    at = 0;
    int joint = 0;
    for (int n : sizes) {
        const Frame f = readFrame(&stream[at], stream.size() - at, 27);
        if (f.mode == 1) {
            ++joint;
            // Above the bound one allocation serves both channels.
            const int bound = 4 * (f.extension + 1);
            for (int sb = bound; sb < 27; ++sb) EXPECT_EQ(f.alloc[0][sb], f.alloc[1][sb]);
        }
        at += static_cast<size_t>(n);
    }
    EXPECT_EQ(joint, static_cast<int>(sizes.size()));
    // An independent decoder accepts the intensity frames and their CRC.
    com::testing::TempDir tmp{"vireo_l2_joint"};
    const auto path = tmp.path() / "joint.mp2";
    writeFile(path.string(), stream);
    int status = 0;
    const std::string log =
        runCommand("ffmpeg -v error -nostdin -err_detect crccheck+explode -i {} -f null -",
                   {path.string()}, &status);
    EXPECT_EQ(status, 0) << log;
    EXPECT_EQ(log, "");
}

// Signal-to-noise ratio of decoded against original interleaved samples, at the best lag.
double snrDb(const std::vector<int16_t>& original, const std::vector<int16_t>& decoded,
             int channels) {
    double best = -1e9;
    const long n = static_cast<long>(original.size() / channels);
    const long m = static_cast<long>(decoded.size() / channels);
    for (int lag = 0; lag < 1200; ++lag) {
        double signal = 0, error = 0;
        for (long i = 2000; i < n - 2000 && i + lag < m; ++i)
            for (int c = 0; c < channels; ++c) {
                const double a = original[i * channels + c];
                const double b = decoded[(i + lag) * channels + c];
                signal += a * a;
                error += (a - b) * (a - b);
            }
        if (error > 0) best = std::max(best, 10 * std::log10(signal / error));
    }
    return best;
}

TEST(Layer2, IndependentDecoderChecksCrcAndRecoversTheSine) {
    struct Case {
        int rate, kbps, mode, channels;
        double min_snr;
    };
    com::testing::TempDir tmp{"vireo_l2_decode"};
    const auto& dir = tmp.path();
    for (const Case c :
         {Case{48000, 384, L2_STEREO, 2, 60}, Case{44100, 224, L2_JOINT_STEREO, 2, 40},
          Case{32000, 128, L2_SINGLE_CHANNEL, 1, 40}, Case{44100, 192, L2_DUAL_CHANNEL, 2, 35}}) {
        SCOPED_TRACE(c.kbps);
        const auto pcm = sine(c.rate, c.channels, 1.0, 1000, 12000, 1500);
        const auto stream = codeSignal(
            {c.mode, 1, l2_bitrate_index(c.kbps), l2_sampling_index(c.rate)}, pcm, c.channels);
        const std::string in = (dir / "in.mp2").string(), out = (dir / "out.raw").string();
        writeFile(in, stream);
        int status = 0;
        const std::string log =
            runCommand("ffmpeg -v error -nostdin -err_detect crccheck+explode -i {} -f s16le -y {}",
                       {in, out}, &status);
        ASSERT_EQ(status, 0) << log;
        EXPECT_EQ(log, "");
        const auto bytes = readFile(out);
        std::vector<int16_t> decoded(bytes.size() / 2);
        std::memcpy(decoded.data(), bytes.data(), decoded.size() * 2);
        EXPECT_GT(snrDb(pcm, decoded, c.channels), c.min_snr);
    }
}

}  // namespace
}  // namespace vireo::test

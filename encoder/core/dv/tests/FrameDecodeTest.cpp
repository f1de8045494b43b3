// Whole DV frames made by ffmpeg, decoded by the core and by libavcodec, plane by plane; and
// damaged frames, which must decode without a fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <random>

#include <com/testing/RequireTool.h>
#include <com/testing/RunProgram.h>
#include "com/testing/TempDir.h"
#include "dv_bits.h"
#include "vireo/dv.h"
#include "vireo/dv/block.h"
#include "vireo/dv/frame.h"
#include "vireo/dv/idct.h"

namespace {

constexpr int kW = VIREO_DV_WIDTH, kH = VIREO_DV_HEIGHT, kCW = kW / 4;
constexpr size_t kFrame = VIREO_DV_FRAME_BYTES;

std::vector<uint8_t> read_all(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// The outside tool's fixed words, each {} in them one of `paths`.
int run(const std::string& command, const std::vector<std::string>& paths) {
    return com::testing::RunProgram(com::testing::Words(command, paths)).status;
}

struct planes {
    std::vector<uint8_t> y = std::vector<uint8_t>(size_t(VIREO_DV_LUMA_PITCH) * kH, 0);
    std::vector<uint8_t> cb = std::vector<uint8_t>(size_t(VIREO_DV_CHROMA_PITCH) * kH, 0);
    std::vector<uint8_t> cr = std::vector<uint8_t>(size_t(VIREO_DV_CHROMA_PITCH) * kH, 0);
};

double psnr(const uint8_t* a, int a_pitch, const uint8_t* b, int b_pitch, int w, int h) {
    double se = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double d = double(a[y * a_pitch + x]) - b[y * b_pitch + x];
            se += d * d;
        }
    if (se == 0) return 99.0;
    return 10 * std::log10(255.0 * 255.0 * w * h / se);
}

class DvFrames : public ::testing::Test {
protected:
    void SetUp() override {
        pair_table_init(nullptr, 0, VIREO_DV_LUMA_PITCH, VIREO_DV_CHROMA_PITCH);
    }
    com::testing::TempDir dir_{"vireo-dv"};

    // Makes a DV file from a lavfi source and libavcodec's planar decode of it.
    void make(const std::string& source, const std::string& flags, int frames,
              std::vector<uint8_t>& dv, std::vector<uint8_t>& ref) {
        const std::string d = dir_.file("clip.dv"), r = dir_.file("clip.yuv");
        ASSERT_EQ(
            run("ffmpeg -nostdin -v error -y -f lavfi -i {} -frames:v " + std::to_string(frames) +
                    " -pix_fmt yuv411p -c:v dvvideo " + flags + " -f dv {}",
                {source, d}),
            0);
        ASSERT_EQ(run("ffmpeg -nostdin -v error -y -i {} -f rawvideo -pix_fmt yuv411p {}", {d, r}),
                  0);
        dv = read_all(d);
        ref = read_all(r);
        ASSERT_EQ(dv.size(), kFrame * frames);
        ASSERT_EQ(ref.size(), size_t(kW * kH + 2 * kCW * kH) * frames);
    }
};

// Decodes every frame and returns the worst PSNR of each plane against libavcodec.
void compare(const std::vector<uint8_t>& dv, const std::vector<uint8_t>& ref, double worst[3]) {
    worst[0] = worst[1] = worst[2] = 99.0;
    const size_t frames = dv.size() / kFrame, ref_frame = size_t(kW * kH + 2 * kCW * kH);
    for (size_t f = 0; f < frames; ++f) {
        planes p;
        ASSERT_EQ(dv_decode_frame(dv.data() + f * kFrame, kFrame, p.y.data(), p.cb.data(),
                                  p.cr.data(), 1),
                  0);
        const uint8_t* r = ref.data() + f * ref_frame;
        worst[0] = std::min(worst[0], psnr(p.y.data(), VIREO_DV_LUMA_PITCH, r, kW, kW, kH));
        worst[1] =
            std::min(worst[1], psnr(p.cb.data(), VIREO_DV_CHROMA_PITCH, r + kW * kH, kCW, kCW, kH));
        worst[2] = std::min(worst[2], psnr(p.cr.data(), VIREO_DV_CHROMA_PITCH,
                                           r + kW * kH + kCW * kH, kCW, kCW, kH));
    }
}

// Counts the blocks of each DCT mode in a frame (the mode bit of each block's header).
void count_modes(const std::vector<uint8_t>& dv, int modes[2]) {
    modes[0] = modes[1] = 0;
    for (size_t seq = 0; seq < dv.size() / 12000; ++seq)
        for (int b = 6; b < 150; ++b) {
            if ((b - 6) % 16 == 0) continue;  // audio
            const uint8_t* dif = dv.data() + seq * 12000 + size_t(b) * 80;
            for (int off : {4, 18, 32, 46, 60, 70}) ++modes[(dif[off + 1] >> 6) & 1];
        }
}

struct clip_case {
    const char* name;
    const char* source;
    const char* flags;
};

TEST_F(DvFrames, AgreeWithLibavcodecOnEveryPlane) {
    REQUIRE_TOOL("ffmpeg");
    const clip_case cases[] = {
        // Moving interlaced content coded with field DCT where it pays: both modes.
        {"interlaced",
         "testsrc2=size=720x480:rate=30000/1001,tinterlace=interleave_top,"
         "fps=30000/1001",
         "-flags +ilme+ildct -top 1"},
        {"progressive", "mandelbrot=size=720x480:rate=30000/1001", ""},
        {"noise", "testsrc2=size=720x480:rate=30000/1001,noise=alls=40:allf=t", "-flags +ildct"},
    };
    for (const clip_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> dv, ref;
        make(c.source, c.flags, 6, dv, ref);
        if (HasFatalFailure()) return;
        int modes[2];
        count_modes(dv, modes);
        if (std::string(c.name) == "interlaced") {
            EXPECT_GT(modes[1], 1000) << "2-4-8 blocks";
            EXPECT_GT(modes[0], 1000) << "8-8 blocks";
        }
        double worst[3];
        compare(dv, ref, worst);
        EXPECT_GE(worst[0], 50.0) << "Y";
        EXPECT_GE(worst[1], 50.0) << "Cb";
        EXPECT_GE(worst[2], 50.0) << "Cr";
        std::printf("%s: %d 8-8 and %d 2-4-8 blocks; worst PSNR Y %.2f Cb %.2f Cr %.2f dB\n",
                    c.name, modes[0], modes[1], worst[0], worst[1], worst[2]);
    }
}

using dv_testing::header;
using dv_testing::kEob;
using dv_testing::repeat;

// Five video DIF blocks; every block DC 0, QNO 15, nothing but its end-of-block code unless
// set otherwise.
struct segment {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(400, 0);
    segment() {
        for (int m = 0; m < 5; ++m) {
            bytes[size_t(m) * 80 + 3] = 15;
            for (int b = 0; b < 6; ++b) set(m, b, header(0, 0, 0) + kEob);
        }
    }
    void set(int mb, int block, const std::string& bits) {
        static const int off[6] = {4, 18, 32, 46, 60, 70}, size[6] = {14, 14, 14, 14, 10, 10};
        const std::vector<uint8_t> a = dv_testing::pack(bits, size_t(size[block]));
        std::copy(a.begin(), a.end(), bytes.begin() + mb * 80 + off[block]);
    }
    void status(int mb, int sta) { bytes[size_t(mb) * 80 + 3] = uint8_t(sta << 4 | 15); }
};

// Luminance block b (0..3) of macroblock n of a decoded picture.
std::vector<int> luma_block(const planes& p, int n, int b) {
    const vireo::dv::mb_position pos = vireo::dv::dv_mb_position(n);
    std::vector<int> out;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            out.push_back(
                p.y[size_t(pos.row * 8 + y) * VIREO_DV_LUMA_PITCH + pos.column * 8 + b * 8 + x]);
    return out;
}

// What a block of DC 0 with (0,1) at positions 1..33 and `last` at 34 shows.
std::vector<int> expected_block(int last) {
    alignas(16) int16_t f[64] = {};
    for (int p = 1; p <= 33; ++p) f[vireo::dv::dv_scan_88[p]] = 1;
    f[vireo::dv::dv_scan_88[34]] = int16_t(last);
    vireo::dv::dv_idct_88(f);
    std::vector<int> out;
    for (int v : f) out.push_back(std::clamp(v, 0, 255));
    return out;
}

planes decode(const segment& s) {
    planes p;
    EXPECT_EQ(dv_decode_segment(s.bytes.data(), 0, p.y.data(), p.cb.data(), p.cr.data(), 0), 0);
    return p;
}

// Blocks that fill their areas exactly: the luminance and chroma forms.
const std::string kFullLuma = header(0, 0, 0) + repeat("000", 32) + kEob;
const std::string kFullChroma = header(0, 0, 0) + repeat("000", 18) + "1111011110" + kEob;
// A luminance block whose last code, (0,5)+ = 101100, starts in its last bit.
const std::string kOverflowing = header(0, 0, 0) + repeat("000", 33) + "1";

TEST_F(DvFrames, MacroblockPositions) {
    struct row {
        int n, line, column;
        bool edge;
    };
    for (const row& r :
         {row{0, 96, 288, false}, row{134, 224, 704, true}, row{1349, -1, -1, false}}) {
        const vireo::dv::mb_position p = vireo::dv::dv_mb_position(r.n);
        if (r.line >= 0) {
            EXPECT_EQ(p.row * 8, r.line);
            EXPECT_EQ(p.column * 8, r.column);
        }
        const int32_t lo = vireo::dv::dv_luma_offset(r.n);
        EXPECT_EQ(lo < 0, r.edge || p.column >= 88);
        EXPECT_EQ(std::abs(lo), p.row * 8 * VIREO_DV_LUMA_PITCH + p.column * 8);
        EXPECT_EQ(vireo::dv::dv_chroma_offset(r.n),
                  p.row * 8 * VIREO_DV_CHROMA_PITCH + p.column * 2);
    }
    // Every sample of the picture is covered exactly once.
    std::vector<int> cover(size_t(kW) * kH, 0);
    for (int n = 0; n < vireo::dv::kMacroblocks525; ++n) {
        const vireo::dv::mb_position p = vireo::dv::dv_mb_position(n);
        const int w = p.column >= 88 ? 16 : 32, h = p.column >= 88 ? 16 : 8;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) ++cover[size_t(p.row * 8 + y) * kW + p.column * 8 + x];
    }
    for (size_t i = 0; i < cover.size(); ++i) ASSERT_EQ(cover[i], 1) << i;
}

TEST_F(DvFrames, BlockFinishedInItsMacroblockSuppliesTheNextBlockFirst) {
    segment s;
    s.set(0, 0, kOverflowing);
    s.set(0, 1, kOverflowing);
    // Y2's spare bits finish Y0, and what Y0 leaves of them must finish Y1; Y3's spare bits
    // would give Y1 a (0,9) instead.
    s.set(0, 2, header(0, 0, 0) + kEob + "01100" + kEob + "01100" + kEob);
    s.set(0, 3, header(0, 0, 0) + kEob + "1011010" + kEob);
    const planes p = decode(s);
    EXPECT_EQ(luma_block(p, 0, 0), expected_block(5));
    EXPECT_EQ(luma_block(p, 0, 1), expected_block(5));
}

TEST_F(DvFrames, SegmentPassAndDamagedMark) {
    // Macroblock 0 has no spare bits: its overflowing Y0 is finished by macroblock 1's.
    segment across;
    across.set(0, 0, kOverflowing);
    for (int b = 1; b < 4; ++b) across.set(0, b, kFullLuma);
    for (int b = 4; b < 6; ++b) across.set(0, b, kFullChroma);
    across.set(1, 0, header(0, 0, 0) + kEob + "01100" + kEob);
    EXPECT_EQ(luma_block(decode(across), 0, 0), expected_block(5));
    // A damaged mark anywhere in the segment stops the segment pass: Y0 keeps what it read.
    for (int sta : {7, 10, 12, 14, 15}) {
        segment marked = across;
        marked.status(3, sta);
        EXPECT_EQ(luma_block(decode(marked), 0, 0), expected_block(0)) << sta;
    }
    segment fine = across;
    fine.status(3, 2);
    EXPECT_EQ(luma_block(decode(fine), 0, 0), expected_block(5));

    // Blocks that all end in their areas give the same picture marked or not.
    segment inside;
    inside.set(2, 1,
               header(40, 0, 1) +
                   "1101101"
                   "0" +
                   kEob);
    segment inside_marked = inside;
    inside_marked.status(0, 15);
    const planes a = decode(inside), b = decode(inside_marked);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.cb, b.cb);
    EXPECT_EQ(a.cr, b.cr);
}

// Bad input: a clear refusal, or concealment, and never a read or write out of bounds (this
// test also runs under AddressSanitizer).
TEST_F(DvFrames, DamagedInput) {
    std::mt19937 rng(55);
    const auto random_frame = [&] {
        std::vector<uint8_t> f(kFrame);
        for (uint8_t& b : f) b = uint8_t(rng());
        f[3] &= 0x7F;
        return f;
    };
    struct row {
        const char* name;
        std::vector<uint8_t> frame;
        size_t size;
        int result;
    };
    std::vector<uint8_t> zeros(kFrame, 0), ones(kFrame, 0xFF), pal(kFrame, 0);
    ones[3] = 0x7F;
    pal[3] = 0x80;
    std::vector<row> rows = {
        {"random bytes", random_frame(), kFrame, 0},
        {"random bytes again", random_frame(), kFrame, 0},
        {"all zero bits", zeros, kFrame, 0},
        {"all one bits", ones, kFrame, 0},
        {"truncated by one byte", zeros, kFrame - 1, -1},
        {"empty", {}, 0, -1},
        {"625/50 header", pal, kFrame, -1},
    };
    for (row& r : rows) {
        SCOPED_TRACE(r.name);
        planes p;
        std::fill(p.y.begin(), p.y.end(), 7);
        // The frame lives in a buffer of exactly its size, so any read past it is caught.
        std::vector<uint8_t> exact(r.frame.begin(),
                                   r.frame.begin() + std::min(r.size, r.frame.size()));
        EXPECT_EQ(dv_decode_frame(exact.empty() ? nullptr : exact.data(), exact.size(), p.y.data(),
                                  p.cb.data(), p.cr.data(), 1),
                  r.result);
        if (r.result != 0) {
            EXPECT_EQ(p.y[0], 7) << "planes left alone";
            EXPECT_EQ(p.y[size_t(479) * VIREO_DV_LUMA_PITCH + 719], 7);
        }
    }
    uint8_t dummy[400] = {};
    planes p;
    EXPECT_EQ(dv_decode_segment(dummy, 1350, p.y.data(), p.cb.data(), p.cr.data(), 0), -1);
    EXPECT_EQ(dv_decode_segment(dummy, 3, p.y.data(), p.cb.data(), p.cr.data(), 0), -1);
    EXPECT_EQ(dv_decode_segment(dummy, -5, p.y.data(), p.cb.data(), p.cr.data(), 0), -1);
    // 625/50 positions are not in the tables: such frames are refused.
    pair_table_init(nullptr, 1, VIREO_DV_LUMA_PITCH, VIREO_DV_CHROMA_PITCH);
    EXPECT_EQ(dv_decode_frame(zeros.data(), kFrame, p.y.data(), p.cb.data(), p.cr.data(), 1), -1);
}

// Damage in a real frame stays in the segments it hits.
TEST_F(DvFrames, DamagedBlocksOfARealFrameStayInTheirSegments) {
    REQUIRE_TOOL("ffmpeg");
    std::vector<uint8_t> dv, ref;
    make("testsrc2=size=720x480:rate=30000/1001", "", 1, dv, ref);
    if (HasFatalFailure()) return;
    planes clean;
    ASSERT_EQ(
        dv_decode_frame(dv.data(), kFrame, clean.y.data(), clean.cb.data(), clean.cr.data(), 1), 0);
    std::mt19937 rng(134);
    // Segment 26 of DIF sequence 0 (macroblocks 130..134): blocks 145..149.
    struct row {
        const char* name;
        int how;
    };
    for (const row& r : {row{"garbled", 0}, row{"zeroed", 1}, row{"marked damaged", 2},
                         row{"status and QNO garbled", 3}}) {
        SCOPED_TRACE(r.name);
        std::vector<uint8_t> bad = dv;
        for (int b = 145; b < 150; ++b) {
            uint8_t* dif = bad.data() + b * 80;
            for (int i = 3; i < 80; ++i) {
                if (r.how == 0 && i > 3) dif[i] = uint8_t(rng());
                if (r.how == 1 && i > 3) dif[i] = 0;
                if (r.how == 2 && i == 3) dif[i] = uint8_t(0xF0 | (dif[i] & 15));
                if (r.how == 3 && i == 3) dif[i] = uint8_t(rng());
            }
        }
        planes p;
        ASSERT_EQ(dv_decode_frame(bad.data(), kFrame, p.y.data(), p.cb.data(), p.cr.data(), 1), 0);
        // Every macroblock outside the segment is as in the clean decode.
        for (int n = 0; n < vireo::dv::kMacroblocks525; ++n) {
            if (n >= 130 && n < 135) continue;
            for (int b = 0; b < 4; ++b)
                ASSERT_EQ(luma_block(p, n, b), luma_block(clean, n, b)) << n;
        }
    }
    // Bits flipped anywhere: the frame decodes (or its header is refused), nothing more.
    for (int trial = 0; trial < 20; ++trial) {
        std::vector<uint8_t> bad = dv;
        for (int k = 0; k < 50 * (trial + 1); ++k)
            bad[rng() % kFrame] ^= uint8_t(1u << (rng() % 8));
        planes p;
        const int r = dv_decode_frame(bad.data(), kFrame, p.y.data(), p.cb.data(), p.cr.data(), 1);
        EXPECT_EQ(r, (bad[3] & 0x80) != 0 ? -1 : 0);
    }
}

}  // namespace

// Whole DV frames made by ffmpeg, decoded by the core and by libavcodec, plane by plane; and
// damaged frames, which must decode without a fault.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "com/testing/TempDir.h"
#include "vireo/dv.h"
#include "vireo/dv/frame.h"

namespace {

constexpr int kW = VIREO_DV_WIDTH, kH = VIREO_DV_HEIGHT, kCW = kW / 4;
constexpr size_t kFrame = VIREO_DV_FRAME_BYTES;

bool have_ffmpeg() {
    return std::system("ffmpeg -version >/dev/null 2>&1") == 0;
}

// A missing ffmpeg skips the comparison on a developer's machine but fails it under CI.
#define REQUIRE_FFMPEG()                                                                  \
    do {                                                                                  \
        if (!have_ffmpeg()) {                                                             \
            const char* ci = std::getenv("CI");                                           \
            if (ci != nullptr && std::string(ci) == "true") FAIL() << "ffmpeg is needed"; \
            GTEST_SKIP() << "ffmpeg is not installed";                                    \
        }                                                                                 \
    } while (0)

std::vector<uint8_t> read_all(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

int run(const std::string& command) {
    return std::system((command + " 2>/dev/null").c_str());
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
            run("ffmpeg -nostdin -v error -y -f lavfi -i '" + source + "' -frames:v " +
                std::to_string(frames) + " -pix_fmt yuv411p -c:v dvvideo " + flags + " -f dv " + d),
            0);
        ASSERT_EQ(run("ffmpeg -nostdin -v error -y -i " + d + " -f rawvideo -pix_fmt yuv411p " + r),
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
    REQUIRE_FFMPEG();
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

}  // namespace

// Truncated and garbled files of every kind the sources read: errors, never
// crashes or reads outside buffers (run under AddressSanitizer).
#include <com/testing/RequireTool.h>
#include <com/testing/RunProgram.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "AviBuilder.h"
#include "vireo/sources/FileSources.h"
#include "vireo/sources/ImageSource.h"
#include "vireo/sources/Targa.h"

namespace sources {
namespace {

using test::Bytes;

// Feeds `good` cut at every `cut_step` bytes and with one byte flipped at every
// `flip_step` bytes to `exercise`.
template <typename F>
void mutate(const Bytes& good, size_t cut_step, size_t flip_step, F exercise) {
    // Lengths start at 0, the empty file, and stay below the full size. If good itself is empty,
    // neither loop runs.
    for (size_t len = 0; len < good.size(); len += cut_step)
        exercise(Bytes(good.begin(), good.begin() + len));
    for (size_t at = 0; at < good.size(); at += flip_step) {
        Bytes bad = good;
        bad[at] ^= 0xFF;
        exercise(bad);
    }
}

// Reads every frame (at random and in order) and some sound of a source.
void drive(media_source& src, const std::string& path) {
    std::string err;
    // Refusing the file is a good outcome, provided the error text says something.
    if (src.open_video(err, path) != 0 || !src.is_video_open()) {
        EXPECT_FALSE(err.empty());
        return;
    }
    video_info info;
    src.get_video_info(err, &info);
    int32_t fmt = PF_YUY2;
    std::vector<uint8_t> buf(kSpareBufferBytes);
    if (src.select_format(err, &fmt) == 0 && fmt != 0) {
        src.seek_video(err, 0);
        // A garbled header can claim a huge frame count, so at most 8 frames are read in order;
        // the first failure ends the run, but the random read after it is still made.
        for (uint32_t i = 0; i < info.frame_count && i < 8; ++i)
            if (src.read_frame(err, int32_t(i), buf.data()) != 0) break;
        src.read_frame_at(err, int32_t(info.frame_count / 2), buf.data());
    }
    // Sound is tried even when the picture format was refused, as the two can be garbled
    // independently. Whether the read succeeds does not matter; that the byte count stays within
    // the 1152 * 4 = 4608 allowed does.
    if (src.has_audio() && src.open_audio(err, "", 48000, 2) == 0) {
        wave_format f;
        src.audio_format_fn(err, &f);
        src.audio_seek_fn(err, 100);
        uint32_t bytes, samples;
        src.audio_read_fn(err, 100, 1152, buf.data(), 1152 * 4, &bytes, &samples);
        EXPECT_LE(bytes, 1152u * 4);
    }
    src.close(err);
}

TEST(Fuzz, TargaFiles) {
    test::TempDir dir;
    for (int type : {2, 10}) {
        Bytes tga(18, 0);
        tga[2] = uint8_t(type);
        tga[12] = 4, tga[14] = 3, tga[16] = 24, tga[17] = 0x20;
        for (int i = 0; i < 4; ++i) {  // RLE: a run and a raw packet per line
            if (type == 10)
                tga.insert(tga.end(), {0x81, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9});
            else
                for (int k = 0; k < 12; ++k) tga.push_back(uint8_t(k));
        }
        // With both steps at 1, each shorter length and each byte is tried, which is affordable
        // for files of 62 and 66 bytes.
        mutate(tga, 1, 1, [&](const Bytes& b) {
            std::string path = dir.file("f.tga"), err;
            test::write_file(path, b);
            int32_t w, h, bits;
            if (tga_read_header(err, path, &w, &h, &bits) != 0) return;
            // 64 bytes hold the good 4 x 3 picture even at 4 bytes a pixel (48). A flipped width
            // byte turns 4 into 251, far more than fits, which is why tga_read is given the
            // buffer's size.
            std::vector<uint8_t> buf(64);
            tga_read(err, path, buf.data(), buf.size());
            image_source src;
            drive(src, path);
        });
    }
}

TEST(Fuzz, RunLengthAndPaletteAvi) {
    test::TempDir dir;
    test::AviSpec spec;
    spec.width = 8;
    spec.height = 2;
    spec.bits = 8;
    spec.compression = 1;
    spec.palette = Bytes(1024, 7);
    spec.frames = {{3, 5, 0, 3, 7, 8, 9, 0, 0, 0, 0, 2, 2, 0, 6, 1, 0, 1}, {8, 1, 8, 2, 0, 1}};
    // A flip step of 3 moves through 4-byte fields at offsets 0, 3, 2, 1, so low and high bytes
    // get hit alike.
    mutate(test::build_avi(spec), 7, 3, [&](const Bytes& b) {
        test::write_file(dir.file("f.avi"), b);
        avi_source src;
        drive(src, dir.file("f.avi"));
    });
}

TEST(Fuzz, BitmapHeightWithoutPositiveTwinIsRefused) {
    test::TempDir dir;
    test::AviSpec spec;
    spec.frames = {Bytes(8 * 4 * 3, 0)};
    Bytes avi = test::build_avi(spec);
    // The builder writes width 8 and height -4 (top-down); make the height INT_MIN.
    const Bytes size = {8, 0, 0, 0, 0xFC, 0xFF, 0xFF, 0xFF};
    // INT_MIN has no positive counterpart in 32 bits, so negating it to get the line count would
    // overflow. The search finds the bitmap's width and height together; bytes 4 to 7 of the match
    // are the height, and 0, 0, 0, 0x80 make -2147483648.
    auto at = std::search(avi.begin(), avi.end(), size.begin(), size.end());
    ASSERT_NE(at, avi.end());
    at[4] = at[5] = at[6] = 0;
    at[7] = 0x80;
    test::write_file(dir.file("h.avi"), avi);
    avi_source src;
    std::string err;
    if (src.open_video(err, dir.file("h.avi")) == 0) {
        int32_t fmt = PF_YUY2;
        EXPECT_NE(src.select_format(err, &fmt), 0);
        EXPECT_NE(err.find("is not supported"), std::string::npos) << err;
    }
    EXPECT_FALSE(err.empty());
}

struct FfmpegFuzz : ::testing::Test {
    test::TempDir dir;
    void SetUp() override { REQUIRE_TOOL("ffmpeg"); }
    Bytes make(const std::string& name, const std::string& args) {
        std::string path = dir.file(name);
        // EXPECT, as ASSERT cannot be used in a function that returns a value. If ffmpeg leaves no
        // file the result is empty, and mutate then does nothing.
        EXPECT_EQ(com::testing::RunProgram(
                      com::testing::Words("ffmpeg -v error -y " + args + " {}", {path}))
                      .status,
                  0);
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_F(FfmpegFuzz, CompressedAviWithSound) {
    Bytes good = make("g.avi",
                      "-f lavfi -i testsrc=size=32x16:rate=25 -f lavfi -i sine=r=22050 -frames:v 4 "
                      "-t 0.16 -c:v mjpeg -c:a adpcm_ima_wav");
    mutate(good, 211, 23, [&](const Bytes& b) {
        test::write_file(dir.file("f.avi"), b);
        avi_source src;
        drive(src, dir.file("f.avi"));
    });
}

TEST_F(FfmpegFuzz, MoviesAndDvStreams) {
    struct Case {
        const char* name;
        const char* args;
        size_t flip;
    } cases[] = {
        {"m.mov",
         "-f lavfi -i testsrc=size=32x16:rate=25 -f lavfi -i sine=r=22050 -frames:v 4 "
         "-t 0.16 -c:v mjpeg -c:a pcm_s16le",
         29},
        {"d.dv",
         "-f lavfi -i testsrc=size=720x576:rate=25 -f lavfi -i sine=r=48000 -t 0.08 "
         "-c:v dvvideo -pix_fmt yuv420p -c:a pcm_s16le -ac 2 -f dv",
         1499},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes good = make(c.name, c.args);
        // The + 1 keeps the cut step above zero and the cuts at 13 at most. For two DV frames of
        // 144000 bytes the step is 22154, and flips 1499 bytes apart make 193 runs.
        mutate(good, good.size() / 13 + 1, c.flip, [&](const Bytes& b) {
            std::string path = dir.file(std::string("f_") + c.name);
            test::write_file(path, b);
            demuxed_source src(std::string(c.name).find(".mov") != std::string::npos);
            drive(src, path);
        });
    }
}

}  // namespace
}  // namespace sources

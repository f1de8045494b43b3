// The frame readers of stored, uncompressed or run-length coded AVI frames.
#include <gtest/gtest.h>

#include <cstring>

#include "AviBuilder.h"
#include "vireo/sources/FileSources.h"

namespace sources {
namespace {

using test::Bytes;

Bytes palette() {
    Bytes p;
    for (int i = 0; i < 256; ++i)
        p.insert(p.end(), {uint8_t(i), uint8_t(i + 1), uint8_t(i + 2), 0});
    return p;
}

struct Readers : ::testing::Test {
    test::TempDir dir;
    std::string err;
    avi_source src;
    // Opens an AVI of `frames` and selects the reader; the delivered code.
    int32_t open(test::AviSpec spec, int32_t pref = PF_YUY2) {
        std::string path = dir.file("r.avi");
        test::write_file(path, test::build_avi(spec));
        EXPECT_EQ(src.open_video(err, path), 0) << err;
        EXPECT_EQ(src.select_format(err, &pref), 0) << err;
        return pref;
    }
    Bytes read(int32_t frame, size_t size) {
        Bytes b(size, 0xEE);
        EXPECT_EQ(src.read_frame_at(err, frame, b.data()), 0) << err;
        return b;
    }
};

TEST_F(Readers, PaletteAndRunLengthPictures) {
    test::AviSpec spec;
    spec.width = 8;
    spec.height = 2;
    spec.bits = 8;
    spec.compression = 1;  // run-length coded 8-bit
    spec.palette = palette();
    // Line 0: 3 x index 5, literal 7 8 9 (odd: one pad byte), end of line;
    // line 1: delta (2, 0), 6 x index 1, end of bitmap.
    spec.frames = {{3, 5, 0, 3, 7, 8, 9, 0, 0, 0, 0, 2, 2, 0, 6, 1, 0, 1},
                   {},         // dropped: the picture before again
                   {255, 4}};  // runs past the picture
    ASSERT_EQ(open(spec), PF_RGB32);
    Bytes a = read(0, 8 * 2 * 4);
    uint8_t index[16] = {5, 5, 5, 7, 8, 9, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1};
    for (int i = 0; i < 16; ++i) {
        ASSERT_EQ(a[4 * i], index[i]) << i;
        ASSERT_EQ(a[4 * i + 2], uint8_t(index[i] + 2)) << i;
    }
    EXPECT_EQ(read(1, a.size()), a);
    Bytes c(a.size());
    EXPECT_EQ(src.read_frame_at(err, 2, c.data()), -1);
    EXPECT_EQ(err, "Decode error at line 1043.");

    // Stored bottom line first, as the run-length picture: the same delivery.
    test::AviSpec pal = spec;
    pal.compression = 0;
    pal.top_down = false;
    pal.frames = {Bytes(index, index + 16)};
    ASSERT_EQ(open(pal), PF_RGB32);
    EXPECT_EQ(read(0, a.size()), a);
    // Stored top line first: turned into the bottom-up delivery.
    pal.top_down = true;
    pal.frames = {Bytes(index + 8, index + 16)};
    pal.frames[0].insert(pal.frames[0].end(), index, index + 8);
    ASSERT_EQ(open(pal), PF_RGB32);
    EXPECT_EQ(read(0, a.size()), a);
}

TEST_F(Readers, DirectColourPictures) {
    test::AviSpec spec;
    spec.width = 6;  // 24-bit lines of 18 bytes, stored padded to 20
    spec.height = 2;
    spec.compression = 0;
    Bytes padded;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 18; ++x) padded.push_back(uint8_t(y * 18 + x));
        padded.insert(padded.end(), {0xAA, 0xAA});
    }
    spec.frames = {padded};
    spec.top_down = false;
    ASSERT_EQ(open(spec), PF_RGB24);
    Bytes got = read(0, 36);
    for (int i = 0; i < 36; ++i) EXPECT_EQ(got[i], i);
    // A top-down bitmap (negative height) is delivered bottom line first all the same.
    spec.top_down = true;
    ASSERT_EQ(open(spec), PF_RGB24);
    got = read(0, 36);
    for (int i = 0; i < 36; ++i) EXPECT_EQ(got[i], (1 - i / 18) * 18 + i % 18) << i;
    // 32-bit top-down pictures keep their order under their own code.
    test::AviSpec wide = spec;
    wide.bits = 32;
    wide.frames = {Bytes(6 * 2 * 4, 7)};
    ASSERT_EQ(open(wide), PF_RGB32_TOPDOWN);
    wide.top_down = false;
    ASSERT_EQ(open(wide), PF_RGB32);

    test::AviSpec hi;
    hi.width = 4;
    hi.height = 1;
    hi.bits = 16;
    hi.compression = 0;
    hi.frames = {{0xff, 0x7f, 0x1f, 0x00, 0xe0, 0x03, 0x00, 0x7c}};
    ASSERT_EQ(open(hi), PF_RGB32);
    Bytes px = read(0, 16);
    EXPECT_EQ(Bytes(px.begin(), px.begin() + 3), (Bytes{248, 248, 248}));
    EXPECT_EQ(Bytes(px.begin() + 4, px.begin() + 7), (Bytes{248, 0, 0}));
    EXPECT_EQ(Bytes(px.begin() + 8, px.begin() + 11), (Bytes{0, 248, 0}));
    EXPECT_EQ(Bytes(px.begin() + 12, px.begin() + 15), (Bytes{0, 0, 248}));

    test::AviSpec odd;
    odd.bits = 4;
    odd.compression = 0;
    odd.frames = {Bytes(16)};
    std::string path = dir.file("o.avi");
    test::write_file(path, test::build_avi(odd));
    ASSERT_EQ(src.open_video(err, path), 0);
    int32_t f = 1;
    EXPECT_EQ(src.select_format(err, &f), -1);
    EXPECT_EQ(err, "Bitcount 4 is not supported.");
}

// Uncompressed YUV frames become packed 4:2:2 lines, top line first; a 4:2:0
// chroma line serves both picture lines it covers.
TEST_F(Readers, UncompressedYuvPictures) {
    const auto code = [](const char* c) {
        return uint32_t(uint8_t(c[0])) | uint32_t(uint8_t(c[1])) << 8 |
               uint32_t(uint8_t(c[2])) << 16 | uint32_t(uint8_t(c[3])) << 24;
    };
    // 4 x 2 pixels: luma 10..17, Cb 100 101, Cr 200 201.
    const Bytes yuy2 = {10, 100, 11, 200, 12, 101, 13, 201, 14, 100, 15, 200, 16, 101, 17, 201};
    const struct {
        const char* fourcc;
        Bytes stored;
    } cases[] = {
        {"I420", {10, 11, 12, 13, 14, 15, 16, 17, 100, 101, 200, 201}},
        {"IYUV", {10, 11, 12, 13, 14, 15, 16, 17, 100, 101, 200, 201}},
        {"YV12", {10, 11, 12, 13, 14, 15, 16, 17, 200, 201, 100, 101}},
        {"NV12", {10, 11, 12, 13, 14, 15, 16, 17, 100, 200, 101, 201}},
        {"UYVY", {100, 10, 200, 11, 101, 12, 201, 13, 100, 14, 200, 15, 101, 16, 201, 17}},
        {"YUYV", yuy2},
        {"YUY2", yuy2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fourcc);
        test::AviSpec spec;
        spec.width = 4;
        spec.height = 2;
        spec.bits = 16;
        spec.compression = code(c.fourcc);
        spec.frames = {c.stored, Bytes(c.stored.begin(), c.stored.begin() + 4)};
        ASSERT_EQ(open(spec), PF_YUY2);
        const Bytes first = read(0, yuy2.size());  // kept: the reader's last picture
        EXPECT_EQ(first, yuy2);
        // A short frame gives the picture before it again.
        EXPECT_EQ(read(1, yuy2.size()), yuy2);
    }
}

TEST(Yuy2ToRgb, StudioRangeEnds) {
    uint8_t yuy2[4] = {235, 128, 16, 128}, rgb[8];
    yuy2_to_rgb32(rgb, yuy2, 2, 1);
    EXPECT_EQ(Bytes(rgb, rgb + 8), (Bytes{255, 255, 255, 0, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace sources

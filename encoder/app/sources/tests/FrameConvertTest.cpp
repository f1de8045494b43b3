#include "vireo/sources/FrameConvert.h"

#include <gtest/gtest.h>

#include <vector>

namespace sources {
namespace {

// Stand-in converters that copy each source pixel's first byte into luma, so
// the tests can see which source pixel landed where.
void rgb32(uint8_t* d, const uint8_t* s, int n) {
    for (int i = 0; i < n; ++i) d[2 * i] = s[4 * i], d[2 * i + 1] = 0x80;
}
void rgb32_half(uint8_t* d, const uint8_t* s, int n) {
    for (int i = 0; i < n / 2; ++i) d[2 * i] = s[8 * i], d[2 * i + 1] = 0x80;
}
void rgb24(uint8_t* d, const uint8_t* s, int n) {
    for (int i = 0; i < n; ++i) d[2 * i] = s[3 * i], d[2 * i + 1] = 0x80;
}
void rgb24_half(uint8_t* d, const uint8_t* s, int n) {
    for (int i = 0; i < n / 2; ++i) d[2 * i] = s[6 * i], d[2 * i + 1] = 0x80;
}
void yuy2_half(uint8_t* d, const uint8_t* s, int n) {
    for (int i = 0; i < n / 2; ++i) d[2 * i] = s[4 * i], d[2 * i + 1] = 0x80;
}
const row_converters kRows{rgb32, rgb32_half, rgb24, rgb24_half, yuy2_half};

// A source whose pixel (x, y from the top) carries the value x + 10 * y in
// its first byte, stored in the format's line order.
std::vector<uint8_t> source(int32_t format, int w, int h) {
    size_t px = format == PF_YUY2 ? 2 : format == PF_RGB24 ? 3 : 4;
    bool bottom_up = format == PF_RGB32 || format == PF_RGB24;
    std::vector<uint8_t> s(px * w * h, 0x55);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s[((bottom_up ? h - 1 - y : y) * w + x) * px] = uint8_t(x + 10 * y);
    return s;
}

struct Frame {
    explicit Frame(size_t bytes) : data(bytes + 64, 0xEE) {}
    uint8_t* frame() { return data.data() + 32; }
    uint8_t luma(int x, int y, int width) { return frame()[(y * width + x) * 2]; }
    bool guards_intact() {
        for (size_t i = 0; i < 32; ++i)
            if (data[i] != 0xEE || data[data.size() - 1 - i] != 0xEE) return false;
        return true;
    }
    std::vector<uint8_t> data;
};

TEST(FrameConvert, EveryFormatLandsTopLineFirst) {
    for (int32_t format : {PF_YUY2, PF_RGB32, PF_RGB32_TOPDOWN, PF_RGB24}) {
        frame_geometry g{16, 16, 16, 16};
        Frame f(16 * 16 * 2);
        auto s = source(format, 16, 16);
        convert_frame(g, format, kRows, s.data(), f.frame());
        EXPECT_EQ(f.luma(0, 0, 16), 0) << format;
        EXPECT_EQ(f.luma(3, 2, 16), 23) << format;
        EXPECT_EQ(f.luma(15, 15, 16), uint8_t(165)) << format;
        EXPECT_TRUE(f.guards_intact());
    }
}

TEST(FrameConvert, HalfWidthAndHalfHeightTakeEverySecondPixelAndLine) {
    frame_geometry g{32, 32, 32, 32};
    g.half_width = g.half_height = true;
    EXPECT_EQ(g.picture_width(), 16);
    EXPECT_EQ(g.picture_lines(), 16);
    Frame f(16 * 16 * 2);
    auto s = source(PF_RGB32, 32, 32);
    convert_frame(g, PF_RGB32, kRows, s.data(), f.frame());
    EXPECT_EQ(f.luma(1, 1, 16), uint8_t(2 + 20));
    EXPECT_EQ(f.luma(5, 3, 16), uint8_t(10 + 60));
    EXPECT_TRUE(f.guards_intact());
}

TEST(FrameConvert, WidthNotAMultipleOf16IsCroppedEvenlyWithoutWritingOutside) {
    frame_geometry g{36, 16, 36, 16};  // picture 32 wide: two pixels cropped on each side
    Frame f(32 * 16 * 2);
    auto s = source(PF_RGB24, 36, 16);
    convert_frame(g, PF_RGB24, kRows, s.data(), f.frame());
    EXPECT_EQ(f.luma(0, 0, 32), 2);
    EXPECT_EQ(f.luma(31, 0, 32), 33);
    EXPECT_TRUE(f.guards_intact());
}

TEST(FrameConvert, DvdSizeCentresThePictureAndBlackensTheEdgeLines) {
    frame_geometry g{352, 288, 720, 576, true};
    Frame f(720 * 576 * 2);
    auto s = source(PF_RGB32_TOPDOWN, 352, 288);
    convert_frame(g, PF_RGB32_TOPDOWN, kRows, s.data(), f.frame());
    int top = (576 - 288) / 2, left = (720 - 352) / 2;
    EXPECT_EQ(f.luma(left, top, 720), 0);
    EXPECT_EQ(f.luma(left + 5, top + 1, 720), 15);
    for (int y : {top - 2, top - 1, top + 288, top + 289}) {
        EXPECT_EQ(f.frame()[y * 1440], 0x10) << y;
        EXPECT_EQ(f.frame()[y * 1440 + 1], 0x80) << y;
    }
    EXPECT_EQ(f.frame()[(top - 3) * 1440], 0xEE);  // the rest is left to the encoder's start fill
    EXPECT_TRUE(f.guards_intact());
}

// Black from any start and of any length: Y 16 on the even bytes, U or V 128 on the odd ones,
// through the whole blocks and the bytes after them, and nothing before or past them.
TEST(FrameConvert, BlackFillsExactlyTheBytesAsked) {
    for (size_t start : {0, 1, 3})
        for (size_t bytes : {0, 1, 3, 63, 64, 65, 200, 1440 * 3 + 2}) {
            SCOPED_TRACE(testing::Message() << start << " + " << bytes);
            Frame f(start + bytes + 8);
            fill_black(f.frame() + start, bytes);
            for (size_t i = 0; i < start + bytes + 8; ++i) {
                const bool inside = i >= start && i < start + bytes;
                ASSERT_EQ(f.frame()[i], !inside ? 0xEE : ((i - start) & 1) ? 0x80 : 0x10) << i;
            }
            EXPECT_TRUE(f.guards_intact());
        }
}

TEST(FrameConvert, DegenerateSizesWriteNothing) {
    Frame f(64);
    auto s = source(PF_RGB32, 8, 8);
    convert_frame(frame_geometry{8, 8, 8, 8}, PF_RGB32, kRows, s.data(), f.frame());
    EXPECT_EQ(f.frame()[0], 0xEE);
    EXPECT_TRUE(f.guards_intact());
}

}  // namespace
}  // namespace sources

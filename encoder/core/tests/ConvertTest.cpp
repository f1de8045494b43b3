/*
 * Checks the row converters from packed BGR and BGRX to YUY2, and the YUY2 width halving, on small
 * rows built in memory. One table drives the tests that hold for each converter; the others call
 * single converters with inputs whose results can be worked out by hand. Destinations are
 * prefilled with 0xEE where a test must show that bytes were left alone.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "vireo/convert.h"

namespace {

struct Kernel {
    const char* name;
    vireo_row_kernel fn;
    int bytes;  // per source pixel
    // Set when two source pixels make one output pixel, so a count of 32 yields 16 pixels.
    bool half;
    // Picks the expected luma range: 16 to 235 when set, otherwise 0 to 255.
    bool studio;
};

const Kernel kKernels[] = {
    {"bgrx_studio", bgrx_to_yuy2_studio, 4, false, true},
    {"bgrx_half_studio", bgrx_half_to_yuy2_studio, 4, true, true},
    {"bgr_studio", bgr_to_yuy2_studio, 3, false, true},
    {"bgr_half_studio", bgr_half_to_yuy2_studio, 3, true, true},
    {"bgrx_full", bgrx_to_yuy2_full, 4, false, false},
    {"bgrx_half_full", bgrx_half_to_yuy2_full, 4, true, false},
    {"bgr_full", bgr_to_yuy2_full, 3, false, false},
    {"bgr_half_full", bgr_half_to_yuy2_full, 3, true, false},
};

// A row of count pixels all of one colour; the fourth byte of 32-bit pixels holds junk.
std::vector<uint8_t> row(int count, int bytes, uint8_t b, uint8_t g, uint8_t r) {
    std::vector<uint8_t> v(count * bytes);
    for (int i = 0; i < count; ++i) {
        v[i * bytes] = b, v[i * bytes + 1] = g, v[i * bytes + 2] = r;
        // The junk differs from pixel to pixel and wraps at 8 bits: pixel 0 gets 3, pixel 15 gets
        // 258 - 256 = 2.
        if (bytes == 4) v[i * bytes + 3] = static_cast<uint8_t>(17 * i + 3);
    }
    return v;
}

}  // namespace

TEST(Convert, WhiteBlackAndGreyInBothRanges) {
    struct Colour {
        // Studio grey is 16 + 128 * 219 / 255, about 125.9, hence 126.
        uint8_t value;
        int studioY, fullY;
    } colours[] = {{255, 235, 255}, {0, 16, 0}, {128, 126, 128}};
    for (const Kernel& k : kKernels) {
        for (const Colour& c : colours) {
            const int count = 32;
            const std::vector<uint8_t> src = row(count, k.bytes, c.value, c.value, c.value);
            const int outPixels = k.half ? count / 2 : count;
            // YUY2 takes two bytes a pixel; the eight bytes beyond the row are a guard.
            std::vector<uint8_t> dst(outPixels * 2 + 8, 0xEE);
            k.fn(dst.data(), src.data(), count);
            const int y = k.studio ? c.studioY : c.fullY;
            // Each pair of pixels is four bytes, Y U Y V, so i = 2 checks bytes 4 to 7. Colours
            // without hue must give chroma 128.
            for (int i = 0; i < outPixels; i += 2) {
                EXPECT_EQ(dst[2 * i], y) << k.name << " " << int(c.value);
                EXPECT_EQ(dst[2 * i + 1], 128) << k.name;
                EXPECT_EQ(dst[2 * i + 2], y) << k.name;
                EXPECT_EQ(dst[2 * i + 3], 128) << k.name;
            }
            for (int i = outPixels * 2; i < outPixels * 2 + 8; ++i)
                EXPECT_EQ(dst[i], 0xEE) << k.name << ": wrote past its row";
        }
    }
}

TEST(Convert, ChromaComesFromTheFirstPixelOfEachPair) {
    // Pure red then pure blue: Y of each, U and V of red alone.
    const uint8_t src[8] = {0, 0, 255, 0, 255, 0, 0, 0};
    uint8_t dst[4];
    bgrx_to_yuy2_full(dst, src, 2);
    // 19635 >> 8 is 76; the blue pixel's 7395 >> 8 is 28.
    EXPECT_EQ(dst[0], (77 * 255) >> 8);
    EXPECT_EQ(dst[2], (29 * 255) >> 8);
    EXPECT_EQ(dst[1], ((-44 * 255) >> 8) + 128);  // arithmetic shift rounds down
    EXPECT_EQ(dst[3], 255);                       // 131 * 255 / 256 + 128 saturates
    bgrx_to_yuy2_studio(dst, src, 2);
    EXPECT_EQ(dst[0], 81);  // 16 + 0.257 x 255, rounded
    EXPECT_EQ(dst[1], 90);  // 128 - 0.148 x 255, rounded
}

TEST(Convert, HalfWidthAveragesNeighboursRoundingUp) {
    // (0,0,0) next to (255,255,255) averages to 128 before conversion.
    std::vector<uint8_t> src;
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) src.push_back(i % 2 ? 255 : 0);
    std::vector<uint8_t> half(16), grey(16);
    bgr_half_to_yuy2_full(half.data(), src.data(), 16);
    // The expected row comes from the full-width converter on eight grey pixels. Rounding down
    // would average 0 and 255 to 127 instead of 128.
    const std::vector<uint8_t> mid = row(8, 3, 128, 128, 128);
    bgr_to_yuy2_full(grey.data(), mid.data(), 8);
    EXPECT_EQ(half, grey);
}

TEST(Convert, FourthByteOfBgrxPlaysNoPart) {
    std::vector<uint8_t> a = row(16, 4, 10, 200, 90), b = a;
    for (size_t i = 3; i < b.size(); i += 4) b[i] = 0;
    std::vector<uint8_t> da(32), db(32);
    bgrx_to_yuy2_studio(da.data(), a.data(), 16);
    bgrx_to_yuy2_studio(db.data(), b.data(), 16);
    EXPECT_EQ(da, db);
}

TEST(Convert, Yuy2HalvingAveragesLumaAndChromaPairs) {
    std::vector<uint8_t> src(64 * 2);
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 7);
    std::vector<uint8_t> dst(64 + 4, 0xEE);
    yuy2_avg_rows(dst.data(), src.data(), 64);
    // For j = 0 the source bytes are 0, 7, 14, 21, 28, 35, 42, 49, giving 7, 21, 35, 35.
    auto avg = [](int a, int b) { return (a + b + 1) >> 1; };
    for (int j = 0; j < 16; ++j) {
        const uint8_t* s = &src[8 * j];
        EXPECT_EQ(dst[4 * j + 0], avg(s[0], s[2])) << j;
        EXPECT_EQ(dst[4 * j + 1], avg(s[1], s[5])) << j;
        EXPECT_EQ(dst[4 * j + 2], avg(s[4], s[6])) << j;
        EXPECT_EQ(dst[4 * j + 3], avg(s[3], s[7])) << j;
    }
    EXPECT_EQ(dst[64], 0xEE);
}

TEST(Convert, ZeroCountTouchesNothing) {
    uint8_t src[4] = {1, 2, 3, 4};
    std::array<uint8_t, 8> dst;
    dst.fill(0xEE);
    // A loop that ran its body once before testing the count would overwrite the 0xEE fill.
    for (const Kernel& k : kKernels) k.fn(dst.data(), src, 0);
    yuy2_avg_rows(dst.data(), src, 0);
    for (uint8_t v : dst) EXPECT_EQ(v, 0xEE);
}

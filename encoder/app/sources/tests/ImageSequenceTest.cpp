#include "vireo/sources/ImageSequence.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "vireo/sources/testing/TestFiles.h"

namespace sources {
namespace {

using namespace test;

void touch(const std::string& path) {
    write_file(path, Bytes{0});
}

TEST(ImageSequence, PatternsAndCounts) {
    TempDir dir;
    std::string d = dir.path().string();
    std::filesystem::create_directories(d + "/take2");
    std::filesystem::create_directories(d + "/100%/x");
    for (const char* f : {"a0998.bmp", "a0999.bmp", "a1000.bmp", "take2/still.bmp",
                          "100%/x/frame0001.bmp", "100%/x/frame0002.bmp"})
        touch(d + "/" + f);

    auto p = make_name_pattern(d + "/a0998.bmp");
    EXPECT_EQ(p.digits, 4);
    EXPECT_EQ(p.first_number, 998);
    EXPECT_EQ(p.file_name(1000), d + "/a1000.bmp");
    EXPECT_EQ(find_end_number(p) - p.first_number, 3);

    auto folder = make_name_pattern(d + "/take2/still.bmp");
    EXPECT_EQ(folder.digits, 1);
    EXPECT_EQ(folder.first_number, 2);
    EXPECT_EQ(find_end_number(folder) - folder.first_number, 1);

    auto percent = make_name_pattern(d + "/100%/x/frame0001.bmp");
    EXPECT_EQ(percent.file_name(2), d + "/100%/x/frame0002.bmp");
    EXPECT_EQ(find_end_number(percent) - percent.first_number, 2);

    auto plain = make_name_pattern("/pictures/still.bmp");
    EXPECT_FALSE(plain.numbered());
    EXPECT_EQ(plain.file_name(0), "/pictures/still.bmp");
    EXPECT_EQ(find_end_number(plain) - plain.first_number, 0);

    auto mid = make_name_pattern("shot12_final.png");
    EXPECT_EQ(mid.prefix, "shot");
    EXPECT_EQ(mid.digits, 2);
    EXPECT_EQ(mid.suffix, "_final.png");
}

TEST(ImageSequence, FrameRateOfSize) {
    struct {
        int w, h, rate, scale;
    } cases[] = {{720, 576, 25, 1},       {720, 480, 30000, 1001}, {352, 288, 25, 1},
                 {480, 486, 30000, 1001}, {640, 480, 24, 1},       {720, 400, 24, 1}};
    for (auto c : cases) {
        int32_t rate, scale;
        frame_rate_of_size(c.w, c.h, &rate, &scale);
        EXPECT_EQ(rate, c.rate) << c.w << "x" << c.h;
        EXPECT_EQ(scale, c.scale) << c.w << "x" << c.h;
    }
    EXPECT_EQ(829440 / (kUyvyWidth * 2), 576);
}

TEST(ImageSequence, UyvyConversions) {
    // Two pixels: white then black luma with neutral chroma, then a red-ish pair.
    uint8_t uyvy[8] = {128, 235, 128, 16, 90, 81, 240, 81};
    uint8_t yuy2[8];
    std::memcpy(yuy2, uyvy, 8);
    uyvy_to_yuy2(yuy2, 4);
    EXPECT_EQ(std::vector<uint8_t>(yuy2, yuy2 + 8),
              (std::vector<uint8_t>{235, 128, 16, 128, 81, 90, 81, 240}));

    uint8_t rgb[16];
    uyvy_to_rgb32_bottom_up(uyvy, rgb, 4, 1);
    EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 8),
              (std::vector<uint8_t>{255, 255, 255, 0, 0, 0, 0, 0}));
    EXPECT_GT(rgb[10], 240);  // red channel of the red pair
    EXPECT_LT(rgb[8], 10);

    // Bottom line first.
    uint8_t two_lines[8] = {128, 16, 128, 16, 128, 235, 128, 235};
    uint8_t out[16];
    uyvy_to_rgb32_bottom_up(two_lines, out, 2, 2);
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[8], 0);
}

}  // namespace
}  // namespace sources

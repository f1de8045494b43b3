#include "ControlFixture.h"
#include "vireo/control/control.h"

namespace vireo::test {
namespace {

// Packed 4:2:2 line of `width` pixels: luminance `luma`, chrominance pair k = (cb(k), cr(k)).
std::vector<uint8_t> packedLine(int width, uint8_t luma, const std::function<int(int)>& cb,
                                const std::function<int(int)>& cr) {
    std::vector<uint8_t> l(size_t(2 * width) + 64, 0);
    for (int k = 0; k < width / 2; ++k) {
        l[4 * k] = l[4 * k + 2] = luma;
        l[4 * k + 1] = uint8_t(cb(k));
        l[4 * k + 3] = uint8_t(cr(k));
    }
    return l;
}

class LineWork : public ControlTest {
protected:
    // Source frames whose every line carries chrominance pair k = (k mod 200, 200 - k mod 200)
    // and luminance from `luma`(x, frame row).
    std::function<uint8_t(int, int)> luma = [](int, int) { return uint8_t(90); };

    void patternSource() {
        static LineWork* self;
        self = this;
        vireo_frame_source.get = [](char*, void*, int n, uint8_t** frame, uint32_t* key,
                                    int* flag) {
            SyntheticSource& s = *currentSource();
            if (n >= s.frames) return 1;
            uint8_t* f = s.frame(n);
            for (int y = 0; y < s.height; ++y)
                for (int x = 0; x < s.width; ++x) {
                    uint8_t* p = f + (size_t(y) * s.width + x) * 2;
                    p[0] = self->luma(x, y);
                    const int k = x / 2 % 200;
                    p[1] = uint8_t(x % 2 ? 200 - k : k);
                }
            *frame = f;
            *key = 1;
            *flag = 0;
            return 0;
        };
    }

    const uint8_t* topLine(int frame, int fieldLine) {
        return picture(frame).top_line + size_t(fieldLine) * 2 * core().setup.source_row_bytes2;
    }
};

TEST_F(LineWork, HalfWidthKeepsEveryOtherChromaPairAndFlatLuma) {
    params->ve_coded_width_mode = 2;
    setUp();
    ASSERT_EQ(core().setup.coded_width, 352);
    auto line = packedLine(
        720, 77, [](int k) { return k % 250; }, [](int k) { return 3 * k % 256; });
    line_reduce_half(line.data());
    for (int k = 0; k < 352; ++k) ASSERT_EQ(line[2 * k], 77) << k;
    for (int k = 0; k < 176; ++k) {
        ASSERT_EQ(line[4 * k + 1], 2 * k % 250) << k;
        ASSERT_EQ(line[4 * k + 3], 6 * k % 256) << k;
    }
}

TEST_F(LineWork, TwoThirdsWidthInterpolatesBetweenKeptSamples) {
    params->ve_coded_width_mode = 1;
    setUp();
    ASSERT_EQ(core().setup.coded_width, 480);
    // Chrominance rising by 10 a pair: kept pairs 0, 3, 6, ... and cubic half-way points.
    auto line = packedLine(
        720, 50, [](int k) { return 10 * k % 250; }, [](int) { return 128; });
    line_reduce_two_thirds(line.data());
    const int expected[8] = {0, 15, 30, 45, 60, 75, 90, 105};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(line[4 * k + 1], expected[k]) << k;
    for (int k = 0; k < 240; ++k) ASSERT_EQ(line[4 * k + 3], 128) << k;
    for (int k = 0; k < 480; ++k) ASSERT_EQ(line[2 * k], 50) << k;
}

TEST_F(LineWork, IntakeNarrowsBothFieldsOfTheSource) {
    params->ve_coded_width_mode = 2;
    source.frames = 2;
    setUp();
    patternSource();
    char text[VIREO_ERRTEXT_MAX] = {};
    ASSERT_EQ(vireo_intake(-1, text), 0) << text;
    const uint8_t* bottom = picture(0).bottom_line;
    for (const uint8_t* line : {topLine(0, 0), topLine(0, 100), bottom}) {
        EXPECT_EQ(line[0], 90);
        EXPECT_EQ(line[1 + 4 * 5], 10);  // pair 5 holds pair 10
        EXPECT_EQ(line[3 + 4 * 5], 200 - 10);
    }
}

TEST_F(LineWork, ZoneFilterSmoothsLuminanceOnly) {
    params->ve_zone.h_filter = 1;
    params->ve_zone.h_filter_idx = 6;
    params->ve_zone.h_filter_param = 100;
    source.frames = 2;
    luma = [](int x, int) { return uint8_t(x % 2 ? 40 : 200); };
    setUp();
    ASSERT_TRUE(core().setup.zones[0].filter_on);
    patternSource();
    char text[VIREO_ERRTEXT_MAX] = {};
    ASSERT_EQ(vireo_intake(-1, text), 0) << text;
    const uint8_t* line = topLine(0, 50);
    // An alternating pattern is the highest frequency there is: the low-pass flattens it.
    EXPECT_LT(std::abs(line[2 * 100] - line[2 * 101]), 60);
    EXPECT_EQ(line[1 + 4 * 7], 7);
    EXPECT_EQ(line[3 + 4 * 7], 200 - 7);
}

TEST_F(LineWork, VerticalSmoothingOnlyWhenItsThresholdIsSet) {
    source.frames = 2;
    // Top-field lines alternate 100 / 104, bottom-field lines are 102: the other field is the
    // nearer interpolation, and the smoothed line moves half way towards it.
    luma = [](int, int y) { return uint8_t(y % 2 ? 102 : (y / 2) % 2 ? 104 : 100); };
    for (int threshold : {0, 16}) {
        SCOPED_TRACE(threshold);
        params->ve_zone.v_filter = threshold != 0;
        params->ve_zone.v_filter_val = uint8_t(threshold);
        setUp();
        patternSource();
        char text[VIREO_ERRTEXT_MAX] = {};
        ASSERT_EQ(vireo_intake(-1, text), 0) << text;
        const int v = topLine(0, 60)[2 * 300];
        EXPECT_EQ(v, threshold == 0 ? 100 : 101);
        // The first line too, with each field's edge line standing in above the picture.
        EXPECT_EQ(topLine(0, 0)[2 * 300], threshold == 0 ? 100 : 101);
    }
}

}  // namespace
}  // namespace vireo::test

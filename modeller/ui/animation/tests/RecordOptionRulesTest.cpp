#include "animation/RecordOptionRules.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordOptionRules, SizeBoxesKeepToTenAndTheMaximum) {
    struct Case {
        const char* text;
        int32_t maximum;
        const char* left;
    };
    for (const Case& c :
         {Case{"2000", 1600, "1600"}, Case{"5", 1600, "10"}, Case{"-20", 1600, "10"},
          Case{"1201", 1200, "1200"}, Case{"1200", 1200, "1200"}, Case{"700", 1600, "700"},
          Case{"", 1600, "10"}, Case{"-", 1200, "10"}})
        EXPECT_EQ(animation::LimitedSize(c.text, c.maximum), c.left) << c.text;
}

TEST(RecordOptionRules, TheRateIsAWholeNumberFromOneToSixty) {
    struct Case {
        const char* text;
        const char* left;
    };
    for (const Case& c :
         {Case{"", "15"}, Case{"75", "60"}, Case{"0", "1"}, Case{"-3", "1"}, Case{"-", "15"},
          Case{"60", "60"}, Case{"123456789012", "15"}, Case{"24", "24"}})
        EXPECT_EQ(animation::LimitedRate(c.text), c.left) << c.text;
}

TEST(RecordOptionRules, AntiAliasCapsNameTheSideTooLarge) {
    struct Case {
        int32_t aa, w, h;
        const char* message;
    };
    const Case cases[] = {
        {1, 1024, 768, ""},
        {1, 1025, 768, "When using 4x Anti-Aliasing the maximum Width is 1024"},
        {1, 800, 1100, "When using 4x Anti-Aliasing the maximum Height is 1024"},
        {2, 512, 512, ""},
        {2, 640, 480, "When using 16x Anti-Aliasing the maximum Width is 512"},
        {2, 400, 600, "When using 16x Anti-Aliasing the maximum Height is 512"},
        {2, 900, 900, "When using 16x Anti-Aliasing the maximum Width is 512"},
        {0, 1600, 1200, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(animation::AntiAliasCap(c.aa, c.w, c.h), c.message);
}

TEST(RecordOptionRules, PresetsAndNumbers) {
    EXPECT_EQ(animation::PresetSize(1).width, 320);
    EXPECT_EQ(animation::PresetSize(-1).height, 1200);
    EXPECT_EQ(animation::WholeNumber("abc"), 0);
    EXPECT_TRUE(animation::NumberBoxAccepts('-'));
    EXPECT_FALSE(animation::NumberBoxAccepts('.'));
}

}  // namespace

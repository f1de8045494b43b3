#include "animation/AnimationTime.h"

#include <com/testing/CommaLocale.h>
#include <util/VbNumber.h>

#include <gtest/gtest.h>

namespace {

using animation::Selection;

TEST(AnimationTime, SlotsShowAsSeconds) {
    EXPECT_EQ(animation::SliderTimeText(25, 10), "2.50");
    EXPECT_EQ(animation::SliderTimeText(0, 10), "0.00");
    EXPECT_EQ(animation::SliderTimeText(1000, 1), "1000.00");
    EXPECT_EQ(animation::SliderTimeText(1, 3), "0.33");
}

TEST(AnimationTime, TypedTimesBecomeSlotsWithinTheLimits) {
    struct Case {
        const char* typed;
        int32_t slot;
        const char* shown;
    };
    const Case cases[] = {
        {"2.25", 22, "2.20"}, {"2.75", 28, "2.80"}, {"2,5", 25, "2.50"},    {"-5", 0, "0.00"},
        {"abc", 0, "0.00"},   {"", 0, "0.00"},      {"1000", 100, "10.00"}, {"3", 30, "3.00"},
    };
    for (const Case& c : cases) {
        const auto r = animation::TimeBoxLeft(c.typed, 10, 100);
        EXPECT_EQ(r.slot, c.slot) << c.typed;
        EXPECT_EQ(r.text, c.shown) << c.typed;
    }
    // 1000 s is held at 999.99 s before it becomes a slot.
    EXPECT_EQ(animation::TimeBoxLeft("1000", 1, 100000).slot, 1000);
}

// The box takes "." and "," alike whatever the C library's locale: on a
// desktop that writes "," a typed "2.25" is not cut to 0.
TEST(AnimationTime, TypedTimesReadTheSameUnderACommaLocale) {
    com::testing::CommaLocale comma;
    REQUIRE_COMMA_LOCALE(comma);
    const struct {
        const char* typed;
        int32_t slot;
    } cases[] = {{"2.25", 22}, {"2,5", 25}, {" 7.5 ", 75}, {"1e1", 100}, {"abc", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(animation::TimeBoxLeft(c.typed, 10, 100).slot, c.slot) << c.typed;
    EXPECT_EQ(animation::TimeBoxStep("3.50", true, 10, 100).slot, 50);
    EXPECT_EQ(animation::TimeBoxStep("2,50", false, 10, 100).slot, 10);
}

// Every text of the time box, at a load, a move or a step, takes the user's
// decimal sign.
TEST(AnimationTime, TimeTextsTakeTheUsersDecimalSign) {
    vb::SetUserLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(animation::FormatSeconds(0), "0,00");
    EXPECT_EQ(animation::SliderTimeText(25, 10), "2,50");
    EXPECT_EQ(animation::TimeBoxLeft("2.25", 10, 100).text, "2,20");
    EXPECT_EQ(animation::TimeBoxLeft("1.234,5", 100, 200000).text, "999,99");
    EXPECT_EQ(animation::TimeBoxStep("2,50", true, 10, 100).text, "3,00");
    vb::SetUserLocale(QLocale::c());
    EXPECT_EQ(animation::FormatSeconds(0), "0.00");
    EXPECT_EQ(animation::TimeBoxLeft("2,5", 10, 100).text, "2.50");
    EXPECT_EQ(animation::TimeBoxLeft("1,000", 100, 200000).text, "1.00");
    vb::SetUserLocale(QLocale::system());
}

// A thousand typed as the user's locale groups it is a thousand seconds, kept
// to the box's 999.99; a group sign that groups nothing is no number, "0.00".
TEST(AnimationTime, TimeBoxTakesTheUsersGrouping) {
    const QLocale german(QLocale::German, QLocale::Germany),
        english(QLocale::English, QLocale::UnitedStates);
    const struct {
        const QLocale& locale;
        const char* typed;
        const char* left;
    } cases[] = {
        {english, "1,000", "999.99"},  {german, "1.000", "999,99"}, {english, "1.000", "1.00"},
        {german, "1,000", "1,00"},     {english, "12,5", "12.50"},  {german, "0.500", "0,50"},
        {english, "1234,567", "0.00"}, {german, "01.500", "0,00"},
    };
    for (const auto& k : cases) {
        vb::SetUserLocale(k.locale);
        EXPECT_EQ(animation::TimeBoxLeft(k.typed, 100, 200000).text, k.left)
            << k.typed << " " << k.locale.name().toStdString();
    }
    vb::SetUserLocale(QLocale::system());
}

TEST(AnimationTime, UpDownMovesWholeSecondsDroppingTheFraction) {
    struct Case {
        const char* text;
        bool up;
        const char* shown;
        int32_t slot;
    };
    const Case cases[] = {
        {"2.50", true, "3.00", 30},  {"2.50", false, "1.00", 10}, {"3.50", true, "5.00", 50},
        {"3.50", false, "3.00", 30}, {"0.00", false, "0.00", 0},  {"999.99", true, "999.99", 100},
        {"x", true, "1.00", 10},
    };
    for (const Case& c : cases) {
        const auto r = animation::TimeBoxStep(c.text, c.up, 10, 100);
        EXPECT_EQ(r.text, c.shown) << c.text << (c.up ? " up" : " down");
        EXPECT_EQ(r.slot, c.slot) << c.text;
    }
}

TEST(AnimationTime, TheTimeBoxTakesDigitsSeparatorsAndEditingKeys) {
    for (int code : {int('0'), int('9'), int('.'), int(','), 8, 9, 13, 3, 22, 24})
        EXPECT_TRUE(animation::TimeBoxAccepts(code)) << code;
    for (int code : {int('a'), int('-'), int(' '), 27})
        EXPECT_FALSE(animation::TimeBoxAccepts(code)) << code;
}

TEST(AnimationTime, AValueOutsideTheSelectionSelectsTheWholeRange) {
    const Selection sub{20, 20};
    EXPECT_EQ(animation::KeepInSelection(30, 100, sub), sub);
    EXPECT_EQ(animation::KeepInSelection(40, 100, sub), sub);
    EXPECT_EQ(animation::KeepInSelection(50, 100, sub), (Selection{0, 100}));
    EXPECT_EQ(animation::KeepInSelection(19, 100, sub), (Selection{0, 100}));
}

TEST(AnimationTime, GhostWindowsStayInsideTheAnimation) {
    struct Case {
        int32_t value, preceding, following, from, to;
    };
    const Case cases[] = {
        {2, 5, 5, 0, 7},    {50, 5, 5, 45, 55}, {98, 5, 5, 93, 100},
        {50, 0, 0, 50, 50}, {0, 5, 5, 0, 5},
    };
    for (const Case& c : cases) {
        const Selection s = animation::GhostWindow(c.value, 100, c.preceding, c.following);
        EXPECT_EQ(s.SelStart, c.from) << c.value;
        EXPECT_EQ(s.SelStart + s.SelLength, c.to) << c.value;
    }
}

TEST(AnimationTime, RecordedPassesLieOneFrameApart) {
    EXPECT_EQ(animation::FramesPerPass(0, 100, 0, 10, 15), 151);
    EXPECT_EQ(animation::FramesPerPass(20, 0, 20, 10, 15), 1);
    EXPECT_FLOAT_EQ(animation::RecordOffset(10, 3, 15, 0), 2.0f);
    // With motion blur (r = 8 x 15) the range restarts at the pass it ended.
    EXPECT_FLOAT_EQ(animation::RecordOffset(10, 1208 + 8, 120, 1208), 10.0f * 8 / 120);
}

}  // namespace

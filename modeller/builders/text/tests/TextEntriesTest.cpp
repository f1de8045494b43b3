#include "text/TextEntries.h"

#include <sweep/SweepEntries.h>

#include <com/testing/CommaLocale.h>
#include <util/VbNumber.h>

#include <QLocale>

#include <gtest/gtest.h>

namespace text {
namespace {

TEST(TextEntries, PointSizeLeavingTheBox) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "1"},    {"0", "1"},    {"-3", "1"},      {"word", "1"}, {"1099511627776", "1"},
        {"73", "72"}, {"500", "72"}, {"12.4", "12.4"}, {"1", "1"},    {"72", "72"},
    };
    for (auto [typed, shown] : cases) EXPECT_EQ(PointSizeFocusLost(typed), shown) << typed;
}

TEST(TextEntries, RotateAndScaleSpinners) {
    EXPECT_EQ(RotateUp("99.9"), "100.0");
    EXPECT_EQ(RotateUp("100.0"), "100");
    EXPECT_EQ(RotateDown("0.0"), "0");
    EXPECT_EQ(sweep::ScaleUp("95"), "100");
    EXPECT_EQ(sweep::ScaleDown("95"), "80");
    EXPECT_EQ(sweep::ScaleDown("15"), "1");
    // An unreadable box takes the leave rule before the step.
    EXPECT_EQ(RotateUp("x"), "1.1");
    EXPECT_EQ(RotateUp("1"), "1.1");
}

// The spinners' and the splitters' texts keep their "." on a desktop whose C
// library writes ",", so that the next step reads them.
TEST(TextEntries, SpinnersAndSplittersUnderACommaLocale) {
    com::testing::CommaLocale comma;
    REQUIRE_COMMA_LOCALE(comma);
    EXPECT_EQ(RotateUp("1"), "1.1");
    EXPECT_EQ(RotateUp(RotateUp("1")), "1.2");
    EXPECT_EQ(RotateDown("2.5"), "2.4");
    EXPECT_EQ(SplitterPercent(1, 3), "33.3333");
    EXPECT_EQ(SplitterPosition("49.5", 200), 99);
}

TEST(TextEntries, StatusTexts) {
    // Units 0 show three decimals of the value over 10.
    EXPECT_EQ(PositionText(true, {0, 37.5f, 12}), "Position: 1.200, 1.750");
    EXPECT_EQ(PositionText(false, {5, -10, 0}), "Position: 0.500, -1.000");
    EXPECT_EQ(MovingText(true, {0, 15, 10}, {0, 20, 0}), "Moving: 1.000, -0.500");
}

TEST(TextEntries, PathPointEdits) {
    PointList path;
    const auto shown = sweep::AppendControlPoint(path, {0, 37.3f, 12.04f}, 0.5f);
    ASSERT_EQ(path.Count(), 1);
    EXPECT_EQ(path.y[0], 37.5f);
    EXPECT_EQ(path.z[0], 12.0f);
    EXPECT_EQ(PositionText(true, shown), "Position: 1.200, 1.750");
    sweep::AppendControlPoint(path, {0, 80, 0}, 0.5f);
    EXPECT_EQ(path.y[1], 50.0f);
    sweep::AppendControlPoint(path, {0, 0, 40}, 0.5f);
    // Insert on the last point goes between the last two.
    sweep::InsertPointAfter(path, 2);
    ASSERT_EQ(path.Count(), 4);
    EXPECT_EQ(path.z[2], 20.0f);
    sweep::DeletePoint(path, 0);
    EXPECT_EQ(path.Count(), 3);
    EXPECT_EQ(path.y[0], 50.0f);
    // Edits that name no point change nothing.
    const PointList before = path;
    sweep::DeletePoint(path, 7);
    sweep::InsertPointAfter(path, -1);
    EXPECT_EQ(path, before);
}

TEST(TextEntries, SplitterPositions) {
    EXPECT_EQ(SplitterPosition("25", 2000), 500);
    EXPECT_EQ(SplitterPosition("49", 1000), 490);
    EXPECT_EQ(SplitterPosition("abc", 1000), std::nullopt);
    EXPECT_EQ(SplitterPercent(500, 2000), "25");
    // Stored as SplitterPercent writes it: "12.345" is a percentage on a
    // German desktop too, no grouping.
    vb::SetUserLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(SplitterPosition("12.345", 1000), 123);
    EXPECT_EQ(SplitterPosition("49,5", 200), 99);
    vb::SetUserLocale(QLocale::system());
}

}  // namespace
}  // namespace text

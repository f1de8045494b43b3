#include "timeline/TimelineColumns.h"

#include <gtest/gtest.h>

namespace timeline {
namespace {

TEST(TimelineColumnsTest, HeaderLabelsFollowSlotsPerSecond) {
    struct Case {
        int32_t keyFrames, perSecond;
        size_t labels;
        int32_t lastCol;
        std::string lastText;
    } cases[] = {
        {10, 1, 11, 13, ":10"},
        {100, 30, 4, 93, ":03"},
        {1000, 1, 1001, 1003, "16:40"},
        {5, 30, 1, 3, ":00"},
    };
    for (const Case& c : cases) {
        TimelineColumns columns{3, c.keyFrames};
        auto labels = HeaderLabels(columns, c.perSecond);
        ASSERT_EQ(labels.size(), c.labels) << c.keyFrames << "/" << c.perSecond;
        EXPECT_EQ(labels.back(), std::make_pair(c.lastCol, c.lastText));
    }
    TimelineColumns ten{3, 10};
    EXPECT_EQ(ten.Cols(), 15);
    EXPECT_EQ(ten.OverflowColumn(), 14);
    EXPECT_TRUE(ten.IsSlotColumn(13));
    EXPECT_FALSE(ten.IsSlotColumn(14));
    EXPECT_FALSE(ten.IsSlotColumn(2));
    EXPECT_TRUE(HeaderLabels(ten, 0).empty());
}

TEST(TimelineColumnsTest, SelectionIsHeldToDataRowsAndSlotColumns) {
    const TimelineColumns columns{3, 10};  // slot columns 3..13, overflow 14
    struct Case {
        CellRange selection;
        std::optional<CellRange> held;
    } cases[] = {
        {{0, 0, 0, 0}, std::nullopt},             // the header's label cell
        {{1, 2, 5, 14}, CellRange{1, 2, 5, 13}},  // into the overflow column
        {{0, 9, 1, 4}, CellRange{1, 3, 3, 4}},    // header, labels, rows past the end
        {{5, 6, 4, 4}, std::nullopt},             // rows past the end only
        {{1, 1, 14, 14}, std::nullopt},           // the overflow column only
    };
    for (const Case& c : cases)
        EXPECT_EQ(HoldToKeyCells(c.selection, 1, 4, columns), c.held)
            << c.selection.rowFirst << "," << c.selection.colFirst;
    EXPECT_EQ(RangeOf(3, 9, 1, 4), (CellRange{1, 3, 4, 9}));
}

TEST(TimelineColumnsTest, PressesInsideTheSelectionDragAndItsRightEdgeStretches) {
    const CellRange wide{1, 2, 5, 8}, narrow{1, 1, 5, 5};
    struct Case {
        CellRange saved;
        int32_t row, col, shift;
        bool group;
        int32_t hit;
    } cases[] = {
        {wide, 1, 5, 0, true, 1},  {wide, 2, 8, 0, true, 2},   {wide, 2, 8, 1, true, 0},
        {wide, 2, 8, 3, true, 2},  {wide, 3, 6, 0, true, 0},   {wide, 1, 9, 0, true, 0},
        {wide, 1, 6, 0, false, 0}, {narrow, 1, 5, 0, true, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SelectionHit(c.saved, c.row, c.col, c.shift, c.group), c.hit)
            << c.row << "," << c.col << " shift " << c.shift;
}

}  // namespace
}  // namespace timeline

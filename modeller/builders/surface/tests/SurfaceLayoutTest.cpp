/*
 * Checks the arithmetic that places the views, bars and fields of the surface window, together
 * with the splitter, display format and render list helpers. The tests pass plain values to free
 * functions and compare exact results, so they need no window and no fixture.
 */
#include <surface/SurfaceLayout.h>

#include <gtest/gtest.h>

namespace surface {
namespace {

TEST(SurfaceLayout, BarsWeightRowAndStripShareTheClientArea) {
    SurfaceArrangeInput in;
    in.clientWidth = 9000;
    in.clientHeight = 7000;
    // With this input the views get 5560 units of height, so the weight row starts at 360 + 5560 =
    // 5920 and the right strip at 5920 + 330 = 6250.
    const SurfaceArrangement all = ArrangeSurfaceWindow(in);
    EXPECT_EQ(all.viewTop, 360);
    EXPECT_EQ(all.viewWidth, 9000 - 390);
    EXPECT_EQ(all.viewHeight, 7000 - 495 - 360 - 255 - 330);
    EXPECT_TRUE(all.weightShown);
    EXPECT_EQ(all.weightTop, 360 + all.viewHeight);
    EXPECT_EQ(all.weightWidth, 9000 - 690 - 390 - 30);
    EXPECT_EQ(all.fraRightTop, all.weightTop + 330);
    EXPECT_EQ(all.fraRightLeft, 9000 - 3885 - 390);
    EXPECT_EQ(all.fraLeftWidth, 9000 - 3885 - 390);
    EXPECT_EQ(all.qualityWidth, all.fraLeftWidth - 690);

    // Another curve type gives the weight row's height to the views; no
    // toolbar puts them at the top, no edit toolbar widens them.
    in.nurbs = false;
    in.toolbar = false;
    in.editToolbar = false;
    // The views now start at 0 and are 6250 high, so the strip keeps its top at 6250 although two
    // bars are gone.
    const SurfaceArrangement bare = ArrangeSurfaceWindow(in);
    EXPECT_FALSE(bare.weightShown);
    EXPECT_EQ(bare.viewTop, 0);
    EXPECT_EQ(bare.viewHeight, all.viewHeight + 360 + 330);
    EXPECT_EQ(bare.viewWidth, 9000);
    EXPECT_EQ(bare.fraRightLeft, 9000 - 3885);
    EXPECT_EQ(bare.fraRightTop, bare.viewHeight);
}

TEST(SurfaceLayout, ATinyClientAreaGivesNoNegativeSizes) {
    SurfaceArrangeInput in;
    in.clientWidth = 100;
    in.clientHeight = 200;
    // The client area is smaller than the fixed amounts taken from it: 200 - 495 is already below
    // zero, so sizes have to be clamped.
    const SurfaceArrangement a = ArrangeSurfaceWindow(in);
    for (int32_t v :
         {a.viewWidth, a.viewHeight, a.weightWidth, a.fraRightLeft, a.fraLeftWidth, a.qualityWidth})
        EXPECT_GE(v, 0);
    EXPECT_EQ(a.fraLeftWidth, 691);  // room for the quality label at least
}

TEST(SurfaceLayout, SplitterPercentagesAndLayoutNumbers) {
    EXPECT_EQ(SplitterPositionOf(50, 3000), 1500);
    EXPECT_EQ(SplitterPositionOf(49, 3000), 1470);
    EXPECT_EQ(SplitterPositionOf(0.05, 3000), 2);  // 1.5: halves go to even
    EXPECT_EQ(SplitterPercentText(1500, 3000), "50");
    // The text stops at seven significant digits, and the whole number 50 above shows no decimals.
    EXPECT_EQ(SplitterPercentText(1000, 3000), "33.33333");
    for (const auto& [stored, format] : {std::pair{0, 0}, {1, 1}, {2, 2}, {7, 2}, {-1, 2}})
        EXPECT_EQ(DisplayFormatOf(stored), format) << stored;
}

TEST(SurfaceLayout, RendersOnlyWhenAskedAndTheHiddenRowNever) {
    EXPECT_TRUE(ViewsToRender(false, 0).empty());
    // The comparison includes the order, in which view 3 comes before view 2.
    EXPECT_EQ(ViewsToRender(true, 0), (std::vector<int32_t>{0, 1, 3, 2}));
    for (int32_t format : {1, 2, 7})
        EXPECT_EQ(ViewsToRender(true, format), (std::vector<int32_t>{0, 1}));
}

}  // namespace
}  // namespace surface

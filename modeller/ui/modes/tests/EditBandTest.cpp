#include <modes/EditBand.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using modes::kOutOfSight;

std::string Cursor(const modes::ViewToolPlan& p) {
    return p.cursor ? p.cursor : "";
}

TEST(EditToolPlanTest, EachToolSetsItsModeCursorAndPointer) {
    struct Case {
        const char* tool;
        int32_t mode;
        const char* cursor;
    };
    // The tools that always release the selection first.
    const Case releasing[] = {
        {"OriginTool", 3, "arrows.cur"},
        {"DeformTool", 4, "deform.cur"},
        {"PaintTool", 20, "paint.cur"},
        {"FillTool", 22, "fill.cur"},
        {"OperationAdjustTool", 7, "arrowa.cur"},
        {"SampleTool", 23, "eyedropper.cur"},
        {"ShadowTargetSelectionTool", 24, "shadowtarget.cur"},
        {"RotationAxisTool", 8, "rotationaxis.cur"},
    };
    for (const Case& c : releasing) {
        const auto plan = modes::PlanEditTool(c.tool, 6, true, false);
        EXPECT_TRUE(plan.applies) << c.tool;
        EXPECT_TRUE(plan.release) << c.tool;
        EXPECT_EQ(plan.editMode, c.mode) << c.tool;
        EXPECT_EQ(Cursor(plan), c.cursor) << c.tool;
        EXPECT_EQ(plan.mousePointer, 99) << c.tool;
    }
}

TEST(EditToolPlanTest, FaceToolsKeepAFaceSelectionOfTheActiveObject) {
    struct Case {
        bool activeObject, objectSelection, release;
    };
    const Case cases[] = {{true, false, false}, {false, false, true}, {true, true, true}};
    for (const char* tool : {"SelectFace", "SelectFaceGroup"})
        for (const Case& c : cases) {
            const auto plan = modes::PlanEditTool(tool, -1, c.activeObject, c.objectSelection);
            EXPECT_EQ(plan.release, c.release) << tool << c.activeObject << c.objectSelection;
            EXPECT_EQ(plan.mousePointer, 99);
        }
    const auto face = modes::PlanEditTool("SelectFace", -1, true, false);
    EXPECT_EQ(face.editMode, 1);
    EXPECT_EQ(Cursor(face), "arrowp.cur");
    const auto group = modes::PlanEditTool("SelectFaceGroup", -1, true, false);
    EXPECT_EQ(group.editMode, 6);
    EXPECT_EQ(Cursor(group), "groupsel.cur");
}

TEST(EditToolPlanTest, SelectPicksThePressedOperationsTargetOrReleases) {
    const auto bridge = modes::PlanEditTool("Select", 4, true, false);
    EXPECT_TRUE(bridge.applies);
    EXPECT_FALSE(bridge.release);
    EXPECT_EQ(bridge.editMode, 14);
    EXPECT_EQ(bridge.mousePointer, 2);
    EXPECT_EQ(bridge.cursor, nullptr);

    const auto none = modes::PlanEditTool("Select", -1, true, false);
    EXPECT_TRUE(none.release);
    EXPECT_EQ(none.editMode, 0);
    EXPECT_EQ(none.mousePointer, 0);
    EXPECT_EQ(none.cursor, nullptr);
}

TEST(EditToolPlanTest, NavigateAndUnknownToolsLeaveTheViews) {
    for (const char* tool : {"Navigate", "NoSuchTool", ""})
        EXPECT_FALSE(modes::PlanEditTool(tool, 0, true, false).applies) << tool;
}

TEST(EditBandTest, ShowingInModellingLaysOutFromTheTop) {
    modes::EditBand2 band;
    modes::LayOutBand2(band, false, false);
    modes::LayOutBand2(band, true, false);
    EXPECT_EQ(band.cmdResetFrameOrientation.top, 0);
    EXPECT_EQ(band.fraSkin.top, 420);
    EXPECT_EQ(band.fraSkin.height, 630 + 315);
    EXPECT_EQ(band.fraBoolean.top, 420 + 945 + 90);
    EXPECT_EQ(band.fraDuplicate.top, band.fraBoolean.top + band.fraBoolean.height + 90);
    // Merge under Group, the first five under Merge, one height apart.
    EXPECT_EQ(band.optBoolean[5].top, 420 + 315 + 90);
    for (int i = 0; i <= 4; ++i)
        EXPECT_EQ(band.optBoolean[i].top, band.optBoolean[5].top + float(i + 1) * 315) << i;
    EXPECT_EQ(band.fraBoolean.height, band.optBoolean[4].top + 315);

    const auto shown = modes::ShownButtons(band);
    EXPECT_TRUE(shown.resetFrameOrientation && shown.relax && shown.toggleSkeletal && shown.skin &&
                shown.duplicate);
    for (bool op : shown.objectOperations) EXPECT_TRUE(op);
}

TEST(EditBandTest, HidingMovesEveryFrameOffTheBand) {
    for (bool animation : {false, true}) {
        modes::EditBand2 band;
        modes::LayOutBand2(band, false, animation);
        for (float top : {band.cmdResetFrameOrientation.top, band.fraSkin.top, band.fraBoolean.top,
                          band.fraDuplicate.top})
            EXPECT_EQ(top, kOutOfSight) << animation;
        const auto shown = modes::ShownButtons(band);
        EXPECT_FALSE(shown.resetFrameOrientation || shown.relax || shown.toggleSkeletal ||
                     shown.skin || shown.duplicate)
            << animation;
        for (bool op : shown.objectOperations) EXPECT_FALSE(op) << animation;
        // Without the skin box the skin frame ends where the skeletal box starts.
        EXPECT_EQ(band.fraSkin.height, band.chkToggleSkeletal.top);
    }
}

TEST(EditBandTest, ShowingInAnimationKeepsWhatWasHidden) {
    modes::EditBand2 band;
    modes::LayOutBand2(band, false, false);
    const float skinHeight = band.fraSkin.height;
    modes::LayOutBand2(band, true, true);
    EXPECT_EQ(band.fraSkin.height, skinHeight);
    // Without the skin box the boolean frame follows the relax button.
    EXPECT_EQ(band.fraBoolean.top, 420 + 315 + 90);
    const auto shown = modes::ShownButtons(band);
    EXPECT_TRUE(shown.resetFrameOrientation);
    EXPECT_TRUE(shown.relax);
    EXPECT_FALSE(shown.skin);
    EXPECT_FALSE(shown.toggleSkeletal);
    EXPECT_FALSE(shown.duplicate);
    EXPECT_TRUE(shown.objectOperations[6]);  // Track is never hidden
    EXPECT_FALSE(shown.objectOperations[5]);

    // Shown again in modelling, everything is back.
    modes::LayOutBand2(band, true, false);
    const auto back = modes::ShownButtons(band);
    EXPECT_TRUE(back.skin && back.toggleSkeletal && back.duplicate);
    for (bool op : back.objectOperations) EXPECT_TRUE(op);
}

TEST(EditBandTest, AFrameOffTheBandHidesItsVisibleButtons) {
    modes::EditBand2 band;
    band.fraDuplicate.top = kOutOfSight;
    band.fraSkin.visible = false;
    const auto shown = modes::ShownButtons(band);
    EXPECT_FALSE(shown.duplicate);
    EXPECT_FALSE(shown.relax || shown.skin || shown.toggleSkeletal);
    EXPECT_TRUE(shown.resetFrameOrientation);
    band.fraDuplicate.top = 0;
    band.cmdDuplicate.visible = false;
    EXPECT_FALSE(modes::ShownButtons(band).duplicate);
}

}  // namespace

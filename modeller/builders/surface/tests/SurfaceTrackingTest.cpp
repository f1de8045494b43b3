/*
 * Drives a surface model through presses, drags, rotations and scalings and checks where the
 * control points end up. An item is activated, HandleViewMouseDown gathers the group of points to
 * move, and a track, rotate or scale call then applies the change to that group. The remaining
 * tests push undo snapshots and compare the model after stepping back and forward. Rebuilding the
 * surface during a drag depends on the clock and the window's quality, so the drag test sets both
 * by hand.
 */
#include "SurfaceTestSupport.h"

#include <win/Settings.h>

#include <gtest/gtest.h>

namespace surface::testing {
namespace {

// Measures the built mesh and not the control points, so it tells whether the surface was really
// rebuilt after a move.
float SurfaceMinX(SurfaceModel& model, int32_t s) {
    ZintraSG::ZGXBox box;
    model.colSurfaceMeshes.at(s)->GetBox(box);
    return box.Min.x;
}

TEST_F(SurfaceTest, DragsRebuildInFullOncePerTickSlot) {
    const int32_t s = Square(0, 0);
    ActivatePoint(s, 0);
    model->HandleViewMouseDown(1, 0);
    // The moves come 0, 30 and 100 after the press. The first and the last rebuild the surface; at
    // 30 the corner is already at -2 while the mesh still ends at -1.
    struct Step {
        uint32_t advance;
        float x, surfaceX;  // the dragged corner, the surface's lowest x
    } steps[] = {{0, -1, -1}, {30, -2, -1}, {70, -3, -3}};
    for (const auto& step : steps) {
        clock->Advance(step.advance);
        window.activeFrame->SetPosition(model->rmfSurfaceFrame, step.x, 0, 0);
        model->TrackControlPointMove(window.activeFrame);
        EXPECT_EQ(At(s, 0).x, step.x);
        EXPECT_NEAR(SurfaceMinX(*model, s), step.surfaceX, 1e-5) << step.advance;
        ZintraSG::ZGXBox cage;
        model->colCageMeshes.at(s)->GetBox(cage);
        // The cage follows each move, including the one for which the surface was left alone.
        EXPECT_EQ(cage.Min.x, step.x);
    }
    // Quality 4 and up: cages only, whatever the clock says.
    window.quality = 4;
    clock->Advance(1000);
    window.activeFrame->SetPosition(model->rmfSurfaceFrame, -4, 0, 0);
    model->TrackControlPointMove(window.activeFrame);
    // Still the -3 from the last step of the table, although the corner has gone on to -4.
    EXPECT_NEAR(SurfaceMinX(*model, s), -3, 1e-5);
}

TEST_F(SurfaceTest, CoincidentPointsMoveAsOne) {
    Square(0, 0);
    Square(1, 0);
    Square(0, 1);
    ActivatePoint(0, 15);  // the corner at (1, 1) that all three share
    model->HandleViewMouseDown(1, 0);
    // Each key is surface * 10000 + point, so 10003 is point 3 of surface 1 and 20012 is point 12
    // of surface 2.
    ASSERT_EQ(model->lngActiveGroupKeys, (std::vector<int32_t>{15, 10003, 20012}));
    window.activeFrame->SetPosition(model->rmfSurfaceFrame, 1.5f, 1.25f, 0.2f);
    model->TrackControlPointMove(window.activeFrame);
    EXPECT_NEAR(At(0, 15).x, 1.5f, 1e-5);
    EXPECT_NEAR(At(0, 15).Z, 0.2f, 1e-5);
    EXPECT_TRUE(Same(At(1, 3), At(0, 15)));
    EXPECT_TRUE(Same(At(2, 12), At(0, 15)));
    const ZGXVector moved = At(1, 3);

    // Without a press nothing moves.
    model->lngActiveGroupKeys.clear();
    // Keys and start describe the same group, so they are emptied together.
    model->udtActiveGroupStart.clear();
    window.activeFrame->SetPosition(model->rmfSurfaceFrame, 7, 7, 7);
    model->TrackControlPointMove(window.activeFrame);
    EXPECT_TRUE(Same(At(1, 3), moved));
}

TEST_F(SurfaceTest, MovingASurfaceMovesItsPointsNotTheFrame) {
    const int32_t s = Square(0, 0);
    Square(1, 0);
    Activate(s);
    model->HandleViewMouseDown(1, 0);
    // 16 points of the active surface plus 4 of the neighbour.
    EXPECT_EQ(model->lngActiveGroupKeys.size(), 20u);  // and the shared edge's other points
    ZGXVector start;
    model->rmfSurfaceFrame->GetPosition(model->rmfBuilderScene, start);
    // One unit along world z is one along the frame's x.
    model->rmfSurfaceFrame->SetPosition(model->rmfBuilderScene, start.x, start.Y, start.Z + 1);
    model->TrackControlPointMove(model->rmfSurfaceFrame);
    ZGXVector after;
    model->rmfSurfaceFrame->GetPosition(model->rmfBuilderScene, after);
    // The offset went into the points and the frame was put back; otherwise the move would count
    // twice on screen.
    EXPECT_TRUE(Same(after, start));
    EXPECT_NEAR(At(s, 0).x, 1, 1e-5);
    EXPECT_NEAR(At(1, 1).x, 2, 1e-5);   // on the shared edge
    EXPECT_NEAR(At(1, 15).x, 2, 1e-5);  // the neighbour's far corner stays
}

TEST_F(SurfaceTest, ARepeatedRotationLandsOnTheSamePlaces) {
    const int32_t s = Square(0, 0);
    Activate(s);
    model->HandleViewMouseDown(1, 0);
    std::vector<ZGXVector> first;
    for (int pass = 0; pass < 2; ++pass) {
        // The angles apply to the positions held since the press, so calling again with the same
        // ones must not turn the points further.
        model->TrackSurfaceRotate(window.activeFrame, 0.3f, 0.2f, 0.1f);
        for (int32_t n = 0; n < 16; ++n) {
            if (pass == 0)
                first.push_back(At(s, n));
            else
                EXPECT_TRUE(Same(At(s, n), first[size_t(n)])) << n;
        }
    }
    // Without this a rotation that does nothing would pass too.
    EXPECT_FALSE(Same(first[0], {0, 0, 0}));
}

TEST_F(SurfaceTest, AScaleCommitStoresTheStateFromBeforeTheScale) {
    const int32_t s = Square(0, 0);
    std::vector<ZGXVector> before;
    for (int32_t n = 0; n < 16; ++n) before.push_back(At(s, n));
    Activate(s);
    model->HandleViewMouseDown(1, 0);
    model->ScaleActiveSurface(2, 2, 2, false);
    // Both calls scale from the state at the press: the unit square ends 2 wide, not 4, and the
    // two calls leave one undo entry.
    model->ScaleActiveSurface(2, 2, 2, true);
    EXPECT_NEAR(At(s, 15).x - At(s, 0).x, 2, 1e-5);
    ASSERT_EQ(model->UndoStack().UndoCount(), 1);
    model->UndoLastChange();
    for (int32_t n = 0; n < 16; ++n) EXPECT_TRUE(Same(At(0, n), before[size_t(n)])) << n;
}

TEST_F(SurfaceTest, ScalingByOneSnapsToTheGrid) {
    const int32_t s = Square(0, 0);
    model->SetControlPointPlacer(s, 5, 0.33f, 0.34f, 0);
    Activate(s);
    model->HandleViewMouseDown(1, 0);
    // Factors of one change no size, so whatever moves here was moved by the snapping.
    model->ScaleActiveGroup(1, 1, 1);
    // Snapped in scene coordinates: local x is world z, local y world y.
    EXPECT_NEAR(At(s, 5).x, 0.325f, 1e-5);
    EXPECT_NEAR(At(s, 5).Y, 0.35f, 1e-5);
}

TEST_F(SurfaceTest, TheUndoHistoryKeepsItsLimit) {
    // The limit has to be stored before Make builds the model that is to use it.
    win::SaveSetting("Zintra", "Application", "UndoEntries", "3");
    model.reset();
    Make();
    Square(0, 0);
    for (int i = 0; i < 4; ++i) {
        model->UndoStackPushItem();
        model->AddSurface();
    }
    // Four pushes against a limit of three drop the oldest snapshot, so three undos lead from five
    // surfaces to two and the single first surface is out of reach.
    EXPECT_EQ(model->UndoStack().UndoCount(), 3);
    for (int i = 0; i < 3; ++i) model->UndoLastChange();
    EXPECT_FALSE(window.canUndo);
    EXPECT_TRUE(window.canRedo);
    EXPECT_EQ(model->LiveSurfaceCount(), 2);  // the state after the first change
}

TEST_F(SurfaceTest, UndoAndRedoRestorePointsWeightsAndPlacement) {
    // Flattens the state into one list so that two moments can be compared exactly with a single
    // ==.
    auto state = [&] {
        std::vector<float> values;
        for (const auto& p : model->colControlPoints)
            values.insert(values.end(),
                          {p->sngPositionX, p->sngPositionY, p->sngPositionZ, p->sngWeight});
        ZGXVector position;
        model->rmfSurfaceFrame->GetPosition(model->rmfBuilderScene, position);
        values.insert(values.end(), {position.x, position.Y, position.Z});
        values.insert(values.end(), model->lngSurfaceColors.begin(), model->lngSurfaceColors.end());
        return values;
    };
    window.buttons["Color"] = true;
    Square(0, 0);
    const auto a = state();
    // One push covers both the weight and the frame's move, so one undo has to take back both.
    model->UndoStackPushItem();
    model->SetControlPointWeight(0, 5, 7.0f);
    model->rmfSurfaceFrame->SetPosition(model->rmfBuilderScene, 1, 1, 1);
    const auto b = state();
    model->UndoStackPushItem();
    model->AddSurface();
    const auto c = state();
    // State c was never pushed by the test, so the undo itself has to keep it for the last redo.
    model->UndoLastChange();
    EXPECT_EQ(state(), b);
    model->UndoLastChange();
    EXPECT_EQ(state(), a);
    model->RedoLastChange();
    EXPECT_EQ(state(), b);
    model->RedoLastChange();
    EXPECT_EQ(state(), c);
    EXPECT_TRUE(window.canUndo);
    EXPECT_FALSE(window.canRedo);
    EXPECT_EQ(model->lngSurfaceCount, 2);
}

}  // namespace
}  // namespace surface::testing

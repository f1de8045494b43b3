/*
 * Tests how the surface model numbers, creates, deletes and rebuilds surfaces, and which limits
 * and menu states it derives from them. A surface takes the slot given by lngSurfaceCount, and its
 * slot and point numbers form the keys and app-data codes by which meshes are recognised later.
 * Tests set buttons, quality and active items on the fake window, call the model, then read back
 * its collections and meshes. Button changes reach existing meshes through RebuildSurface, so
 * tests call it after a toggle.
 */
#include "SurfaceTestSupport.h"

#include <rm/Math.h>

#include <gtest/gtest.h>

namespace surface::testing {
namespace {

// A key is slot * 10000 + point, so slot 3 and point 12 give 30012. The codes append two digits
// that tell the kinds apart: 21 for a frame, 30 for a handle, 15 for a surface.
TEST(SurfaceNumbering, KeysAndCodesDecodeToSlotAndPoint) {
    EXPECT_EQ(KeyText(3, 12), "30012");
    EXPECT_EQ(FrameCode(3, 12), 3001221);
    EXPECT_EQ(HandleCode(12), 1230);
    EXPECT_EQ(SurfaceCode(3), 315);
    // The highest code is slot 2146 with point 9999, which still fits a signed 32-bit integer.
    // Slot 2147 with the same point would give 2147999921, above the maximum of 2147483647.
    EXPECT_EQ(FrameCode(kMaxSurfaceSlot, kMaxSurfacePoints - 1), 2146999921);
}

TEST_F(SurfaceTest, ASurfaceMakesItsPointsWithCodesAndKindColours) {
    // Four surfaces are made so that slot 3 is in use; a mistake in the slot part of a code would
    // not show in slot 0.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(model->CreateSurface(4, 4, 0, 0, 0, 0));
    auto& p = model->colControlPoints.Item("30012");
    EXPECT_EQ(p.rmfFrame->GetAppData(), 3001221);
    EXPECT_EQ(p.rmmbHandleMeshbuilder->GetAppData(), 1230);
    EXPECT_EQ(model->colSurfaceMeshes.at(3)->GetAppData(), 315);
    EXPECT_EQ(p.sngWeight, 0.0f);
    const auto blue = int32_t(rm::CreateColorRGB(0, 0, 1));
    const auto green = int32_t(rm::CreateColorRGB(0, 1, 0));
    const auto teal = int32_t(rm::CreateColorRGB(0, 0.75f, 0.75f));
    for (int32_t n = 0; n < 16; ++n) {
        // Points are numbered column by column with four rows, so n = 12 is the first point of the
        // last column and 5, 6, 9 and 10 are the points off the border.
        const bool corner = n == 0 || n == 3 || n == 12 || n == 15;
        const bool inner = n == 5 || n == 6 || n == 9 || n == 10;
        EXPECT_EQ(FaceColour(*model->Point(3, n).rmmbHandleMeshbuilder), corner  ? blue
                                                                         : inner ? teal
                                                                                 : green)
            << n;
    }
    EXPECT_EQ(model->colControlPoints.Count(), 64);
    EXPECT_EQ(model->lngSurfaceColors[3], int32_t(rm::CreateColorRGB(1, 1, 1)));
}

// Slots are part of the keys and codes, so a deletion must not renumber the surfaces that remain.
// The count stays at 2 after slot 0 is deleted, and the next surface goes to slot 2.
TEST_F(SurfaceTest, DeletingLeavesADeadSlotThatIsNotReused) {
    Square(0, 0);
    Square(2, 0);
    model->DeleteSurface(0);
    EXPECT_EQ(model->colControlPoints.Count(), 16);
    // Keys are not padded: slot 0, point 0 is simply "0".
    EXPECT_EQ(model->colControlPoints.Find("0"), nullptr);
    EXPECT_EQ(model->lngSurfaceRows[0] + model->lngSurfaceColumns[0] + model->lngSurfaceColors[0],
              0);
    EXPECT_EQ(Square(4, 0), 2);
    EXPECT_EQ(model->colSurfaceMeshes.count(0), 0u);
}

TEST_F(SurfaceTest, DeleteAllSurfacesRestartsTheSlotsAndKeepsTheHandlesButton) {
    for (bool handles : {false, true}) {
        window.buttons["Handles"] = handles;
        Square(0, 0);
        Square(2, 0);
        Square(4, 0);
        // Leaves a gap in the middle, so deleting everything has to cope with a slot that is
        // already dead.
        model->DeleteSurface(1);
        model->DeleteAllSurfaces();
        EXPECT_EQ(model->colControlPoints.Count(), 0);
        EXPECT_TRUE(model->colSurfaceMeshes.empty());
        EXPECT_TRUE(model->colCageMeshes.empty());
        EXPECT_EQ(model->lngSurfaceCount, 0);
        EXPECT_EQ(window.buttons["Handles"], handles);
        // Unlike a single deletion, clearing everything sets the count back to 0, so slot numbers
        // start again.
        EXPECT_EQ(Square(0, 0), 0);
        model->DeleteAllSurfaces();
    }
}

TEST_F(SurfaceTest, SurfacesPastTheLimitsAreRefusedWithAMessage) {
    // Two answers are queued because two message boxes will open, one for each refused surface.
    prompts->AnswerMsgBox(win::vbOK).AnswerMsgBox(win::vbOK);
    // 4 * 2501 is 10004 points, just over the 10000 that fit in the point part of a key.
    EXPECT_FALSE(model->CreateSurface(4, 2501, 0, 0, 0, 0));
    EXPECT_EQ(Messages().back(), kTooManyPoints);
    // The count is set by hand to reach the slot limit without creating thousands of surfaces.
    model->lngSurfaceCount = kMaxSurfaceSlot + 1;
    EXPECT_FALSE(model->CreateSurface(4, 4, 0, 0, 0, 0));
    EXPECT_EQ(Messages().back(), kTooManySurfaces);
    EXPECT_EQ(model->colControlPoints.Count(), 0);
    EXPECT_EQ(model->lngSurfaceCount, kMaxSurfaceSlot + 1);
    model->lngSurfaceCount = kMaxSurfaceSlot;
    // The per-slot arrays are sized to match the forced count, so the new surface's entries land
    // at index 2146, the last slot allowed.
    model->lngSurfaceRows.resize(kMaxSurfaceSlot);
    model->lngSurfaceColumns.resize(kMaxSurfaceSlot);
    model->lngSurfaceColors.resize(kMaxSurfaceSlot);
    EXPECT_TRUE(model->CreateSurface(4, 4, 0, 0, 0, 0));
    EXPECT_EQ(model->Point(kMaxSurfaceSlot, 15).rmfFrame->GetAppData(), 2146001521);
}

// The fixture's clock stands still, so both surfaces are created at the same reading. A colour
// that depended on the time alone would come out the same twice.
TEST_F(SurfaceTest, RandomColoursDifferWithinOneMillisecond) {
    window.buttons["Color"] = true;
    Square(0, 0);
    Square(2, 0);
    EXPECT_NE(model->lngSurfaceColors[0], model->lngSurfaceColors[1]);
    for (int32_t colour : {model->lngSurfaceColors[0], model->lngSurfaceColors[1]}) {
        // Takes the three colour channels apart; the range from 192 to 254 keeps random colours
        // light.
        for (int shift : {0, 8, 16}) {
            EXPECT_GE((colour >> shift) & 0xFF, 192);
            EXPECT_LE((colour >> shift) & 0xFF, 254);
        }
    }
}

// The second argument of RebuildSurface asks for the surface faces as well as the cage. The cage
// has half the surface's colour when Color is down or the surface is hidden, and teal otherwise.
TEST_F(SurfaceTest, RebuildFollowsTheRenderToggles) {
    window.buttons["Color"] = true;
    const int32_t s = Square(0, 0);
    auto& mesh = *model->colSurfaceMeshes.at(s);
    auto& cage = *model->colCageMeshes.at(s);
    EXPECT_GT(mesh.GetFaceCount(), 0);
    EXPECT_EQ(cage.GetFaceCount(), 18);  // nine quads, front and back
    const auto colour = rm::Color(uint32_t(model->lngSurfaceColors[size_t(s)]));
    const auto half =
        int32_t(rm::CreateColorRGB(rm::ColorGetRed(colour) * 0.5f, rm::ColorGetGreen(colour) * 0.5f,
                                   rm::ColorGetBlue(colour) * 0.5f));
    EXPECT_EQ(FaceColour(cage), half);
    window.buttons["Color"] = false;
    model->RebuildSurface(s, true);
    EXPECT_EQ(FaceColour(cage), int32_t(rm::CreateColorRGB(0, 0.75f, 0.75f)));

    window.SetButtonDown("RenderHide", true);
    model->RebuildSurface(s, true);
    EXPECT_EQ(mesh.GetFaceCount(), 0);
    EXPECT_EQ(FaceColour(cage), half);

    // Cages shown: the cage is picked and carries the surface's code.
    int32_t flags = -1;
    for (bool cages : {false, true}) {
        window.buttons["RenderCage"] = cages;
        model->RebuildSurface(s, false);
        // Whichever mesh is to be picked has flags 3. With cages off the cage's code drops to 0,
        // while the surface mesh keeps its own code in both cases.
        cage.GetEnable(flags);
        EXPECT_EQ(flags, cages ? 3 : 0);
        EXPECT_EQ(cage.GetAppData(), cages ? SurfaceCode(s) : 0);
        mesh.GetEnable(flags);
        EXPECT_EQ(flags, cages ? 1 : 3);
        EXPECT_EQ(mesh.GetAppData(), SurfaceCode(s));
    }
}

TEST_F(SurfaceTest, ACageOnlyRebuildKeepsTheSurfaceFaces) {
    const int32_t s = Square(0, 0);
    auto& mesh = *model->colSurfaceMeshes.at(s);
    ZintraSG::ZGXBox before, after, cage;
    mesh.GetBox(before);
    // Moves one corner far to the left. With false as the second argument, the cage box must
    // follow to -3 while the surface mesh keeps its old box.
    model->SetControlPointPlacer(s, 0, -3, 0, 0);
    model->RebuildSurface(s, false);
    mesh.GetBox(after);
    model->colCageMeshes.at(s)->GetBox(cage);
    EXPECT_EQ(after.Min.x, before.Min.x);
    EXPECT_EQ(cage.Min.x, -3.0f);
}

// Quality 4 rules updates out even for 16 points. At quality 3 the total counts while nothing is
// active, with 100 points allowed and 101 refused; with an active surface its own points count
// against a lower limit, which 49 meets and 54 exceeds.
TEST_F(SurfaceTest, InteractiveUpdatesStayWithinTheirLimits) {
    struct Case {
        int32_t quality, rows, columns;
        bool surfaceActive, allowed;
    } cases[] = {
        {3, 4, 25, false, true}, {3, 1, 101, false, false}, {3, 7, 7, true, true},
        {3, 6, 9, true, false},  {4, 4, 4, false, false},   {4, 4, 4, true, false},
    };
    for (const auto& c : cases) {
        model->DeleteAllSurfaces();
        window.quality = c.quality;
        ASSERT_TRUE(model->CreateSurface(c.rows, c.columns, 0, 0, 0, 0));
        if (c.surfaceActive) {
            Activate(0);
            // Many other points do not count while a surface is active.
            model->CreateSurface(4, 30, 0, 0, 0, 0);
        }
        EXPECT_EQ(model->IsInteractiveUpdateAllowed(), c.allowed) << c.rows << " x " << c.columns;
        // The fake window keeps its active items until told otherwise, so they are cleared before
        // the next case deletes the surfaces.
        window.activeFrame = nullptr;
        window.activeMesh = nullptr;
    }
    model->DeleteAllSurfaces();
    window.quality = 3;
    model->CreateSurface(6, 9, 0, 0, 0, 0);
    // 54 points would pass the limit of 100, so the refusal shows that an active control point
    // counts as its surface being active.
    ActivatePoint(0, 10);
    EXPECT_FALSE(model->IsInteractiveUpdateAllowed());
}

TEST_F(SurfaceTest, TheContextMenuEnablesByActiveItemAndView) {
    Square(0, 0);
    Square(1, 0);  // shares its left edge with the first's right edge
    struct Case {
        const char* active;
        int32_t view;
        ContextMenu menu;
    } cases[] = {
        {"none", 0, {false, false, true, false, false}},
        {"surface", 1, {false, false, true, true, false}},
        {"surface", 0, {false, true, true, true, false}},
        {"lone point", 0, {true, true, true, false, false}},
        {"shared point", 0, {true, true, true, false, true}},
        {"shared point", 2, {true, false, true, false, true}},
    };
    for (const auto& c : cases) {
        const std::string active = c.active;
        window.activeFrame = nullptr;
        if (active == "surface") Activate(0);
        // Point 0 lies on the free left edge, while point 12 is the lower end of the right edge,
        // where the second square has its point 0.
        const int32_t n = active == "lone point" ? 0 : 12;
        if (active.find("point") != std::string::npos) {
            ActivatePoint(0, n);
            // The press has to come before the menu: it gathers the points lying at the active
            // one, and ungroup is offered when there is more than one.
            model->HandleViewMouseDown(1, 0);
        }
        model->ShowContextMenu(c.view);
        const ContextMenu& m = window.menus.back();
        EXPECT_EQ(model->lngContextView, c.view);
        EXPECT_EQ(m.controlPoint, c.menu.controlPoint) << c.active << c.view;
        EXPECT_EQ(m.lookAt, c.menu.lookAt) << c.active << c.view;
        EXPECT_TRUE(m.lookAtScene);
        EXPECT_EQ(m.deleteItem, c.menu.deleteItem) << c.active << c.view;
        EXPECT_EQ(m.ungroup, c.menu.ungroup) << c.active << c.view;
    }
}

}  // namespace
}  // namespace surface::testing

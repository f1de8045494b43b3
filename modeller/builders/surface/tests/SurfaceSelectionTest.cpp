/*
 * Tests what is selected and what a selection changes: the mesh shown for a pick, the group of
 * coinciding points, the command states and the visible handles. A press through
 * HandleViewMouseDown fills lngActiveGroupKeys from the active item, and ungrouping then works on
 * that list. blnAlternateSelect switches to whole-object mode, where one combined mesh replaces
 * the single cages and surfaces. The active item has to be set on the window before the press.
 */
#include "SurfaceTestSupport.h"

#include <gtest/gtest.h>

namespace surface::testing {
namespace {

int32_t Flags(ZintraSG::ZintraObject2& mesh) {
    // Starts at -1, a value none of the tests expects, so a call that left it unset could not pass
    // as a real result.
    int32_t flags = -1;
    mesh.GetEnable(flags);
    return flags;
}

// The combined mesh carries the code of the surface that was picked, so the selection still leads
// back to slot 1. The single meshes get flags 0 and no longer compete with it for picks.
TEST_F(SurfaceTest, WholeObjectModeSelectsOneWireframeOfAllCages) {
    for (float x : {0.0f, 2.0f, 4.0f}) Square(x, 0);
    model->blnAlternateSelect = true;
    const auto picked = model->colSurfaceMeshes.at(1);
    const auto shown = model->SelectActiveMesh(picked);
    ASSERT_EQ(shown, model->rmmbSelectionMesh);
    EXPECT_EQ(shown->GetAppData(), SurfaceCode(1));
    EXPECT_EQ(Flags(*shown), 3);
    int32_t cageFaces = 0;
    for (auto& [s, cage] : model->colCageMeshes) {
        cageFaces += cage->GetFaceCount();
        EXPECT_EQ(Flags(*cage), 0) << s;
        EXPECT_EQ(Flags(*model->colSurfaceMeshes.at(s)), 0) << s;
    }
    EXPECT_EQ(shown->GetFaceCount(), cageFaces);

    // A standard pick shows them again as the two buttons say.
    struct Case {
        bool cageDown, hideDown;
        int32_t cages, surfaces;
    } cases[] = {{true, false, 3, 3}, {false, true, 0, 0}};
    for (const auto& c : cases) {
        // Whole-object mode is entered again for each case, so that the standard pick has hidden
        // meshes to restore.
        model->blnAlternateSelect = true;
        model->SelectActiveMesh(picked);
        model->blnAlternateSelect = false;
        window.buttons["RenderCage"] = c.cageDown;
        window.buttons["RenderHide"] = c.hideDown;
        // Picking nothing still leaves whole-object mode: the combined mesh is emptied and the
        // single meshes get their flags back.
        EXPECT_EQ(model->SelectActiveMesh(nullptr), nullptr);
        EXPECT_EQ(model->rmmbSelectionMesh->GetFaceCount(), 0);
        for (auto& [s, cage] : model->colCageMeshes) {
            EXPECT_EQ(Flags(*cage), c.cages) << c.cageDown;
            EXPECT_EQ(Flags(*model->colSurfaceMeshes.at(s)), c.surfaces) << c.hideDown;
        }
    }
}

TEST_F(SurfaceTest, PressingASurfaceGathersItsPointsEachFollowedByThoseOnIt) {
    const int32_t a = Square(0, 0);
    const int32_t b = Square(1, 0);  // its left edge lies on a's right edge
    const int32_t points = model->lngSurfaceRows[0] * model->lngSurfaceColumns[0];
    Activate(a);
    model->HandleViewMouseDown(1, 0);
    // This is a reference to the model's own list, so it also shows what the later press does.
    const auto& keys = model->lngActiveGroupKeys;
    ASSERT_EQ(model->udtActiveGroupStart.size(), keys.size());
    const int32_t rows = model->lngSurfaceRows[0];
    // 16 points of a plus the 4 of b on the common edge make 20 keys. Near the end the list runs
    // 12, 10000, 13, 10001 and so on.
    ASSERT_EQ(keys.size(), size_t(points + rows));
    size_t i = 0;
    for (int32_t n = 0; n < points; ++n) {
        ASSERT_EQ(keys[i++], PointKey(a, n)) << n;
        if (n >= points - rows) EXPECT_EQ(keys[i++], PointKey(b, n - (points - rows))) << n;
    }

    // In whole-object mode a press keeps the group it had.
    const auto before = keys;
    // The list was copied just before, because comparing keys with itself would prove nothing.
    Activate(b);
    model->blnAlternateSelect = true;
    model->HandleViewMouseDown(1, 0);
    EXPECT_EQ(keys, before);
}

TEST_F(SurfaceTest, PointsWithinAHundredthOfAThousandthAreOnePlace) {
    const int32_t a = Square(0, 0);
    const int32_t b = Square(3, 0);
    // The second square stands well away, so its point 0 is the one point that can join the group
    // at p.
    const ZGXVector p = At(a, 0);
    for (const auto& [offset, together] : {std::pair{ZGXVector{0.00005f, 0.00005f, 0.00005f}, true},
                                           {ZGXVector{0, 0.0002f, 0}, false}}) {
        model->SetControlPointPlacer(b, 0, p.x + offset.x, p.Y + offset.Y, p.Z + offset.Z);
        // An offset of 0.00005 on three axes is a distance of about 0.000087 and still counts as
        // the same place; 0.0002 on one axis does not. The second count of 1 also shows that
        // collecting starts a new list.
        model->CollectActiveGroup(p);
        EXPECT_EQ(model->lngActiveGroupKeys.size(), together ? 2u : 1u) << offset.Y;
    }
}

TEST_F(SurfaceTest, UnGroupStepsCoincidentPointsDownZ) {
    const int32_t a = Square(0, 0);
    const int32_t b = Square(-1, 0);
    const int32_t c = Square(-3, 0);
    const int32_t last = model->lngSurfaceRows[0] * model->lngSurfaceColumns[0] - 1;
    const ZGXVector p = At(a, 0);
    // b already has its point 12 at this corner, and moving the last point of c there makes the
    // group three strong.
    model->SetControlPointPlacer(c, last, p);  // three surfaces meet at a's corner
    ActivatePoint(a, 0);
    model->HandleViewMouseDown(1, 0);
    ASSERT_EQ(model->lngActiveGroupKeys.size(), 3u);
    // Copied so that the check does not depend on what ungrouping does to the list.
    const auto keys = model->lngActiveGroupKeys;
    model->UngroupActiveGroup();
    for (size_t i = 0; i < keys.size(); ++i) {
        // A key splits into slot and point by 10000. The first point stays where it is, the second
        // goes down by 0.025 and the third by 0.05.
        const ZGXVector q = At(keys[i] / 10000, keys[i] % 10000);
        EXPECT_FLOAT_EQ(q.x, p.x) << i;
        EXPECT_FLOAT_EQ(q.Z, p.Z - 0.025f * float(i)) << i;
    }
    EXPECT_TRUE(window.objectChanged);
    EXPECT_TRUE(window.canUndo);
    ZintraSG::ZGXBox cage;
    model->colCageMeshes.at(c)->GetBox(cage);
    // The point of c is third in the group and ends up lowest, so a cage reaching 0.05 below p
    // shows that the cage was rebuilt after the move.
    EXPECT_FLOAT_EQ(cage.Min.Z, std::min(p.Z - 0.05f, At(c, 0).Z));
    (void)b;
}

TEST(SurfaceCommandStates, FollowTheActiveItemAndWholeObjectMode) {
    struct Case {
        const char* what;
        bool frame;
        int32_t mesh;
        bool alternate;
        bool deleteItem, merge, clone, divide;
        // No value is a third state: with nothing active the rotate command gets no answer at all,
        // while a control point gives a definite false.
        std::optional<bool> rotate;
    } cases[] = {
        {"nothing", false, -1, false, false, false, false, false, std::nullopt},
        {"surface", true, SurfaceCode(3), false, true, true, true, true, true},
        {"whole object", true, SurfaceCode(3), true, false, false, false, false, true},
        // A handle's code carries the point index, not a surface.
        {"control point", true, HandleCode(7), false, false, false, true, false, false},
    };
    for (const auto& c : cases) {
        const CommandStates s = CommandStatesOf(c.frame, c.mesh, c.alternate);
        EXPECT_EQ(s.deleteItem, c.deleteItem) << c.what;
        EXPECT_EQ(s.merge, c.merge) << c.what;
        EXPECT_EQ(s.clone, c.clone) << c.what;
        EXPECT_EQ(s.divide, c.divide) << c.what;
        EXPECT_EQ(s.rotate, c.rotate) << c.what;
    }
}

TEST_F(SurfaceTest, HandlesShowForTheActiveSurfaceOnlyAndNoneForTheWholeObject) {
    const int32_t a = Square(0, 0);
    const int32_t b = Square(3, 0);
    // Point 1 stands for its whole surface. The active point below is number 2, so the check also
    // shows that the other handles of that surface appear.
    auto shownHandles = [&](int32_t s) {
        return Flags(*model->Point(s, 1).rmmbHandleMeshbuilder) == 3;
    };
    ActivatePoint(b, 2);
    model->ApplyHandlesVisibility();
    EXPECT_FALSE(shownHandles(a));
    EXPECT_TRUE(shownHandles(b));
    window.buttons["Handles"] = true;
    model->ApplyHandlesVisibility();
    EXPECT_TRUE(shownHandles(a));
    // Whole-object mode outranks both the Handles button and the active surface.
    model->blnAlternateSelect = true;
    model->ApplyHandlesVisibility();
    EXPECT_FALSE(shownHandles(a));
    EXPECT_FALSE(shownHandles(b));
}

}  // namespace
}  // namespace surface::testing

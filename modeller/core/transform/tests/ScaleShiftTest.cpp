// Scaling, edge sliding and shifting a selection in the edit frame.
#include "XformSupport.h"

#include <transform/modScale.h>
#include <transform/modShift.h>

#include <cmath>

namespace {

using plugtest::Near;
using xformtest::ZGXVector;

// Scale and Shift fix the arguments that the tests leave alone and pass on the rest. A selection
// type of 0 stands for the whole object and needs no list.
class ScaleShiftTest : public xformtest::FrameTest {
protected:
    // A 2 x 1 rectangle in z = 0.
    com::Ref<meshedit::Mesh> Flat() {
        return plugtest::MakeMesh(*sg, {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}},
                                  {{0, 1, 2, 3}});
    }
    // x, y and z go by reference because ScaleSelection writes back the values it used. Type 1
    // reads them as target sizes, type 0 as factors.
    void Scale(meshedit::Mesh& mesh, int32_t type, float& x, float& y, float& z, int32_t lockX = 0,
               int32_t selectionType = 0, std::vector<int32_t> data = {}, int32_t snap = 0,
               float interval = 0) {
        modScale::ScaleSelection(mesh, *frame, selectionType, data, type,
                                 ZintraSG::ZGXCoordinateObject, EditData(), x, y, z, lockX, 0, 0,
                                 snap, interval, false);
    }
    void Shift(meshedit::Mesh& mesh, int32_t selectionType, std::vector<int32_t> data,
               ZGXVector shift, ZGXVector rotate, std::vector<float> edit,
               int32_t mode = ZintraSG::ZGXCoordinateWorld, int32_t lockX = 0) {
        modShift::ShiftSelection(mesh, *frame, selectionType, data, mode, edit, shift.x, shift.Y,
                                 shift.Z, rotate.x, rotate.Y, rotate.Z, lockX, 0, 0, 0, 0, false);
    }
};

TEST_F(ScaleShiftTest, ScaleToSizesTheWholeBoxAndTakesZeroAsOne) {
    struct Case {
        ZGXVector to, size, writtenBack;
    };
    // The box measures 2 x 1 x 0. Asking for 4, 4, 4 means factors of 2 and 4 on X and Y; the flat
    // Z has no extent to stretch and stays 0, yet its 4 is written back. A zero for Y comes back
    // as 1.
    for (const Case& c :
         std::vector<Case>{{{4, 4, 4}, {4, 4, 0}, {4, 4, 4}}, {{4, 0, 4}, {4, 1, 0}, {4, 1, 4}}}) {
        auto mesh = Flat();
        float x = c.to.x, y = c.to.Y, z = c.to.Z;
        Scale(*mesh, 1, x, y, z);
        ZintraSG::ZGXBox box;
        mesh->GetBox(box);
        EXPECT_TRUE(
            Near({box.Max.x - box.Min.x, box.Max.Y - box.Min.Y, box.Max.Z - box.Min.Z}, c.size));
        // The centre stays.
        EXPECT_TRUE(
            Near({(box.Max.x + box.Min.x) / 2, (box.Max.Y + box.Min.Y) / 2, 0}, {1, 0.5f, 0}));
        EXPECT_TRUE(Near({x, y, z}, c.writtenBack, 0));
    }
}

TEST_F(ScaleShiftTest, OnlyALockOfOneKeepsAnAxis) {
    // Factor 2 widens X from 2 to 4. A lock of 2 must act like 0, so a lock cannot be tested as
    // merely nonzero.
    for (int32_t lock : {0, 1, 2}) {
        auto mesh = Flat();
        float x = 2, y = 1, z = 1;
        Scale(*mesh, 0, x, y, z, lock);
        ZintraSG::ZGXBox box;
        mesh->GetBox(box);
        EXPECT_FLOAT_EQ(box.Max.x - box.Min.x, lock == 1 ? 2 : 4) << lock;
    }
}

TEST_F(ScaleShiftTest, SnapsAffectedPointsUnlessTheIntervalIsZero) {
    struct Case {
        float interval, want;
    };
    // Point 1 scaled by 1.5 along Y about the middle of points 1 and 2.
    for (const Case& c : std::vector<Case>{{0.5f, 0}, {0, -0.25f}}) {
        auto mesh = Flat();
        float x = 1, y = 1.5f, z = 1;
        // The middle in Y is 0.5, so point 1 goes to 0.5 + (0 - 0.5) * 1.5 = -0.25. With an
        // interval of 0.5 that lies halfway between -0.5 and 0, and 0 is expected. An interval of
        // 0 gives no grid, so the point keeps -0.25 although snapping is switched on.
        Scale(*mesh, 0, x, y, z, 0, ZintraSG::ZGXSelectPoint, {1, 2}, 1, c.interval);
        ZGXVector p;
        mesh->GetPoint(1, p);
        EXPECT_FLOAT_EQ(p.Y, c.want) << c.interval;
        mesh->GetPoint(0, p);
        EXPECT_TRUE(Near(p, {0, 0, 0}, 0));
    }
}

TEST_F(ScaleShiftTest, SlidingTheTopOfABoxMovesItDownItsSideEdges) {
    auto mesh = Cube();
    // The side facing +Y.
    int32_t top = -1;
    // The side is found by its corners, so the order of the cube's faces does not matter. Three
    // corners at Y = 1 settle it, since a neighbouring side has only two there.
    for (int32_t f = 0; f < 6; ++f) {
        const auto p = plugtest::Positions(*mesh, f);
        if (p[0].Y == 1 && p[1].Y == 1 && p[2].Y == 1) top = f;
    }
    ASSERT_GE(top, 0);
    float x = 1.5f, y = 1.5f, z = 1.5f;
    modScale::ChamferSelection(*mesh, *frame, ZintraSG::ZGXSelectFace, {top}, 0,
                               ZintraSG::ZGXCoordinateWorld, EditData(), x, y, z, 0, 0, 0, 0, 0,
                               false);
    // The slide is the mean of the three values less 1: 1.5 - 1 = 0.5, down from Y = 1. No point
    // may stay at 1, so the neighbouring sides' points at the top corners must move too.
    for (const auto& p : Points(*mesh)) {
        EXPECT_TRUE(p.Y == -1 || std::fabs(p.Y - 0.5f) < 1e-6f) << p.Y;
        EXPECT_EQ(std::fabs(p.x), 1);
        EXPECT_EQ(std::fabs(p.Z), 1);
    }
    // A mean of 1 slides nothing; nor does a selection without faces.
    auto still = Cube();
    const auto before = Points(*still);
    float a = 2, b = 1, c = 0;
    modScale::ChamferSelection(*still, *frame, ZintraSG::ZGXSelectFace, {top}, 0,
                               ZintraSG::ZGXCoordinateWorld, EditData(), a, b, c, 0, 0, 0, 0, 0,
                               false);
    // Again a mean of 1.5, which would slide a face; here the selection type alone keeps the
    // points in place.
    x = y = z = 1.5f;
    modScale::ChamferSelection(*still, *frame, ZintraSG::ZGXSelectPoint, {0}, 0,
                               ZintraSG::ZGXCoordinateWorld, EditData(), x, y, z, 0, 0, 0, 0, 0,
                               false);
    const auto after = Points(*still);
    for (size_t i = 0; i < before.size(); ++i) EXPECT_TRUE(Near(before[i], after[i], 1e-6f));
}

// A neighbour's corners within the tolerance, but outside the selection's
// box, still count as the selection's own places.
TEST_F(ScaleShiftTest, SlidingCountsNeighboursJustOutsideTheSelection) {
    std::vector<std::vector<ZGXVector>> slid;
    // With d = 0 the neighbour's corners coincide with the selected square's and give the
    // reference result. With 0.00005 they lie past its box, which ends at x = 1, and the slide
    // must still run along the neighbour's edges.
    for (float d : {0.0f, 0.00005f}) {
        auto mesh = plugtest::MakeMesh(*sg,
                                       {{0, 0, 0},
                                        {1, 0, 0},
                                        {1, 1, 0},
                                        {0, 1, 0},
                                        {1 + d, 0, 0},
                                        {2, 0, 0},
                                        {2, 1, 0},
                                        {1 + d, 1, 0}},
                                       {{0, 1, 2, 3}, {4, 5, 6, 7}});
        float x = 1.5f, y = 1.5f, z = 1.5f;
        modScale::ChamferSelection(*mesh, *frame, ZintraSG::ZGXSelectFace, {0}, 0,
                                   ZintraSG::ZGXCoordinateWorld, EditData(), x, y, z, 0, 0, 0, 0, 0,
                                   false);
        slid.push_back(Points(*mesh));
    }
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(Near(slid[0][i], slid[1][i], 1e-3f)) << i;
    EXPECT_TRUE(Near(slid[0][1], {1.5f, 0, 0}, 1e-5f));
}

TEST_F(ScaleShiftTest, ShiftAlongTheEditFramesXAxis) {
    struct Case {
        ZGXVector dir;
        int32_t lock;
        ZGXVector moved;
    };
    // The edit frame's X axis is up x direction: (0, 0, -1) for direction (1, 0, 0).
    for (const Case& c : std::vector<Case>{{{0, 0, 1}, 0, {3, 0, 0}},
                                           {{1, 0, 0}, 0, {2, 0, -1}},
                                           {{1, 0, 0}, 1, {2, 0, 0}},
                                           {{1, 0, 0}, 2, {2, 0, -1}}}) {
        // The frame stands off the origin to show that its position stays out of the result: the
        // shift is converted as a direction, and the points remain in object coordinates.
        frame->SetPosition(scene, 5, 0, 0);
        auto mesh = Flat();
        Shift(*mesh, ZintraSG::ZGXSelectPoint, {1}, {1, 0, 0}, {}, EditData(c.dir, {0, 1, 0}),
              ZintraSG::ZGXCoordinateWorld, c.lock);
        const auto p = Points(*mesh);
        EXPECT_TRUE(Near(p[1], c.moved)) << c.dir.x << " " << c.lock;
        EXPECT_TRUE(Near(p[0], {0, 0, 0}));
        EXPECT_TRUE(Near(p[2], {2, 1, 0}));
    }
}

TEST_F(ScaleShiftTest, RotationsApplyXThenYAboutTheCentre) {
    const float q = 3.14159265f / 2;
    auto both = Cube(), stepwise = Cube();
    // Away from the origin the centre of rotation matters: turning about the origin instead would
    // fail the check on the distance from x = 5.
    both->Translate(5, 0, 0);
    stepwise->Translate(5, 0, 0);
    // A cube's box is the same after quarter turns: the centre stays (5, 0, 0).
    Shift(*both, 0, {}, {}, {q, q, 0}, EditData(), ZintraSG::ZGXCoordinateObject);
    Shift(*stepwise, 0, {}, {}, {q, 0, 0}, EditData(), ZintraSG::ZGXCoordinateObject);
    // Quarter turns about X and Y do not commute. The cube looks the same either way, so only the
    // comparison point by point pins down the order.
    Shift(*stepwise, 0, {}, {}, {0, q, 0}, EditData(), ZintraSG::ZGXCoordinateObject);
    const auto a = Points(*both), b = Points(*stepwise);
    ASSERT_EQ(a.size(), b.size());
    // Guards against both calls doing nothing, which would also leave the two meshes equal.
    bool turned = false;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_TRUE(Near(a[i], b[i], 1e-5f)) << i;
        EXPECT_NEAR(std::fabs(a[i].x - 5), 1, 1e-5f);
        ZGXVector was;
        was = sgtest::CubeCorner(sgtest::kCubeSides[i / 4][i % 4]);
        if (!Near({a[i].x - 5, a[i].Y, a[i].Z}, was, 1e-4f)) turned = true;
    }
    EXPECT_TRUE(turned);
}

TEST_F(ScaleShiftTest, ShortArgumentsRaiseSubscriptErrors) {
    auto mesh = Flat();
    const auto before = Points(*mesh);
    const std::vector<std::function<void()>> calls{
        [&] {
            // Edges come as pairs of face and edge, so the third entry starts a pair that has no
            // second half.
            Shift(*mesh, ZintraSG::ZGXSelectEdge, {0, 1, 0}, {1, 0, 0}, {}, EditData());
        },
        [&] {
            Shift(*mesh, ZintraSG::ZGXSelectPoint, {}, {1, 0, 0}, {}, EditData());
        },
        [&] {
            Shift(*mesh, ZintraSG::ZGXSelectPoint, {9}, {1, 0, 0}, {}, EditData());
        },
        [&] {
            // One entry short of the 34 that EditData supplies.
            Shift(*mesh, 0, {}, {1, 0, 0}, {}, std::vector<float>(33, 0));
        },
    };
    for (size_t i = 0; i < calls.size(); ++i) {
        std::string source;
        EXPECT_EQ(sgtest::ErrorOf(calls[i], &source), com::err::SubscriptOutOfRange) << i;
        EXPECT_EQ(source, "modShift");
    }
    // The calls share one mesh, so this exact comparison shows that none of them moved a point
    // before raising its error.
    const auto after = Points(*mesh);
    for (size_t i = 0; i < before.size(); ++i) EXPECT_TRUE(Near(before[i], after[i], 0));
}

}  // namespace

namespace {

TEST_F(ScaleShiftTest, FaceSelectionMovesPointsWithinTheToleranceOfItsCorners) {
    struct Case {
        float apart;
        bool moves;
    };
    for (const Case& c : std::vector<Case>{{0.00005f, true}, {0.0002f, false}}) {
        // Point 4 lies near corner 1 of the selected face, on a face of its own.
        auto mesh = plugtest::MakeMesh(
            *sg,
            {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1 + c.apart, 0, 0}, {2, 0, 0}, {2, 1, 0}},
            {{0, 1, 2, 3}, {4, 5, 6}});
        Shift(*mesh, ZintraSG::ZGXSelectFace, {0}, {0, 0, 1}, {}, EditData());
        ZGXVector p;
        mesh->GetPoint(4, p);
        EXPECT_EQ(p.Z, c.moves ? 1 : 0) << c.apart;
        // Point 5 shares a face with point 4 but lies at x = 2, far from the selected corners:
        // nearness decides what moves, not membership of a face.
        mesh->GetPoint(5, p);
        EXPECT_EQ(p.Z, 0);
    }
}

}  // namespace

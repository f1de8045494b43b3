// The deform drag: the vector the host is asked to pull by.
#include "MouseEditFixture.h"

using namespace eptest;

namespace {

class DeformDragTest : public MouseEditTestBase {
protected:
    void SetUp() override {
        MouseEditTestBase::SetUp();
        cube = MakeItem(11, {1, 0, 0});
        MakeActive(cube);
        e.SetEditMode(ztrMeshDeforming);
        // The frame stands at 1, 0, 0, so this world point is 0.5, 0.5, 0 in the frame's own
        // coordinates, the origin that the requests should carry.
        Internals(e).udtPickedWorldPoint = {1.5f, 0.5f, 0};
        // Edit axes: X side, Y up, Z depth; the view looks along +Z.
        Axes({0, 0, 1}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0});
        // One request adds one entry to each of the three lists, so the same index in origins,
        // deltas and writes belongs to the same request.
        QObject::connect(&e, &Editport::evtreqDeformMeshBuilder,
                         [this](int32_t, int32_t, float ox, float oy, float oz, float dx, float dy,
                                float dz, float, bool write) {
                             origins.push_back({ox, oy, oz});
                             deltas.push_back({dx, dy, dz});
                             writes.push_back(write);
                         });
    }
    // Writes the view direction and the three edit axes straight into the active selection's
    // CoordinateData, each as three consecutive floats. The selection has to exist already, which
    // is why SetUp activates the cube first.
    void Axes(ZGXVector screenDir, ZGXVector dir, ZGXVector up, ZGXVector xdir) {
        float* c = e.udtActiveSelection().CoordinateData;
        for (auto [first, v] : {std::pair{ZintraSG::ZGXScreenAffectDirX, screenDir},
                                std::pair{ZintraSG::ZGXWorldAffectDirX, dir},
                                std::pair{ZintraSG::ZGXWorldAffectUpX, up},
                                std::pair{ZintraSG::ZGXWorldAffectXDirX, xdir}}) {
            c[first] = v.x;
            c[first + 1] = v.Y;
            c[first + 2] = v.Z;
        }
    }
    Item cube;
    std::vector<ZGXVector> origins, deltas;
    std::vector<bool> writes;
};

}  // namespace

// The host still gets a request with a zero vector, but the drag state must not claim that the
// mesh was deformed.
TEST_F(DeformDragTest, ZeroTravelStillRequestsButMarksNothing) {
    Internals(e).DragDeform(0, 0, 0, false);
    ASSERT_EQ(deltas.size(), 1u);
    EXPECT_TRUE(Near(deltas[0], {0, 0, 0}));
    EXPECT_FALSE(DragState(e).blnMeshDeformed);
    EXPECT_TRUE(Near(origins[0], {0.5f, 0.5f, 0})) << "the centre in the frame's coordinates";
}

// Here input X runs along world Y and input Y along world X. A drag of 1, 1, 0 with X constrained
// loses its input X in object mode, leaving 1, 0, 0. In world mode it is first turned into 1, 1, 0
// in the world and then loses world X, leaving 0, 1, 0.
TEST_F(DeformDragTest, ConstraintRemovesInputAxisInObjectModeAndWorldAxisOtherwise) {
    // Tilted axes: the input X axis points along world Y.
    Axes({0, 0, 1}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0});
    e.SetConstrainX(true);
    for (auto [mode, want] : {std::pair{ZintraSG::ZGXCoordinateObject, ZGXVector{1, 0, 0}},
                              std::pair{ZintraSG::ZGXCoordinateWorld, ZGXVector{0, 1, 0}}}) {
        e.SetCoordinateMode(mode);
        deltas.clear();
        Internals(e).DragDeform(1, 1, 0, false);
        ASSERT_EQ(deltas.size(), 1u);
        EXPECT_TRUE(Near(deltas[0], want)) << mode << ": " << deltas[0].x << " " << deltas[0].Y;
    }
}

TEST_F(DeformDragTest, AViewStraightDownYStillDeforms) {
    e.SetCoordinateMode(ZintraSG::ZGXCoordinateStandard);
    e.SetProjectionType(0);
    // The view direction is now parallel to the up axis, a case where the two cannot span a plane.
    // The depth part of 0.5 must still come out along Z.
    Axes({0, -1, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0});
    Internals(e).DragDeform(0, 0, 0.5f, false);
    ASSERT_EQ(deltas.size(), 1u);
    EXPECT_TRUE(Near(deltas[0], {0, 0, 0.5f}));
    EXPECT_TRUE(DragState(e).blnMeshDeformed);
}

TEST_F(DeformDragTest, ReleaseCommitsTheLastPreview) {
    e.SetCoordinateMode(ZintraSG::ZGXCoordinateWorld);
    e.SetProjectionType(1);
    e.SetFieldOfView(14);
    Internals(e).intMouseDownButton = 1;
    Internals(e).lngDragState = ztrDragDeformY;
    // Set by hand as though earlier mouse moves had previewed a deform, since the release is the
    // first event this test sends.
    DragState(e).blnMeshDeformed = true;
    DragState(e).sngDragTotalX = 500;
    DragState(e).sngDragTotalY = 1000;
    int16_t b = 1, s = 0;
    float x = 0, y = 0;
    Internals(e).HandleMouseUp(b, s, x, y);
    ASSERT_EQ(deltas.size(), 1u);
    EXPECT_TRUE(writes[0]);
    // The total of 1000 is accelerated to 1059.25, and a field of view of 14 doubles the factor
    // 0.0003, giving about 0.636. The horizontal total of 500 must not show up, because the drag
    // state is the vertical one.
    EXPECT_NEAR(deltas[0].Y, 14 * 0.0003f / 7 * 1059.25f, 1e-3f);
    EXPECT_NEAR(deltas[0].x, 0, 1e-6f);
    EXPECT_FALSE(e.ActiveFrame()) << "a deform drag releases the item";
}

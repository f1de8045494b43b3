// The drags of selected faces and points: what the host is asked for, and
// the commit of the last request.
#include "MouseEditFixture.h"

using namespace eptest;

namespace {

// The fixture plays the host. It records each move or scale request, and it answers a move by
// writing the shifted points back into the cube's mesh. Scale requests are only recorded, so they
// leave the mesh as it is. The tests call the drag steps directly through Internals and then read
// the recorded vectors.
class VertexDragTest : public MouseEditTestBase {
protected:
    void SetUp() override {
        MouseEditTestBase::SetUp();
        cube = MakeItem(11);
        MakeActive(cube);
        e.SetEditMode(ztrFaceEditing);
        ZGXSelection& s = e.udtActiveSelection();
        s.SelectionType = ZintraSG::ZGXSelectFace;
        s.ActiveMeshID = cube.mesh->GetAppData();
        s.ActiveFaces = {0};
        s.ActiveFacesCount = 1;
        s.AffectedPoints = {0, 1, 2, 3};
        s.AffectedPointsCount = 4;
        int32_t first = 0, n = cube.mesh->GetPointCount();
        cube.mesh->GetPoints(first, n, start);
        // No mouse press runs in these tests, so the points that a drag starts from are put into
        // the drag state by hand.
        DragState(e).udtDragStartPoints = start;
        QObject::connect(&e, &Editport::evtreqMoveVertices,
                         [this](int32_t, int32_t, const std::vector<int32_t>&, float x, float y,
                                float z, bool snap, bool write) {
                             moves.push_back({x, y, z});
                             snaps.push_back(snap);
                             writes.push_back(write);
                             // The host moves the points, as a real one would.
                             std::vector<ZGXVector> p = start;
                             // The offset is added to a copy of the start points, not to the
                             // points now in the mesh, so requests replace each other. Only x is
                             // applied, which is enough because the test that reads the mesh back
                             // moves along x.
                             for (int i : {0, 1, 2, 3}) p[i].x += x;
                             int32_t f = 0, n = int32_t(p.size());
                             cube.mesh->SetPoints(f, n, p);
                         });
        QObject::connect(
            &e, &Editport::evtreqScaleVertices,
            [this](int32_t, int32_t, const std::vector<int32_t>&, const std::vector<int32_t>&,
                   float x, float y, float z, bool write, bool chamfer) {
                scales.push_back({x, y, z});
                chamfers.push_back(chamfer);
                // Moves and scales share this vector, so a test has to clear it before it reads an
                // entry by index.
                writes.push_back(write);
            });
    }
    ZGXVector Point0() {
        std::vector<ZGXVector> p;
        int32_t f = 0, n = 1;
        cube.mesh->GetPoints(f, n, p);
        return p[0];
    }
    Item cube;
    std::vector<ZGXVector> start, moves, scales;
    std::vector<bool> snaps, chamfers, writes;
};

}  // namespace

TEST_F(VertexDragTest, TinyMovesSendNothing) {
    // A move is sent once the size of at least one component exceeds 0.0001. Exactly 0.0001 in x
    // and y is still too small, 0.00011 in x is enough, and -0.2 in z shows that the sign does not
    // matter.
    for (auto [v, sent] :
         {std::pair{ZGXVector{0.0001f, -0.0001f, 0}, false},
          std::pair{ZGXVector{0.00011f, 0, 0}, true}, std::pair{ZGXVector{0, 0, -0.2f}, true}}) {
        moves.clear();
        // The flag stays true after a round that sent something, so without this reset the last
        // round would pass on the value left by the second.
        DragState(e).blnVerticesMoved = false;
        Internals(e).DragMoveVertices(v.x, v.Y, v.Z);
        EXPECT_EQ(moves.size(), sent ? 1u : 0u) << v.x;
        EXPECT_EQ(DragState(e).blnVerticesMoved, sent) << v.x;
    }
}

TEST_F(VertexDragTest, SnapOnlyForASinglePoint) {
    e.SetSnapToMode(ZintraSG::ZGXSnapToEdges);
    // Snapping needs both conditions: the second row fails on the count of two points, the third
    // on the snap mode.
    for (auto [points, snapMode, want] : {std::tuple{1, ZintraSG::ZGXSnapToEdges, true},
                                          std::tuple{2, ZintraSG::ZGXSnapToEdges, false},
                                          std::tuple{1, ZintraSG::ZGXSnapToNever, false}}) {
        e.SetSnapToMode(snapMode);
        // Only the count changes here. The affected points stay the four from SetUp.
        e.udtActiveSelection().ActivePointsCount = points;
        snaps.clear();
        Internals(e).DragMoveVertices(0.5f, 0, 0);
        ASSERT_EQ(snaps.size(), 1u);
        EXPECT_EQ(snaps[0], want) << points;
    }
}

TEST_F(VertexDragTest, ScaleFactorsStayPositiveAndChamferNeedsShiftOnFaces) {
    // The factor is 1 plus the drag value, held at 0.001 or more: -1 would give 0 and -5 would
    // give -4, and both become 0.001, while 0.5 gives 1.5. The chamfer flag needs shift value 1
    // together with a face selection, so the point row and the row with shift value 2 leave it
    // false.
    for (auto [value, shift, type, factor, chamfer] :
         {std::tuple{-1.f, 1, ZintraSG::ZGXSelectFace, 0.001f, true},
          std::tuple{-5.f, 1, ZintraSG::ZGXSelectPoint, 0.001f, false},
          std::tuple{0.5f, 2, ZintraSG::ZGXSelectFace, 1.5f, false},
          std::tuple{0.f, 0, ZintraSG::ZGXSelectFace, 1.f, false}}) {
        Internals(e).intMouseDownShift = int16_t(shift);
        e.udtActiveSelection().SelectionType = type;
        scales.clear();
        chamfers.clear();
        Internals(e).DragScaleVertices(value, value, 0);
        ASSERT_EQ(scales.size(), 1u);
        EXPECT_FLOAT_EQ(scales[0].x, factor) << value;
        EXPECT_FLOAT_EQ(scales[0].Z, 1.f);
        EXPECT_EQ(chamfers[0], chamfer) << value;
    }
}

TEST_F(VertexDragTest, EachStepStartsFromTheDragStartAndTheReleaseCommitsTheLast) {
    Internals(e).DragMoveVertices(0.5f, 0, 0);
    Internals(e).DragMoveVertices(0.3f, 0, 0);
    EXPECT_NEAR(Point0().x, start[0].x + 0.3f, 1e-5f) << "steps do not add up";
    // The release handler is called without a press before it, so the held button is set to match
    // the one passed in.
    Internals(e).intMouseDownButton = 1;
    // Both vectors are emptied so that index 0 is the request made by the release, not one of the
    // two steps before it.
    writes.clear();
    moves.clear();
    int16_t b = 1, s = 0;
    float x = 0, y = 0;
    Internals(e).HandleMouseUp(b, s, x, y);
    ASSERT_EQ(moves.size(), 1u);
    // The commit repeats the last step's 0.3, not the sum of 0.8, and it is the write flag that
    // marks it as final.
    EXPECT_FLOAT_EQ(moves[0].x, 0.3f);
    EXPECT_TRUE(writes[0]);
}

#include "EventsFixture.h"

#include <meshedit/GeometryTrap.h>

#include <cmath>
#include <functional>

namespace editviews::testing {
namespace {

class EditRequestsTest : public EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        mesh = AddMesh(1, 2);
        Activate(1, 2);
    }
    // A point selection of the cube's first three points.
    void SelectPoints() {
        auto& s = shell.selection;
        s.SelectionType = ZintraSG::ZGXSelectPoint;
        s.ActivePoints = s.AffectedPoints = points;
        s.ActivePointsCount = s.AffectedPointsCount = int32_t(points.size());
    }
    void Move(float x, float y, float z, bool snapPoint, bool write, int view = 0) {
        emit View(view).evtreqMoveVertices(meshCode, frameCode, points, x, y, z, snapPoint, write);
    }
    void Rotate(float x, float y, float z, bool write) {
        bool snap = false;
        emit View(1).evtreqRotateVertices(meshCode, frameCode, faces, points, x, y, z, snap, write);
    }
    void ScalePoints(float x, float y, float z, bool write, bool chamfer = false) {
        emit View(2).evtreqScaleVertices(meshCode, frameCode, faces, points, x, y, z, write,
                                         chamfer);
    }
    void ScaleObject(float x, float y, float z, bool write) {
        emit View(3).evtreqScaleMeshBuilder(meshCode, frameCode, x, y, z, write);
    }
    void Deform(ZintraSG::ZGXVector origin, ZintraSG::ZGXVector drag, float range, bool write) {
        emit View(4).evtreqDeformMeshBuilder(meshCode, frameCode, origin.x, origin.Y, origin.Z,
                                             drag.x, drag.Y, drag.Z, range, write);
    }
    void Adjust(float x, float y, float z, float tx, bool write, bool translate) {
        float ty = 0, tz = 0;
        int32_t undo = 77;
        emit View(0).evtreqAdjustMeshBuilder(meshCode, frameCode, x, y, z, tx, ty, tz, write, undo,
                                             translate);
    }
    float Extent(int axis) {
        ZintraSG::ZGXBox box;
        mesh->GetBox(box);
        const float lo[3] = {box.Min.x, box.Min.Y, box.Min.Z};
        const float hi[3] = {box.Max.x, box.Max.Y, box.Max.Z};
        return hi[axis] - lo[axis];
    }

    com::Ref<ZintraSG::ZintraObject2> mesh;
    int32_t meshCode = 111, frameCode = 210;
    std::vector<int32_t> points{0, 1, 2}, faces{0};
};

TEST_F(EditRequestsTest, PreviewsWriteNothingCommitsOneLayerAndOneUndoEntry) {
    SelectPoints();
    struct Case {
        const char* name;
        std::function<void(bool)> request;
    };
    const Case cases[] = {
        {"move", [&](bool w) { Move(0.5f, 0, 0, false, w); }},
        {"rotate", [&](bool w) { Rotate(0.1f, 0, 0, w); }},
        {"scale points", [&](bool w) { ScalePoints(1.5f, 1, 1, w); }},
        {"object move", [&](bool w) { Adjust(0.5f, 0, 0, 0, w, true); }},
        {"object scale", [&](bool w) { ScaleObject(1.5f, 1.5f, 1.5f, w); }},
        {"deform",
         [&](bool w) {
             Deform(Point(*mesh, 0), {0, 0.5f, 0}, 1, w);
         }},
    };
    size_t written = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t undo = layers->undo, changed = shell.sceneChanged;
        const auto before = Point(*mesh, 0);
        c.request(false);
        c.request(false);
        EXPECT_EQ(Layers(1).size(), written);
        EXPECT_EQ(layers->undo, undo);
        EXPECT_EQ(shell.sceneChanged, changed);
        c.request(true);
        ++written;
        EXPECT_EQ(Layers(1).size(), written);
        EXPECT_EQ(layers->undo, undo + 1);
        EXPECT_EQ(shell.sceneChanged, changed + 1);
        const auto after = Point(*mesh, 0);
        EXPECT_FALSE(before.x == after.x && before.Y == after.Y && before.Z == after.Z);
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(EditRequestsTest, MoveCommitLayout) {
    SelectPoints();
    events.snapButton = 1;
    events.lngConstrainX = 1;
    const auto start = Point(*mesh, 1);
    Move(1, 2, 3, true, true);
    const auto layers = Layers(1);
    ASSERT_EQ(layers.size(), 1u);
    const Layer& l = layers[0];
    EXPECT_EQ(l.source, "ShiftSix");
    EXPECT_EQ(l.version, 100);
    EXPECT_EQ(l.layerClass, 4);
    EXPECT_EQ(l.selectionType, 2);
    EXPECT_EQ(l.selection, points);
    EXPECT_EQ(l.singles, (std::vector<float>{1, 2, 3, 0, 0, 0, 0.25f, 0.125f}));
    EXPECT_EQ(l.longs, (std::vector<int32_t>{1, 1, 0, 0}));
    const auto end = Point(*mesh, 1);
    EXPECT_FLOAT_EQ(end.x - start.x, 0);
    EXPECT_FLOAT_EQ(end.Y - start.Y, 2);
    EXPECT_FLOAT_EQ(end.Z - start.Z, 3);
    EXPECT_TRUE(window->EventState().blnStatusMoving);
}

TEST_F(EditRequestsTest, RotationsAreStoredInDegreesOverTheSingleConstant) {
    SelectPoints();
    struct Case {
        float radians, degrees;
    };
    const Case cases[] = {{3.141593f, 180.0f}, {1.570796f, 89.99997f}};
    size_t n = 0;
    for (const Case& c : cases) {
        Rotate(0, c.radians, 0, true);
        const auto l = Layers(1).at(n++);
        EXPECT_EQ(l.singles[4], c.degrees);
        EXPECT_EQ(l.singles[3], 0);
        EXPECT_EQ(l.singles[5], 0);
        // A rotate records the points even for a face selection.
        EXPECT_EQ(l.selectionType, 2);
    }
}

TEST_F(EditRequestsTest, ScaleRecordsFacesForAFaceSelectionAndTheChamferFlag) {
    auto& s = shell.selection;
    s.SelectionType = ZintraSG::ZGXSelectFace;
    s.ActiveFaces = faces;
    s.ActiveFacesCount = 1;
    s.AffectedPoints = points;
    s.AffectedPointsCount = 3;
    ScalePoints(1.2f, 1.2f, 1.2f, true);
    ScalePoints(1.2f, 1.2f, 1.2f, true, true);
    const auto l = Layers(1);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].source, "ScaleSix");
    EXPECT_EQ(l[0].selectionType, 1);
    EXPECT_EQ(l[0].selection, faces);
    EXPECT_EQ(l[0].longs, (std::vector<int32_t>{0, 0, 0, 0, 0}));
    EXPECT_EQ(l[1].longs[4], 1);
    EXPECT_EQ(l[1].longs[0], 0);
    EXPECT_EQ(l[0].singles, (std::vector<float>{0, 1.2f, 1.2f, 1.2f, 0.25f, 0.125f}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(EditRequestsTest, ObjectScaleKeepsALockedExtentAndStoresTheFactor) {
    events.lngConstrainX = 1;
    const float x = Extent(0), y = Extent(1);
    ScaleObject(2, 2, 2, true);
    EXPECT_FLOAT_EQ(Extent(0), x);
    EXPECT_FLOAT_EQ(Extent(1), 2 * y);
    const auto l = Layers(1);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].singles[1], 2);
    EXPECT_EQ(l[0].longs, (std::vector<int32_t>{0, 1, 0, 0, 0}));
    EXPECT_EQ(l[0].selectionType, 0);
    const auto& state = window->EventState();
    EXPECT_TRUE(state.blnStatusScaling);
    EXPECT_FALSE(state.blnStatusMoving);
    EXPECT_EQ(state.sngStatusScaleY, 2);
}

TEST_F(EditRequestsTest, AnAlternateSelectedBranchScalesWithoutALayer) {
    events.branch = mesh;
    ScaleObject(2, 2, 2, true);
    EXPECT_EQ(events.branchScales, 1);
    EXPECT_TRUE(Layers(1).empty());
    EXPECT_EQ(shell.sceneChanged, 1);
}

TEST_F(EditRequestsTest, DeformRangeAndLayout) {
    // Range 0 moves nothing, a commit still records the layer.
    const auto p0 = Point(*mesh, 0);
    Deform(p0, {0, 1, 0}, 0, true);
    EXPECT_EQ(Point(*mesh, 0).Y, p0.Y);
    // A point at exactly the range stays; the one at the origin moves by
    // range x drag.
    const auto p1 = Point(*mesh, 1);
    const float range = std::sqrt((p1.x - p0.x) * (p1.x - p0.x) + (p1.Y - p0.Y) * (p1.Y - p0.Y) +
                                  (p1.Z - p0.Z) * (p1.Z - p0.Z));
    Deform(p0, {0, 1, 0}, range, true);
    EXPECT_FLOAT_EQ(Point(*mesh, 0).Y, p0.Y + range);
    EXPECT_EQ(Point(*mesh, 1).Y, p1.Y);
    const auto l = Layers(1);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[1].source, "Deform");
    EXPECT_EQ(l[1].version, 300);
    EXPECT_EQ(l[1].layerClass, 4);
    ASSERT_EQ(l[1].singles.size(), 13u);
    EXPECT_TRUE(l[1].longs.empty());
    // Orientation of the unturned group, the origin as given, drag, range.
    EXPECT_EQ(std::vector<float>(l[1].singles.begin(), l[1].singles.begin() + 6),
              (std::vector<float>{0, 0, 1, 0, 1, 0}));
    EXPECT_FLOAT_EQ(l[1].singles[6], p0.x);
    EXPECT_FLOAT_EQ(l[1].singles[10], 1);
    EXPECT_FLOAT_EQ(l[1].singles[12], range);
}

TEST_F(EditRequestsTest, DeformOfAnObjectAwayFromTheSceneOriginPullsItsOwnPoints) {
    // The view hands over the points in the object's coordinates and the
    // pressed point in the group's: the object stays where it stands.
    Group(2)->SetPosition(scene->rmfScene(), 6, 0, 0);
    const int32_t n = mesh->GetPointCount();
    std::vector<ZintraSG::ZGXVector> start;
    for (int32_t i = 0; i < n; ++i) start.push_back(Point(*mesh, i));
    const auto p0 = start[0];
    for (bool write : {false, true}) {
        SCOPED_TRACE(write);
        mesh->SetPoints(0, n, start);
        Deform(p0, {0, 0.5f, 0}, 0.1f, write);
        for (int32_t i = 0; i < n; ++i) {
            const auto p = Point(*mesh, i);
            EXPECT_NEAR(p.x, start[i].x, 1e-5f) << i;
            EXPECT_NEAR(p.Y, start[i].Y + (i == 0 ? 0.05f : 0), 1e-5f) << i;
            EXPECT_NEAR(p.Z, start[i].Z, 1e-5f) << i;
        }
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(EditRequestsTest, AMovedGroupRecordsSysShiftOnEachObjectAndKeepsTheOthersInPlace) {
    auto second = AddMesh(2, 2);
    auto third = AddMesh(3, 2);
    // The copies in scene coordinates that the drag's start saved.
    for (int32_t id : {2, 3}) {
        auto record = scene->colMeshBuilders().Item(std::to_string(id * 100 + 11));
        record->rmmbAnimationSource = meshedit::SharedSceneGraph().CreateObject();
        record->rmmbAnimationSource->AddObject(record->rmmbMeshBuilder);
    }
    const auto before = Point(*second, 0);
    Group(2)->SetPosition(scene->rmfScene(), 5, 0, 0);
    Adjust(0, 0, 0, 0, false, false);
    // Back in its old place in the scene: 5 to the left in the moved group.
    EXPECT_FLOAT_EQ(Point(*second, 0).x, before.x - 5);
    Adjust(0, 0, 0, 0, true, false);
    for (int32_t id : {1, 2, 3}) {
        SCOPED_TRACE(id);
        const auto l = Layers(id);
        ASSERT_EQ(l.size(), 1u);
        EXPECT_EQ(l[0].source, "SysShift");
        EXPECT_EQ(l[0].layerClass, 2);
        EXPECT_TRUE(l[0].singles.empty());
        EXPECT_TRUE(l[0].longs.empty());
    }
    EXPECT_FALSE(scene->colMeshBuilders().Item("311")->rmmbAnimationSource);
    EXPECT_EQ(layers->undo, 3);
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace editviews::testing

// Shift through the host on a box and a grid in a turned frame, and its
// selection turn.
#include <plugshift/testing/ShiftScaleSupport.h>

#include <plugshift/RotateFace.h>
#include <plugshift/ShiftOptions.h>

namespace {

using namespace sstest;
using plugshift::Radians;
using ZintraSG::ZGXModifyCreate;
using ZintraSG::ZGXModifyMove;
using ZintraSG::ZGXModifyReapply;
using ZintraSG::ZGXModifyRotate;

// Most cases build a ModifyArgs with Framed, run "Shift" through the host and then compare the
// stored arrays, the mesh points and the frame's pose. Options saved with Save must be in place
// before a Create runs, as they supply the amounts the layer stores. A layer keeps an orientation
// in DataSingles 0 to 5 and the shift in 6 to 8; what follows depends on whether it is an object
// layer. The last two cases call RotateFace directly, without the host or the frame.
class ShiftTest : public FramedTest {};

// The frame is turned 30 degrees, so adding 1, 2 and 3 to the scene coordinates tells a shift
// along the scene axes from one along the mesh's own axes.
TEST_F(ShiftTest, ObjectCreateShiftsAlongTheSceneAxes) {
    Save("Shift", "ShiftX", "1");
    Save("Shift", "ShiftY", "2");
    Save("Shift", "ShiftZ", "3");
    auto box = Box();
    const auto before = ScenePoints(*box);
    const Pose pose = Now();
    ModifyArgs a = Framed(box, 0, {}, ZGXModifyCreate, 200);
    // A marker value: creating an object layer must hand DataLongs back unchanged.
    a.DataLongs = {7};
    ASSERT_FALSE(Run("Shift", a));
    ExpectPose(pose, "Create");
    // Six Singles of starting orientation, three of shift and six of target orientation. No turn
    // is saved here, so the target at 9 to 14 equals the start.
    ASSERT_EQ(a.DataSingles.size(), 15u);
    EXPECT_EQ(a.DataLongs, std::vector<int32_t>{7});
    EXPECT_EQ(a.DataSingles[6], 1);
    EXPECT_EQ(a.DataSingles[7], 2);
    EXPECT_EQ(a.DataSingles[8], 3);
    const auto own = Orientation();
    for (int k = 0; k < 6; ++k) {
        EXPECT_NEAR(a.DataSingles[size_t(k)], own[size_t(k)], 1e-6) << k;
        EXPECT_NEAR(a.DataSingles[9 + size_t(k)], own[size_t(k)], 1e-5) << k;
    }
    std::vector<ZGXVector> moved;
    for (const auto& p : before) moved.push_back({p.x + 1, p.Y + 2, p.Z + 3});
    EXPECT_TRUE(HasPlaces(ScenePoints(*box), moved, 1e-4f));
    ExpectLoadsInModelTool(*box, "shifted-box");
}

// A face layer has 13 Singles, with three angles at 9 to 11 and the snap interval at 12. An object
// layer has 15 and holds a target orientation from 9 on instead of angles.
TEST_F(ShiftTest, CreateStoresAnglesByLayout) {
    Save("Shift", "RotateX", "90");
    Save("Shift", "RotateY", "90");
    ModifyArgs face = Framed(Square2x2(), 1, {0}, ZGXModifyCreate, 200);
    face.SnapToMode = ZintraSG::ZGXSnapToEdges;
    face.SnapToVertex = 0.25f;
    ASSERT_FALSE(Run("Shift", face));
    ASSERT_EQ(face.DataSingles.size(), 13u);
    // Exact on purpose: 90 / 180 is 0.5, and half of 3.141593 is 1.5707965. A pi with more digits
    // would give a neighbouring Single and fail.
    EXPECT_EQ(face.DataSingles[9], float(90.0f / 180.0f * 3.141593f));
    EXPECT_EQ(face.DataSingles[9], 1.5707965f);
    EXPECT_EQ(face.DataSingles[10], 1.5707965f);
    EXPECT_EQ(face.DataSingles[11], 0);
    EXPECT_EQ(face.DataSingles[12], 0.25f);
    EXPECT_EQ(face.DataLongs, std::vector<int32_t>{1});

    // An object layer stores the target turned by -Y: compare with a group
    // turned so from the same start.
    Save("Shift", "RotateX", "0");
    // RotateY is still 90 in the settings store and only RotateX went back to 0, so a single
    // rotation about Y is enough to build the expected target.
    ModifyArgs object = Framed(Box(), 0, {}, ZGXModifyCreate, 200);
    ASSERT_FALSE(Run("Shift", object));
    auto root = sg->CreateGroup(com::Nothing);
    auto turned = sg->CreateGroup(root);
    const auto& d = object.DataSingles;
    turned->SetOrientation(root, d[0], d[1], d[2], d[3], d[4], d[5]);
    turned->AddRotation(ZintraSG::ZGXCombineAfter, 0, 1, 0, -Radians(90));
    ZGXVector dir, up;
    turned->GetOrientation(root, dir, up);
    EXPECT_TRUE(Near(dir, {d[9], d[10], d[11]}, 1e-5f) && Near(up, {d[12], d[13], d[14]}, 1e-5f));
}

TEST_F(ShiftTest, DragsChangeTheStoredLayer) {
    struct Case {
        int32_t type, operation;
        std::vector<float> drag;
        std::vector<float> change;  // of DataSingles 6 to 11
    };
    // The turn about X is stored with its sign reversed: a drag of 0.5 takes entry 9 from 1 to
    // 0.5. Y and Z add as they come, giving 0.25 and -0.125.
    const Case cases[] = {
        {1, ZGXModifyMove, {1, 0, -2}, {1, 0, -2, 0, 0, 0}},
        {2, ZGXModifyMove, {0, 0, 0}, {0, 0, 0, 0, 0, 0}},
        {1, ZGXModifyRotate, {0.5f, 0.25f, -0.125f}, {0, 0, 0, -0.5f, 0.25f, -0.125f}},
    };
    for (const auto& c : cases) {
        ModifyArgs a = Framed(Square2x2(), c.type, {0}, c.operation, 200);
        a.OperationData = c.drag;
        a.DataSingles = Orientation();
        a.DataSingles.resize(13, 0);
        // Starting from 1 instead of 0 shows that a drag adds to the stored angle and does not
        // replace it.
        a.DataSingles[9] = 1;
        a.DataLongs = {0};
        // Copied before the run, which writes the new amounts into the same array.
        const auto stored = a.DataSingles;
        const Pose pose = Now();
        ASSERT_FALSE(Run("Shift", a));
        ExpectPose(pose, "drag");
        for (size_t k = 0; k < 6; ++k)
            EXPECT_NEAR(a.DataSingles[6 + k], stored[6 + k] + c.change[k], 1e-5)
                << c.operation << " " << k;
    }
}

TEST_F(ShiftTest, PointSnapRoundsHalvesToEvenInOwnCoordinates) {
    // Snapping works in the mesh's own coordinates: an unturned frame keeps
    // the halves exact.
    frame->SetOrientation(scene, 0, 0, 1, 0, 1, 0);
    // With an interval of 1, point 0 goes from 0.5, 1.5, 2.5 to 0, 2, 2; rounding halves up would
    // give 1, 2, 3. Point 1 goes from -0.5 to 0.
    auto mesh = MakeMesh(*sg, {{0.5f, 1.5f, 2.5f}, {-0.5f, 0, 0}, {3, 3, 3}}, {{0, 1, 2}});
    // Framed copies the frame's orientation into EditCoordinateData, so it has to come after the
    // frame is set straight.
    ModifyArgs a = Framed(mesh, 2, {0, 1}, ZGXModifyReapply, 200);
    a.DataSingles = Orientation();
    a.DataSingles.resize(13, 0);
    a.DataSingles[12] = 1;
    a.DataLongs = {1};
    ASSERT_FALSE(Run("Shift", a));
    const auto p = Points(*mesh);
    EXPECT_TRUE(Near(p[0], {0, 2, 2})) << p[0].x << " " << p[0].Y << " " << p[0].Z;
    EXPECT_TRUE(Near(p[1], {0, 0, 0}));
    EXPECT_TRUE(Near(p[2], {3, 3, 3}));
    // An interval of 0 has no grid: the points stay.
    a.DataSingles[12] = 0;
    ASSERT_FALSE(Run("Shift", a));
    EXPECT_TRUE(Near(Points(*mesh)[0], {0, 2, 2}));
}

TEST_F(ShiftTest, NormalsAreRebuiltForEveryVersion) {
    for (int32_t version : {200, 100}) {
        auto box = Box();
        ModifyArgs a = Framed(box, 1, {0}, ZGXModifyCreate, version);
        ASSERT_FALSE(Run("Shift", a));
        EXPECT_GT(box->GetNormalCount(), 0) << version;
    }
}

TEST_F(ShiftTest, FailureLeavesTheFrameAsItWas) {
    struct Case {
        int32_t type;
        std::vector<int32_t> selection;
    };
    // A face index out of range, a type 3 selection of three entries, an empty point list and a
    // point index out of range must all raise the same error.
    const Case cases[] = {{1, {99}}, {3, {0, 1, 2}}, {2, {}}, {2, {42}}};
    for (const auto& c : cases) {
        ModifyArgs a = Framed(Box(), c.type, c.selection, ZGXModifyReapply, 200);
        a.DataSingles.assign(13, 0);
        // This orientation is straight while the frame is turned, so a frame left at the layer's
        // orientation after the error would fail the pose check.
        a.DataSingles[2] = 1, a.DataSingles[4] = 1;  // another edit orientation
        a.DataSingles[9] = 0.5f;
        a.DataLongs = {0};
        const Pose pose = Now();
        const auto error = Run("Shift", a);
        ASSERT_TRUE(error) << c.type;
        EXPECT_EQ(error->Number(), com::err::SubscriptOutOfRange);
        EXPECT_EQ(error->Source(), "Shift");
        ExpectPose(pose, "failure");
    }
}

TEST_F(ShiftTest, RotateFaceTurnsAboutTheSelectionsAxes) {
    const float quarter = 1.5707965f;
    // Distances from a centre, which a turn about that centre keeps.
    auto distances = [](const std::vector<ZGXVector>& p, const ZGXVector& c) {
        std::vector<float> d;
        for (const auto& v : p) d.push_back(std::hypot(v.x - c.x, v.Y - c.Y, v.Z - c.Z));
        return d;
    };
    // No angle: nothing moves.
    auto grid = Square2x2();
    const auto start = Points(*grid);
    plugshift::RotateFace(*sg, *grid, {0}, {0, 1, 3, 4}, 0, 0, 0);
    EXPECT_EQ(Points(*grid)[0].x, start[0].x);
    // One face, its normal (z): a quarter turn in its plane about the centroid.
    plugshift::RotateFace(*sg, *grid, {0}, {0, 1, 3, 4}, 0, 0, quarter);
    auto p = Points(*grid);
    const ZGXVector c{0.5f, 0.5f, 0};
    for (int32_t v : {0, 1, 3, 4}) {
        EXPECT_NEAR(p[size_t(v)].Z, 0, 1e-6);
        EXPECT_NEAR(distances({p[size_t(v)]}, c)[0], distances({start[size_t(v)]}, c)[0], 1e-5);
    }
    // Equal distances would also hold if nothing had turned, so point 0 must have left its start
    // as well.
    EXPECT_FALSE(Near(p[0], start[0], 1e-3f));
    // No faces: about (1, 0, 0) through the centroid, and back.
    auto box = Box();
    const auto boxStart = Points(*box);
    plugshift::RotateFace(*sg, *box, {}, {0, 1, 2, 3}, quarter, 0, 0);
    const auto turned = Points(*box);
    for (int32_t v : {0, 1, 2, 3}) EXPECT_NEAR(turned[size_t(v)].x, boxStart[size_t(v)].x, 1e-5);
    // A turn about the centroid leaves the centroid in place, so the opposite angle finds the same
    // axis and brings the points back.
    plugshift::RotateFace(*sg, *box, {}, {0, 1, 2, 3}, -quarter, 0, 0);
    for (int32_t v : {0, 1, 2, 3}) EXPECT_TRUE(Near(Points(*box)[size_t(v)], boxStart[size_t(v)]));
    // A single point is its own centroid and stays.
    plugshift::RotateFace(*sg, *box, {}, {6}, 1, 1, 1);
    // Point 6 was not among the four turned above, so boxStart still holds its place.
    EXPECT_TRUE(Near(Points(*box)[6], boxStart[6]));
}

TEST_F(ShiftTest, RotateFaceChecksItsListsBeforeMoving) {
    auto grid = Square2x2();
    const auto start = Points(*grid);
    // Pairs of a face list and a point list. In {0, 99} a good index comes before the bad one, so
    // the whole list has to be checked before a point moves.
    const std::vector<std::pair<std::vector<int32_t>, std::vector<int32_t>>> bad = {
        {{7}, {0, 1}}, {{0}, {}}, {{0}, {0, 99}}, {{-1}, {0}}};
    for (const auto& [faces, points] : bad) {
        try {
            plugshift::RotateFace(*sg, *grid, faces, points, 1, 0, 0);
            // Reached only when the call returns normally, which would otherwise pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const com::Error& e) {
            EXPECT_EQ(e.Number(), com::err::SubscriptOutOfRange);
        }
        EXPECT_EQ(Points(*grid)[1].x, start[1].x);
    }
}

}  // namespace

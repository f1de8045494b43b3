// ShiftTwo and ShiftSix through the host: the layers they make, the drags,
// the angle units, and the frame given back on every path.
#include <plugshift/testing/ShiftScaleSupport.h>

#include <plugmesh/modOptimizeGeometry.h>

namespace {

using namespace sstest;
using ZintraSG::ZGXModifyCreate;
using ZintraSG::ZGXModifyMove;
using ZintraSG::ZGXModifyReapply;
using ZintraSG::ZGXModifyRotate;

// Each case builds a layer with Framed, runs ShiftTwo or ShiftSix by name and checks the stored
// amounts, the points or the frame's pose. Both plug-ins share one layout: shift in DataSingles 0
// to 2, turn in 3 to 5, snap amounts in 6 and 7, and four Longs. They differ in the unit of the
// turn, radians for ShiftTwo and degrees for ShiftSix, so several cases run both and compare.
class EditFrameShiftTest : public FramedTest {};

TEST_F(EditFrameShiftTest, ShiftTwoCreateFromTheOptions) {
    for (int32_t type : {0, 1}) {
        ModifyArgs a = Framed(Square2x2(), type, {0}, ZGXModifyCreate, 100);
        a.SnapToMode = ZintraSG::ZGXSnapToEdges;
        a.SnapToObject = 0.5f;
        a.SnapToVertex = 0.25f;
        // Leftover values that Create must replace with the options, all 0 here as none are saved
        // yet.
        a.DataSingles = {9, 9};
        const Pose pose = Now();
        ASSERT_FALSE(Run("ShiftTwo", a));
        ExpectPose(pose, "ShiftTwo Create");
        EXPECT_EQ(a.DataSingles, (std::vector<float>{0, 0, 0, 0, 0, 0, 0.5f, 0.25f}));
        // Objects never snap.
        EXPECT_EQ(a.DataLongs, (std::vector<int32_t>{type == 0 ? 0 : 1, 0, 0, 0}));
    }
    // Saved only after the loop, whose expected amounts are all 0. The 90 degrees of the option
    // are stored as 1.5707965 radians.
    Save("ShiftTwo", "RotateX", "90");
    ModifyArgs a = Framed(Square2x2(), 1, {0}, ZGXModifyCreate, 100);
    ASSERT_FALSE(Run("ShiftTwo", a));
    EXPECT_EQ(a.DataSingles[3], 1.5707965f);
}

TEST_F(EditFrameShiftTest, DragsAddToTheStoredAmounts) {
    struct Case {
        const char* name;
        int32_t operation;
        float drag;
        // Index into DataSingles; its remainder by 3 is the axis in the drag, so entry 5 is
        // dragged through OperationData[2].
        size_t entry;
        float start, end;
    };
    const Case cases[] = {
        {"ShiftTwo", ZGXModifyMove, 1, 0, 2, 3},
        {"ShiftTwo", ZGXModifyRotate, 0.5f, 4, 0.25f, 0.75f},
        {"ShiftSix", ZGXModifyMove, -1, 2, 2, 1},
        // Turns arrive in radians; the layer keeps degrees.
        {"ShiftSix", ZGXModifyRotate, 1.5707965f, 5, 0, 90},
    };
    for (const auto& c : cases) {
        ModifyArgs a = Framed(Box(), 1, {1}, c.operation, 100);
        a.DataSingles.assign(8, 0);
        a.DataSingles[c.entry] = c.start;
        a.DataLongs = {0, 0, 0, 0};
        a.OperationData = {0, 0, 0};
        a.OperationData[c.entry % 3] = c.drag;
        ASSERT_FALSE(Run(c.name, a)) << c.name;
        // Exact comparison: the ShiftSix turn must come out as 90 itself, not merely close to it.
        EXPECT_EQ(a.DataSingles[c.entry], c.end) << c.name << " " << c.operation;
    }
}

TEST_F(EditFrameShiftTest, ShiftSixTurnsByDegreesAndKeepsThem) {
    ModifyArgs six = Framed(Box(), 1, {1}, ZGXModifyCreate, 100);
    // ShiftSix takes its amounts from the layer even on Create, so they are set here and not
    // through Save. The run extends the six to eight with SnapToObject and SnapToVertex.
    six.DataSingles = {1, 0, 0, 0, 0, 90};
    six.SnapToObject = 2;
    six.SnapToVertex = 3;
    const Pose pose = Now();
    ASSERT_FALSE(Run("ShiftSix", six));
    ExpectPose(pose, "ShiftSix Create");
    EXPECT_EQ(six.DataSingles, (std::vector<float>{1, 0, 0, 0, 0, 90, 2, 3}));
    EXPECT_EQ(six.DataLongs, (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_GT(six.Object->GetNormalCount(), 0);
    // The same layer in radians, applied by ShiftTwo, lands on the same points.
    ModifyArgs two = Framed(Box(), 1, {1}, ZGXModifyReapply, 100);
    two.DataSingles = {1, 0, 0, 0, 0, 1.5707965f, 2, 3};
    two.DataLongs = {0, 0, 0, 0};
    ASSERT_FALSE(Run("ShiftTwo", two));
    const auto a = Points(*six.Object), b = Points(*two.Object);
    // Checked both ways, since one direction alone would miss extra places in the other mesh.
    EXPECT_TRUE(HasPlaces(a, b) && HasPlaces(b, a));
    // Rules out that the two agree only because neither moved the box.
    EXPECT_FALSE(HasPlaces(a, Points(*Box()), 1e-3f));
    ExpectLoadsInModelTool(*six.Object, "shiftsix-box");
}

TEST_F(EditFrameShiftTest, LocksSnapAndFailures) {
    // A lock on X cancels the shift along X; snapping with an interval of 0
    // leaves the points unsnapped.
    ModifyArgs a = Framed(Square2x2(), 2, {0}, ZGXModifyReapply, 100);
    frame->SetOrientation(scene, 0, 0, 1, 0, 1, 0);
    // Framed took its copy before the frame was set straight, so the edit data must be made again.
    a.EditCoordinateData = EditData();
    a.DataSingles = {5, 0.25f, 0, 0, 0, 0, 0, 0};
    // The first 1 turns snapping on and the second locks X. Of the shift 5, 0.25, 0 only the 0.25
    // along Y is left.
    a.DataLongs = {1, 1, 0, 0};
    ASSERT_FALSE(Run("ShiftTwo", a));
    EXPECT_TRUE(Near(Points(*a.Object)[0], {0, 0.25f, 0}));

    for (const char* name : {"ShiftTwo", "ShiftSix"}) {
        ModifyArgs bad = Framed(Box(), 1, {40}, ZGXModifyReapply, 100);
        bad.DataSingles.assign(8, 0);
        bad.DataSingles[3] = 1;
        bad.DataLongs = {0, 0, 0, 0};
        bad.EditCoordinateData = EditData({1, 0, 0}, {0, 0, 1});
        // Makes the layer's own orientation the same as the new edit axes. Both now differ from
        // the frame's real pose, so a frame not given back after the error shows up.
        std::copy_n(bad.EditCoordinateData.begin() + 15, 6, bad.EditCoordinateData.begin());
        const Pose pose = Now();
        const auto error = Run(name, bad);
        ASSERT_TRUE(error) << name;
        EXPECT_EQ(error->Source(), name);
        ExpectPose(pose, name);
        bad.DataLongs = {0};
        ASSERT_TRUE(Run(name, bad)) << name;
    }
}

// Two triangles whose shared edge comes as two copies of its corners: the
// layer welds them as the modeller's own weld does, also when the two
// copies hash apart.
TEST_F(EditFrameShiftTest, ShiftSixWeldsAsTheModellerWelds) {
    struct Case {
        const char* what;
        ZGXVector a, copyOfA, b, copyOfB;
        int32_t points;
    };
    // The two copies lie 3e-5 either side of this value, 0.00006 apart, which is still close
    // enough to weld.
    const float step = 1.0078125f;  // coordinate sums either side of it hash apart
    // Six corners go in. Both pairs weld to leave 4 points; at 0.00011 the second pair stays apart
    // and leaves 5.
    const Case cases[] = {
        {"copies", {1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}, 4},
        {"across a hash step", {step - 3e-5f, 0, 0}, {step + 3e-5f, 0, 0}, {0, 1, 0}, {0, 1, 0}, 4},
        {"0.00009 apart", {1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.00009f, 1, 0}, 4},
        {"0.00011 apart", {1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.00011f, 1, 0}, 5},
    };
    for (const Case& c : cases) {
        // Builds a new mesh for each side, because both welds change the mesh they are given.
        auto make = [&] {
            return MakeMesh(*sg, {{-1, 0, 0}, c.a, c.b, c.copyOfA, {2, 1, 0}, c.copyOfB},
                            {{0, 1, 2}, {3, 4, 5}});
        };
        ModifyArgs a = Framed(make(), ZintraSG::ZGXSelectObject, {}, ZGXModifyReapply, 100);
        // Zero amounts, so that the weld alone decides the point count.
        a.DataSingles.assign(8, 0);
        a.DataLongs = {0, 0, 0, 0};
        ASSERT_FALSE(Run("ShiftSix", a)) << c.what;
        auto welded = make();
        modOptimizeGeometry::OptimizeMesh(*sg, *welded, false);
        // Both counts are held against the expected number, so two welds that agree on a wrong
        // result still fail.
        EXPECT_EQ(welded->GetPointCount(), c.points) << c.what;
        EXPECT_EQ(a.Object->GetPointCount(), c.points) << c.what;
    }
}

}  // namespace

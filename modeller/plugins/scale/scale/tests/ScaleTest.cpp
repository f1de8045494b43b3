// Scale through the host on a box and a grid in a turned frame, and its
// vertex routines.
#include <plugshift/testing/ShiftScaleSupport.h>

#include <plugscalevertices/ScaleVertices.h>

#include <dialogs/Modal.h>

#include <dialogs/testing/UiTestSupport.h>
#include <plugframe/OptionKit.h>

#include <QDialog>
#include <QPushButton>

namespace {

using namespace sstest;
using ZintraSG::ZGXModifyCreate;
using ZintraSG::ZGXModifyReapply;
using ZintraSG::ZGXModifyScale;
using ZintraSG::ZGXModifyUpdate;

const auto* const kQt = ::testing::AddGlobalTestEnvironment(new uitest::QtEnvironment);

class ScaleTest : public FramedTest {
protected:
    // Runs even when an assertion ended the test early, so a runner holding references to that
    // test's locals does not outlive it.
    void TearDown() override {
        dialogs::SetModalRunner({});
        FramedTest::TearDown();
    }
    // The limits start inverted, so the first point sets both. An empty list gives a large
    // negative number, not 0.
    static float Extent(const std::vector<ZGXVector>& p, int axis) {
        float lo = 1e30f, hi = -1e30f;
        for (const auto& v : p) {
            const float c = axis == 0 ? v.x : axis == 1 ? v.Y : v.Z;
            lo = std::min(lo, c), hi = std::max(hi, c);
        }
        return hi - lo;
    }
};

// A new object layer has nine singles, the orientation in 0 to 5 and the factors from 6, and one
// long. A face layer has ten singles and four longs.
TEST_F(ScaleTest, CreateByLayout) {
    auto box = Box();
    const auto before = Points(*box);
    ModifyArgs object = Framed(box, 0, {}, ZGXModifyCreate, 300);
    // Asks for snapping on an object selection; the layer's single long still comes out as 0.
    object.SnapToMode = ZintraSG::ZGXSnapToEdges;
    const Pose pose = Now();
    ASSERT_FALSE(Run("Scale", object));
    ExpectPose(pose, "object Create");
    ASSERT_EQ(object.DataSingles.size(), 9u);
    EXPECT_EQ(object.DataLongs, std::vector<int32_t>{0});
    // Object layers store plain factors, so a new one starts at 1 and the points must stay where
    // they were.
    EXPECT_EQ(object.DataSingles[6], 1);
    const auto own = Orientation();
    for (size_t k = 0; k < 6; ++k) EXPECT_NEAR(object.DataSingles[k], own[k], 1e-6);
    const auto after = Points(*box);
    for (size_t i = 0; i < after.size(); ++i) EXPECT_TRUE(Near(after[i], before[i], 1e-5f)) << i;

    ModifyArgs face = Framed(Square2x2(), 1, {0, 1}, ZGXModifyCreate, 300);
    face.SnapToMode = ZintraSG::ZGXSnapToCenters;
    face.SnapToVertex = 0.2f;
    Save("Scale", "Type", "1");
    ASSERT_FALSE(Run("Scale", face));
    ASSERT_EQ(face.DataSingles.size(), 10u);
    // Face layers of this version store factors less one, so no change is 0 here, not 1.
    EXPECT_EQ(face.DataSingles[6], 0);
    EXPECT_EQ(face.DataSingles[8], 0);
    // The vertex snap interval given above is recorded as the tenth single.
    EXPECT_EQ(face.DataSingles[9], 0.2f);
    EXPECT_EQ(face.DataLongs, (std::vector<int32_t>{1, 0, 0, 0}));
}

TEST_F(ScaleTest, DragsAndTheTypeByVersion) {
    ModifyArgs drag = Framed(Box(), 0, {}, ZGXModifyScale, 300);
    drag.DataSingles = Orientation();
    // Completes the layer after the six orientation values: the factors 2, 1 and 1 sit in entries
    // 6 to 8.
    drag.DataSingles.insert(drag.DataSingles.end(), {2, 1, 1});
    drag.DataLongs = {0};
    drag.OperationData = {-0.6f, 0, 0.5f};
    ASSERT_FALSE(Run("Scale", drag));
    // Drag data d multiplies a factor by 2d + 1. For -0.6 that would be -0.2, so it is held at
    // 0.0001 and 2 becomes 0.0002; for 0.5 it is 2, which turns 1 into 2.
    EXPECT_EQ(drag.DataSingles[6], 0.0001f * 2);
    EXPECT_EQ(drag.DataSingles[8], 2);

    ModifyArgs face = Framed(Square2x2(), 1, {0}, ZGXModifyScale, 300);
    face.DataSingles = Orientation();
    face.DataSingles.resize(10, 0);
    face.DataLongs = {0, 0, 0, 0};
    face.OperationData = {0, 0, 0, 10, 30};
    const auto error = Run("Scale", face);
    // The message is evaluated only when the assertion fails, so error is dereferenced only when
    // it holds one.
    ASSERT_FALSE(error) << error->Description();
    EXPECT_FLOAT_EQ(face.DataSingles[6], 0.002f);
    EXPECT_EQ(face.DataSingles[7], 0);

    // An unturned frame keeps the box's extents exact: 2 on every axis.
    frame->SetOrientation(scene, 0, 0, 1, 0, 1, 0);
    struct Case {
        int32_t version;
        float x, y, z;  // extents after
    };
    // The same layer with amounts 4, 6 and 8 on a box of extent 2: version 200 multiplies and
    // gives 8, 12 and 16, version 300 takes the amounts as sizes.
    for (const Case& c : {Case{200, 8, 12, 16}, Case{300, 4, 6, 8}}) {
        ModifyArgs a = Framed(Box(), 0, {}, ZGXModifyReapply, c.version);
        a.DataSingles = {0, 0, 1, 0, 1, 0, 4, 6, 8};
        a.DataLongs = {1};
        ASSERT_FALSE(Run("Scale", a));
        const auto p = Points(*a.Object);
        EXPECT_NEAR(Extent(p, 0), c.x, 1e-4) << c.version;
        EXPECT_NEAR(Extent(p, 1), c.y, 1e-4) << c.version;
        EXPECT_NEAR(Extent(p, 2), c.z, 1e-4) << c.version;
    }
    // A target of 0 takes 1 instead of dividing by it.
    ModifyArgs zero = Framed(Box(), 0, {}, ZGXModifyReapply, 300);
    zero.DataSingles = {0, 0, 1, 0, 1, 0, 0, 2, 2};
    zero.DataLongs = {1};
    ASSERT_FALSE(Run("Scale", zero));
    // The replacement is also written back to the layer, so the stored amount agrees with the
    // box's new extent of 1.
    EXPECT_EQ(zero.DataSingles[6], 1);
    EXPECT_NEAR(Extent(Points(*zero.Object), 0), 1, 1e-4);
    ExpectLoadsInModelTool(*zero.Object, "scale-to-box");
}

TEST_F(ScaleTest, UpdateShowsAndStoresByLayout) {
    struct Case {
        int32_t version;
        std::vector<float> singles;
        const char* shown;
        // Typing 1, 2 and 6 gives the mean (1 + 2 + 6) / 3 = 3 in the first entry for version 100,
        // and 1 - 1, 2 - 1 and 6 - 1 for version 300.
        float stored[3];  // DataSingles(6 .. 8) after typing 1, 2, 6
    };
    const Case cases[] = {
        // One distance shows in all three boxes; OK keeps their mean.
        {100, {0, 0, 1, 0, 1, 0, 0.5f, 0, 0}, "0.5", {3, 0, 0}},
        // Factors minus 1 show as factors.
        {300, {0, 0, 1, 0, 1, 0, 0.5f, 0.5f, 0.5f, 0}, "1.5", {0, 1, 5}},
    };
    for (const auto& c : cases) {
        ModifyArgs a = Framed(Square2x2(), 1, {0}, ZGXModifyUpdate, c.version);
        a.DataSingles = c.singles;
        a.DataLongs = {0, 0, 0, 0};
        QStringList shown;
        // Called from inside Run below, once the dialog is up. It notes each box's text before
        // typing over it, because that text is what the layer was shown as.
        dialogs::SetModalRunner([&](QDialog& w) {
            const char* names[] = {"txtScaleX", "txtScaleY", "txtScaleZ"};
            const char* typed[] = {"1", "2", "6"};
            for (int i = 0; i < 3; ++i) {
                auto* box = w.findChild<plugframe::NumberBox*>(names[i]);
                shown << box->text();
                box->setText(typed[i]);
            }
            w.findChild<QPushButton*>("cmdOK")->click();
            return w.result();
        });
        ASSERT_FALSE(Run("Scale", a));
        // All three boxes must show the same text, also for version 100, where only the first
        // entry of the layer holds a distance.
        EXPECT_EQ(shown, QStringList(3, c.shown)) << c.version;
        for (size_t k = 0; k < 3; ++k) EXPECT_EQ(a.DataSingles[6 + k], c.stored[k]) << c.version;
    }
}

TEST_F(ScaleTest, FailureLeavesTheFrameAsItWas) {
    // Each type fails for its own reason: the object layer is cut to eight singles below, and the
    // face layer names face 66, which the box does not have.
    for (int32_t type : {0, 1}) {
        ModifyArgs a = Framed(Box(), type, {66}, ZGXModifyReapply, 300);
        a.DataSingles = {1, 0, 0, 0, 0, 1, 0.5f, 0.5f, 0.5f, 0};
        a.DataLongs = {0, 0, 0, 0};
        if (type == 0) a.DataSingles.resize(8);  // too short for an object layer
        // Taken before the call, so a frame left turned to the layer's recorded orientation would
        // show as a difference.
        const Pose pose = Now();
        const auto error = Run("Scale", a);
        ASSERT_TRUE(error) << type;
        EXPECT_EQ(error->Number(), com::err::SubscriptOutOfRange);
        EXPECT_EQ(error->Source(), "Scale");
        ExpectPose(pose, "failure");
    }
}

TEST_F(ScaleTest, ScaleFaceNewOnTheMeshAxes) {
    // Points at x = 0, 1, 2 on a line: the centroid's x is 1.
    struct Case {
        float factor, snap;
        float x0, x1, x2;
    };
    // Factor -3 scales by -2: the offset -1 becomes 2 and x0 = 3. With an interval of 0.2 that
    // change of side is refused and the point stops at 1 - 0.1 = 0.9. The middle point has no
    // offset and stays at 1 in all six cases.
    const Case cases[] = {
        {-1, 0, 1, 1, 1},  {-1, 0.2f, 0.9f, 1, 1.1f}, {0, 0, 0, 1, 2},
        {-3, 0, 3, 1, -1}, {-3, 0.2f, 0.9f, 1, 1.1f}, {1, 0.2f, -1, 1, 3},
    };
    for (const auto& c : cases) {
        auto mesh = MakeMesh(*sg, {{0, 5, 0}, {1, 5, 0}, {2, 5, 0}}, {{0, 1, 2}});
        // The empty face list selects scaling along the mesh's axes.
        plugscalevertices::ScaleFaceNew(*sg, *mesh, {}, {0, 1, 2}, c.factor, 0, 0, c.snap, false,
                                        false, false);
        const auto p = Points(*mesh);
        EXPECT_NEAR(p[0].x, c.x0, 1e-6) << c.factor << " " << c.snap;
        EXPECT_NEAR(p[1].x, c.x1, 1e-6) << c.factor << " " << c.snap;
        EXPECT_NEAR(p[2].x, c.x2, 1e-6) << c.factor << " " << c.snap;
        // Can be compared exactly: the points share one Y, so their offset from the centroid is 0
        // on that axis.
        EXPECT_EQ(p[0].Y, 5);
    }
}

TEST_F(ScaleTest, ScaleFaceNewFrameByFaceCountAndLocks) {
    // One face of the box (z = -1): Z runs along its normal, where its
    // corners have no offset. Two opposite faces: the mesh's Z axis.
    auto one = Box();
    plugscalevertices::ScaleFaceNew(*sg, *one, {0}, {0, 1, 2, 3}, 0, 0, 1, 0, false, false, false);
    for (int32_t v : {0, 1, 2, 3}) EXPECT_NEAR(Points(*one)[size_t(v)].Z, -1, 1e-5);
    auto two = Box();
    // The centroid of both faces lies at z = 0, so factor 1, a scale of 2, takes -1 to -2 and 1 to
    // 2.
    plugscalevertices::ScaleFaceNew(*sg, *two, {0, 1}, {0, 1, 2, 3, 4, 5, 6, 7}, 0, 0, 1, 0, false,
                                    false, false);
    EXPECT_NEAR(Points(*two)[0].Z, -2, 1e-5);
    EXPECT_NEAR(Points(*two)[4].Z, 2, 1e-5);
    // One face scaled in its plane, X locked: every x stays.
    auto locked = Box();
    const auto start = Points(*locked);
    // Both in-plane factors double the face, whichever way its frame lies, so Y must reach 2 while
    // the lock holds X.
    plugscalevertices::ScaleFaceNew(*sg, *locked, {0}, {0, 1, 2, 3}, 1, 1, 0, 0, true, false,
                                    false);
    const auto p = Points(*locked);
    for (int32_t v : {0, 1, 2, 3}) EXPECT_NEAR(p[size_t(v)].x, start[size_t(v)].x, 1e-5);
    EXPECT_NEAR(std::fabs(p[0].Y), 2, 1e-4);
    // A face that does not exist raises before any point moves.
    for (const std::vector<int32_t>& faces : {std::vector<int32_t>{9}, std::vector<int32_t>{-1, 0}})
        EXPECT_THROW(plugscalevertices::ScaleFaceNew(*sg, *locked, faces, {0, 1}, 1, 1, 1, 0, false,
                                                     false, false),
                     com::Error);
    // An empty vertex list has no centroid to scale about.
    EXPECT_THROW(
        plugscalevertices::ScaleFaceNew(*sg, *locked, {}, {}, 1, 1, 1, 0, false, false, false),
        com::Error);
    // p was read before the failing calls, so this shows that none of them moved the point.
    EXPECT_TRUE(Near(Points(*locked)[0], p[0]));
}

TEST_F(ScaleTest, ScaleFaceMovesByDistance) {
    struct Case {
        float distance, snap;
        float x0;  // of the point that starts at x = -2 (centroid 0)
    };
    // A distance of -5 is longer than the way to the centroid: without an interval the point stops
    // on it, with an interval of 1 it stops at 0.5 on its own side.
    const Case cases[] = {{0, 0, -2}, {1, 0, -3}, {-1, 0, -1}, {-5, 0, 0}, {-5, 1, -0.5f}};
    for (const auto& c : cases) {
        auto mesh = MakeMesh(*sg, {{-2, 0, 0}, {0, 0, 0}, {2, 0, 0}}, {{0, 1, 2}});
        plugscalevertices::ScaleFace(*mesh, {0, 1, 2}, c.distance, c.snap);
        const auto p = Points(*mesh);
        EXPECT_NEAR(p[0].x, c.x0, 1e-6) << c.distance << " " << c.snap;
        // The third point starts as the mirror image of the first, so its result must be the
        // mirror image too.
        EXPECT_NEAR(p[2].x, -c.x0, 1e-6) << c.distance << " " << c.snap;
        // The vertex on the centroid stays where it is.
        EXPECT_TRUE(Near(p[1], {0, 0, 0})) << c.distance << " " << c.snap;
    }
}

}  // namespace

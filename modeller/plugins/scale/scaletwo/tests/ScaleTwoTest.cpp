// ScaleTwo through the host: the layer it makes, the drags, the edge-sliding
// variant, the target written back, and the frame given back on every path.
#include <plugshift/testing/ShiftScaleSupport.h>

#include <dialogs/Modal.h>
#include <dialogs/testing/UiTestSupport.h>
#include <plugframe/OptionKit.h>

#include <QComboBox>
#include <QDialog>
#include <QPushButton>

namespace {

using namespace sstest;
using ZintraSG::ZGXModifyCreate;
using ZintraSG::ZGXModifyReapply;
using ZintraSG::ZGXModifyRotate;
using ZintraSG::ZGXModifyScale;

const auto* const kQt = ::testing::AddGlobalTestEnvironment(new uitest::QtEnvironment);

class ScaleTwoTest : public FramedTest {
protected:
    // Runners set by a test capture its local variables by reference, so one left in place would
    // refer to dead variables in the next test.
    void TearDown() override {
        dialogs::SetModalRunner({});
        FramedTest::TearDown();
    }
};

TEST_F(ScaleTwoTest, CreateMakesBothArraysWhateverTheyHeld) {
    struct Case {
        int32_t type, snapMode;
        int32_t snap;
    };
    // Each row is selection type, snap mode and expected snap flag. Type 0 is the object
    // selection, which does not snap even with mode 1; the second row has snapping off; the last
    // two select parts of the mesh with snapping on.
    const Case cases[] = {{0, 1, 0}, {1, 0, 0}, {1, 2, 1}, {3, 1, 1}};
    for (const auto& c : cases) {
        ModifyArgs a = Framed(Box(), c.type,
                              c.type == 3 ? std::vector<int32_t>{0, 0} : std::vector<int32_t>{0},
                              ZGXModifyCreate, 200);
        a.SnapToMode = c.snapMode;
        a.SnapToObject = 4;
        a.SnapToVertex = 5;
        // Both arrays start with the wrong length and a value of 9 throughout, so anything Create
        // failed to replace would show.
        a.DataSingles.assign(12, 9);
        a.DataLongs.assign(9, 9);
        const Pose pose = Now();
        const auto before = Points(*a.Object);
        ASSERT_FALSE(Run("ScaleTwo", a));
        ExpectPose(pose, "Create");
        // The amounts are the defaults for missing settings; 4 and 5 are the SnapToObject and
        // SnapToVertex values given above.
        EXPECT_EQ(a.DataSingles, (std::vector<float>{1, 1, 1, 4, 5}));
        EXPECT_EQ(a.DataLongs, (std::vector<int32_t>{0, c.snap, 0, 0, 0, 0}));
        const auto after = Points(*a.Object);
        // Factors of 1 leave the points; snapping (to 5) would move them.
        if (c.snap == 0)
            for (size_t i = 0; i < after.size(); ++i) EXPECT_TRUE(Near(after[i], before[i], 1e-4f));
    }
}

TEST_F(ScaleTwoTest, ScaleDragMultipliesAndRotateTurnsTheEditAxes) {
    ModifyArgs a = Framed(Box(), 0, {}, ZGXModifyScale, 200);
    a.DataSingles = {3, 4, 5, 0, 0};
    a.DataLongs = {0, 0, 0, 0, 0, 0};
    // One drag for each case: growing, unchanged, and a factor that falls below the lower limit.
    a.OperationData = {0.5f, 0, -1};
    ASSERT_FALSE(Run("ScaleTwo", a));
    EXPECT_EQ(a.DataSingles[0], 6);
    EXPECT_EQ(a.DataSingles[1], 4);
    // Exact equality holds because the expected value comes from the same float multiplication.
    EXPECT_EQ(a.DataSingles[2], 0.0001f * 5);

    for (int32_t mode : {ZintraSG::ZGXCoordinateObject, ZintraSG::ZGXCoordinateStandard}) {
        ModifyArgs r = Framed(Box(), 0, {}, ZGXModifyRotate, 200);
        r.CoordinateMode = mode;
        r.DataSingles = {1, 1, 1, 0, 0};
        r.DataLongs = {0, 0, 0, 0, 0, 0};
        // A quarter turn in radians about the second axis.
        r.OperationData = {0, 1.5707965f, 0};
        // A copy from before the run; in object mode the edit axes must match it exactly.
        const auto stored = r.EditCoordinateData;
        ASSERT_FALSE(Run("ScaleTwo", r));
        if (mode == ZintraSG::ZGXCoordinateObject) {
            EXPECT_EQ(r.EditCoordinateData, stored);
        } else {
            // The direction (0, 0, 1) turned a quarter about Y lies along X.
            EXPECT_NEAR(std::fabs(r.EditCoordinateData[15]), 1, 1e-5);
            EXPECT_NEAR(r.EditCoordinateData[17], 0, 1e-5);
            EXPECT_NEAR(r.EditCoordinateData[19], 1, 1e-5);
        }
    }
}

TEST_F(ScaleTwoTest, SlidingVariantAndTargetOfZero) {
    // DataLongs(5) set slides the face's corners along the edges leaving it.
    auto grid = Square2x2();
    ModifyArgs a = Framed(grid, 1, {0}, ZGXModifyReapply, 200);
    a.DataSingles = {1.5f, 1.5f, 1.5f, 0, 0};
    // Six entries with the last one set select the sliding variant.
    a.DataLongs = {0, 0, 0, 0, 0, 1};
    const Pose pose = Now();
    ASSERT_FALSE(Run("ScaleTwo", a));
    ExpectPose(pose, "slide");
    EXPECT_TRUE(Near(Points(*grid)[4], {1.5f, 1.5f, 0}, 1e-4f));
    // Without the sixth entry the layer scales: the corner moves otherwise.
    auto scaled = Square2x2();
    ModifyArgs b = Framed(scaled, 1, {0}, ZGXModifyReapply, 200);
    b.DataSingles = {1.5f, 1.5f, 1.5f, 0, 0};
    // The 1 sits at index 4, which is not the slide flag; with only five entries the layer has no
    // such flag.
    b.DataLongs = {0, 0, 0, 0, 1};
    ASSERT_FALSE(Run("ScaleTwo", b));
    // Here the tolerance works the other way: the corner must lie more than 0.01 away from where
    // sliding put it.
    EXPECT_FALSE(Near(Points(*scaled)[4], {1.5f, 1.5f, 0}, 1e-2f));

    // "Scale To" with a target of 0 takes 1, and the layer keeps it.
    ModifyArgs to = Framed(Box(), 0, {}, ZGXModifyReapply, 200);
    // Type 1 with an X target of 0: the replacement by 1 must show in the layer's own data, not
    // only in the mesh.
    to.DataSingles = {0, 2, 2, 0, 0};
    to.DataLongs = {1, 0, 0, 0, 0, 0};
    ASSERT_FALSE(Run("ScaleTwo", to));
    EXPECT_EQ(to.DataSingles[0], 1);
    for (const auto& p : Points(*to.Object)) EXPECT_TRUE(std::isfinite(p.x));
    ExpectLoadsInModelTool(*to.Object, "scaled-to-box");
}

TEST_F(ScaleTwoTest, UpdateEditsTheLayerOnOkOnly) {
    // Both passes make the same edits in the window and differ only in the button, so any
    // difference in the layer comes from OK or Cancel.
    for (bool ok : {true, false}) {
        ModifyArgs a = Framed(Box(), 1, {0}, ZintraSG::ZGXModifyUpdate, 200);
        a.DataSingles = {2, 3, 4, 0, 0};
        a.DataLongs = {0, 0, 0, 0, 0, 0};
        QStringList shown;
        dialogs::SetModalRunner([&](QDialog& w) {
            for (const char* name : {"txtScaleX", "txtScaleY", "txtScaleZ"})
                shown << w.findChild<plugframe::NumberBox*>(name)->text();
            w.findChild<plugframe::NumberBox*>("txtScaleY")->setText("5");
            w.findChild<QComboBox*>("cboScaleType")->setCurrentIndex(1);
            w.findChild<QPushButton*>(ok ? "cmdOK" : "cmdCancel")->click();
            return w.result();
        });
        ASSERT_FALSE(Run("ScaleTwo", a));
        // The boxes show the layer's own amounts, not the stored options that Create uses.
        EXPECT_EQ(shown, QStringList({"2.0", "3.0", "4.0"}));
        EXPECT_EQ(a.DataSingles[1], ok ? 5 : 3);
        EXPECT_EQ(a.DataLongs[0], ok ? 1 : 0);
    }
}

TEST_F(ScaleTwoTest, FailureLeavesTheFrameAsItWas) {
    // Face 77 is not in the box, so the call fails in the scale step, after the edit frame has
    // been applied.
    ModifyArgs a = Framed(Box(), 1, {77}, ZGXModifyReapply, 200);
    a.DataSingles = {2, 2, 2, 0, 0};
    a.DataLongs = {0, 0, 0, 0, 0};
    a.EditCoordinateData = EditData();
    // The edit axes are made to differ from the usual ones, so a frame that was not given back
    // would show in the pose.
    a.EditCoordinateData[0] = 1, a.EditCoordinateData[2] = 0;  // another edit frame
    const Pose pose = Now();
    const auto error = Run("ScaleTwo", a);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Source(), "ScaleTwo");
    ExpectPose(pose, "failure");
    // The selection is valid again, which leaves the short DataLongs as the cause of the second
    // error. That check comes before the frame is touched.
    a.SelectionDataLongs = {0};
    a.DataLongs = {0, 0};
    ASSERT_TRUE(Run("ScaleTwo", a));
    ExpectPose(pose, "short layer");
}

}  // namespace

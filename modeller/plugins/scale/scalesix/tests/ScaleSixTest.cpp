// ScaleSix through the host: its parameter records, the layer it makes, the
// drags, scaling to size, the border slide, snapping without a grid, and the
// frame given back after every call.
#include <plugshift/testing/ShiftScaleSupport.h>

namespace {

using namespace sstest;
using ZintraSG::ZGXModifyCreate;
using ZintraSG::ZGXModifyReapply;
using ZintraSG::ZGXModifyRotate;
using ZintraSG::ZGXModifyScale;

class ScaleSixTest : public FramedTest {
protected:
    // Modify calls go through here so that the frame's pose is compared around successful and
    // failing calls alike.
    std::optional<com::Error> Apply(ModifyArgs& a, const char*) {
        return RunKeepingPose("ScaleSix", a);
    }
    // Measures in scene coordinates, because the amounts act along the edit axes and not along the
    // mesh's own. The box starts inverted so that the first point sets both corners.
    ZintraSG::ZGXBox SceneBox(meshedit::Mesh& mesh) {
        ZintraSG::ZGXBox b{{1e30f, 1e30f, 1e30f}, {-1e30f, -1e30f, -1e30f}};
        for (const auto& p : ScenePoints(mesh)) {
            b.Min = {std::min(b.Min.x, p.x), std::min(b.Min.Y, p.Y), std::min(b.Min.Z, p.Z)};
            b.Max = {std::max(b.Max.x, p.x), std::max(b.Max.Y, p.Y), std::max(b.Max.Z, p.Z)};
        }
        return b;
    }
};

TEST_F(ScaleSixTest, ParametersReadTheUserDefaults) {
    auto op = Create("ScaleSix");
    ASSERT_TRUE(op);
    // Starts longer than the result, so the size check shows that the list is replaced.
    std::vector<ZintraSG::ZGXParameter> p(7);
    op->GetParameters(2, p);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].Title, "Type");
    EXPECT_EQ(p[0].Type, ZintraSG::ZGXDropDownList);
    EXPECT_EQ(p[0].DropDownListEntries, (std::vector<std::string>{"Scale", "Scale To"}));
    const char* titles[] = {"Type", "X", "Y", "Z"};
    // Type starts at its first entry and the amounts at 1, the factor that changes nothing.
    const float defaults[] = {0, 1, 1, 1};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(p[i].Title, titles[i]);
        EXPECT_EQ(p[i].UserDefault, defaults[i]) << titles[i];
        EXPECT_EQ(p[i].Default, defaults[i]) << titles[i];
        EXPECT_EQ(p[i].DataSinglesEntry, int32_t(i));
    }
    EXPECT_EQ(p[1].Type, ZintraSG::ZGXNumber);
    EXPECT_EQ(p[3].NumberMinimum, -9999999);
    EXPECT_EQ(p[3].NumberMaximum, 9999999);
    EXPECT_EQ(p[3].NumberDecimalPlaces, 3);
    // Saved after op was created and already asked once: the setting has to be read again on each
    // GetParameters call.
    Save("ScaleSix", "X", "2.5");
    for (int32_t type : {0, 3}) {
        op->GetParameters(type, p);
        EXPECT_EQ(p[1].UserDefault, 2.5f);
    }
}

TEST_F(ScaleSixTest, CreateRecordsSnapAndIntervals) {
    struct Case {
        int32_t selectionType, snapMode;
        int32_t snap;
    };
    // The flag needs both conditions: selection type 0, an object, gives 0 despite snap mode 1,
    // and a face with mode 0 gives 0 as well.
    const Case cases[] = {{1, 1, 1}, {0, 1, 0}, {1, 0, 0}, {2, 2, 1}};
    for (const auto& c : cases) {
        ModifyArgs a = Framed(Box(), c.selectionType, {0}, ZGXModifyCreate, 100);
        a.SnapToMode = c.snapMode;
        a.SnapToObject = 0.25f;
        a.SnapToVertex = 0.5f;
        a.DataSingles = {0, 1, 1, 1};
        // Stale longs of the wrong length; Create has to replace them with five fresh ones, while
        // the four singles are kept and extended by the two intervals.
        a.DataLongs = {7, 7};
        ASSERT_FALSE(Apply(a, "Create"));
        EXPECT_EQ(a.DataSingles, (std::vector<float>{0, 1, 1, 1, 0.25f, 0.5f}));
        EXPECT_EQ(a.DataLongs, (std::vector<int32_t>{c.snap, 0, 0, 0, 0}));
    }
}

TEST_F(ScaleSixTest, DragsAdjustTheLayer) {
    ModifyArgs a = Framed(Box(), 0, {}, ZGXModifyScale, 100);
    a.DataSingles = {0, 2, 3, 4, 0, 0};
    a.DataLongs = {0, 0, 0, 0, 0};
    // The multipliers are 2, 1 and 0.0001: 0.5 * 2 + 1 = 2 turns 2 into 4, 0 leaves 3, and -0.5
    // would give 0, so 4 becomes 0.0004.
    a.OperationData = {0.5f, 0, -0.5f};
    const auto was = SceneBox(*a.Object);
    ASSERT_FALSE(Apply(a, "scale drag"));
    EXPECT_EQ(a.DataSingles[1], 4);
    EXPECT_EQ(a.DataSingles[2], 3);
    EXPECT_EQ(a.DataSingles[3], 0.0004f);
    // The layer was re-applied with the new factors along the scene's axes.
    const auto b = SceneBox(*a.Object);
    EXPECT_NEAR(b.Max.x - b.Min.x, 4 * (was.Max.x - was.Min.x), 1e-4);
    EXPECT_NEAR(b.Max.Z - b.Min.Z, 0.0004f * (was.Max.Z - was.Min.Z), 1e-5);

    for (int32_t mode : {ZintraSG::ZGXCoordinateObject, ZintraSG::ZGXCoordinateStandard}) {
        ModifyArgs r = Framed(Box(), 0, {}, ZGXModifyRotate, 100);
        r.CoordinateMode = mode;
        r.DataSingles = {0, 1, 1, 1, 0, 0};
        r.DataLongs = {0, 0, 0, 0, 0};
        r.OperationData = {1.5707964f, 0, 0};
        // Copied before the call because a rotate drag changes the coordinate data in place.
        const auto stored = r.EditCoordinateData;
        ASSERT_FALSE(Apply(r, "rotate drag"));
        if (mode == ZintraSG::ZGXCoordinateObject) {
            EXPECT_EQ(r.EditCoordinateData, stored);
        } else {
            // Direction (0, 0, 1) turned a quarter about X lies along Y.
            EXPECT_NEAR(std::fabs(r.EditCoordinateData[16]), 1, 1e-5);
            // Entries 16 and 17 are the direction's Y and Z. The sign of Y is left open above, so
            // either sense of the quarter turn passes.
            EXPECT_NEAR(r.EditCoordinateData[17], 0, 1e-5);
        }
    }
}

TEST_F(ScaleSixTest, ScalesToSizeWhenTheTypeRoundsAwayFromZero) {
    // Type 0.5 rounds to 0, factors; 1.5 to 2, sizes.
    for (float type : {1.5f, 0.5f}) {
        ModifyArgs a = Framed(Box(), 0, {}, ZGXModifyReapply, 100);
        a.DataSingles = {type, 2, 3, 4, 0, 0};
        a.DataLongs = {0, 0, 0, 0, 0};
        const auto w = SceneBox(*a.Object);
        ASSERT_FALSE(Apply(a, "to size"));
        const auto b = SceneBox(*a.Object);
        const bool size = type > 1;
        // As a size the amount is the new extent itself; as a factor it multiplies the extent
        // measured before the call.
        EXPECT_NEAR(b.Max.x - b.Min.x, size ? 2 : 2 * (w.Max.x - w.Min.x), 1e-4) << type;
        EXPECT_NEAR(b.Max.Y - b.Min.Y, size ? 3 : 3 * (w.Max.Y - w.Min.Y), 1e-4) << type;
        EXPECT_NEAR(b.Max.Z - b.Min.Z, size ? 4 : 4 * (w.Max.Z - w.Min.Z), 1e-4) << type;
    }
    ModifyArgs a = Framed(Box(), 0, {}, ZGXModifyReapply, 100);
    // Type 1 is the list's own "Scale To" entry.
    a.DataSingles = {1, 3, 3, 3, 0, 0};
    a.DataLongs = {0, 0, 0, 0, 0};
    ASSERT_FALSE(Apply(a, "to size"));
    ExpectLoadsInModelTool(*a.Object, "scalesix-to-size");
}

TEST_F(ScaleSixTest, SlidesTheBorderOfAFaceRegion) {
    // Factor 1.2 slides by 0.2, so point 4 goes from (1, 1, 0) to (1.2, 1.2, 0). Factor 1 slides
    // by 0.
    for (float f : {1.2f, 1.0f}) {
        auto grid = Square2x2();
        const auto before = Points(*grid);
        ModifyArgs a = Framed(grid, 1, {0}, ZGXModifyReapply, 100);
        a.CoordinateMode = ZintraSG::ZGXCoordinateObject;
        a.DataSingles = {0, f, f, f, 0, 0};
        // The fifth long is what selects the slide; without it the same factors would scale the
        // face.
        a.DataLongs = {0, 0, 0, 0, 1};
        ASSERT_FALSE(Apply(a, "slide"));
        const auto after = Points(*grid);
        const float d = f - 1;
        // Point 4 slides out along the two edges that leave the face there.
        EXPECT_TRUE(Near(after[4], {1 + d, 1 + d, 0}, 1e-5f)) << f;
        // These points do not belong to face 0, so they must hold still whatever the factor.
        for (size_t i : {2u, 5u, 6u, 7u, 8u}) EXPECT_TRUE(Near(after[i], before[i], 1e-6f)) << f;
        if (f == 1)
            for (size_t i = 0; i < after.size(); ++i) EXPECT_TRUE(Near(after[i], before[i], 1e-6f));
    }
}

TEST_F(ScaleSixTest, SnapWithoutAnIntervalScalesUnsnapped) {
    std::vector<std::vector<ZGXVector>> results;
    // The flag is on in the first run and off in the second, both with an interval of 0; the two
    // results must agree.
    for (int32_t snap : {1, 0}) {
        ModifyArgs a = Framed(Box(), 1, {1}, ZGXModifyReapply, 100);
        a.DataSingles = {0, 1.3f, 1.3f, 1.3f, 0, 0};
        a.DataLongs = {snap, 0, 0, 0, 0};
        ASSERT_FALSE(Apply(a, "snap 0"));
        results.push_back(Points(*a.Object));
        // A single NaN or infinite coordinate makes the sum non-finite, which is how a division by
        // the zero interval would show.
        for (const auto& p : results.back()) EXPECT_TRUE(std::isfinite(p.x + p.Y + p.Z));
    }
    for (size_t i = 0; i < results[0].size(); ++i)
        EXPECT_TRUE(Near(results[0][i], results[1][i], 1e-7f)) << i;
}

TEST_F(ScaleSixTest, BadLayersFailWithTheFrameGivenBack) {
    // One layer is reused for three failures, with the previous fault mended each time so that
    // only the new one can cause the error.
    ModifyArgs a = Framed(Box(), 1, {77}, ZGXModifyReapply, 100);
    a.DataSingles = {0, 2, 2, 2, 0, 0};
    a.DataLongs = {0, 0, 0, 0, 0};
    a.EditCoordinateData[0] = 1, a.EditCoordinateData[2] = 0;  // recorded in another pose
    auto error = Apply(a, "face beyond the mesh");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Source(), "ScaleSix");
    a.SelectionDataLongs = {0};
    // Two longs are fewer than the four the checks ask for.
    a.DataLongs = {0, 0};
    EXPECT_TRUE(Apply(a, "short DataLongs"));
    // Four longs are enough, which leaves the coordinate data, cut to 20 of the 34 entries needed,
    // as the only fault.
    a.DataLongs = {0, 0, 0, 0};
    a.EditCoordinateData.resize(20);
    EXPECT_TRUE(Apply(a, "short coordinate data"));
}

}  // namespace

// Bend and Taper through the modeller's plug-in host, on a 1 x 10 x 1
// column of stacked quads.
#include "DeformFixture.h"

#include <plugdeform/DeformDialog.h>

#include <com/testing/TempDir.h>

#include <QProcess>
#include <QRegularExpression>

#include <cstring>

#include <climits>
#include <cmath>

namespace {

using meshedit::ZGXVector;
using plugtest::Near;
using ZintraOperation6::ModifyArgs;

// Runs both plug-ins by name through the host, so that discovery, the argument record and the
// deform itself are tested together. The tests that deform fill a ModifyArgs with the fixture's
// column and a layer of 21 floats, call Modify with one operation code and read the outcome from
// the same ModifyArgs, since Object, DataSingles and DataLongs carry input as well as output. The
// dialog is replaced by a process-wide runner, which has to be cleared after each test.
class DeformOperationTest : public deformtest::DeformTest {
protected:
    void TearDown() override {
        // A runner may hold references to locals of the finished test, so it must be gone before
        // another test can reach the dialog path.
        plugdeform::SetDialogRunner({});
        deformtest::DeformTest::TearDown();
    }
    com::Ref<ZintraOperation6::Operation> Create(const char* name) {
        auto op = Host().Create(name);
        EXPECT_TRUE(op) << name << " was not discovered";
        return op;
    }
};

TEST_F(DeformOperationTest, HostFindsBothAndTheyAnswerTheirTable) {
    for (const char* name : {"Bend", "Taper"}) {
        auto op = Create(name);
        ASSERT_TRUE(op);
        EXPECT_EQ(op->GetDescription(), name);
        EXPECT_EQ(op->GetToolTipText(), std::string(name) + " Selection");
        EXPECT_EQ(op->GetOperationClass(), 4);
        EXPECT_EQ(op->GetVersion(), 200);
        EXPECT_FALSE(op->IsDestructive());
        EXPECT_TRUE(op->IsStandardFeature());
        // The values reach past both ends of each range: selection types 0 and 1 are accepted, and
        // operations 0 to 5 except 3, which is a hole inside the range.
        for (int32_t v : {INT_MIN, -1, 0, 1, 2, 3, 4, 5, 6}) {
            EXPECT_EQ(op->SupportSelectionType(v), v == 0 || v == 1) << v;
            EXPECT_EQ(op->SupportOperation(v, 0), v >= 0 && v <= 5 && v != 3) << v;
        }
        const QImage picture = op->GetButtonPicture();
        EXPECT_EQ(picture.size(), QSize(16, 16));
        EXPECT_EQ(picture.pixel(0, 0), 0xffc0c0c0u);
    }
}

TEST_F(DeformOperationTest, ReapplyBendsTheTopAQuarterTurn) {
    auto op = Create("Bend");
    ASSERT_TRUE(op);
    auto a = Args(ZintraSG::ZGXModifyReapply, Layer(5));
    op->Modify(a);
    ASSERT_TRUE(a.Object);
    // Corner 40 starts at (0, 10, 0), which is (-0.5, 5, -0.5) from the centre. The quarter turn
    // makes that (5, 0.5, -0.5), and adding the centre back gives (5.5, 5.5, 0).
    const auto p = Points(*a.Object);
    // About the centre (0.5, 5, 0.5): the top offset (x, 5, z) turns a
    // quarter about -Z into (5, -x, z); the bottom (curve X 0) stays.
    EXPECT_TRUE(Near(p[40], {5.5f, 5.5f, 0}, 1e-4f));
    EXPECT_TRUE(Near(p[42], {5.5f, 4.5f, 1}, 1e-4f));
    EXPECT_TRUE(Near(p[0], {0, 0, 0}, 1e-5f));

    // The same layer through Taper tapers instead: the top twice as wide in X.
    auto taper = Create("Taper");
    auto t = Args(ZintraSG::ZGXModifyReapply, Layer(5));
    taper->Modify(t);
    const auto q = Points(*t.Object);
    // The top's X offsets of -0.5 and 0.5 double to -1 and 1 about the centre line X = 0.5, hence
    // -0.5 and 1.5. The height stays 10, because a taper does not turn the ring.
    EXPECT_TRUE(Near(q[40], {-0.5f, 10, 0}, 1e-4f));
    EXPECT_TRUE(Near(q[41], {1.5f, 10, 0}, 1e-4f));

    // Saved as .x, the bent column reads back with its 42 quads (which the
    // reader splits into two triangles each).
    com::testing::TempDir dir;
    const std::string file = dir.file("bent.x");
    a.Object->Save(file, rm::XFileFormat::Text, rm::save::All);
    QProcess assimp;
    assimp.start("assimp", {"info", QString::fromStdString(file)});
    // This is also false when the assimp program cannot be started, so the test needs that tool on
    // the search path.
    ASSERT_TRUE(assimp.waitForFinished(60000));
    const QString out = QString::fromUtf8(assimp.readAllStandardOutput());
    EXPECT_EQ(assimp.exitCode(), 0) << out.toStdString();
    // The word boundary keeps a longer number such as 840 from passing as 84.
    EXPECT_TRUE(out.contains(QRegularExpression("Faces:\\s+84\\b"))) << out.toStdString();
}

TEST_F(DeformOperationTest, FaceSelectionMovesOnlyItsPoints) {
    auto op = Create("Bend");
    ASSERT_TRUE(op);
    // The side quads of the top two storeys: rings 8, 9 and 10.
    std::vector<int32_t> faces;
    // Storey 8 has faces 32 to 35 and storey 9 has 36 to 39, so the selection covers points 32 to
    // 43 and leaves out the caps.
    for (int32_t f = 32; f < 40; ++f) faces.push_back(f);
    auto a = Args(ZintraSG::ZGXModifyReapply, Layer(5), 1, faces);
    const auto before = Points(*a.Object);
    op->Modify(a);
    const auto after = Points(*a.Object);
    // Points 0 to 31 are compared byte by byte: an unselected point must not even pick up rounding
    // from a trip into the deform frame and back.
    for (size_t i = 0; i < 32; ++i)
        EXPECT_EQ(std::memcmp(&before[i], &after[i], sizeof(ZGXVector)), 0) << i;
    EXPECT_FALSE(Near(before[40], after[40], 0.5f));
}

TEST_F(DeformOperationTest, ScaleAndRotateAdjustTheLayerMoveChangesNothing) {
    auto op = Create("Bend");
    ASSERT_TRUE(op);
    struct Case {
        std::vector<float> request;
        float factor;
    };
    // The expected factors fit 1 plus two thirds of the request's sum: (1, 0, 0) gives 5/3, while
    // three times -0.5 gives 0 and is held at 0.0001, so the curve never collapses entirely.
    for (const Case& c : std::vector<Case>{
             {{1, 0, 0}, 5.0f / 3}, {{-0.5f, -0.5f, -0.5f}, 0.0001f}, {{0, 0, 0}, 1}}) {
        auto data = Layer(3);
        // The neutral layer has zero in each Z, where scaling would not show.
        data[8] = 2;  // control point 0's Z
        auto a = Args(ZintraSG::ZGXModifyScale, data);
        a.OperationData = c.request;
        op->Modify(a);
        for (size_t i = 0; i < 21; ++i) {
            // Floats 0 to 5 are direction and up, then come X, Y, Z triples. Remainder 1 is a Y
            // and keeps its value; with factor 5/3 the top X at index 18 goes from 3 to 5.
            const bool scaled = i >= 6 && (i - 6) % 3 != 1;
            EXPECT_FLOAT_EQ(a.DataSingles[i], scaled ? c.factor * data[i] : data[i]) << i;
        }
    }
    auto r = Args(ZintraSG::ZGXModifyRotate, Layer(3));
    r.OperationData = {3.14159265f / 2, 0, 0};
    op->Modify(r);
    const auto layer = Layer(3);
    // A quarter turn about X takes the direction (0, 0, 1) to one end of the Y axis; either sense
    // of rotation passes.
    EXPECT_TRUE(Near({r.DataSingles[0], r.DataSingles[1], r.DataSingles[2]}, {0, -1, 0}, 1e-5f) ||
                Near({r.DataSingles[0], r.DataSingles[1], r.DataSingles[2]}, {0, 1, 0}, 1e-5f));
    EXPECT_EQ(std::vector<float>(r.DataSingles.begin() + 6, r.DataSingles.end()),
              std::vector<float>(layer.begin() + 6, layer.end()));

    // Layer(5) would bend the column visibly, so a deform run by mistake cannot go unnoticed.
    auto m = Args(ZintraSG::ZGXModifyMove, Layer(5));
    const auto before = Points(*m.Object);
    op->Modify(m);
    const auto after = Points(*m.Object);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(std::memcmp(&before[i], &after[i], sizeof(ZGXVector)), 0) << i;
}

TEST_F(DeformOperationTest, DialogPathCancelsByDefaultAndAppliesWhatOkGives) {
    auto op = Create("Bend");
    ASSERT_TRUE(op);
    auto a = Args(ZintraSG::ZGXModifyCreate, {});
    a.DataLongs = {7};
    // No runner is installed yet. The cancel shows as a null Object, while the layer and DataLongs
    // keep what the caller put in.
    op->Modify(a);
    EXPECT_FALSE(a.Object);
    EXPECT_TRUE(a.DataSingles.empty());
    EXPECT_EQ(a.DataLongs, std::vector<int32_t>{7});

    plugdeform::DialogRequest seen;
    plugdeform::SetDialogRunner([&](plugdeform::DialogRequest& r) {
        // Taken before the runner changes the request, so it shows what the operation handed over.
        seen = r;
        r.Source->Translate(100, 0, 0);  // the dialog's own preview deform
        r.ControlPoints = Layer(5);
        return true;
    });
    auto b = Args(ZintraSG::ZGXModifyUpdate, Layer(1), 1, {40, 41});
    b.DataLongs = {7};
    op->Modify(b);
    ASSERT_TRUE(b.Object);
    EXPECT_EQ(seen.Title, "Bend");
    EXPECT_EQ(seen.ControlPoints, Layer(1));
    // The end caps use rings 0 and 10 only: the preview shows them red.
    EXPECT_EQ(plugtest::ColorOf(*seen.Preview, 40) & 0xffffff, 0xff0000);
    EXPECT_EQ(b.DataSingles, Layer(5));
    // DataLongs is emptied on OK, unlike after the cancel above, where the 7 survived.
    EXPECT_TRUE(b.DataLongs.empty());
    // The points are the engine's on the object's own positions.
    auto reapplied = Args(ZintraSG::ZGXModifyReapply, Layer(5), 1, {40, 41});
    op->Modify(reapplied);
    const auto p = Points(*b.Object), q = Points(*reapplied.Object);
    // The tolerance is 0: had the runner's shift by 100 leaked into the result, or the preview
    // been returned, the points would differ.
    for (size_t i = 0; i < p.size(); ++i) EXPECT_TRUE(Near(p[i], q[i], 0)) << i;
}

TEST_F(DeformOperationTest, EmptyFaceSelectionFailsWithTheClassAsSource) {
    auto op = Create("Taper");
    ASSERT_TRUE(op);
    // Selection type 1 with an empty face list is an error, not a wish to deform the whole mesh.
    auto a = Args(ZintraSG::ZGXModifyReapply, Layer(5), 1, {});
    std::string source;
    EXPECT_EQ(sgtest::ErrorOf([&] { op->Modify(a); }, &source), com::err::SubscriptOutOfRange);
    EXPECT_EQ(source, "Taper");
}

}  // namespace

// The deform dialog driven offscreen: through the Bend plug-in for the
// round trip, and directly for its layout, editing handlers and preview.
#include "DeformFixture.h"

#include <plugdeform/DeformDialog.h>
#include <plugdeform/DeformWindow.h>

#include <ZintraSG/ResultArrays.h>
#include <ZintraSG/ZintraGroup2.h>
#include <dialogs/Modal.h>
#include <dialogs/testing/UiTestSupport.h>
#include <win/Clock.h>
#include <win/Modal.h>
#include <win/testing/FakeClock.h>

#include <plugframe/OptionKit.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <filesystem>
#include <functional>

namespace {

using deformtest::ZGXVector;
using plugtest::Near;

// Opens the real dialog without a modal loop and works its handles, buttons and handlers from
// code. Tests of the round trip go through the host: Modify reaches the modal runner, which hands
// the dialog to the test's drive function and returns the result the dialog ended with. The others
// fill a dialog directly and read its control points, curve and meshes. Settings root, modal
// runner and clock are process-wide, so they are set for a test and taken back after it.
class DeformWindowTest : public deformtest::DeformTest {
protected:
    void SetUp() override {
        deformtest::DeformTest::SetUp();
        // QApplication keeps a reference to argc and uses argv for as long as it lives, so these
        // are static. The application is made once and outlives the single tests, as Qt allows one
        // at a time.
        static int argc = 1;
        static char name[] = "plugdeform_dialog_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
        ASSERT_TRUE(temp.isValid());
        // Stored window positions land in the test's own folder, so no test sees the user's
        // settings or those of another test.
        win::SetSettingsRoot(temp.filePath("settings").toStdString());
        win::SetModalRunner([this](QDialog& d) {
            ++shown;
            // The cast is to a reference, so a dialog of another class throws instead of being
            // passed on. Without a drive function a fresh dialog reports Rejected, which counts as
            // a cancel.
            if (drive) drive(dynamic_cast<plugdeform::frmMain&>(d));
            return d.result();
        });
    }
    void TearDown() override {
        // The runner captures this fixture and must not outlive it.
        win::SetModalRunner({});
        win::SetSettingsRoot({});
        win::SetClock(nullptr);
        deformtest::DeformTest::TearDown();
    }
    // A dialog filled as the operation fills it, for the whole column.
    std::unique_ptr<plugdeform::frmMain> Open(int32_t type, std::vector<float> data = {},
                                              int32_t version = 200, const char* title = "Bend") {
        auto d = std::make_unique<plugdeform::frmMain>(title, "", sg);
        auto w = Column();
        d->rmmbSourceMeshBuilder = w;
        d->DeformType = type;
        std::vector<int32_t> all(size_t(w->GetPointCount()));
        // Each of the column's 44 point indices goes into both lists, which makes the whole mesh
        // affected.
        for (size_t i = 0; i < all.size(); ++i) all[i] = int32_t(i);
        d->SetDeformAffectedVertices(all, all);
        auto p = sg->CreateObject();
        p->AddObject(w);
        d->rmmbSourcePreviewMeshBuilder = p;
        // The version goes in ahead of the control points, so that the first curve built from them
        // is already of the layer's kind.
        d->lngVersion = version;
        // Empty data stands for a new layer: the handles come up in the neutral position.
        d->SetDeformControlPoints(data);
        return d;
    }
    // The handle frame of control point k in view i (0 front, 1 side).
    static com::Ref<ZintraSG::ZintraGroup2> Handle(plugdeform::frmMain& d, int k, int i) {
        // Each control point has two neighbouring children, front before side: the top handle's
        // frames, k = 4, are elements 8 and 9.
        return d.ControlPoints()->GetChildren()->GetElement(2 * k + i);
    }

    QTemporaryDir temp;
    int shown = 0;
    std::function<void(plugdeform::frmMain&)> drive;
};

TEST_F(DeformWindowTest, CreateThroughTheHostOpensResetAndOkAppliesTheFullCurve) {
    auto op = Host().Create("Bend");
    ASSERT_TRUE(op);
    drive = [](plugdeform::frmMain& d) {
        EXPECT_EQ(d.windowTitle(), "Deform - Bend");
        EXPECT_EQ(d.sngControlPointY, (plugdeform::modMain::Controls{-5, -2.5f, 0, 2.5f, 5}));
        EXPECT_EQ(d.sngControlPointX, (plugdeform::modMain::Controls{}));
        // Drag the top handle to X = 5 and let go.
        auto top = Handle(d, 4, 0);
        // The move handler is told only the view, so the dragged handle has to be made that view's
        // active frame first.
        d.plexeDeform[0]->Core().SetActiveFrame(top);
        top->SetPosition(d.ControlPoints(), 5, 5, -1000);
        d.DeformFrameMoved(0);
        // OK closes the dialog as accepted; the modal runner passes that result on to the
        // operation.
        d.cmdOK->click();
    };
    auto a = Args(ZintraSG::ZGXModifyCreate, {});
    a.DataLongs = {7};
    op->Modify(a);
    EXPECT_EQ(shown, 1);
    ASSERT_TRUE(a.Object);
    // Direction and up are still the neutral ones, and only the top X has changed, so the 21
    // floats equal Layer(5) exactly.
    EXPECT_EQ(a.DataSingles, Layer(5));
    EXPECT_TRUE(a.DataLongs.empty());
    // The object carries the engine's points at full resolution, not the
    // dialog's 50-sample preview.
    auto r = Args(ZintraSG::ZGXModifyReapply, Layer(5));
    op->Modify(r);
    const auto p = Points(*a.Object), q = Points(*r.Object);
    ASSERT_EQ(p.size(), q.size());
    for (size_t i = 0; i < p.size(); ++i) EXPECT_TRUE(Near(p[i], q[i], 0)) << i;
}

TEST_F(DeformWindowTest, CancelAndTheCloseBoxLeaveEverythingAsItCame) {
    auto op = Host().Create("Taper");
    ASSERT_TRUE(op);
    const std::vector<std::function<void(plugdeform::frmMain&)>> ways = {
        [](plugdeform::frmMain& d) { d.cmdCancel->click(); },
        [](plugdeform::frmMain& d) { d.close(); },
        // Escape, with the focus in a view that takes every key.
        [](plugdeform::frmMain& d) {
            // The runner never shows the dialog, but key delivery through the focus needs a
            // visible, active window.
            d.show();
            d.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
            QWidget* view = &d.plexeDeform[0]->ViewportView();
            view->setFocus();
            // The key goes to the view and not to the dialog, so the test fails if the view
            // swallows Escape.
            QTest::keyClick(view, Qt::Key_Escape);
            EXPECT_EQ(d.result(), QDialog::Rejected);
            EXPECT_FALSE(d.isVisible());
        }};
    for (size_t w = 0; w < ways.size(); ++w) {
        // An Update of a version-100 layer opens on its Bezier curve.
        drive = [&](plugdeform::frmMain& d) {
            std::vector<float> x, y, z;
            // Expected values are built from the dialog's own control points with 50 samples and
            // version 100, the version given in the arguments below.
            plugdeform::modMain::BuildDeformCurve(d.sngControlPointX, d.sngControlPointY,
                                                  d.sngControlPointZ, 50, x, y, z, 100);
            EXPECT_EQ(d.sngCurveX, x);
            ways[w](d);
        };
        auto a = Args(ZintraSG::ZGXModifyUpdate, Layer(3));
        a.Version = 100;
        const auto before = Points(*a.Object);
        // A second reference keeps the mesh within reach, because the cancel clears a.Object.
        auto object = a.Object;
        a.DataLongs = {7};
        op->Modify(a);
        EXPECT_FALSE(a.Object) << w;
        EXPECT_EQ(a.DataSingles, Layer(3)) << w;
        EXPECT_EQ(a.DataLongs, std::vector<int32_t>{7}) << w;
        const auto after = Points(*object);
        // The dialog previews deforms while it is open; after a cancel the caller's mesh must
        // still have its old points.
        for (size_t i = 0; i < before.size(); ++i) EXPECT_TRUE(Near(before[i], after[i], 0));
    }
}

TEST_F(DeformWindowTest, CaptionHelpAndLayoutFollowTheType) {
    struct Case {
        int32_t type;
        const char* caption;
        int32_t help;
        bool sideShown;
    };
    // Type 7 stands for an unknown type: it gets Flatten's caption and help but keeps the side
    // view, which only type 4 hides.
    for (const Case& c : {Case{0, "Deform - Bend", 2007, true},
                          {1, "Deform - Taper", 2009, true},
                          {2, "Deform - Twist", 2010, true},
                          {3, "Deform - Shear", 2008, true},
                          {4, "Deform - Flatten", 2013, false},
                          {7, "Deform - Flatten", 2013, true}}) {
        auto d = Open(c.type);
        EXPECT_EQ(d->windowTitle(), c.caption) << c.type;
        EXPECT_EQ(d->HelpContextID, c.help) << c.type;
        // The dialog itself is not shown, so isVisible would be false for both views; isVisibleTo
        // tells whether the view would appear with its dialog.
        EXPECT_EQ(d->plexeDeform[1]->isVisibleTo(d.get()), c.sideShown) << c.type;
        const QRect front = d->plexeDeform[0]->geometry();
        EXPECT_EQ(dialogs::PixelsToTwips(front.width()), 3405) << c.type;
        // Without the side view the front one grows over its place: 6825 is twice 3405 plus a gap
        // of 15 twips.
        EXPECT_EQ(dialogs::PixelsToTwips(front.height()), c.type == 4 ? 6825 : 3405) << c.type;
    }
}

TEST_F(DeformWindowTest, DragEndsClampAndStoreBothCoordinatesOfTheView) {
    auto d = Open(plugdeform::modMain::Bend);
    auto h = Handle(*d, 1, 0);
    d->plexeDeform[0]->Core().SetActiveFrame(h);
    // Both coordinates lie outside the range of -10 to 10, so the end of the drag has to pull 12.5
    // back to 10 and -11 to -10.
    h->SetPosition(d->ControlPoints(), 12.5f, -11, -1000);
    d->DeformFrameMoved(0);
    EXPECT_EQ(d->sngControlPointX[1], 10);
    EXPECT_EQ(d->sngControlPointY[1], -10);
    ZGXVector at;
    h->GetPosition(d->ControlPoints(), at);
    // The handle is moved back as well, so that picture and stored value agree; its depth of -1000
    // is kept.
    EXPECT_TRUE(Near(at, {10, -10, -1000}, 0));
    // A drag step keeps the coordinate the view may not change: X in the
    // front view for Bend, Y for Flatten; the side view moves Z.
    struct Case {
        int32_t type;
        int view;
        ZGXVector expect;
    };
    for (const Case& c : {Case{plugdeform::modMain::Bend, 0, {3, -2.5f, 0}},
                          {plugdeform::modMain::Flatten, 0, {0, 4, 0}},
                          {plugdeform::modMain::Taper, 1, {0, -2.5f, 6}}}) {
        auto e = Open(c.type);
        auto g = Handle(*e, 1, c.view);
        e->plexeDeform[size_t(c.view)]->Core().SetActiveFrame(g);
        // Control point 1 starts at (0, -2.5, 0), and the handle is put at 3, 4, 6 on all axes.
        // Bend takes just the 3 as X, Flatten the 4 as Y, and the side view the 6 as Z.
        g->SetPosition(e->ControlPoints(), 3, 4, 6);
        // This is the step during a drag; the release handler above stored X and Y together even
        // for Bend.
        e->DeformFrameMoving(c.view);
        EXPECT_TRUE(Near({e->sngControlPointX[1], e->sngControlPointY[1], e->sngControlPointZ[1]},
                         c.expect, 0))
            << c.type << " " << c.view;
    }
}

TEST_F(DeformWindowTest, ResetSnapsToTheFrontViewsInterval) {
    auto d = Open(plugdeform::modMain::Bend, Layer(4));
    EXPECT_EQ(d->sngControlPointX[4], 4);
    // Set before the click, since Reset reads the interval when it places the handles.
    d->plexeDeform[0]->Core().SetSnapToInterval(1);
    d->cmdReset->click();
    // The neutral heights -2.5 and 2.5 lie halfway between grid steps and go to -2 and 2, not to
    // -3 and 3. The X of 4 is dropped.
    EXPECT_EQ(d->sngControlPointY, (plugdeform::modMain::Controls{-5, -2, 0, 2, 5}));
    EXPECT_EQ(d->sngControlPointX[4], 0);
}

TEST_F(DeformWindowTest, DragStepsRefreshThePreviewOncePerTick) {
    auto clock = std::make_shared<win::testing::FakeClock>(1000);
    // Installed before the dialog opens, so that the pacing never mixes real ticks with the
    // test's.
    win::SetClock(clock);
    auto d = Open(plugdeform::modMain::Bend);
    auto h = Handle(*d, 2, 0);
    d->plexeDeform[0]->Core().SetActiveFrame(h);
    const int32_t start = d->PreviewCount();
    h->SetPosition(d->ControlPoints(), 1, 0, -1000);
    d->DeformFrameMoving(0);
    clock->Advance(50);
    h->SetPosition(d->ControlPoints(), 2, 0, -1000);
    d->DeformFrameMoving(0);
    // Two steps 50 ticks apart add a single preview. The deform of the mesh is paced, but the
    // control points and the curve must follow each step.
    EXPECT_EQ(d->PreviewCount(), start + 1);
    // Both steps redrew the curve: it follows the second.
    std::vector<float> x, y, z;
    plugdeform::modMain::BuildDeformCurve(d->sngControlPointX, d->sngControlPointY,
                                          d->sngControlPointZ, 50, x, y, z, 200);
    EXPECT_EQ(d->sngControlPointX[2], 2);
    EXPECT_EQ(d->sngCurveX, x);
    clock->Advance(60);
    d->DeformFrameMoving(0);
    EXPECT_EQ(d->PreviewCount(), start + 2);
    // Across the counter's wrap the pacing goes on.
    clock->SetTicks(0xFFFFFFF0u);
    d->DeformFrameMoving(0);
    // From 0xFFFFFFF0 to 200 an unsigned 32-bit difference gives 216 ticks. A signed or plain
    // comparison would see time run backwards and could stop the preview for good.
    clock->SetTicks(200);
    d->DeformFrameMoving(0);
    EXPECT_EQ(d->PreviewCount(), start + 4);
}

TEST_F(DeformWindowTest, WireframeCurvesAndVersionShowInTheMeshes) {
    auto d = Open(plugdeform::modMain::Bend);
    EXPECT_EQ(d->PreviewObject()->GetQuality(), 137);
    d->chkWireframe->click();
    // One click has to reach all three objects, not only the preview.
    for (const auto* m : {&d->PreviewObject(), &d->DeformViewObject(), &d->OrientationObject()})
        EXPECT_EQ((*m)->GetQuality(), 64);
    // Faces here are the strips between neighbouring points: 50 for a curve of 51 samples, 4
    // between the five control points.
    EXPECT_EQ(d->CurveFront()->GetFaceCount(), 50);
    EXPECT_EQ(d->ControlPolygonFront()->GetFaceCount(), 4);
    // A version-100 layer draws its Bezier curve from the first rebuild.
    auto layer = Layer(4);
    for (int32_t version : {100, 200}) {
        auto e = Open(plugdeform::modMain::Bend, layer, version);
        std::vector<float> x, y, z;
        plugdeform::modMain::BuildDeformCurve(e->sngControlPointX, e->sngControlPointY,
                                              e->sngControlPointZ, 50, x, y, z, version);
        EXPECT_EQ(e->sngCurveX, x) << version;
    }
}

TEST_F(DeformWindowTest, NeutralPreviewShowsTheObjectUndeformed) {
    auto d = Open(plugdeform::modMain::Taper);
    const auto source = Points(*d->rmmbSourceMeshBuilder);
    const auto result = Points(*d->ResultObject());
    ASSERT_EQ(source.size(), result.size());
    // The tolerance allows for rounding, as the result has been through the deform frame.
    for (size_t i = 0; i < source.size(); ++i) EXPECT_TRUE(Near(source[i], result[i], 1e-4f));
}

TEST_F(DeformWindowTest, TurningTheAxisCrossTurnsTheDeformFrameNotThePreview) {
    auto d = Open(plugdeform::modMain::Bend);
    // The cross's Z axis now points along X: a quarter turn about Y.
    d->Orientation()->SetOrientation(d->plexeDeformOrientation->Core().Scene(), 1, 0, 0, 0, 1, 0);
    // The cross was turned through its frame and not with the mouse, so the handler is called by
    // hand.
    d->OrientationChanged();
    std::vector<float> values;
    d->GetDeformControlPoints(values);
    ASSERT_EQ(values.size(), 21u);
    // The stored layer takes its direction and up from the cross, in floats 0 to 5.
    EXPECT_TRUE(Near({values[0], values[1], values[2]}, {1, 0, 0}, 1e-5f));
    EXPECT_TRUE(Near({values[3], values[4], values[5]}, {0, 1, 0}, 1e-5f));
    const auto source = Points(*d->rmmbSourceMeshBuilder);
    const auto result = Points(*d->ResultObject());
    const auto preview = Points(*d->PreviewObject());
    ASSERT_EQ(result.size(), source.size());
    ASSERT_EQ(preview.size(), source.size());
    // The layer is neutral, so only the turn shows. Corner (1, 10, 0) becomes (0, 10, -1) in the
    // deform frame and (0.8, 8, 0) in the preview; a preview that forgot to turn back would show
    // the column rotated.
    for (size_t i = 0; i < source.size(); ++i) {
        const auto& p = source[i];
        // In the deform frame the points are turned; the preview turns them
        // back and shows them at 8 / 10 of their size.
        EXPECT_TRUE(Near(result[i], {p.Z, p.Y, -p.x}, 1e-4f)) << i;
        EXPECT_TRUE(Near(preview[i], {p.x * 0.8f, p.Y * 0.8f, p.Z * 0.8f}, 1e-4f)) << i;
    }
}

TEST_F(DeformWindowTest, PositionIsKeptPerPlugIn) {
    {
        auto bend = Open(plugdeform::modMain::Bend, {}, 200, "Bend");
        bend->move(321, 234);
        // Rejecting must store the position too, and the dialog is destroyed before the next one
        // reads it.
        bend->reject();
    }
    auto bend = Open(plugdeform::modMain::Bend, {}, 200, "Bend");
    EXPECT_EQ(bend->pos(), QPoint(321, 234));
    auto taper = Open(plugdeform::modMain::Taper, {}, 200, "Taper");
    // The position is stored under the plug-in's title, so Bend's place must not carry over to
    // Taper.
    EXPECT_NE(taper->pos(), QPoint(321, 234));
    // A position stored off every screen comes back onto one.
    plugframe::SaveSingle("Taper", "Left", -300000);
    plugframe::SaveSingle("Taper", "Top", 900000);
    auto lost = Open(plugdeform::modMain::Taper, {}, 200, "Taper");
    // Without this a window last used on a monitor that is gone could not be reached.
    EXPECT_TRUE(QGuiApplication::primaryScreen()->geometry().contains(lost->pos()))
        << lost->pos().x();
}

TEST_F(DeformWindowTest, GridPictureComesFromTheSystemFolderBesideOrAboveThePlugIns) {
    // The plug-in lies in <root>/app/Operations; its base folder is app.
    const std::string root = temp.filePath("tree").toStdString();
    // Just the folders are created: the path serves to find the base folder, and no plug-in file
    // has to exist there.
    const std::string plugin = root + "/app/Operations/Bend.so";
    struct Case {
        const char* system;  // where scale.bmp lies, none for nowhere
        bool found;
    };
    for (const Case& c : {Case{"/app/System", true}, {"/System", true}, {nullptr, false}}) {
        // Clears the previous case's bitmap, which would otherwise still be found in app/System.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root + "/app/Operations");
        std::string picture;
        if (c.system) {
            std::filesystem::create_directories(root + c.system);
            picture = root + c.system + "/scale.bmp";
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(Qt::gray);
            ASSERT_TRUE(image.save(QString::fromStdString(picture), "BMP"));
        }
        const auto cwd = std::filesystem::current_path();
        // Built directly and not with Open, which passes no plug-in path.
        plugdeform::frmMain d("Bend", plugin, sg);
        d.rmmbSourceMeshBuilder = Column();
        d.SetDeformControlPoints({});
        // The front view uses the picture for its back grid and the side view for its left grid.
        // With no bitmap in either folder, both names are expected empty.
        EXPECT_EQ(d.plexeDeform[0]->Core().GridBackTextureFile(), picture) << picture;
        EXPECT_EQ(d.plexeDeform[1]->Core().GridLeftTextureFile(), picture) << picture;
        // The search may not leave the process in another working directory, as relative paths
        // elsewhere would break.
        EXPECT_EQ(std::filesystem::current_path(), cwd);
    }
}

TEST_F(DeformWindowTest, HostAnswersOfTheViews) {
    auto d = Open(plugdeform::modMain::Bend);
    // The views find no joints, hidden objects or shadows.
    ZintraEditport::Editport& view = d->plexeDeform[0]->Core();
    ZintraEditport::GroupRef frame;
    ZintraEditport::ObjectRef mesh;
    float v[6] = {};
    // The references are null, and the answer is the full range of -360 to 360 for each of the
    // three axes.
    view.GetHostIKJointProperties(frame, v[0], v[1], v[2], v[3], v[4], v[5]);
    EXPECT_EQ(std::vector<float>(v, v + 6), (std::vector<float>{-360, 360, -360, 360, -360, 360}));
    EXPECT_EQ(d->Fill(), true);
    EXPECT_EQ(view.GetHostIKJointStatus(frame), 0);
    EXPECT_EQ(view.GetHostHiddenStatus(mesh), false);
    EXPECT_EQ(view.GetHostShadowStatus(mesh), 0);
    const auto grid = d->rmtLoadTexture(std::string(ZINTRA_BIN_DIR) + "/System/scale.bmp");
    // The returned value is tested first and then what it holds, so a load that answers with a
    // null texture fails too.
    ASSERT_TRUE(grid);
    EXPECT_TRUE(*grid);
}

TEST_F(DeformWindowTest, AShortLayerKeepsTheValuesBeforeTheFirstMissingOne) {
    // Eight floats are direction, up and the X and Y of control point 0; the Z at index 8 is the
    // first one missing.
    auto d = Open(plugdeform::modMain::Bend, {0, 0, 1, 0, 1, 0, 1, 2});
    EXPECT_EQ(d->sngControlPointX, (plugdeform::modMain::Controls{1, 0, 0, 0, 0}));
    // The heights after the gap are 0 and not the neutral -2.5 to 5: a short layer is read as far
    // as it goes, without an error and without a reset.
    EXPECT_EQ(d->sngControlPointY, (plugdeform::modMain::Controls{2, 0, 0, 0, 0}));
    EXPECT_EQ(d->sngControlPointZ, (plugdeform::modMain::Controls{}));
    std::vector<float> values;
    d->GetDeformControlPoints(values);
    EXPECT_EQ(std::vector<float>(values.begin(), values.begin() + 6),
              (std::vector<float>{0, 0, 1, 0, 1, 0}));
}

}  // namespace

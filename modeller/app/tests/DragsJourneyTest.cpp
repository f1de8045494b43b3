// Drags through the started program's views with Qt's own mouse events on
// the offscreen platform, where the program cannot move the pointer: each
// drag follows the pointer by its share per pixel, as on an X server (the
// journey of DragJourneyTest.cpp).
#include "JourneyHarness.h"

#include <buildercommon/Handles.h>
#include <operations/ObjectLayers.h>

#include <cmath>
#include <cstdio>

using namespace journey;

namespace {

using ZintraEditport::EditportWidget;

// A pixel of the view on `frame`, 20 pixels in from the left of its
// outline at its middle height; none when the frame does not show.
std::optional<QPoint> PointOn(EditportWidget& view, const ZintraEditport::GroupRef& frame) {
    QWidget& surface = view.ViewportView();
    int top = -1, bottom = -1;
    auto hits = [&](int x, int y) {
        ZintraEditport::GroupRef f;
        ZintraEditport::ObjectRef mesh;
        int32_t face = 0;
        float px = 0, py = 0, pz = 0;
        view.Core().Pick(x * 15.0f, y * 15.0f, f, mesh, face, px, py, pz);
        return f && f.Is(frame.Get());
    };
    for (int y = 0; y < surface.height(); y += 4)
        for (int x = 0; x < surface.width(); x += 4)
            if (hits(x, y)) {
                if (top < 0) top = y;
                bottom = y;
                break;
            }
    if (top < 0) return std::nullopt;
    const int y = (top + bottom) / 2;
    for (int x = 0; x < surface.width(); ++x)
        if (hits(x, y)) return QPoint(x + 20, y);
    return std::nullopt;
}

ZintraSG::ZGXVector PositionOf(const ZintraEditport::GroupRef& frame) {
    ZintraSG::ZGXVector p{};
    frame->GetPosition(frame->GetParent(), p);
    return p;
}

class DragsJourneyTest : public JourneyTest {
protected:
    // A drag on `surface` from `from` by `by`, one pixel per move.
    void Drag(QWidget* surface, QPoint from, QPoint by, Qt::MouseButton button = Qt::LeftButton) {
        MoveTo(surface, from);
        clock->Advance(kMoveInterval);
        QTest::mousePress(surface, button, {}, from);
        const int steps = std::max(std::abs(by.x()), std::abs(by.y()));
        for (int i = 1; i <= steps; ++i) MoveTo(surface, from + by * i / steps, button);
        QTest::mouseRelease(surface, button, {}, from + by);
        Settle();
    }
    // The program on the cube model, the cube chosen in the hierarchy.
    struct OnTheCube {
        frmMain& w;
        std::string cube;
        EditportWidget* view = nullptr;
        QWidget* surface = nullptr;
        ZintraEditport::GroupRef frame;
    };
    OnTheCube StartOnTheCube() {
        frmMain& w = Start(kModels + "X/test_cube_text.x");
        OnTheCube on{w, ObjectKeys(w).front()};
        ClickNode(w, on.cube);
        on.view = MainView(w);
        if (!on.view) return on;
        on.surface = &on.view->ViewportView();
        on.frame = on.view->Core().ActiveFrame();
        return on;
    }
};

}  // namespace

TEST_F(DragsJourneyTest, DragsFollowThePointerWhereItCannotBeWarped) {
    const OnTheCube onCube = StartOnTheCube();
    ASSERT_TRUE(onCube.view && onCube.frame);
    EditportWidget* view = onCube.view;
    QWidget* surface = onCube.surface;
    ZintraEditport::Editport& e = view->Core();
    const ZintraEditport::GroupRef frame = onCube.frame;
    const std::optional<QPoint> on = PointOn(*view, frame);
    ASSERT_TRUE(on) << "the cube does not show in the main view";

    // Three pixels right, then thirty: to the right in this view (+X), the
    // short drag a tenth as far as the long one on each axis.
    const ZintraSG::ZGXVector start = PositionOf(frame);
    Drag(surface, *on, QPoint(3, 0));
    const ZintraSG::ZGXVector three = PositionOf(frame);
    Drag(surface, *on + QPoint(3, 0), QPoint(30, 0));
    const ZintraSG::ZGXVector thirty = PositionOf(frame);
    const float d3x = three.x - start.x, d3z = three.Z - start.Z;
    const float d30x = thirty.x - three.x, d30z = thirty.Z - three.Z;
    EXPECT_GT(d3x, 0);
    const float pixel = std::hypot(d30x, d30z) / 30;
    EXPECT_NEAR(d3x, d30x / 10, pixel) << d3x << " against " << d30x;
    EXPECT_NEAR(d3z, d30z / 10, pixel) << d3z << " against " << d30z;
    EXPECT_FLOAT_EQ(thirty.Y, start.Y);

    // A middle drag of 100 pixels on the cube circles the camera about it by
    // 0.0002 radians per twip of step, each step accelerated by the drag's
    // travel so far.
    float cx = 0, cy = 0, cz = 0;
    e.GetCameraPosition(cx, cy, cz);
    ZintraSG::ZGXVector pivot{};
    frame->GetPosition(e.Scene(), pivot);
    const double yawBefore = std::atan2(cx - pivot.x, cz - pivot.Z);
    const std::optional<QPoint> body = PointOn(*view, frame);
    ASSERT_TRUE(body);
    Drag(surface, *body, QPoint(100, 0), Qt::MiddleButton);
    e.GetCameraPosition(cx, cy, cz);
    const double yawAfter = std::atan2(cx - pivot.x, cz - pivot.Z);
    double expected = 0;
    for (int i = 1; i <= 100; ++i) expected += 0.0002 * 15 * std::pow(10.0, 15.0 * i / 40000);
    EXPECT_NEAR(std::fabs(std::remainder(yawAfter - yawBefore, 2 * M_PI)), expected,
                0.0002 * 15 * 1.1)
        << "a pixel's worth of turn";

    // A click on empty floor deselects; then a quick click on the cube right
    // after a move the view drops (within its 33 ms) selects the cube.
    const std::optional<QPoint> again = PointOn(*view, frame);
    ASSERT_TRUE(again);
    const QPoint floor(again->x(), surface->height() - 20);
    MoveTo(surface, floor);
    clock->Advance(kMoveInterval);
    QTest::mouseClick(surface, Qt::LeftButton, {}, floor);
    Settle();
    EXPECT_FALSE(e.ActiveFrame());
    MoveTo(surface, floor - QPoint(0, 5));
    QMouseEvent quick(QEvent::MouseMove, QPointF(*again), surface->mapToGlobal(QPointF(*again)),
                      Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(surface, &quick);
    QTest::mouseClick(surface, Qt::LeftButton, {}, *again);
    Settle();
    EXPECT_TRUE(e.ActiveFrame() && e.ActiveFrame().Is(frame.Get())) << "the quick click missed";

    prompts->AnswerMsgBox(win::vbNo);  // closing asks to save
    Close();
    EXPECT_TRUE(prompts->Unexpected().empty());
}

namespace {

// A pixel of the view where a press takes the gizmo handle `code` (the
// overlay's pick finds it); none when it does not show.
std::optional<QPoint> HandlePixel(EditportWidget& view, int32_t code) {
    QWidget& surface = view.ViewportView();
    for (int y = 0; y < surface.height(); y += 2)
        for (int x = 0; x < surface.width(); x += 2) {
            ZintraEditport::GroupRef f;
            ZintraEditport::ObjectRef mesh;
            int32_t face = 0;
            float px = 0, py = 0, pz = 0;
            view.Core().HostedViewport().Pick(ZintraViewport::ztrSceneOverlay, x * 15.0f, y * 15.0f,
                                              true, false, f, mesh, face, px, py, pz);
            if (mesh && mesh->GetAppData() == code) return QPoint(x, y);
        }
    return std::nullopt;
}

// The pixels of the view's picture in the cube's flat grey, each amid
// pixels of its own shade (the floor's tiles shade across): how much of the
// cube shows.
int GreyPixels(EditportWidget& view) {
    const QImage shot = view.ViewportView().grab().toImage().convertToFormat(QImage::Format_RGB32);
    int grey = 0;
    for (int y = 2; y + 2 < shot.height(); ++y)
        for (int x = 2; x + 2 < shot.width(); ++x) {
            const QRgb c = shot.pixel(x, y);
            if (std::abs(qRed(c) - qGreen(c)) > 4 || std::abs(qGreen(c) - qBlue(c)) > 4 ||
                qRed(c) < 60 || qRed(c) > 170)
                continue;
            bool flat = true;
            for (QPoint d : {QPoint(2, 0), QPoint(-2, 0), QPoint(0, 2), QPoint(0, -2)})
                flat = flat && std::abs(qRed(shot.pixel(x + d.x(), y + d.y())) - qRed(c)) <= 1;
            grey += flat;
        }
    return grey;
}

}  // namespace

// The cube scaled up by its gizmo's vertical scale handle: a Scale layer is
// added and the cube still shows. Its X then typed into the layer's
// parameters: the object and the status bar's size follow at once.
TEST_F(DragsJourneyTest, AScaleDragAndALayerParameterEditShowAtOnce) {
    const OnTheCube start = StartOnTheCube();
    ASSERT_TRUE(start.view && start.frame);
    frmMain& w = start.w;
    EditportWidget* view = start.view;
    ZintraEditport::Editport& e = view->Core();
    Settle();
    const int shown = GreyPixels(*view);
    ASSERT_GT(shown, 500) << "the cube does not show";
    std::optional<QPoint> handle = HandlePixel(*view, 32);
    if (!handle) handle = HandlePixel(*view, 31);
    ASSERT_TRUE(handle) << "no vertical scale handle";

    Drag(start.surface, *handle + QPoint(1, 1), QPoint(0, -10));
    Settle();
    const auto layers = Look(w).layers;
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers.begin()->second.back(), "ScaleSix");
    EXPECT_GT(GreyPixels(*view), shown * 8 / 10) << "the scaled cube does not show";
    ZintraSG::ZGXBox box{};
    e.ActiveMeshBuilder()->GetBox(box);
    EXPECT_GT(box.Max.Y - box.Min.Y, 2.0f) << "the drag up did not scale the height";
    const float width = box.Max.x - box.Min.x;

    // The layer's X typed in the Operations panel's parameters.
    if (!w.PanelCheckBox(shell::kObjectLayers)->isChecked())
        w.PanelCheckBox(shell::kObjectLayers)->click();
    Settle();
    ClickNode(w, start.cube);
    operations::LayerParameterControls& parameters = w.OperationsPanel()->Layers().Controls();
    QLineEdit* x = parameters.txtParameter(1);
    ASSERT_TRUE(x && x->isVisible()) << "no X parameter for the Scale layer";
    x->setFocus();
    x->selectAll();
    QTest::keyClicks(x, "1.6");
    QTest::keyClick(x, Qt::Key_Return);
    Settle();
    e.ActiveMeshBuilder()->GetBox(box);
    EXPECT_NEAR(box.Max.x - box.Min.x, width * 1.6f, 0.01f);
    const std::string status = w.findChild<QLabel*>("lblMisc")->text().toStdString();
    char expected[32];
    std::snprintf(expected, sizeof expected, "%.3f", width * 1.6f);
    EXPECT_NE(status.find(expected), std::string::npos) << status << " without " << expected;
    EXPECT_GT(GreyPixels(*view), shown) << "the views do not show the wider cube";

    prompts->AnswerMsgBox(win::vbNo);  // closing asks to save
    Close();
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// The Taper dialog's top handle (its control point's frame, data 410) in the
// front deform view, dragged right by three pixels and then by thirty: it
// goes right, never left, the short drag no farther than a tenth of the long
// one and one step of the grid the handles snap to (0.1 here).
TEST_F(DragsJourneyTest, TheTaperHandleFollowsThePointer) {
    frmMain& w = Start(kModels + "X/test_cube_text.x");
    ClickNode(w, ObjectKeys(w).front());
    int tapers = 0;
    float d3 = 0, d30 = 0;
    win::SetModalRunner([&](QDialog& d) {
        ++tapers;
        d.show();
        EditportWidget* front = nullptr;
        QPoint at;
        if (!FrontDeformHandle(d, front, at)) {
            ADD_FAILURE() << "no handle of the top control point in the front view";
        } else {
            QWidget* surface = &front->ViewportView();
            ZintraEditport::GroupRef handle;
            auto dragged = [&](QPoint from, QPoint by) {
                MoveTo(surface, from);
                clock->Advance(kMoveInterval);
                QTest::mousePress(surface, Qt::LeftButton, {}, from);
                handle = front->Core().ActiveFrame();
                const float x0 = handle ? PositionOf(handle).x : 0;
                for (int i = 1; i <= by.x(); ++i)
                    MoveTo(surface, from + QPoint(i, 0), Qt::LeftButton);
                const float x1 = handle ? PositionOf(handle).x : 0;
                QTest::mouseRelease(surface, Qt::LeftButton, {}, from + by);
                Settle();
                return x1 - x0;
            };
            d3 = dragged(at, QPoint(3, 0));
            d30 = dragged(at + QPoint(3, 0), QPoint(30, 0));
        }
        for (auto* b : d.findChildren<QPushButton*>())
            if (b->text() == "OK") b->click();
        return d.result();
    });
    PaletteButton(w, "Taper")->click();
    Settle();
    ASSERT_EQ(tapers, 1);
    EXPECT_GE(d3, 0);
    EXPECT_LE(d3, d30 / 10 + 0.1f) << d3 << " against " << d30;
    EXPECT_GT(d30, 0);
    EXPECT_LT(d30, 1);
    prompts->AnswerMsgBox(win::vbNo);  // closing asks to save
    Close();
    EXPECT_TRUE(prompts->Unexpected().empty());
}

// A lathe profile's point (the first whose handle shows), dragged right in
// the builder's profile view by 3, 10 and 30 pixels, each drag from where the
// last left it: each moves it by the view's move factor (its field of view ×
// 0.0003 / 7 a twip, the travel accelerated by t × 10^(|t| / 40000)) from
// where it stood, then onto the 0.05 grid the profile's points snap to; no
// jump, no move up or down.
TEST_F(DragsJourneyTest, ALathePointFollowsThePointer) {
    sweep::RegisterSweepBuilder();
    frmMain& w = Start("");
    const PaletteDrop drop = ComponentsDropOf(w, "100lathe");
    ASSERT_NE(drop.picture, nullptr);
    ASSERT_GE(drop.view, 0);

    struct Step {
        int pixels;
        float x0 = 0, y0 = 0, x = 0, y = 0;
    };
    std::vector<Step> steps{{3}, {10}, {30}};
    float fieldOfView = 0;
    size_t drags = 0;
    win::SetModalRunner([&](QDialog& d) {
        auto* window = qobject_cast<sweep::frmSweep*>(&d);
        if (!window) return int(QDialog::Rejected);
        window->AppendAt(0, {10, 0, 0});
        window->AppendAt(0, {15, 10, 0});
        window->AppendAt(0, {10, 20, 0});
        d.show();
        EditportWidget* source = nullptr;
        for (auto* view : d.findChildren<EditportWidget*>())
            if (&view->Core() == &window->Source()) source = view;
        QPoint at(-1, -1);
        size_t index = 0;
        bool found = false;
        // The handles lie in the scene, below the overlay's grid.
        const auto handleShows = [&] {
            if (!source) return false;
            at = PixelOf(
                *source,
                [&](const ZintraEditport::GroupRef& f) {
                    const auto n = buildercommon::HandleIndex(f->GetAppData(), 3);
                    if (n && (!found || size_t(*n) == index)) index = size_t(*n);
                    return n && size_t(*n) == index;
                },
                true);
            if (at.x() < 0) return false;
            found = true;
            at += QPoint(1, 1);
            return true;
        };
        if (!WaitUntil(handleShows)) {
            ADD_FAILURE() << "no handle of the profile's points";
        } else {
            fieldOfView = window->Source().FieldOfView();
            const auto& points = window->State().source;
            for (Step& step : steps) {
                if (!handleShows()) break;
                step.x0 = points.x[index], step.y0 = points.y[index];
                Drag(&source->ViewportView(), at, QPoint(step.pixels, 0));
                step.x = points.x[index], step.y = points.y[index];
                ++drags;
            }
        }
        prompts->AnswerMsgBox(win::vbNo);
        window->close();
        return int(QDialog::Accepted);
    });
    Drop(w, drop);
    ASSERT_EQ(drags, steps.size()) << "the handle went out of sight";
    EXPECT_FLOAT_EQ(fieldOfView, 10);
    const float factor = fieldOfView * 0.0003f / 7;
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.pixels) + " pixels");
        const double twips = 15.0 * step.pixels;
        const double moved = factor * twips * std::pow(10.0, twips / 40000);
        const double snapped = std::nearbyint((step.x0 + moved) / 0.05) * 0.05;
        EXPECT_NEAR(step.x, snapped, 1e-4) << "from " << step.x0 << " by " << moved;
        EXPECT_EQ(step.y, step.y0);
    }
    // The short drag stays on its grid step, the others move on.
    EXPECT_GT(steps[1].x, steps[1].x0);
    EXPECT_GT(steps[2].x, steps[2].x0);
    prompts->AnswerMsgBox(win::vbNo);  // closing asks to save
    Close();
}

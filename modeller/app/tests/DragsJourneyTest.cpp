// Drags through the started program's views with Qt's own mouse events on
// the offscreen platform, where the program cannot move the pointer: each
// drag follows the pointer by its share per pixel, as on an X server (the
// journey of DragJourneyTest.cpp).
#include "JourneyHarness.h"

#include <buildercommon/Handles.h>

#include <cmath>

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
};

}  // namespace

TEST_F(DragsJourneyTest, DragsFollowThePointerWhereItCannotBeWarped) {
    frmMain& w = Start(kModels + "X/test_cube_text.x");
    const std::string cube = ObjectKeys(w).front();
    ClickNode(w, cube);
    EditportWidget* view = MainView(w);
    ASSERT_TRUE(view);
    QWidget* surface = &view->ViewportView();
    ZintraEditport::Editport& e = view->Core();
    const ZintraEditport::GroupRef frame = e.ActiveFrame();
    ASSERT_TRUE(frame);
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

// A lathe profile's point (the first whose handle shows), dragged in the
// builder's profile view right by three pixels and then by thirty: it goes
// right and stays in its pane, the short drag no farther than a tenth of the
// long one and one step of the grid its points snap to (0.2 here).
TEST_F(DragsJourneyTest, ALathePointFollowsThePointer) {
    sweep::RegisterSweepBuilder();
    frmMain& w = Start("");
    const PaletteDrop drop = ComponentsDropOf(w, "100lathe");
    ASSERT_NE(drop.picture, nullptr);
    ASSERT_GE(drop.view, 0);

    float d3 = -1, d30 = -1, y3 = 0, y30 = 0;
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
        // The handles lie in the scene, below the overlay's grid.
        const auto handleShows = [&] {
            if (!source) return false;
            at = PixelOf(
                *source,
                [&](const ZintraEditport::GroupRef& f) {
                    const auto n = buildercommon::HandleIndex(f->GetAppData(), 3);
                    if (n) index = size_t(*n);
                    return n.has_value();
                },
                true);
            if (at.x() < 0) return false;
            at += QPoint(1, 1);
            return true;
        };
        if (!WaitUntil(handleShows)) {
            ADD_FAILURE() << "no handle of the profile's points";
        } else {
            const auto& points = window->State().source;
            const float x0 = points.x[index], y0 = points.y[index];
            Drag(&source->ViewportView(), at, QPoint(3, 0));
            d3 = points.x[index] - x0;
            y3 = points.y[index] - y0;
            Drag(&source->ViewportView(), at + QPoint(3, 0), QPoint(30, 0));
            d30 = points.x[index] - x0 - d3;
            y30 = points.y[index] - y0;
        }
        prompts->AnswerMsgBox(win::vbNo);
        window->close();
        return int(QDialog::Accepted);
    });
    Drop(w, drop);
    EXPECT_GE(d3, 0);
    EXPECT_GT(d30, 0);
    EXPECT_LE(d3, d30 / 10 + 0.2f) << d3 << " against " << d30;
    EXPECT_LT(d30, 10) << "out of its pane";
    EXPECT_EQ(y3, 0);
    EXPECT_EQ(y30, 0);
    prompts->AnswerMsgBox(win::vbNo);  // closing asks to save
    Close();
}

// A mouse drag on the widget itself moves the cube's frame through the
// whole road: press, moves, release.
#include "MouseEditFixture.h"
#include "ZintraEditport/EditportWidget.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>

using namespace eptest;

TEST_F(EditportTestBase, AMouseDragOnTheWidgetMovesTheCubesFrame) {
    // The viewport takes a move only every 33 ms.
    auto clock = std::make_shared<win::testing::FakeClock>(5000);
    std::shared_ptr<void> restoreClock(
        nullptr, [previous = win::SetClock(clock)](void*) { win::SetClock(previous); });
    RecordingHost host;
    host.fill = true;
    QWidget window;
    window.resize(320, 240);
    auto* widget = new EditportWidget(&window);
    widget->resize(320, 240);
    window.show();
    QCoreApplication::processEvents();
    Editport& e = widget->Core();
    e.SetHost(&host);
    auto cursor = std::make_shared<FakeCursor>();
    e.HostedViewport().SetCursorService(cursor);
    Internals(e).SetKeyStateService(std::make_shared<ZintraEditport::testing::FakeKeyState>());
    e.ReadProperties(Bag({{"Enabled", true}}));
    e.SetEditMouseButton(1);
    e.SetSnapToMode(ZintraSG::ZGXSnapToNever);
    GroupRef frame = e.csZGX()->CreateGroup(e.Scene());
    ObjectRef cube = modBounding::CreateBoxMesh(*e.csZGX(), {{-1, -1, -1}, {1, 1, 1}});
    cube->SetAppData(111);
    frame->SetAppData(111);
    frame->AddObject(cube);
    e.SetActiveFrame(frame);
    e.SetActiveMeshBuilder(cube);
    int previews = 0, commits = 0;
    QObject::connect(&e, &Editport::evtActiveFrameMoving, [&] { ++previews; });
    QObject::connect(&e, &Editport::evtActiveFrameMoved, [&] { ++commits; });

    e.SetCameraPosition(0, 0, -10);
    e.SetCameraOrientation(0, 0, 1, 0, 1, 0);
    e.RenderScene();
    QWidget* surface = &widget->ViewportView();
    // The pointer comes to rest over the cube: its hover pick finds it and
    // the press takes the hovered item. (A press alone brings no move, and
    // the viewport passes on one move per 33 ms.)
    auto moveTo = [&](int x, Qt::MouseButtons held) {
        clock->Advance(40);
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 120), surface->mapToGlobal(QPointF(x, 120)),
                         Qt::NoButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(surface, &move);
    };
    moveTo(160, Qt::NoButton);
    ASSERT_EQ(e.DynamicHighlightMeshBuilder().Get(), cube.Get());
    clock->Advance(40);
    QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(160, 120));
    ASSERT_NE(Internals(e).lngDragState, 0);
    ASSERT_FALSE(cursor->Visible());
    // Moves with the button held, as the window system reports them.
    for (int x = 170; x <= 260; x += 10) moveTo(x, Qt::LeftButton);
    QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(260, 120));

    ZGXVector p;
    frame->GetPosition(e.Scene(), p);
    EXPECT_GT(std::fabs(p.x) + std::fabs(p.Z), 0.01f) << "the frame moved";
    EXPECT_GT(previews, 0);
    EXPECT_EQ(commits, 1);
    EXPECT_TRUE(cursor->Visible());
    EXPECT_EQ(Internals(e).intMouseDownButton, 0);

    // A press on the cube where it now stands, with no move since the
    // release (X sends none when the pointer rests): the cube is taken and
    // dragged again, not deselected by what the pointer was over before.
    int first = -1, last = -1;
    for (int x = 0; x < 320; ++x) {
        GroupRef f;
        ObjectRef m;
        int32_t face = 0;
        float px = 0, py = 0, pz = 0;
        e.HostedViewport().Pick(ZintraViewport::ztrScene, x * 15.f, 120 * 15.f, true, true, f, m,
                                face, px, py, pz);
        if (m.Get() == cube.Get()) (first < 0 ? first : last) = x, last = x;
    }
    ASSERT_GT(last, first);
    const int at = (first + last) / 2;
    EXPECT_FALSE(e.DynamicHighlightMeshBuilder()) << "the hover still holds the cube";
    clock->Advance(40);
    QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(at, 120));
    EXPECT_NE(Internals(e).lngDragState, 0);
    EXPECT_EQ(e.ActiveMeshBuilder().Get(), cube.Get());
    for (int x = at - 10; x >= at - 50; x -= 10) moveTo(x, Qt::LeftButton);
    QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(at - 50, 120));
    ZGXVector back;
    frame->GetPosition(e.Scene(), back);
    EXPECT_GT(std::fabs(back.x - p.x) + std::fabs(back.Z - p.Z), 0.01f)
        << "the second drag moved the frame";
    EXPECT_EQ(commits, 2);
}

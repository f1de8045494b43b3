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
    auto clock = std::make_shared<win::FakeClock>(5000);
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
    e.SetKeyStateService(std::make_shared<FakeKeyState>());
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
    ASSERT_NE(e.lngDragState, 0);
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
    EXPECT_EQ(e.intMouseDownButton, 0);
}

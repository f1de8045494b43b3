// The press: which drag it starts, the keys it samples, what it passes on.
#include "MouseEditFixture.h"

#include <QKeyEvent>

using namespace eptest;

namespace {

class PressTest : public MouseEditTestBase {
protected:
    // A press on the cube: it is hovered, so the click makes it active.
    int32_t DragOf(int16_t button, int16_t shift) {
        Hover(cube);
        Press(button, shift);
        const int32_t state = Internals(e).lngDragState;
        EndPress();
        return state;
    }
    void SetUp() override {
        MouseEditTestBase::SetUp();
        cube = MakeItem(11);
    }
    Item cube;
};

TEST_F(PressTest, ResetTakesTheSnapFlagFromTheModeAndKeepsTheChamferFlag) {
    EXPECT_EQ(DragState(e).sngLastMouseX, 0) << "no release yet";
    for (int32_t mode : {0, 1, 2}) {
        e.SetSnapToMode(mode);
        DragState(e).blnChamferScale = true;
        DragState(e).blnMeshScaled = true;
        Internals(e).ResetDragState();
        EXPECT_EQ(DragState(e).blnSnapPoints, mode != 0) << mode;
        EXPECT_TRUE(DragState(e).blnChamferScale);
        EXPECT_FALSE(DragState(e).blnMeshScaled);
        EXPECT_EQ(DragState(e).lngPaintMeshAppData, -1);
    }
}

TEST_F(PressTest, EditAndRightButtonTablesByViewShiftAndScaleSwitch) {
    struct View {
        const char* name;
        int32_t projection, orientation;
    };
    const View views[] = {{"perspective", 0, ztrFrontView}, {"front", 1, ztrFrontView},
                          {"rear", 1, ztrRearView},         {"right", 1, ztrRightView},
                          {"left", 1, ztrLeftView},         {"top", 1, ztrTopView},
                          {"bottom", 1, ztrBottomView}};
    // Expected: edit button Shift 0, 1, 2 with the scale switch on, then
    // off; right button Shift 0, 1, 2; Ctrl in origin editing (edit, right).
    struct Row {
        int32_t e[3], eOff[3], r[3], origin[2];
    };
    const Row rows[] = {{{20, 37, 36}, {20, 0, 0}, {24, 34, 36}, {20, 24}},
                        {{21, 38, 36}, {21, 0, 0}, {25, 35, 36}, {21, 25}},
                        {{21, 38, 36}, {21, 0, 0}, {25, 35, 36}, {21, 25}},
                        {{22, 38, 36}, {22, 0, 0}, {23, 35, 36}, {22, 23}},
                        {{22, 38, 36}, {22, 0, 0}, {23, 35, 36}, {22, 23}},
                        {{20, 38, 36}, {20, 0, 0}, {24, 35, 36}, {20, 24}},
                        {{20, 38, 36}, {20, 0, 0}, {24, 35, 36}, {20, 24}}};
    for (size_t v = 0; v < std::size(views); ++v) {
        SCOPED_TRACE(views[v].name);
        e.SetProjectionType(views[v].projection);
        e.SetOrientation(views[v].orientation);
        for (int16_t shift = 0; shift < 3; ++shift) {
            e.SetEditMode(ztrMeshEditing);
            e.SetEditControlScale(true);
            EXPECT_EQ(DragOf(1, shift), rows[v].e[shift]) << "edit, Shift " << shift;
            EXPECT_EQ(DragOf(2, shift), rows[v].r[shift]) << "right, Shift " << shift;
            e.SetEditControlScale(false);
            EXPECT_EQ(DragOf(1, shift), rows[v].eOff[shift]) << "edit, no scale, Shift " << shift;
            EXPECT_EQ(DragOf(2, shift), rows[v].r[shift]) << "right, no scale, Shift " << shift;
        }
        e.SetEditControlScale(true);
        e.SetEditMode(ztrOriginEditing);
        EXPECT_EQ(DragOf(1, 2), rows[v].origin[0]) << "origin, Ctrl";
        EXPECT_EQ(DragOf(2, 2), rows[v].origin[1]) << "origin, right Ctrl";
        e.SetEditMode(ztrMeshEditing);
        EXPECT_EQ(DragOf(1, 3), 0) << "Shift with Ctrl";
        EXPECT_EQ(DragOf(1, 4), 0) << "Alt";
    }
}

TEST_F(PressTest, TheFirstHeldKeyWinsAndAnAxisKeyConstrainsTheOtherTwo) {
    struct Case {
        std::set<int32_t> down;
        int32_t axis;
        bool cx, cy, cz;     // constraints after the press
        int32_t coordinate;  // -1: none of the coordinate flags
    };
    const Case cases[] = {
        {{kKeyX, kKeyY, kKeyZ}, kKeyX, false, true, true, -1},
        {{kKeyY, kKeyZ}, kKeyY, true, false, true, -1},
        {{kKeyZ}, kKeyZ, true, true, false, -1},
        {{kKeyF, kKeyC, kKeyW, kKeyS, kKeyQ}, 0, false, false, false, 4},
        {{kKeyC, kKeyW, kKeyS, kKeyQ}, 0, false, false, false, 0},
        {{kKeyW, kKeyS}, 0, false, false, false, 2},
        {{kKeyS, kKeyQ}, 0, false, false, false, 1},
        {{kKeyQ}, 0, false, false, false, 3},
    };
    for (const Case& c : cases) {
        keys->down = c.down;
        e.SetConstrainX(false);
        e.SetConstrainY(false);
        e.SetConstrainZ(false);
        e.SetCoordinateMode(ZintraSG::ZGXCoordinateWorld);
        std::vector<bool> reported;
        auto conn =
            QObject::connect(&e, &Editport::evtreqChangeConstrainMode, [&](bool x, bool y, bool z) {
                reported = {x, y, z};
            });
        Hover(cube);
        Press(1, 0);
        QObject::disconnect(conn);
        EXPECT_EQ(DragState(e).lngConstrainKey, c.axis);
        EXPECT_EQ(e.ConstrainX(), c.cx);
        EXPECT_EQ(e.ConstrainY(), c.cy);
        EXPECT_EQ(e.ConstrainZ(), c.cz);
        if (c.axis)
            EXPECT_EQ(reported, (std::vector<bool>{c.cx, c.cy, c.cz}));
        else
            EXPECT_TRUE(reported.empty());
        EXPECT_EQ(e.CoordinateMode(),
                  c.coordinate < 0 ? ZintraSG::ZGXCoordinateWorld : c.coordinate);
        EXPECT_EQ(DragState(e).lngSavedCoordinateMode, ZintraSG::ZGXCoordinateWorld);
        EndPress();
    }
}

TEST_F(PressTest, ASecondPressOnlySamplesTheKeys) {
    Hover(cube);
    Press(1, 0);
    ASSERT_NE(Internals(e).intMouseDownButton, 0);
    const int32_t undo = Internals(e).lngUndoID;
    events.clear();
    keys->down = {kKeyY};
    Press(2, 1);
    EXPECT_EQ(events,
              (std::vector<std::string>{"evtreqChangeConstrainMode", "evtAlternateMouseDown"}));
    EXPECT_EQ(Internals(e).intMouseDownButton, 1);
    EXPECT_EQ(Internals(e).intMouseDownShift, 0);
    EXPECT_EQ(Internals(e).lngUndoID, undo);
}

TEST_F(PressTest, FaceGroupSelectingWithoutAnObjectStartsAnAreaSelection) {
    e.SetEditMode(ztrFaceGroupSelecting);
    for (int16_t shift : {0, 1, 4, 5}) {
        events.clear();
        Press(2, shift);
        EXPECT_EQ(Internals(e).lngDragState, ztrDragAreaSelect);
        EXPECT_EQ(DragState(e).blnAreaSelectPoints, (shift & 1) == 0);
        EXPECT_EQ(DragState(e).blnAreaSelectFrontOnly, (shift & 4) == 0);
        EXPECT_EQ(Count("MouseDown"), 0);
        EXPECT_EQ(Count("evtNudgeReady"), 0);
        EXPECT_TRUE(cursor->Visible());
        EndPress();
    }
}

TEST_F(PressTest, AGridPlaneIsNoHandleButAGizmoIs) {
    GroupRef overlay = e.csZGX()->CreateGroup(Internals(e).rmfOverlayFrame());
    ObjectRef plane = modBounding::CreateBoxMesh(*e.csZGX(), {{-5, -5, 2}, {5, 5, 3}});
    overlay->AddObject(plane);
    for (auto [appData, drag] : {std::pair{90, 0}, std::pair{20, 20}, std::pair{11, 11}}) {
        plane->SetAppData(appData);
        HoverNothing({60 * 15, 40 * 15});
        events.clear();
        Press(1, 0, 60 * 15, 40 * 15);
        EXPECT_EQ(Internals(e).lngDragState, drag) << appData;
        // Only a press that drags no handle selects.
        EXPECT_EQ(Count("evtStandardSelect"), drag == 0 ? 1 : 0) << appData;
        EndPress();
    }
}

TEST_F(PressTest, ObjectOperationsDragNoHandleAndEndTheMode) {
    Item target = MakeItem(11, {3, 0, 0});
    Item light = MakeItem(61, {-3, 0, 0});
    struct Case {
        int32_t mode;
        const Item* clicked;
        const char* message;
        const char* outcome;
    };
    const Case cases[] = {
        {ztrToolOperationObjectUnion, &cube, "This Operation requires a Target.",
         "complete canceled"},
        {ztrToolOperationObjectUnion, &light, "Not a valid Target for this operation.",
         "complete canceled"},
        {ztrToolOperationObjectUnion, &target, nullptr, "complete done"},
        {ztrToolOperationObjectTrack, &light, nullptr, "complete done"},
        {ztrToolOperationObjectGroup, &light, nullptr, "complete done"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        MakeActive(cube);
        e.SetEditMode(c.mode);
        if (c.message) prompts->AnswerMsgBox(win::vbOK);
        Hover(*c.clicked);
        events.clear();
        Press(1, 0);
        EXPECT_EQ(Internals(e).lngDragState, 0);
        EXPECT_EQ(e.EditMode(), ztrMeshEditing);
        EXPECT_EQ(Count(c.outcome), 1);
        EXPECT_EQ(Count("evtreqBooleanOperation"), c.message ? 0 : 1);
        EXPECT_EQ(e.ActiveMeshBuilder(), c.clicked->mesh) << "the clicked item is active";
        EXPECT_EQ(DragState(e).lngOperationToolAppData, cube.frame->GetAppData());
        EXPECT_TRUE(cursor->Visible());
        EndPress();
    }
    const auto shown = prompts->Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "This Operation requires a Target.");
    EXPECT_EQ(shown[0].title, "Zintra");
    EXPECT_EQ(shown[0].style, win::vbOKOnly | win::vbExclamation);
    EXPECT_EQ(shown[1].text, "Not a valid Target for this operation.");
}

TEST_F(PressTest, ARightPressInMeshRotatingStartsNothing) {
    e.SetEditMode(ztrMeshRotating);
    EXPECT_EQ(DragOf(2, 0), 0);
    EXPECT_TRUE(cursor->Visible());
    EXPECT_EQ(DragOf(1, 0), ztrDragFreeTurn);
}

TEST_F(PressTest, ADragParksTheCursorAtTheScreenCentre) {
    cursor->pos = {300, 200};
    Hover(cube);
    Press(1, 0, 150, 90);
    EXPECT_FALSE(cursor->Visible());
    EXPECT_EQ(cursor->pos, QPoint(500, 400));
    EXPECT_TRUE(DragState(e).blnCursorFollowsFrame);
    // Moves count from the press; the warp shows in the next event.
    EXPECT_FLOAT_EQ(DragState(e).sngLastMouseX, 150);
    EXPECT_FLOAT_EQ(DragState(e).sngLastMouseY, 90);
    Internals(e).RestoreDragCursor();
    EXPECT_TRUE(cursor->Visible());
    EXPECT_EQ(cursor->pos, QPoint(300, 200));
    Internals(e).RestoreDragCursor();
    EXPECT_EQ(cursor->shows, 1) << "one show for the one hide";
}

TEST_F(PressTest, AnErrorAfterTheCursorIsParkedShowsItAgainAtThePressPoint) {
    QObject::connect(&e, &Editport::evtActiveSelectionChange,
                     [](const ZGXSelection&) { com::Raise(5, "host"); });
    cursor->pos = {320, 240};
    Hover(cube);
    EXPECT_THROW(Press(1, 0), com::Error);
    EXPECT_TRUE(cursor->Visible());
    EXPECT_EQ(cursor->pos, QPoint(320, 240));
    EXPECT_FALSE(Internals(e).DragCursorHidden());
}

TEST_F(PressTest, PressesInOneMillisecondOrAcrossTheClockWrapGetNewUndoIDs) {
    clock->SetTicks(0xFFFFFFFEu);
    std::vector<int32_t> ids;
    for (int i = 0; i < 4; ++i) {
        HoverNothing();
        Press(1, 0);
        ids.push_back(Internals(e).lngUndoID);
        EndPress();
        if (i == 1) clock->Advance(3);  // past the wrap, yet below the last ID
    }
    for (size_t i = 1; i < ids.size(); ++i)
        EXPECT_GT(int32_t(uint32_t(ids[i]) - uint32_t(ids[i - 1])), 0) << i;
}

// The points a press takes are the mesh's points placed by its frame's
// transform relative to the scene (in object coordinates as they are), the
// same at every press; the release gives their room back.
TEST_F(PressTest, DragStartPointsAreTheMeshPointsPlacedInTheSceneOrLeftInTheObject) {
    Item parent = MakeItem(11, {3, -2, 1});
    parent.frame->SetRotation(e.Scene(), 0.3f, 1, 0.2f, 0.7f);
    Item item = MakeItem(11, {1, 2, 3}, parent.frame);
    item.frame->SetOrientation(parent.frame, 0.6f, 0, 0.8f, 0, 1, 0);
    const int32_t n = item.mesh->GetPointCount();
    std::vector<ZGXVector> local(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) item.mesh->GetPoint(i, local[size_t(i)]);
    float m[16];
    item.frame->GetTransform(e.Scene(), m);
    struct Case {
        int32_t mode, editMode;
        bool inScene;
    };
    for (const Case c : {Case{ZintraSG::ZGXCoordinateWorld, ztrMeshEditing, true},
                         Case{ZintraSG::ZGXCoordinateStandard, ztrMeshEditing, true},
                         Case{ZintraSG::ZGXCoordinateObject, ztrMeshEditing, false},
                         Case{ZintraSG::ZGXCoordinateObject, ztrMeshDeforming, true}}) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << ", edit mode " << c.editMode);
        e.SetEditMode(c.editMode);
        e.SetCoordinateMode(c.mode);
        for (int press = 0; press < 2; ++press) {
            Hover(item);
            Press(1, 0);
            const std::vector<ZGXVector>& got = DragState(e).udtDragStartPoints;
            EXPECT_EQ(DragState(e).blnDragStartPointsInScene, c.inScene);
            ASSERT_EQ(got.size(), size_t(n));
            for (size_t i = 0; i < got.size(); ++i) {
                const ZGXVector p = local[i];
                const ZGXVector want =
                    c.inScene ? ZGXVector{p.x * m[0] + p.Y * m[4] + p.Z * m[8] + m[12],
                                          p.x * m[1] + p.Y * m[5] + p.Z * m[9] + m[13],
                                          p.x * m[2] + p.Y * m[6] + p.Z * m[10] + m[14]}
                              : p;
                EXPECT_NEAR(got[i].x, want.x, 1e-5f) << i;
                EXPECT_NEAR(got[i].Y, want.Y, 1e-5f) << i;
                EXPECT_NEAR(got[i].Z, want.Z, 1e-5f) << i;
            }
            Internals(e).HandleMouseUp(1, 0, 10, 10);
            EXPECT_EQ(DragState(e).udtDragStartPoints.capacity(), 0u);
        }
    }
}

TEST_F(PressTest, DragStartPointsAreInSceneCoordinatesAndNoneForAnEmptyMesh) {
    cube.frame->SetPosition(e.Scene(), 10, 0, 0);
    Hover(cube);
    Press(1, 0);
    ASSERT_EQ(DragState(e).udtDragStartPoints.size(), size_t(cube.mesh->GetPointCount()));
    float minX = 1e9f;
    for (const ZGXVector& p : DragState(e).udtDragStartPoints) minX = std::min(minX, p.x);
    EXPECT_FLOAT_EQ(minX, 10);
    EndPress();
    Item empty = MakeItem(11);
    empty.mesh = e.csZGX()->CreateObject();
    empty.mesh->SetAppData(9911);
    empty.frame->AddObject(empty.mesh);
    Hover(empty);
    Press(1, 0);
    EXPECT_NE(Internals(e).lngDragState, 0);
    EXPECT_TRUE(DragState(e).udtDragStartPoints.empty());
    EndPress();
}

}  // namespace

namespace {

TEST_F(PressTest, AFaceEditingPressWorksOutThePointsItsDragMoves) {
    e.SetEditMode(ztrFaceEditing);
    MakeActive(cube);
    ZGXSelection& a = e.udtActiveSelection();
    a.SelectionType = ZintraSG::ZGXSelectFace;
    a.ActiveMeshID = cube.mesh->GetAppData();
    a.ActiveFaces = {0};
    a.ActiveFacesCount = 1;
    Hover(cube);  // face 0: already selected, so the selection stays
    for (auto [button, drag] :
         {std::pair{1, ztrDragVerticesPlane}, std::pair{2, ztrDragVerticesDepth}}) {
        Press(int16_t(button), 0);
        EXPECT_EQ(Internals(e).lngDragState, drag);
        EXPECT_EQ(e.udtActiveSelection().AffectedPointsCount, 4) << "the face's corners";
        EndPress();
    }
}

}  // namespace

namespace {

TEST_F(PressTest, AResumedStatementRunsOnceMoreAndThePressGoesOn) {
    int asked = 0;
    util::SetGeneralErrorHandler([&](const com::Error&, const std::string& location, bool) {
        ++asked;
        EXPECT_EQ(location, "Editport");
        return util::ZGXResume;
    });
    int failures = 1;
    auto c = QObject::connect(&e, &Editport::evtAlternateMouseDown, [&] {
        if (failures-- > 0) com::Raise(5, "host");
    });
    Hover(cube);
    Press(1, 0);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Count("MouseDown"), 1) << "the rest of the press ran";
    EXPECT_EQ(Internals(e).lngDragState, ztrDragMoveXZ);
    EndPress();

    // A statement that keeps failing is not retried without end.
    failures = 1000;
    asked = 0;
    events.clear();
    EXPECT_THROW(Press(1, 0), com::Error);
    EXPECT_LE(asked, 2);
    EXPECT_EQ(Count("MouseDown"), 0);
    QObject::disconnect(c);
}

}  // namespace

namespace {

TEST(KeyStateTest, FollowsPressesAndReleasesAndForgetsThemWhenTheAppLosesFocus) {
    EnsureApp();
    QtKeyStateService keys;
    QObject target;
    auto send = [&](QEvent::Type type, int key, bool repeat = false) {
        QKeyEvent event(type, key, Qt::NoModifier, QString(), repeat);
        QCoreApplication::sendEvent(&target, &event);
    };
    send(QEvent::KeyPress, Qt::Key_X);
    send(QEvent::KeyPress, Qt::Key_F);
    EXPECT_TRUE(keys.IsDown(kKeyX));
    EXPECT_TRUE(keys.IsDown(kKeyF));
    EXPECT_FALSE(keys.IsDown(kKeyY));
    send(QEvent::KeyRelease, Qt::Key_X, true);
    EXPECT_TRUE(keys.IsDown(kKeyX)) << "an auto-repeat release is no release";
    send(QEvent::KeyRelease, Qt::Key_X);
    EXPECT_FALSE(keys.IsDown(kKeyX));
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QCoreApplication::sendEvent(qApp, &deactivate);
    EXPECT_FALSE(keys.IsDown(kKeyF));
}

}  // namespace

namespace {

TEST_F(PressTest, NormalAxesKeepTheirModeWhateverKeyIsHeld) {
    e.SetCoordinateMode(ZintraSG::ZGXCoordinateNormal);
    keys->down = {kKeyW};
    Hover(cube);
    Press(1, 0);
    ASSERT_EQ(e.udtActiveSelection().CoordinateMode, ZintraSG::ZGXCoordinateNormal);
    EXPECT_EQ(e.CoordinateMode(), ZintraSG::ZGXCoordinateNormal);
    EXPECT_TRUE(DragState(e).blnCoordinateKeyWorld);
    EXPECT_FALSE(DragState(e).blnCoordinateModeSaved) << "nothing for the release to put back";
    EXPECT_EQ(Count("evtActiveSelectionChange"), 0);
    EndPress();
}

}  // namespace

namespace {

// No move reaches the view between a drop or an open and the first click,
// nor when a window appears under the resting pointer: the press selects by
// a pick at its own pixel unless the hover was taken there.
class FirstPressTest : public MouseEditTestBase {};

TEST_F(FirstPressTest, APressWithNoHoverAtItsPixelPicksWhereItIs) {
    // A cube across the view's centre, the only thing under it.
    const Item box = MakeItem(11, {-0.5f, -0.5f, 5});
    const QPointF centre(60 * 15, 40 * 15);
    struct Case {
        const char* name;
        std::function<void()> before;
        bool selects;
    };
    const Case cases[] = {
        {"no move since the scene showed", [] {}, true},
        {"the last move picked off the cube",
         [&] { Internals(e).UpdateDynamicHighlight(0, 15, 15); }, true},
        {"a drag ended since the move picked here",
         [&] {
             HoverNothing(centre);
             Internals(e).intMouseDownButton = 1;
             Internals(e).lngDragState = ztrDragMoveXZ;
             Internals(e).HandleMouseUp(1, 0, float(centre.x()), float(centre.y()));
         },
         true},
        {"the move picked nothing here", [&] { HoverNothing(centre); }, false},
        // A document's objects loaded and shown under a resting pointer.
        {"the views were rendered since the move picked nothing here",
         [&] {
             HoverNothing(centre);
             e.RenderScene();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        events.clear();
        Press(1, 0, float(centre.x()), float(centre.y()));
        EXPECT_EQ(e.ActiveMeshBuilder(), c.selects ? box.mesh : ObjectRef())
            << "active: " << (e.ActiveMeshBuilder() ? e.ActiveMeshBuilder()->GetAppData() : 0);
        EndPress();
        e.SetActiveFrame(com::Nothing);
        e.SetActiveMeshBuilder(com::Nothing);
        Internals(e).UpdateDynamicHighlight(0, 15, 15);
        Internals(e).hoverPickAt.reset();
    }
}

}  // namespace

// What a click selects, and the one-click tools.
#include "MouseEditFixture.h"

using namespace eptest;

namespace {

class ClickTest : public MouseEditTestBase {
protected:
    // The cube is created here but not made active; tests that need it active call MakeActive
    // themselves.
    void SetUp() override {
        MouseEditTestBase::SetUp();
        cube = MakeItem(11);
    }
    // ClickSelect is called directly, with no mouse press before it, so the shift state of the
    // press has to be stored by hand. The position is the same for each click; what gets clicked
    // is decided by the Hover call made beforehand. pressMesh is the app data of the mesh that was
    // active at the press, or 0 for none.
    void Click(int16_t button, int16_t shift, int32_t pressMesh = 0) {
        Internals(e).intMouseDownShift = shift;
        Internals(e).ClickSelect(button, shift, 10, 10, pressMesh);
    }
    Item cube;
};

// Clicking one item of a multiple selection must neither reduce it to that item nor raise an
// event. Both halves check this, first by face index and then by point position.
TEST_F(ClickTest, APlainClickOnWhatIsSelectedKeepsTheSelection) {
    e.SetEditMode(ztrFaceEditing);
    MakeActive(cube);
    const int32_t id = cube.mesh->GetAppData();
    // Faces 0 and 2 selected; the hovered face 2 is one of them.
    ZGXSelection& a = e.udtActiveSelection();
    a.SelectionType = ZintraSG::ZGXSelectFace;
    a.ActiveMeshID = id;
    a.ActiveFaces = {0, 2};
    a.ActiveFacesCount = 2;
    Hover(cube);
    // Narrows the hover to face 2, which is in the selected set {0, 2}. The count has to stay 2
    // after the click.
    Internals(e).udtDynamicSelection().ActiveFaces = {2};
    Click(1, 0);
    EXPECT_EQ(e.udtActiveSelection().ActiveFacesCount, 2);
    EXPECT_TRUE(events.empty());

    // A point at the place of a selected point counts as selected, whatever
    // its index.
    std::vector<ZGXVector> pts;
    int32_t n = cube.mesh->GetPointCount();
    cube.mesh->GetPoints(0, n, pts);
    const int32_t twin = n - 1;
    // Puts the last point at the coordinates of point 0, giving two indices for one place. Point 0
    // is then selected and the twin hovered, so comparing indices alone would take the click for a
    // new selection.
    pts[size_t(twin)] = pts[0];
    cube.mesh->SetPoints(0, n, pts);
    // a is a reference to the control's own active selection, so this clears the face selection in
    // place before the point selection is filled in.
    a = {};
    a.SelectionType = ZintraSG::ZGXSelectPoint;
    a.ActiveMeshID = id;
    a.ActivePoints = {0};
    a.ActivePointsCount = 1;
    ZGXSelection& d = Internals(e).udtDynamicSelection();
    d = {};
    d.SelectionType = ZintraSG::ZGXSelectPoint;
    d.ActiveMeshID = id;
    d.ActivePoints = {twin};
    d.ActivePointsCount = 1;
    Click(1, 0);
    EXPECT_EQ(e.udtActiveSelection().ActivePoints, std::vector<int32_t>{0});
    EXPECT_TRUE(events.empty());
}

// Shift 4 is Alt alone and 6 is Alt with Ctrl. On empty space neither may drop the active mesh,
// change the face selection or raise an event.
TEST_F(ClickTest, AltClicksInFaceEditingOnEmptySpaceChangeNothing) {
    e.SetEditMode(ztrFaceEditing);
    MakeActive(cube);
    ZGXSelection& a = e.udtActiveSelection();
    a.SelectionType = ZintraSG::ZGXSelectFace;
    a.ActiveMeshID = cube.mesh->GetAppData();
    a.ActiveFaces = {1};
    a.ActiveFacesCount = 1;
    for (int16_t shift : {4, 6}) {
        HoverNothing();
        Click(1, shift);
        EXPECT_EQ(e.ActiveMeshBuilder(), cube.mesh) << shift;
        EXPECT_EQ(e.udtActiveSelection().ActiveFacesCount, 1) << shift;
        EXPECT_TRUE(events.empty());
    }
}

TEST_F(ClickTest, TheAlternateModeGoesOnOnTheSameMeshOnly) {
    Item other = MakeItem(11, {3, 0, 0});
    struct Step {
        const Item* clicked;
        int16_t shift;
        const char* event;
        int32_t mode;
    };
    // The rows run in order and each builds on the state left by the one before. Alt sets mode 1
    // and a plain click on the same cube keeps it; Alt with Ctrl sets mode 2, kept in the same
    // way; a plain click on the other mesh returns to mode 0.
    const Step steps[] = {{&cube, 4, "evtAlternateSelect", 1},
                          {&cube, 0, "evtAlternateSelect", 1},
                          {&cube, 6, "evtAlternateSelect hierarchy", 2},
                          {&cube, 0, "evtAlternateSelect hierarchy", 2},
                          {&other, 0, "evtStandardSelect", 0}};
    for (const Step& s : steps) {
        ObjectRef before = e.ActiveMeshBuilder();
        Hover(*s.clicked);
        events.clear();
        // The mesh active before the click is passed as the pressed one, which is how a click on
        // the same mesh can be told from a click on another.
        Click(1, s.shift, before ? before->GetAppData() : 0);
        EXPECT_EQ(events, std::vector<std::string>{s.event});
        EXPECT_EQ(e.lngLastModeAlternate(), s.mode);
        EXPECT_EQ(e.ActiveMeshBuilder(), s.clicked->mesh);
    }
}

TEST_F(ClickTest, ARightClickOnALightActivatesItOnlyWhereLightsAreEdited) {
    Item light = MakeItem(61);
    for (auto [mode, active] :
         {std::pair{ztrMeshEditing, true}, std::pair{ztrFaceEditing, false},
          std::pair{ztrOriginEditing, false}, std::pair{ztrRotationAxisRotating, false}}) {
        e.SetEditMode(mode);
        MakeActive(cube);
        // Empties the active selection before the light is clicked. In the modes where the light
        // must not be activated, the expected result is therefore no active mesh at all, and not
        // the cube.
        Internals(e).ClearSelection(e.udtActiveSelection());
        Hover(light);
        Click(2, 0);
        EXPECT_EQ(e.ActiveMeshBuilder(), active ? light.mesh : ObjectRef()) << mode;
    }
}

// Filling accepts kind 11 and refuses 17, while sampling accepts 11, 17 and 18 and refuses 16. A
// refusal shows a message and leaves the tool's drag flag unset; either way the item is released
// afterwards.
TEST_F(ClickTest, FillAndSampleTakeOnlyTheirKinds) {
    struct Case {
        int32_t mode, kind;
        const char* message;
        const char* event;
    };
    const Case cases[] = {
        {ztrMeshFilling, 11, nullptr, "evtreqActiveMeshApplyMaterial"},
        {ztrMeshFilling, 17, "Only objects may be filled.", nullptr},
        {ztrMaterialSampling, 11, nullptr, "evtActiveMaterialSampled"},
        {ztrMaterialSampling, 17, nullptr, "evtActiveMaterialSampled"},
        {ztrMaterialSampling, 18, nullptr, "evtActiveMaterialSampled"},
        {ztrMaterialSampling, 16, "Only objects may be sampled.", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.kind));
        e.SetEditMode(c.mode);
        Item it = MakeItem(c.kind);
        // The answer has to be queued before the click, since the message box is shown while the
        // click is being handled.
        if (c.message) prompts->AnswerMsgBox(win::vbOK);
        const size_t shownBefore = prompts->Shown().size();
        // Clears the flags set by the previous row; otherwise a successful fill could still show
        // as blnMeshFilled in the row that expects a refusal.
        Internals(e).ResetDragState();
        events.clear();
        Hover(it);
        Click(1, 0);
        if (c.event) EXPECT_EQ(Count(c.event), 1);
        if (c.message) {
            ASSERT_EQ(prompts->Shown().size(), shownBefore + 1);
            EXPECT_EQ(prompts->Shown().back().text, c.message);
        }
        EXPECT_EQ(DragState(e).blnMeshFilled, c.mode == ztrMeshFilling && !c.message);
        EXPECT_EQ(DragState(e).blnMaterialSampled, c.mode == ztrMaterialSampling && !c.message);
        EXPECT_FALSE(e.ActiveFrame()) << "released after the tool";
    }
}

TEST_F(ClickTest, TheShadowTargetNormalTurnsWithItsFrameOnly) {
    e.SetEditMode(ztrShadowTargetSelecting);
    std::vector<float> sent;
    QObject::connect(&e, &Editport::evtShadowTargetSelected,
                     [&](float x, float y, float z, float nx, float ny, float nz) {
                         sent = {x, y, z, nx, ny, nz};
                     });
    com::Ref<ZintraSG::ZintraFace2> face;
    cube.mesh->GetFace(0, face);
    ZGXVector n;
    face->GetNormal(n);
    // Set by hand in place of a real pick. The event is expected to pass this point on unchanged,
    // in world coordinates.
    Internals(e).udtPickedWorldPoint = {1, 2, 3};

    // Hung in the scene root itself: the normal as it is.
    Item root{e.Scene(), cube.mesh};
    Hover(root);
    Click(1, 0);
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_TRUE(Near({sent[3], sent[4], sent[5]}, n));
    EXPECT_TRUE(Near({sent[0], sent[1], sent[2]}, {1, 2, 3}));

    // A frame turned a quarter about Y, away from the origin: turned, not moved.
    cube.frame->SetPosition(e.Scene(), 5, 5, 5);
    cube.frame->AddRotation(ZintraSG::ZGXCombineBefore, 0, 1, 0, 3.141593f / 2);
    ZGXVector turned;
    e.csZGX()->VectorRotate(turned, n, {0, 1, 0}, 3.141593f / 2);
    Hover(cube);
    Click(1, 0);
    EXPECT_TRUE(Near({sent[3], sent[4], sent[5]}, turned))
        << sent[3] << " " << sent[4] << " " << sent[5];
    // The click must leave the frame where it was, as turning the normal is a calculation and not
    // a change to the scene.
    EXPECT_TRUE(Near(PositionOf(cube.frame), {5, 5, 5}));
    EXPECT_TRUE(DragState(e).blnShadowTargetSelected);
}

// The click that starts painting already paints the face under it. It opens the list of painted
// faces with that face, remembers the mesh by its app data and makes the mesh active.
TEST_F(ClickTest, PaintingMarksTheFirstFaceAndTakesTheHostsTextureFlag) {
    e.SetEditMode(ztrFacePainting);
    host.paintingTexture = true;
    Internals(e).ResetDragState();
    Hover(cube);
    Internals(e).udtDynamicSelection().ActiveFaces = {3};
    Click(1, 0);
    EXPECT_TRUE(DragState(e).blnFacePainting);
    EXPECT_TRUE(DragState(e).blnPaintingTexture);
    EXPECT_EQ(DragState(e).lngaPaintedFaces, std::vector<int32_t>{3});
    EXPECT_EQ(DragState(e).lngPaintMeshAppData, cube.mesh->GetAppData());
    com::Ref<ZintraSG::ZintraFace2> face;
    cube.mesh->GetFace(3, face);
    // The mask drops the top byte, so just the red, green and blue parts are compared.
    EXPECT_EQ(uint32_t(face->GetColor()) & 0xFFFFFFu, 0xFFFF00u) << "yellow";
    EXPECT_EQ(e.ActiveMeshBuilder(), cube.mesh);
}

}  // namespace

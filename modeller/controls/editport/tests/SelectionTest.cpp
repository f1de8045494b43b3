// Selection records, click merges, the edit coordinate frame, the active
// highlights and the selection methods, on a small mesh: two unit quads in
// the plane z = 0 that share the edge from (1, 0, 0) to (1, 1, 0), plus a
// loose point at (1, 0, 0).
#include "EditportFixture.h"

#include <com/testing/TempDir.h>
#include <rm/Math.h>

#include <cmath>
#include <cstring>

using namespace eptest;

namespace {

using ZintraSG::ZGXBox;

// Answers the control's questions about meshes and joints with values a test sets beforehand. An
// unset optional means the host gives no answer.
struct KindHost : TestHost {
    std::optional<int32_t> subType;
    std::optional<int32_t> ikStatus;
    // Lower and upper limit for X, then for Y, then for Z.
    float limits[6] = {};
    std::optional<int32_t> udtGetMeshSubType(ObjectRef&) override { return subType; }
    std::optional<int32_t> lngGetIKJointStatus(GroupRef&) override { return ikStatus; }
    bool GetIKJointProperties(GroupRef&, float& a, float& b, float& c, float& d, float& e,
                              float& f) override {
        a = limits[0], b = limits[1], c = limits[2], d = limits[3], e = limits[4], f = limits[5];
        return true;
    }
};

// Holds one control with a scene, a frame under it and the small mesh in that frame. Tests build
// records with Faces, Edges and Points, hand them to the control or its internals, and read back
// the active selection, the highlight or the coordinate slots. Set-up leaves no item active; a
// test calls MakeActive or SelectObject when it needs one.
class SelectionTest : public EditportTestBase {
protected:
    void SetUp() override {
        EditportTestBase::SetUp();
        Start(e, host);
        scene = e.csZGX()->CreateGroup(com::Nothing);
        e.SetScene(scene);
        frame = e.csZGX()->CreateGroup(scene);
        mesh = e.csZGX()->CreateObject();
        const std::vector<ZGXVector> points{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                            {2, 0, 0}, {2, 1, 0}, {1, 0, 0}};
        com::Ref<ZintraSG::ZintraFaceArray> faces;
        // The face list is a corner count followed by that many point indices, repeated and closed
        // by a 0. Face 0 is 0, 1, 2, 3 and face 1 is 1, 4, 5, 2; point 6 is in neither but lies
        // exactly on point 1.
        mesh->AddFaces(int32_t(points.size()), points, 0, {}, {4, 0, 1, 2, 3, 4, 1, 4, 5, 2, 0},
                       faces);
        // The app data doubles as the mesh's ID: the records built below carry 711 as
        // ActiveMeshID, so they belong to this mesh.
        mesh->SetAppData(711);
        frame->AddObject(mesh);
        QObject::connect(&e, &Editport::evtActiveStateChange,
                         [this](const ZGXSelection&) { ++stateChanges; });
    }

    ZGXSelection Faces(std::vector<int32_t> faces) {
        ZGXSelection s;
        s.SelectionType = ZintraSG::ZGXSelectFace;
        s.ActiveMeshID = 711;
        // The count is read before the next line moves the vector away.
        s.ActiveFacesCount = int32_t(faces.size());
        s.ActiveFaces = std::move(faces);
        return s;
    }
    // Takes pairs of face and corner. An edge runs from its corner to the next one, and from the
    // last corner back to the first.
    ZGXSelection Edges(std::vector<std::pair<int32_t, int32_t>> edges) {
        ZGXSelection s;
        s.SelectionType = ZintraSG::ZGXSelectEdge;
        s.ActiveMeshID = 711;
        for (auto [f, p] : edges) {
            s.ActiveEdgesFaces.push_back(f);
            s.ActiveEdgesPoints.push_back(p);
        }
        s.ActiveEdgesCount = int32_t(edges.size());
        return s;
    }
    ZGXSelection Points(std::vector<int32_t> points) {
        ZGXSelection s;
        s.SelectionType = ZintraSG::ZGXSelectPoint;
        s.ActiveMeshID = 711;
        s.ActivePointsCount = int32_t(points.size());
        s.ActivePoints = std::move(points);
        return s;
    }
    void MakeActive() {
        e.SetActiveFrame(frame);
        e.SetActiveMeshBuilder(mesh);
    }

    // Declared before the control and so destroyed after it, since the control asks the host
    // questions while it lives.
    KindHost host;
    Editport e;
    GroupRef scene, frame;
    ObjectRef mesh;
    int stateChanges = 0;
};

TEST_F(SelectionTest, ItemKindsFoldLightsAndRefineMeshesByTheHostsSubType) {
    struct Case {
        int32_t appData;
        std::optional<int32_t> subType;
        // The exact kind is the last two digits of the app data with their sign: 4263 gives 63 and
        // -1711 gives -11. The plain kind folds 63 into 60. In both, kind 11 becomes 17 or 18 when
        // the host answers 1 or 3, but the negative number is not refined even though the host
        // answers 1.
        int32_t kind, exact;
    } cases[] = {{4263, std::nullopt, 60, 63},
                 {1711, 1, 17, 17},
                 {1711, 3, 18, 18},
                 {1711, 2, 11, 11},
                 {1711, std::nullopt, 11, 11},
                 {-1711, 1, -11, -11},
                 {3015, std::nullopt, 15, 15}};
    for (const Case& c : cases) {
        host.subType = c.subType;
        mesh->SetAppData(c.appData);
        EXPECT_EQ(Internals(e).GetItemKind(mesh), c.kind) << c.appData;
        EXPECT_EQ(Internals(e).GetItemKindExact(mesh), c.exact) << c.appData;
    }
    ObjectRef none;
    EXPECT_EQ(Internals(e).GetItemKind(none), 0);
}

TEST_F(SelectionTest, ClickMergesAddToggleOrReplace) {
    ZGXSelection otherMesh = Faces({4});
    otherMesh.ActiveMeshID = 811;
    // Its type is object although it carries a face. A merge that looked only at the lists would
    // toggle face 1 under ctrl; the differing type makes it replace the record.
    ZGXSelection objectHover = Faces({1});
    objectHover.SelectionType = ZintraSG::ZGXSelectObject;
    ZGXSelection emptyHover = Faces({});
    struct Case {
        const char* name;
        ZGXSelection active, hover;
        // The keys held: 0 for none, 1 for shift, 2 for ctrl, and 3 for both, which acts like
        // none.
        int16_t mode;
        std::vector<int32_t> faces;
        ZintraSG::ZGXSelectionType type;
        int32_t meshID;
    } cases[] = {
        {"ctrl on the only face", Faces({1}), Faces({1}), 2, {}, ZintraSG::ZGXSelectFace, 711},
        {"ctrl on the middle face",
         Faces({3, 1, 2}),
         Faces({1}),
         2,
         {3, 2},
         ZintraSG::ZGXSelectFace,
         711},
        {"shift on a present face",
         Faces({1, 0}),
         Faces({1}),
         1,
         {1, 0},
         ZintraSG::ZGXSelectFace,
         711},
        {"shift on a new face", Faces({1}), Faces({0}), 1, {1, 0}, ZintraSG::ZGXSelectFace, 711},
        {"shift and ctrl replace", Faces({1, 0}), Faces({1}), 3, {1}, ZintraSG::ZGXSelectFace, 711},
        {"no key replaces", Faces({1, 0}), Faces({0}), 0, {0}, ZintraSG::ZGXSelectFace, 711},
        {"another mesh replaces", Faces({1}), otherMesh, 1, {4}, ZintraSG::ZGXSelectFace, 811},
        {"an object replaces", Faces({0}), objectHover, 2, {1}, ZintraSG::ZGXSelectObject, 711},
        {"points replace faces", Faces({0}), Points({2}), 1, {}, ZintraSG::ZGXSelectPoint, 711},
        {"an empty hover replaces", Faces({0}), emptyHover, 2, {}, ZintraSG::ZGXSelectFace, 711},
    };
    MakeActive();
    for (Case& c : cases) {
        e.SetActiveSelection(c.active);
        c.active.ActiveFaces.push_back(99);  // the control keeps its own copy
        // The control's own record is the target and is changed in place. Ctrl on face 1 of 3, 1,
        // 2 leaves 3, 2, so the order is kept. Taking out the only face leaves an empty record
        // that still has its type and mesh ID.
        Internals(e).ApplyDynamicSelection(e.udtActiveSelection(), c.hover, c.mode);
        const ZGXSelection& s = e.udtActiveSelection();
        EXPECT_EQ(s.ActiveFaces, c.faces) << c.name;
        EXPECT_EQ(s.ActiveFacesCount, int32_t(c.faces.size())) << c.name;
        EXPECT_EQ(s.SelectionType, c.type) << c.name;
        EXPECT_EQ(s.ActiveMeshID, c.meshID) << c.name;
    }
    // A merge recomputes the coordinate data and reports it even when the
    // selection stays as it was.
    e.SetActiveSelection(Faces({1}));
    stateChanges = 0;
    Internals(e).ApplyDynamicSelection(e.udtActiveSelection(), Faces({1}), 1);
    EXPECT_EQ(stateChanges, 1);
}

TEST_F(SelectionTest, EdgesArePresentByEndPointsInEitherOrder) {
    MakeActive();
    // Starts at -1 to show that a miss writes it too: it then holds the number of active edges, 0
    // for the empty record and 2 for two edges, one past the last index.
    int32_t found = -1;
    EXPECT_FALSE(Internals(e).blnCheckForExistingEdge(Edges({}), Edges({{0, 1}}), found));
    EXPECT_EQ(found, 0);
    // Face 1's closing edge (from point 2 back to point 1) is face 0's edge 1 reversed.
    EXPECT_TRUE(
        Internals(e).blnCheckForExistingEdge(Edges({{0, 0}, {0, 1}}), Edges({{1, 3}}), found));
    EXPECT_EQ(found, 1);
    EXPECT_FALSE(
        Internals(e).blnCheckForExistingEdge(Edges({{0, 0}, {0, 2}}), Edges({{1, 3}}), found));
    EXPECT_EQ(found, 2);

    e.SetActiveSelection(Edges({{0, 0}, {0, 1}, {0, 2}}));
    // The hover names the edge through face 1, yet the entry that goes is face 0's (0, 1). Both
    // lists must lose the same index, or faces and corners would pair up wrongly.
    Internals(e).udtDynamicSelection() = Edges({{1, 3}});
    Internals(e).ApplyDynamicSelection(e.udtActiveSelection(), Internals(e).udtDynamicSelection(),
                                       2);
    EXPECT_EQ(e.udtActiveSelection().ActiveEdgesFaces, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(e.udtActiveSelection().ActiveEdgesPoints, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(e.udtActiveSelection().ActiveEdgesCount, 2);
}

TEST_F(SelectionTest, APointAtASelectedPointsPositionIsPresent) {
    MakeActive();
    e.SetActiveSelection(Points({1, 3}));
    // Point 6 lies on point 1. With shift it counts as present and is not added; with ctrl it
    // takes point 1 out. Each merge continues from the record the last one left: 1, 3, then 3, and
    // then 3, 4 once point 4 is found absent and appended.
    Internals(e).ApplyDynamicSelection(e.udtActiveSelection(), Points({6}), 1);
    EXPECT_EQ(e.udtActiveSelection().ActivePoints, (std::vector<int32_t>{1, 3}));
    Internals(e).ApplyDynamicSelection(e.udtActiveSelection(), Points({6}), 2);
    EXPECT_EQ(e.udtActiveSelection().ActivePoints, (std::vector<int32_t>{3}));
    Internals(e).ApplyDynamicSelection(e.udtActiveSelection(), Points({4}), 2);
    EXPECT_EQ(e.udtActiveSelection().ActivePoints, (std::vector<int32_t>{3, 4}));
}

TEST_F(SelectionTest, SelectionByMaterialTellsTexturedFromUntexturedFaces) {
    // A third face, and a texture on face 1: faces 0 and 2 share colour and no texture.
    com::Ref<ZintraSG::ZintraFaceArray> added;
    mesh->AddFaces(3, {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}, 0, {}, {3, 0, 2, 1, 0}, added);
    // Comes after the third face is added, so all three faces share the colour and only the
    // texture sets face 1 apart.
    mesh->SetColorRGB(1, 0, 0);
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::white);
    com::testing::TempDir dir;
    const std::string file = dir.file("t.png");
    ASSERT_TRUE(picture.save(QString::fromStdString(file)));
    TextureRef texture = e.csZGX()->LoadTexture(file);
    texture->SetAppData(5);
    com::Ref<ZintraSG::ZintraFace2> face;
    mesh->GetFace(1, face);
    face->SetTexture(texture);
    // The first argument is a sample face; the selection takes the faces that match it, the sample
    // included.
    Internals(e).SelectFacesByMaterial(0, mesh);
    EXPECT_EQ(e.udtActiveSelection().ActiveFaces, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(e.udtActiveSelection().ActiveMeshID, 711);
    Internals(e).SelectFacesByMaterial(1, mesh);
    EXPECT_EQ(e.udtActiveSelection().ActiveFaces, (std::vector<int32_t>{1}));
    // Faces 0 and 1 face one way, face 2 (reversed winding) the other.
    Internals(e).SelectFacesByDirection(1, mesh);
    const std::vector<int32_t> flat = e.udtActiveSelection().ActiveFaces;
    EXPECT_EQ(flat.size(), 2u);
    EXPECT_EQ(flat.front(), 0);
}

TEST_F(SelectionTest, StandardRuleSnapsOrFollowsTheCamera) {
    // The rule drops the camera direction's Y. Unforced, the larger of X and Z wins with its sign:
    // (0.6, -0.5, 0.8) gives (0, 0, 1) and (-0.8, 0, 0.6) gives (-1, 0, 0). Forced, the flattened
    // vector is kept as (0.6, 0, 0.8). Looking straight down leaves nothing, so a fixed direction
    // steps in: +Z, or the diagonal (0.7071, 0, 0.7071) when forced.
    struct Case {
        const char* name;
        int32_t projection;
        ZGXVector camDir, camUp;
        bool force;
        ZGXVector dir, up;
    } cases[] = {
        {"perspective snaps", 0, {0.6f, -0.5f, 0.8f}, {0, 1, 0}, false, {0, 0, 1}, {0, 1, 0}},
        {"forced keeps the view",
         0,
         {0.6f, -0.5f, 0.8f},
         {0, 1, 0},
         true,
         {0.6f, 0, 0.8f},
         {0, 1, 0}},
        {"x wins", 0, {-0.8f, 0, 0.6f}, {0, 1, 0}, false, {-1, 0, 0}, {0, 1, 0}},
        {"a tie goes to z", 0, {0.6f, 0, -0.6f}, {0, 1, 0}, false, {0, 0, -1}, {0, 1, 0}},
        {"straight down", 0, {0, -1, 0}, {0, 0, 1}, false, {0, 0, 1}, {0, 1, 0}},
        {"straight down forced", 0, {0, -1, 0}, {0, 0, 1}, true, {0.7071f, 0, 0.7071f}, {0, 1, 0}},
        {"upside down", 0, {0, 0, 1}, {0, -1, 0}, false, {0, 0, 1}, {0, -1, 0}},
        {"orthographic", 1, {0.6f, -0.5f, 0.8f}, {0, 1, 0}, true, {0, 0, 1}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        // In the case with projection 1 the direction is +Z even though it is forced.
        e.SetProjectionType(c.projection);
        e.SetCameraOrientation(c.camDir.x, c.camDir.Y, c.camDir.Z, c.camUp.x, c.camUp.Y, c.camUp.Z);
        ZGXSelection s;
        ObjectRef noMesh;
        e.DetermineEditCoordinateData(s, noMesh, frame, c.force);
        const float* d = s.CoordinateData;
        EXPECT_NEAR(d[ZintraSG::ZGXWorldAffectDirX], c.dir.x, 1e-3) << c.name;
        EXPECT_NEAR(d[ZintraSG::ZGXWorldAffectDirY], c.dir.Y, 1e-3) << c.name;
        EXPECT_NEAR(d[ZintraSG::ZGXWorldAffectDirZ], c.dir.Z, 1e-3) << c.name;
        // Up is vertical and takes only its sign from the camera: looking straight down, the
        // camera's up has Y = 0 and the result is still +1.
        EXPECT_NEAR(d[ZintraSG::ZGXWorldAffectUpY], c.up.Y, 1e-3) << c.name;
    }
}

TEST_F(SelectionTest, CoordinateModesAndFallBacks) {
    e.SetCoordinateMode(ZintraSG::ZGXCoordinateWorld);
    frame->SetPosition(scene, 3, -2, 7);
    // Local X then points along scene -Z, which is why the scene's Z appears as -1 on the object's
    // X below.
    frame->SetOrientation(scene, 1, 0, 0, 0, 1, 0);  // local Z is scene X
    const ZGXVector before = [&] {
        ZGXVector p;
        frame->GetPosition(scene, p);
        return p;
    }();

    // World mode: scene axes, and in the frame's own axes the scene Z is local -X.
    ZGXSelection s;
    // A mark in a slot the routine must leave alone; it has to read 42 afterwards.
    s.CoordinateData[33] = 42;
    ObjectRef noMesh;
    e.DetermineEditCoordinateData(s, noMesh, frame, false);
    EXPECT_EQ(s.CoordinateMode, ZintraSG::ZGXCoordinateWorld);
    EXPECT_NEAR(s.CoordinateData[ZintraSG::ZGXWorldAffectDirZ], 1, 1e-5);
    EXPECT_NEAR(s.CoordinateData[ZintraSG::ZGXObjectAffectDirX], -1, 1e-5);
    EXPECT_NEAR(s.CoordinateData[ZintraSG::ZGXWorldDirX], 1, 1e-5) << "the frame's direction";
    EXPECT_EQ(s.CoordinateData[33], 42);
    ZGXVector after;
    frame->GetPosition(scene, after);
    // Compared bit for bit, because moving the frame away and back could leave rounding that a
    // tolerance would hide.
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << "the frame never moves";

    // The host's alternate mode wins over the property.
    e.SetlngLastModeAlternate(1);
    e.DetermineEditCoordinateData(s, noMesh, frame, false);
    EXPECT_EQ(s.CoordinateMode, ZintraSG::ZGXCoordinateStandard);
    e.SetlngLastModeAlternate(0);

    // No frame: slots 0-14 stay; the affect axes are the defaults.
    ZGXSelection bare;
    for (int i = 0; i < 15; ++i) bare.CoordinateData[i] = 9;
    GroupRef noFrame;
    e.DetermineEditCoordinateData(bare, noMesh, noFrame, false);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(bare.CoordinateData[i], 9);
    // Direction +Z followed by up +Y, expected twice: in slots 15 to 20 and in slots 24 to 29.
    const float expected[] = {0, 0, 1, 0, 1, 0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(bare.CoordinateData[15 + i], expected[i]);
        EXPECT_EQ(bare.CoordinateData[24 + i], expected[i]);
    }

    // Face painting reports the normal mode; the painted faces decide.
    e.SetEditMode(ztrFacePainting);
    ZGXSelection painted = Faces({0});
    e.DetermineEditCoordinateData(painted, mesh, frame, false);
    EXPECT_EQ(painted.CoordinateMode, ZintraSG::ZGXCoordinateNormal);

    // Normal mode with neither faces nor edges outside the face modes
    // follows the standard rule instead of failing.
    e.SetCoordinateMode(ZintraSG::ZGXCoordinateNormal);
    e.SetEditMode(ztrMaterialSampling);
    ZGXSelection none;
    reported.clear();
    e.SetProjectionType(1);
    e.DetermineEditCoordinateData(none, mesh, frame, false);
    EXPECT_TRUE(reported.empty());
    EXPECT_NEAR(none.CoordinateData[ZintraSG::ZGXWorldAffectDirZ], 1, 1e-5);
}

TEST_F(SelectionTest, FaceModesFollowTheEdgeOrFallBackToTheStandardRule) {
    e.SetCoordinateMode(ZintraSG::ZGXCoordinateNormal);
    e.SetEditMode(ztrFaceEditing);
    // With this projection the standard rule gives +Z, while the edge used first lies along X, so
    // the two outcomes cannot be confused.
    e.SetProjectionType(1);
    // One edge: along it (negated), face normal up.
    ZGXSelection one = Edges({{0, 0}});
    e.DetermineEditCoordinateData(one, mesh, frame, false);
    EXPECT_NEAR(one.CoordinateData[ZintraSG::ZGXWorldAffectDirX], -1, 1e-5);
    EXPECT_NEAR(std::fabs(one.CoordinateData[ZintraSG::ZGXWorldAffectUpZ]), 1, 1e-5);
    // Two edges: the standard rule while the record says normal.
    ZGXSelection two = Edges({{0, 0}, {0, 1}});
    e.DetermineEditCoordinateData(two, mesh, frame, false);
    EXPECT_EQ(two.CoordinateMode, ZintraSG::ZGXCoordinateNormal);
    EXPECT_NEAR(two.CoordinateData[ZintraSG::ZGXWorldAffectDirZ], 1, 1e-5);
}

TEST_F(SelectionTest, ObjectHighlights) {
    struct Case {
        const char* name;
        int32_t appData, coolMode, editMode;
        // Whether the handle copy and the axis are added to the box.
        bool handle;
        int32_t boxColor;
    } cases[] = {
        {"library item", 915, 0, 0, true, int32_t(rm::CreateColorRGBA(1, 0.2f, 0.1f, 1))},
        {"a mesh", 911, 0, 0, true, int32_t(rm::CreateColorRGBA(0, 1, 1, 1))},
        {"cool mode", 911, 1, 0, false, int32_t(rm::CreateColorRGBA(0, 1, 1, 1))},
        {"selecting", 911, 0, ztrMeshSelecting, false, int32_t(rm::CreateColorRGBA(0, 1, 1, 1))},
    };
    // Gives the frame a joint, so the IK display can appear. Cool mode suppresses it, while
    // selecting keeps it and drops only the handle and axis.
    host.ikStatus = 1;
    e.SetAxisEnable(true);
    for (const Case& c : cases) {
        mesh->SetAppData(c.appData);
        e.SetCoolMode(c.coolMode);
        e.SetEditMode(c.editMode);
        ZGXSelection s;
        // The highlight is built inside this call, so the modes have to be set before it.
        e.SelectObject(frame, mesh, s);
        ASSERT_TRUE(e.ManipulationMesh()) << c.name;
        com::Ref<ZintraSG::ZintraFace2> face;
        e.ManipulationMesh()->GetFace(0, face);
        EXPECT_EQ(face->GetColor(), c.boxColor) << c.name;
        // box, then handle copy and axis
        EXPECT_EQ(e.ManipulationFrame()->GetObjects()->GetSize(), c.handle ? 3 : 1) << c.name;
        EXPECT_EQ(bool(e.IKDisplayFrame()), c.coolMode == 0) << c.name;
        EXPECT_EQ(e.ActiveState(), 1);
        // Each round must leave the active frame without children, since the next one builds its
        // highlight on the same frame.
        e.ReleaseActive();
        EXPECT_FALSE(e.ManipulationFrame());
        EXPECT_EQ(frame->ChildCount(), 0) << "the highlight frame left the active frame";
    }
}

TEST_F(SelectionTest, JointFansAndTheRotationAxisArrow) {
    // Symmetric X and Y limits leave V on +Z: the Z fan starts from +Y,
    // which puts its first rim point at (0, 0.15, 0).
    host.ikStatus = 1;
    host.limits[0] = -0.5f, host.limits[1] = 0.5f, host.limits[2] = -1, host.limits[3] = 1;
    host.limits[4] = 0, host.limits[5] = 0.2f;
    e.SetAxisEnable(true);
    MakeActive();
    Internals(e).BuildObjectHighlight(false);
    // The fans are held in the order X, Y, Z, so index 2 is the Z fan. Its point 1 is the first
    // one on the rim.
    ObjectRef zFan = e.IKDisplayFrame()->GetObjects()->GetElement(2);
    ZGXVector rim;
    zFan->GetPoint(1, rim);
    EXPECT_NEAR(rim.Y, 0.15f, 1e-4);
    EXPECT_NEAR(rim.x, 0, 1e-4);
    Internals(e).RemoveActiveHighlight();

    // The arrow stands along the frame's spin axis: down for a spin about -Y.
    frame->SetRotation(scene, 0, -1, 0, 0.1f);
    Internals(e).BuildRotationAxisHighlight();
    ZGXVector dir, up;
    // Measured in the frame's own axes: the arrow's up vector is the spin axis (0, -1, 0) and its
    // direction stays on +Z.
    e.ManipulationFrame()->GetOrientation(frame, dir, up);
    EXPECT_NEAR(dir.Z, 1, 1e-5);
    EXPECT_NEAR(up.Y, -1, 1e-5);
    EXPECT_EQ(e.ActiveState(), 2);
}

TEST_F(SelectionTest, FaceHighlightsAndWhatTheirRemovalGivesBack) {
    MakeActive();
    // The fast form of no faces holds every vertex and is still the highlight mesh.
    e.SetActiveSelection(Faces({}));
    // True asks for the fast form; false, further down, for the painted copy or the point handles.
    Internals(e).BuildFaceHighlight(true);
    ASSERT_TRUE(e.ManipulationMesh());
    EXPECT_EQ(e.ManipulationMesh()->GetPointCount(), 7);
    EXPECT_EQ(e.ManipulationMesh()->GetFaceCount(), 0);
    Internals(e).RemoveActiveHighlight();

    // The painted copy takes the mesh out of drawing; removal gives it back.
    int painted = 0;
    QObject::connect(&e, &Editport::evtreqApplyDirectionMap,
                     [&](const ObjectRef& copy, const GroupRef&, int32_t) {
                         ++painted;
                         // The copy has both faces although only face 1 is selected: it stands in
                         // for the whole mesh, so the original must not be drawn in the same
                         // place.
                         EXPECT_EQ(copy->GetFaceCount(), 2);
                     });
    e.SetActiveSelection(Faces({1}));
    Internals(e).BuildFaceHighlight(false);
    EXPECT_EQ(painted, 1);
    int32_t flags = 0;
    mesh->GetEnable(flags);
    // The bit of value 1 is cleared while the copy is shown, and removal brings the flags back to
    // 3.
    EXPECT_EQ(flags, 2);
    Internals(e).RemoveActiveHighlight();
    mesh->GetEnable(flags);
    EXPECT_EQ(flags, 3);

    // A point selection shows a solid mesh flat-shaded.
    mesh->SetQuality(137);
    e.SetActiveSelection(Points({0, 4}));
    Internals(e).BuildFaceHighlight(false);
    EXPECT_EQ(mesh->GetQuality(), 136);
    EXPECT_EQ(e.ManipulationFrame()->ChildCount(), 2) << "a handle frame a point";
    // A point highlight has a frame but no mesh, so code that reads ManipulationMesh has to allow
    // for null.
    EXPECT_FALSE(e.ManipulationMesh());
    Internals(e).RemoveActiveHighlight();

    // An origin highlight's saved quality comes back whatever the mode is by then.
    mesh->SetQuality(128);
    Internals(e).BuildOriginHighlight();
    EXPECT_EQ(mesh->GetQuality(), 73);
    // The mode changes between build and removal. A removal that chose what to restore by the
    // current mode could leave 73 in place; the saved 128 must come back.
    e.SetEditMode(ztrMeshEditing);
    Internals(e).RemoveActiveHighlight();
    EXPECT_EQ(mesh->GetQuality(), 128);
}

TEST_F(SelectionTest, MethodsAndTheHaltedState) {
    // Origin editing: no highlight, but the coordinate data is reported.
    e.SetEditMode(ztrOriginEditing);
    ZGXSelection s = Faces({0});
    e.SelectObject(frame, mesh, s);
    EXPECT_FALSE(e.ManipulationFrame());
    EXPECT_EQ(stateChanges, 1);
    EXPECT_EQ(e.ActiveFrame(), frame);

    // A release without an active frame changes nothing.
    e.ReleaseActive();
    // The release just before this had an active frame, so the count starts again for the one that
    // has none.
    stateChanges = 0;
    e.ReleaseActive();
    EXPECT_EQ(stateChanges, 0);
    EXPECT_EQ(e.udtActiveSelection().ActiveFaces, (std::vector<int32_t>{0}))
        << "the release keeps the record";

    e.SelectObject(frame, mesh, s);
    Internals(e).ResetEditState(0, "");
    EXPECT_EQ(e.EditportState(), ztrHalted);
    EXPECT_FALSE(e.ActiveFrame());
    // Once halted, the method raises an error with a fixed number, source and text instead of
    // selecting.
    const com::Error error = com::testing::RaisedError([&] { e.SelectObject(frame, mesh, s); });
    EXPECT_EQ(error.Number(), -2147221503);
    EXPECT_EQ(error.Source(), "edtPlexionEditport");
    EXPECT_EQ(error.Description(), kHaltDescription);
    // A further reset does not bring the control out of the halted state.
    Internals(e).ResetEditState(0, "");
    EXPECT_EQ(e.EditportState(), ztrHalted);
}

TEST_F(SelectionTest, PopupMenuGoesThroughTheHook) {
    std::vector<std::string> shown;
    // The hook takes the place of showing the menu, so nothing waits for a click and a null menu
    // will do. Only x is passed; y must arrive unset and not as 0, which gives "4 x".
    e.SetPopupHook(
        [&](QMenu*, int32_t flags, std::optional<float> x, std::optional<float> y, QAction*) {
            shown.push_back(std::to_string(flags) + (x ? " x" : "") + (y ? " y" : ""));
        });
    e.PopupMenu(nullptr, 4, 30.0f);
    EXPECT_EQ(shown, std::vector<std::string>{"4 x"});
}

}  // namespace

namespace {

TEST_F(SelectionTest, ChildFramesKeepTheirWorldPlacesWhileTheParentMovesAlone) {
    GroupRef children[3];
    // The child with app data 0 is passed over, so two of the three are stored and get an undo
    // request.
    const int32_t appData[3] = {110, 0, 310};
    for (int i = 0; i < 3; ++i) {
        children[i] = e.csZGX()->CreateGroup(frame);
        children[i]->SetAppData(appData[i]);
        children[i]->SetPosition(scene, float(i), 1, 0);
    }
    e.SetActiveFrame(frame);
    std::vector<GroupRef> moved;
    std::vector<int32_t> undoIDs;
    // Notes which frame is active at each signal: every stored child is made active in turn for
    // its own report, and the parent is active again at the end.
    QObject::connect(&e, &Editport::evtActiveFrameMoved, [&] { moved.push_back(e.ActiveFrame()); });
    QObject::connect(&e, &Editport::evtreqAddToUndoStack,
                     [&](int32_t action, const ObjectRef&, const GroupRef&, int32_t id) {
                         EXPECT_EQ(action, 4);
                         undoIDs.push_back(id);
                     });
    Internals(e).lngUndoID = 77;
    // The counter is zeroed before storing and the index before each restore, so both passes begin
    // at the first placement.
    Internals(e).lngChildCount = 0;
    Internals(e).StoreChildFramePositions(frame);
    EXPECT_EQ(Internals(e).lngChildCount, 2);
    Internals(e).RequestChildFramesUndo(frame);
    EXPECT_EQ(undoIDs, (std::vector<int32_t>{77, 77}));

    // The children travel with the parent through this move and turn, so they leave their scene
    // positions until the restore puts them back.
    frame->SetPosition(scene, 5, 5, 5);
    frame->SetOrientation(scene, 1, 0, 0, 0, 1, 0);
    Internals(e).lngChildIndex = 0;
    Internals(e).RestoreChildFramePositions(frame, true);
    EXPECT_EQ(moved, (std::vector<GroupRef>{frame, children[0], children[2]}));
    EXPECT_EQ(e.ActiveFrame(), frame);
    for (int i : {0, 2}) {
        ZGXVector p;
        children[i]->GetPosition(scene, p);
        EXPECT_NEAR(p.x, float(i), 1e-4);
        EXPECT_NEAR(p.Y, 1, 1e-4);
        EXPECT_NEAR(p.Z, 0, 1e-4);
    }
    // A child that leaves does not shift the placements onto the wrong frames.
    frame->DeleteChild(children[0]);
    // One stored child has gone and a new one has come, so two children still have non-zero app
    // data. Matched by place in the list, child 2 would now come first and get child 0's position,
    // x = 0; matched by frame it gets its own, x = 2.
    e.csZGX()->CreateGroup(frame)->SetAppData(410);
    children[2]->SetPosition(scene, 9, 9, 9);
    Internals(e).lngChildIndex = 0;
    Internals(e).RestoreChildFramePositions(frame, false);
    ZGXVector p;
    children[2]->GetPosition(scene, p);
    EXPECT_NEAR(p.x, 2, 1e-4);
}

}  // namespace

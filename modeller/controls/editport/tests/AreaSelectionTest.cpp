// The area selection: the inside test on plain geometry, and the release of
// an area drag on a view with meshes in it.
#include "MouseEditFixture.h"
#include "ZintraEditport/AreaSelection.h"

#include <ztrcommon/Twips.h>

#include <cstring>

using namespace eptest;

namespace {

// An orthographic box from (l, b) to (r, t) on the screen, z 0 to 10, the
// view looking along +Z; screen top is +Y.
AreaVolume Box(float l, float b, float r, float t) {
    return AreaVolume({ZGXVector{l, t, 0},
                       {r, t, 0},
                       {r, b, 0},
                       {l, b, 0},
                       {l, t, 10},
                       {r, t, 10},
                       {r, b, 10},
                       {l, b, 10}});
}

// Three quads in a row at z 5, x from 0 to 3, the middle one turned away
// from the view; point 8 used by no face; face 3 a big quad from x -10 to
// 10 at z 6 around (0, 5.5); face 4 a triangle of its own turned away.
struct Strip {
    std::vector<ZGXVector> points = {{0, 0, 5},       {1, 0, 5},   {2, 0, 5},   {3, 0, 5},
                                     {0, 1, 5},       {1, 1, 5},   {2, 1, 5},   {3, 1, 5},
                                     {0.5f, 0.5f, 5}, {-10, 4, 6}, {-10, 7, 6}, {10, 7, 6},
                                     {10, 4, 6},      {5, 0, 5},   {6, 0, 5},   {5, 1, 5}};
    // A face towards the view has its corners clockwise as the view sees
    // them: its fan normal is (0, 0, -1).
    std::vector<int32_t> data = {4, 0,  0, 4,  0, 5,  0, 1,  0,  // face 0, front
                                 4, 1,  0, 2,  0, 6,  0, 5,  0,  // face 1, back
                                 4, 2,  0, 6,  0, 7,  0, 3,  0,  // face 2, front
                                 4, 9,  0, 10, 0, 11, 0, 12, 0,  // face 3, front, big
                                 3, 13, 0, 14, 0, 15, 0,         // face 4, back
                                 0};
};

}  // namespace

TEST(AreaSelectElements, TakesWhatTheRectangleHolds) {
    const Strip s;
    const ZGXVector view{0, 0, 1};
    struct Case {
        const char* name;
        AreaVolume volume;
        bool points, frontOnly;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {"faces by centre, front only", Box(-0.1f, -0.1f, 3.1f, 1.1f), false, true, {0, 2}},
        {"faces, back ones too", Box(-0.1f, -0.1f, 3.1f, 1.1f), false, false, {0, 1, 2}},
        {"a face whose centre is outside is not taken",
         Box(-0.1f, -0.1f, 1.4f, 1.1f),
         false,
         false,
         {0}},
        {"a big face by its centre alone", Box(-0.5f, 5, 0.5f, 6), false, true, {3}},
        {"a big face without its centre", Box(5, 4, 9, 7), false, true, {}},
        {"points once, in face order",
         Box(-0.1f, -0.1f, 3.1f, 1.1f),
         true,
         true,
         {0, 4, 5, 1, 2, 6, 7, 3}},
        {"points shared with a back face come with the front one",
         Box(0.9f, -0.1f, 2.1f, 1.1f),
         true,
         true,
         {5, 1, 2, 6}},
        {"points of back faces only are passed over", Box(4.9f, -0.1f, 6.1f, 1.1f), true, true, {}},
        {"and taken with Alt", Box(4.9f, -0.1f, 6.1f, 1.1f), true, false, {13, 14, 15}},
        {"a point of no face is never taken", Box(0.4f, 0.4f, 0.6f, 0.6f), true, false, {}},
        {"a flat rectangle holds nothing", Box(0, 0, 3, 0), true, false, {}},
        {"a rectangle of no width holds nothing", Box(1, -1, 1, 2), false, false, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AreaSelectElements(c.volume, s.points, s.data, view, c.points, c.frontOnly),
                  c.expected)
            << c.name;
}

TEST(AreaSelectElements, PerspectiveVolumeIsTheFrustumPiece) {
    // The eye at the origin looking along +Z: the rectangle from (-1, -1) to
    // (1, 1) at depth 1 widens to (-10, -10) to (10, 10) at depth 10.
    const AreaVolume v({ZGXVector{-1, 1, 1},
                        {1, 1, 1},
                        {1, -1, 1},
                        {-1, -1, 1},
                        {-10, 10, 10},
                        {10, 10, 10},
                        {10, -10, 10},
                        {-10, -10, 10}});
    struct Case {
        ZGXVector p;
        bool inside;
    } cases[] = {{{0, 0, 5}, true},    {{4.5f, 0, 5}, true},  {{5.5f, 0, 5}, false},
                 {{0, -7, 8}, true},   {{0, 0, 0.5f}, false}, {{0, 0, 10.5f}, false},
                 {{9, 9, 9.5f}, true}, {{2, 0, 1.5f}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(v.Contains(c.p), c.inside) << c.p.x << " " << c.p.Y << " " << c.p.Z;
}

namespace {

class AreaSelectTest : public MouseEditTestBase {
protected:
    void SetUp() override {
        MouseEditTestBase::SetUp();
        e.SetEditMode(ztrFaceGroupSelecting);
        e.SetCameraPosition(0, 0, -10);
        e.SetCameraOrientation(0, 0, 1, 0, 1, 0);
    }
    // Where a scene point shows, in the control's units.
    std::pair<float, float> OnScreen(const ZGXVector& p) {
        float w = 0, x = 0, y = 0, z = 0;
        e.HostedViewport().ViewportTransform(p.x, p.Y, p.Z, w, x, y, z);
        const float tpp = float(ztrcommon::kTwips.twipsPerPixel);
        return {x / w * tpp, y / w * tpp};
    }
    // A press at one corner and the release at the other, with the keys
    // held at the press.
    void Drag(std::pair<float, float> from, std::pair<float, float> to, int16_t shift = 0) {
        int16_t button = 1;
        float x = from.first, y = from.second;
        Internals(e).HandleMouseDown(button, shift, x, y);
        ASSERT_EQ(Internals(e).lngDragState, ztrDragAreaSelect);
        int16_t s = 0;
        x = to.first, y = to.second;
        Internals(e).HandleMouseUp(button, s, x, y);
    }
    // A rectangle a little larger than the picture of the scene box from
    // lo to hi.
    void DragOver(const ZGXVector& lo, const ZGXVector& hi, int16_t shift = 0) {
        float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f;
        for (int k = 0; k < 8; ++k) {
            auto [x, y] = OnScreen({k & 1 ? hi.x : lo.x, k & 2 ? hi.Y : lo.Y, k & 4 ? hi.Z : lo.Z});
            l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
        }
        Drag({l - 30, t - 30}, {r + 30, b + 30}, shift);
    }
    static std::vector<int32_t> Geometry(const ObjectRef& mesh, std::vector<ZGXVector>& points) {
        std::vector<ZGXVector> normals;
        std::vector<int32_t> data;
        int32_t pc = 1 << 20, nc = 1 << 20, dc = 1 << 20;
        mesh->GetGeometry(pc, points, nc, normals, dc, data);
        points.insert(points.end(), normals.begin(), normals.end());
        return data;
    }
    // A unit cube from (0, 0, 0) in its own frame at `at`, with one face a
    // side, turned outwards (the fixture's box has both windings).
    Item Cube(ZGXVector at) {
        Item it = MakeItem(11, at);
        it.frame->DeleteObject(it.mesh);
        const std::vector<ZGXVector> points = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0},
                                               {0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, 0, 1}};
        const std::vector<int32_t> data = {4, 0, 1, 2, 3, 4, 7, 6, 5, 4, 4, 5, 1, 0, 4, 4,
                                           2, 6, 7, 3, 4, 1, 5, 6, 2, 4, 0, 3, 7, 4, 0};
        ObjectRef mesh = e.csZGX()->CreateObject();
        com::Ref<ZintraSG::ZintraFaceArray> faces;
        mesh->AddFaces(8, points, 0, {}, data, faces);
        mesh->SetAppData(it.mesh->GetAppData());
        it.frame->AddObject(mesh);
        it.mesh = mesh;
        return it;
    }
    // The face of the mesh whose own normal is n.
    static int32_t FaceWithNormal(const ObjectRef& mesh, const ZGXVector& n) {
        for (int32_t i = 0; i < mesh->GetFaceCount(); ++i) {
            com::Ref<ZintraSG::ZintraFace2> f;
            mesh->GetFace(i, f);
            ZGXVector m;
            f->GetNormal(m);
            if (Near(m, n)) return i;
        }
        return -1;
    }
};

// A host whose scene the scan walks: frames by position, meshes by frame.
struct ScanHost : RecordingHost {
    std::vector<std::pair<GroupRef, std::vector<ObjectRef>>> frames;
    bool offered = true;
    GroupRef rmfGetFrameItem(int32_t n) override {
        if (!offered) return EmptyEditportHost::rmfGetFrameItem(n);
        return n >= 1 && size_t(n) <= frames.size() ? frames[size_t(n) - 1].first : GroupRef();
    }
    ObjectRef rmmbGetMeshBuilderFromFrame(int32_t id, int32_t m) override {
        for (auto& [f, meshes] : frames)
            if (f->GetAppData() / 100 == id)
                return m >= 0 && size_t(m) < meshes.size() ? meshes[size_t(m)] : ObjectRef();
        return {};
    }
};

}  // namespace

TEST_F(AreaSelectTest, TestsInSceneCoordinatesAndLeavesTheMeshAsItWas) {
    // Turned half round about Y: the cube's own +Z face looks at the camera.
    Item cube = Cube({2, 0, 0});
    cube.frame->SetOrientation(e.Scene(), 0, 0, -1, 0, 1, 0);
    std::vector<ZGXVector> before, after;
    const std::vector<int32_t> dataBefore = Geometry(cube.mesh, before);

    DragOver({1, 0, -1}, {2, 1, 0});

    const ZGXSelection& s = e.udtActiveSelection();
    EXPECT_EQ(s.SelectionType, ZintraSG::ZGXSelectPoint);
    EXPECT_EQ(s.ActivePointsCount, 4);
    EXPECT_EQ(s.ActiveMeshID, cube.mesh->GetAppData());
    EXPECT_EQ(e.ActiveFrame().Get(), cube.frame.Get());
    EXPECT_EQ(e.ActiveMeshBuilder().Get(), cube.mesh.Get());
    for (int32_t p : s.ActivePoints) {
        ZGXVector v;
        cube.mesh->GetPoint(p, v);
        EXPECT_EQ(v.Z, 1.0f) << "point " << p << " is on the own +Z face";
    }
    EXPECT_EQ(Geometry(cube.mesh, after), dataBefore);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(std::memcmp(after.data(), before.data(), after.size() * sizeof(ZGXVector)), 0)
        << "points and normals bit for bit";
}

TEST_F(AreaSelectTest, ShiftSelectsFacesAndAltTakesTheBackOnes) {
    Item cube = Cube({-0.5f, -0.5f, -0.5f});
    const int32_t front = FaceWithNormal(cube.mesh, {0, 0, -1});
    ASSERT_GE(front, 0);
    DragOver({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, 1);
    EXPECT_EQ(e.udtActiveSelection().SelectionType, ZintraSG::ZGXSelectFace);
    EXPECT_EQ(e.udtActiveSelection().ActiveFaces, std::vector<int32_t>{front});
    EXPECT_GT(e.udtActiveSelection().AffectedPointsCount, 0) << "the release fills them";

    e.SetActiveFrame(com::Nothing);
    e.SetActiveMeshBuilder(com::Nothing);
    DragOver({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, 1 | 4);
    EXPECT_EQ(e.udtActiveSelection().ActiveFacesCount, 6) << "every centre lies inside";
}

TEST_F(AreaSelectTest, AReleaseAtThePressPointSelectsNothing) {
    Item cube = Cube({-0.5f, -0.5f, -0.5f});
    const auto at = OnScreen({0, 0, -0.5f});
    Drag(at, at);
    EXPECT_EQ(e.udtActiveSelection().SelectionType, 0);
    EXPECT_TRUE(e.udtActiveSelection().ActivePoints.empty());
    EXPECT_FALSE(e.ActiveFrame());
}

TEST_F(AreaSelectTest, WithoutAPickTheHostsSceneIsScanned) {
    ScanHost scan;
    scan.fill = true;
    e.SetHost(&scan);
    // Two cubes left and right of a rectangle's centre, the centre and the
    // corners on empty ground; the first frame's cube is hidden.
    Item hidden = Cube({-2.5f, -0.5f, -0.5f});
    Item shown = Cube({1.5f, -0.5f, -0.5f});
    hidden.mesh->Enable(0);
    scan.frames = {{hidden.frame, {hidden.mesh}}, {shown.frame, {shown.mesh}}};
    auto l = OnScreen({-3, -1, -0.5f}), r = OnScreen({3, 1, -0.5f});
    Drag(l, r);
    EXPECT_EQ(e.ActiveMeshBuilder().Get(), shown.mesh.Get());
    EXPECT_EQ(e.udtActiveSelection().ActiveMeshID, shown.mesh->GetAppData());
    EXPECT_GT(e.udtActiveSelection().ActivePointsCount, 0);

    // A host without the scan leaves the picks alone: nothing found.
    scan.offered = false;
    e.SetActiveFrame(com::Nothing);
    e.SetActiveMeshBuilder(com::Nothing);
    Drag(l, r);
    EXPECT_EQ(e.udtActiveSelection().SelectionType, 0);
    EXPECT_FALSE(e.ActiveMeshBuilder());
    EXPECT_TRUE(reported.empty());
    e.SetHost(&host);
}

TEST_F(AreaSelectTest, TheCentrePickDecidesTheMesh) {
    // Both cubes lie inside; the one under the centre is chosen.
    ScanHost scan;
    scan.fill = true;
    e.SetHost(&scan);
    Item left = Cube({-2.5f, -0.5f, -0.5f});
    Item middle = Cube({-0.5f, -0.5f, -0.5f});
    scan.frames = {{left.frame, {left.mesh}}, {middle.frame, {middle.mesh}}};
    Drag(OnScreen({-3, -1, -0.5f}), OnScreen({3, 1, -0.5f}));
    EXPECT_EQ(e.ActiveMeshBuilder().Get(), middle.mesh.Get());
    e.SetHost(&host);
}

/*
 * Checks how MeshBuilder takes in, changes and gives back vertices, normals and faces, and how
 * Face objects act as live views into their builder. Faces enter as one list of numbers, either
 * through AddFaces, which returns the new faces, or through AppendFaces, and GetGeometry writes
 * them back in the same layout with a normal for each corner. Each test makes its own builders and
 * shares only the constant square below. Later tests cover what is derived from the geometry: the
 * kept box, generated normals and the change counters that tell users of a builder that it has
 * changed.
 */
#include "rm/Errors.h"
#include "rm/MeshBuilder.h"

#include "Expect.h"
#include "MeshFixtures.h"

#include <cmath>
#include <functional>
#include <numbers>

using namespace rm;
using com::Ref;

namespace {
// A unit square in z = 0 (two triangles) with one normal per corner.
const std::vector<Vector> kSquare = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
// The second normal has length 2 on purpose of the checks with zero tolerance: given normals must
// come back as they are, not scaled to unit length.
const std::vector<Vector> kNormals = {{0, 0, -1}, {0, 0, -2}};
// Each face is its corner count followed by a vertex and normal index per corner, and a count of 0
// ends the list. The first triangle here has the corners (0,0), (1,0), (2,1), the second (2,1),
// (3,0), (0,0).
const std::vector<int32_t> kTwoTriangles = {3, 0, 0, 1, 0, 2, 1, 3, 2, 1, 3, 0, 0, 0, 0};
}  // namespace

TEST(MeshBuilderTest, AddFacesAppendsAndGetGeometryGivesItBack) {
    MeshBuilder m;
    m.AddVertex(9, 9, 9);
    m.AddNormal(0, 1, 0);
    // The builder already holds one vertex and one normal, so each index in the data moves up by
    // one: vertex 1 becomes 2 and normal 0 becomes 1.
    FaceArray added = m.AddFaces(kSquare, kNormals, kTwoTriangles);
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(m.GetVertexCount(), 5);
    EXPECT_EQ(m.GetNormalCount(), 3);
    EXPECT_EQ(m.GetFaceCount(), 2);
    // Indexes are offset past what the builder held.
    EXPECT_EQ(added[0]->GetVertexIndex(1), 2);
    EXPECT_EQ(added[0]->GetNormalIndex(1), 1);
    EXPECT_EQ(added[1]->GetNormalIndex(0), 2);

    std::vector<Vector> vs, ns;
    std::vector<int32_t> data;
    m.GetGeometry(vs, ns, data);
    EXPECT_EQ(vs.size(), 5u);
    EXPECT_EQ(ns.size(), 3u);
    // Only the indexes are shifted; the corner counts and the closing 0 stay as in kTwoTriangles.
    std::vector<int32_t> want = {3, 1, 1, 2, 1, 3, 2, 3, 3, 2, 4, 1, 1, 1, 0};
    EXPECT_EQ(data, want);
}

TEST(MeshBuilderTest, GetGeometryGivesEveryCornerOfFacesOfAnySize) {
    // Faces larger than triangles outgrow the room the read takes first;
    // what the output held before is replaced.
    const std::vector<Vector> ring = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0},  {2, 2, 0},
                                      {1, 3, 0}, {0, 3, 0}, {-1, 2, 0}, {-1, 1, 0}};
    // Without normals the list has one index per corner instead of a pair. The first list holds no
    // face at all, so only its closing 0 comes back.
    const std::vector<int32_t> faces[] = {
        {0},
        {8, 0, 1, 2, 3, 4, 5, 6, 7, 3, 0, 1, 2, 0},
        {3, 0, 1, 2, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0},
    };
    for (const auto& given : faces) {
        MeshBuilder m;
        m.AddFaces(ring, {}, given);
        std::vector<Vector> v, n;
        // The output starts with 40 stale numbers, more than some of the results need, so
        // leftovers at the end would show.
        std::vector<int32_t> data(40, 99);
        m.GetGeometry(v, n, data);
        // Each corner comes back with the normal its face was given.
        std::vector<int32_t> want;
        int32_t face = 0;
        // The step skips the count and its corners: in the second list p goes 0, 9, 13 and stops
        // at the 0 there. The face number serves as normal index because each face gets one normal
        // of its own.
        for (size_t p = 0; given[p] != 0; p += 1 + size_t(given[p]), ++face) {
            want.push_back(given[p]);
            for (int32_t c = 1; c <= given[p]; ++c) want.insert(want.end(), {given[p + c], face});
        }
        want.push_back(0);
        EXPECT_EQ(data, want);
    }
}

TEST(MeshBuilderTest, FacesWithoutNormalsGetTheirFaceNormal) {
    MeshBuilder m;
    std::vector<int32_t> data = {3, 0, 1, 2, 4, 0, 1, 2, 3, 0};
    m.AddFaces(kSquare, {}, data);
    // One normal is made per face, and equal ones are not merged: both faces lie in one plane, yet
    // the builder holds two.
    ASSERT_EQ(m.GetNormalCount(), 2);
    // Corners (0,0)->(0,1)->(1,1) run clockwise seen from -Z: the front faces -Z.
    EXPECT_VEC_NEAR(m.GetNormal(0), (Vector{0, 0, -1}), 1e-6f);
    EXPECT_VEC_NEAR(m.GetFace(1)->GetNormal(), (Vector{0, 0, -1}), 1e-6f);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(m.GetFace(1)->GetNormalIndex(c), 1);
}

TEST(MeshBuilderTest, FaceNormalsOfFacesWithoutAPlane) {
    // A face without area gets the zero normal ("none"); one whose cross
    // products overflow the floats gets the fallback unit x.
    const float big = 3e38f;
    // 3e38 still fits in a float, whose largest value is about 3.4e38, but the product of two such
    // edges does not.
    struct Case {
        const char* name;
        std::vector<Vector> points;
        Vector normal;
    } cases[] = {
        {"corners in a line", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, {0, 0, 0}},
        {"corners on one point", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, {0, 0, 0}},
        {"overflowing area", {{0, 0, 0}, {0, big, 0}, {big, big, 0}}, {1, 0, 0}},
    };
    for (const auto& c : cases)
        for (bool listed : {true, false}) {
            // Both ways of adding faces must make the same normal, so each case runs through
            // AddFaces and AppendFaces.
            MeshBuilder m;
            const std::vector<int32_t> data = {3, 0, 1, 2, 0};
            if (listed)
                m.AddFaces(c.points, {}, data);
            else
                m.AppendFaces(c.points, {}, data);
            ASSERT_EQ(m.GetNormalCount(), 1) << c.name;
            EXPECT_VEC_NEAR(m.GetNormal(0), c.normal, 0.0f) << c.name << listed;
        }
}

TEST(MeshBuilderTest, BadFaceDataIsRefusedWithoutChangingTheBuilder) {
    // Indexes are checked against the lists passed in, before the offset is added: vertex 4 is
    // refused though the builder would hold eight vertices after the call. In the fourth case a
    // good triangle comes first, then a count of 9 that needs 18 numbers where two are left. The
    // huge count would overflow an int32_t if doubled.
    struct Case {
        const char* name;
        std::vector<int32_t> data;
        int32_t error;
    } cases[] = {
        {"vertex index past the vertices", {3, 0, 0, 1, 0, 4, 0, 0}, err::BadIndex},
        {"normal index past the normals", {3, 0, 0, 1, 2, 2, 0, 0}, err::BadIndex},
        {"negative index", {3, 0, 0, -1, 0, 2, 0, 0}, err::BadIndex},
        {"count runs past the data", {3, 0, 0, 1, 0, 2, 0, 9, 0, 0}, err::BadValue},
        {"negative count", {-3, 0}, err::BadValue},
        {"huge count", {0x7FFFFFFF, 0, 0}, err::BadValue},
    };
    for (const auto& c : cases)
        for (bool listed : {true, false}) {
            MeshBuilder m;
            m.AddFaces(kSquare, kNormals, kTwoTriangles);
            EXPECT_EQ(ErrorOf([&] {
                          if (listed)
                              m.AddFaces(kSquare, kNormals, c.data);
                          else
                              m.AppendFaces(kSquare, kNormals, c.data);
                      }),
                      c.error)
                << c.name << listed;
            // The counts are those of the first AddFaces, so neither the lists of the refused call
            // nor a good face before the bad one may stay behind.
            EXPECT_EQ(m.GetVertexCount(), 4) << c.name << listed;
            EXPECT_EQ(m.GetNormalCount(), 2) << c.name << listed;
            EXPECT_EQ(m.GetFaceCount(), 2) << c.name << listed;
        }
}

TEST(MeshBuilderTest, AppendFacesBuildsWhatAddFacesBuilds) {
    // Into a builder that holds a vertex and a normal already, so that the
    // indexes must be offset; with normals given and with face normals made.
    struct Case {
        // The second case holds a triangle, a square and a triangle with its corners in reverse
        // order, so its face normals do not all point the same way.
        const char* name;
        std::vector<Vector> normals;
        std::vector<int32_t> data;
    } cases[] = {
        {"with normals", kNormals, kTwoTriangles},
        {"face normals", {}, {3, 0, 1, 2, 4, 0, 1, 2, 3, 3, 3, 2, 1, 0}},
    };
    for (const auto& c : cases) {
        MeshBuilder listed, appended;
        for (MeshBuilder* m : {&listed, &appended}) {
            m->AddVertex(9, 9, 9);
            m->AddNormal(0, 1, 0);
        }
        listed.AddFaces(kSquare, c.normals, c.data);
        appended.AppendFaces(kSquare, c.normals, c.data);
        std::vector<Vector> lv, ln, av, an;
        std::vector<int32_t> ld, ad;
        listed.GetGeometry(lv, ln, ld);
        appended.GetGeometry(av, an, ad);
        EXPECT_EQ(ad, ld) << c.name;
        ASSERT_EQ(av.size(), lv.size()) << c.name;
        ASSERT_EQ(an.size(), ln.size()) << c.name;
        for (size_t k = 0; k < lv.size(); ++k) EXPECT_VEC_NEAR(av[k], lv[k], 0.0f) << c.name;
        for (size_t k = 0; k < ln.size(); ++k) EXPECT_VEC_NEAR(an[k], ln[k], 0.0f) << c.name;
        ASSERT_EQ(appended.GetFaceCount(), listed.GetFaceCount()) << c.name;
        // AppendFaces returns no faces, so they are fetched afterwards; each must still know the
        // builder it belongs to.
        for (int32_t f = 0; f < listed.GetFaceCount(); ++f)
            EXPECT_EQ(appended.GetFace(f)->GetMeshBuilder(), &appended) << c.name;
    }
}

TEST(MeshBuilderTest, AddFacesIndexedUsesTheBuilderLists) {
    MeshBuilder m;
    m.AddFaces(kSquare, kNormals, kTwoTriangles);
    int32_t first = -1, count = -1;
    // These indexes point into the builder's own lists and get no offset: the new triangle has the
    // corners (3,1), (2,1), (1,0). The call reports the index of the first new face and how many
    // were added.
    std::vector<int32_t> pairs = {3, 3, 1, 2, 1, 1, 0, 0};
    m.AddFacesIndexed(0, pairs, first, count);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(m.GetFace(2)->GetVertexIndex(0), 3);
    EXPECT_EQ(m.GetFace(2)->GetNormalIndex(2), 0);

    // With kAddFacesVerticesOnly the list has no normal indexes, so these nine numbers are two
    // triangles and the closing 0.
    std::vector<int32_t> only = {3, 0, 1, 2, 3, 2, 3, 0, 0};
    m.AddFacesIndexed(kAddFacesVerticesOnly, only, first, count);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(m.GetFaceCount(), 5);
    EXPECT_EQ(ErrorOf([&] {
                  // The builder holds four vertices, so index 7 is refused and the face count
                  // stays at 5.
                  std::vector<int32_t> bad = {3, 0, 1, 7, 0};
                  m.AddFacesIndexed(kAddFacesVerticesOnly, bad, first, count);
              }),
              err::BadIndex);
    EXPECT_EQ(m.GetFaceCount(), 5);
}

TEST(MeshBuilderTest, FaceHandlesAreLive) {
    // The builder is made on the heap and held by a reference, so that it can be released below
    // while a face is still held.
    auto m = com::New<MeshBuilder>();
    m->AddFaces(kSquare, kNormals, kTwoTriangles);
    // Asking twice for a face gives the same object, so a change made through one reference is
    // seen through the other and through GetFaces.
    Ref<Face> a = m->GetFace(1), b = m->GetFace(1);
    EXPECT_TRUE(a.Is(b.Get()));
    a->SetColor(0xFF123456);
    EXPECT_EQ(b->GetColor(), 0xFF123456u);
    EXPECT_EQ(m->GetFaces()[1]->GetColor(), 0xFF123456u);
    EXPECT_EQ(m->GetFaces()[0]->GetColor(), 0xFFFFFFFFu);

    // Texture coordinates of a corner are those of its vertex.
    a->SetTextureCoordinates(1, 0.25f, 0.75f);
    // Corner 1 of the second triangle is vertex 3, so the coordinates set through the face are
    // read back from that vertex of the builder.
    float u, v;
    m->GetTextureCoordinates(a->GetVertexIndex(1), u, v);
    EXPECT_EQ(u, 0.25f);
    EXPECT_EQ(v, 0.75f);

    Vector pos[3], nor[3];
    EXPECT_EQ(a->GetVertices(3, pos, nor), 3);
    EXPECT_VEC_NEAR(pos[1], kSquare[3], 0);
    EXPECT_VEC_NEAR(nor[0], kNormals[1], 0);
    // Room for two corners is too little for a triangle: the call is refused instead of giving
    // only the first two.
    EXPECT_EQ(ErrorOf([&] { a->GetVertices(2, pos, nor); }), err::BadIndex);
    EXPECT_EQ(ErrorOf([&] { a->GetVertexIndex(3); }), err::BadIndex);

    m = nullptr;  // the face outlives its builder but no longer reaches it
    EXPECT_EQ(a->GetMeshBuilder(), nullptr);
    // Without its builder a face has no vertices to read, and this fails with BadValue, not with
    // the BadIndex of a wrong corner.
    EXPECT_EQ(ErrorOf([&] { a->GetVertex(0, pos[0], nor[0]); }), err::BadValue);
}

TEST(MeshBuilderTest, CornerNormalsAndTheNormalCountChangeInPlace) {
    MeshBuilder m;
    m.AddFaces(kSquare, kNormals, kTwoTriangles);
    Ref<Face> f = m.GetFace(1);
    // Raising the count adds zero normals at the end, which corners can then refer to.
    m.SetNormalCount(3);
    EXPECT_VEC_NEAR(m.GetNormal(2), (Vector{0, 0, 0}), 0);
    f->SetNormalIndex(0, 2);
    EXPECT_EQ(f->GetNormalIndex(0), 2);
    EXPECT_EQ(m.GetFace(1)->GetNormalIndex(0), 2);
    // Refused, nothing changed: a missing corner or normal, a used normal cut.
    EXPECT_EQ(ErrorOf([&] { f->SetNormalIndex(3, 0); }), err::BadIndex);
    EXPECT_EQ(ErrorOf([&] { f->SetNormalIndex(0, 3); }), err::BadIndex);
    // Corner 0 of the second face now uses normal 2, and cutting the list to two would leave it
    // pointing past the end.
    EXPECT_EQ(ErrorOf([&] { m.SetNormalCount(2); }), err::BadIndex);
    EXPECT_EQ(ErrorOf([&] { m.SetNormalCount(-1); }), err::BadValue);
    EXPECT_EQ(m.GetNormalCount(), 3);
    EXPECT_EQ(f->GetNormalIndex(0), 2);
    // Once the corner is back on normal 1 nothing uses normal 2, so the same cut goes through and
    // the geometry is again the one first added.
    f->SetNormalIndex(0, 1);
    m.SetNormalCount(2);
    std::vector<Vector> v, n;
    std::vector<int32_t> data;
    m.GetGeometry(v, n, data);
    EXPECT_EQ(data, kTwoTriangles);
    EXPECT_VEC_NEAR(n[1], kNormals[1], 0);
}

TEST(MeshBuilderTest, CreateFaceBuildsCornersOneByOne) {
    MeshBuilder m;
    m.AddFaces(kSquare, kNormals, kTwoTriangles);
    // The new face belongs to the builder at once, before it has a corner, and grows corner by
    // corner.
    Ref<Face> f = m.CreateFace();
    f->AddVertexAndNormalIndexed(0, 1);
    // Unlike the indexed call above, this adds a vertex to the builder, taking it from 4 to 5. The
    // corner gets no normal, so its normal reads as zero.
    f->AddVertex(5, 6, 7);
    EXPECT_EQ(m.GetFaceCount(), 3);
    EXPECT_EQ(f->GetVertexCount(), 2);
    EXPECT_EQ(m.GetVertexCount(), 5);
    Vector p, n;
    f->GetVertex(1, p, n);
    EXPECT_VEC_NEAR(p, (Vector{5, 6, 7}), 0);
    EXPECT_VEC_NEAR(n, (Vector{0, 0, 0}), 0);
    EXPECT_EQ(ErrorOf([&] { f->AddVertexAndNormalIndexed(0, 9); }), err::BadIndex);
}

TEST(MeshBuilderTest, QualityEnableAndNameWords) {
    MeshBuilder m;
    EXPECT_EQ(m.GetQuality(), 137);  // Gouraud, lit, solid
    EXPECT_EQ(m.GetQuality() & quality::ShadeMask, quality::ShadeGouraud);
    EXPECT_EQ(m.GetQuality() & quality::LightMask, quality::LightOn);
    EXPECT_EQ(m.GetQuality() & quality::FillMask, quality::FillSolid);
    // Setting the quality replaces the whole word: no light flag is given here, so the lit flag of
    // the default is gone.
    m.SetQuality(quality::ShadeFlat | quality::FillWireframe);
    EXPECT_EQ(m.GetQuality(), 64);

    EXPECT_EQ(m.GetEnable(), enable::Render | enable::Pick);
    // Enable sets the flags to just those given and does not add to the ones already on, so Render
    // goes off.
    m.Enable(enable::Pick);  // pickable but not drawn
    EXPECT_EQ(m.GetEnable() & enable::Render, 0);
    EXPECT_NE(m.GetEnable() & enable::Pick, 0);

    m.SetName(std::string(254, 'n'));
    EXPECT_EQ(m.GetName().size(), 254u);
    // A name of 254 characters is the longest kept. One more leaves the name empty: it is neither
    // cut short nor is the previous name kept.
    m.SetName(std::string(255, 'n'));
    EXPECT_EQ(m.GetName(), "");
}

TEST(MeshBuilderTest, AddMeshBuilderCopiesWithOffsetsAndOptionalAppData) {
    auto mat = com::New<Material>(5.0f);
    MeshBuilder src;
    src.AddFaces(kSquare, kNormals, kTwoTriangles);
    src.SetMaterial(mat.Get());
    src.SetTextureCoordinates(2, 0.5f, 0.5f);
    src.SetAppData(42);
    // The flag decides whose application data the target ends with: 42 from the source without it,
    // its own 7 with it.
    for (int32_t flags : {0, kAddMeshDontCopyAppData}) {
        MeshBuilder dst;
        dst.SetAppData(7);
        dst.AddFaces(kSquare, kNormals, kTwoTriangles);
        dst.AddMeshBuilder(src, flags);
        EXPECT_EQ(dst.GetVertexCount(), 8);
        EXPECT_EQ(dst.GetFaceCount(), 4);
        // The target held four vertices and two normals, so copied vertex indexes move up by 4 and
        // normal indexes by 2. The texture coordinates of source vertex 2 are likewise found at
        // vertex 6 below.
        EXPECT_EQ(dst.GetFace(2)->GetVertexIndex(1), 4 + 1);
        EXPECT_EQ(dst.GetFace(3)->GetNormalIndex(0), 2 + 1);
        EXPECT_TRUE(dst.GetFace(3)->GetMaterial().Is(mat.Get()));
        EXPECT_FALSE(dst.GetFace(3).Is(src.GetFace(1).Get()));  // new faces
        float u, v;
        dst.GetTextureCoordinates(6, u, v);
        EXPECT_EQ(u, 0.5f);
        EXPECT_EQ(dst.GetAppData(), flags ? 7 : 42);
    }
    MeshBuilder self;
    self.AddFaces(kSquare, kNormals, kTwoTriangles);
    // Source and target are the same builder here, so the copy must cover the two faces it had at
    // the start and not those being added.
    self.AddMeshBuilder(self);
    EXPECT_EQ(self.GetFaceCount(), 4);
    // The builder has eight vertices at this point and appends all of them to itself, giving 16;
    // the first new copy starts at index 8.
    self.AddFaces(self.Vertices(), self.Normals(), kTwoTriangles);  // its own lists as input
    EXPECT_EQ(self.GetVertexCount(), 16);
    EXPECT_VEC_NEAR(self.GetVertex(8 + 2), kSquare[2], 0);
}

TEST(MeshBuilderTest, BoxScaleTranslateAndEmpty) {
    auto cube = MakeCube();
    Vector lo, hi;
    // The cube reaches from -1 to 1 on each axis, so scaling and then moving gives 10 - 1 = 9 to
    // 10 + 1 = 11 in x. Moving first would give the same in x only because its scale is 1.
    cube->Scale(1, 2, 3);
    cube->Translate(10, 0, 0);
    cube->GetBox(lo, hi);
    EXPECT_VEC_NEAR(lo, (Vector{9, -2, -3}), 0);
    EXPECT_VEC_NEAR(hi, (Vector{11, 2, 3}), 0);

    cube->SetQuality(64);
    cube->SetName("cube");
    // Empty drops the geometry but keeps the settings of the builder, such as quality and name.
    // The box of no vertices is zero, not the last one known.
    cube->Empty();
    EXPECT_EQ(cube->GetVertexCount() + cube->GetNormalCount() + cube->GetFaceCount(), 0);
    EXPECT_EQ(cube->GetQuality(), 64);
    EXPECT_EQ(cube->GetName(), "cube");
    cube->GetBox(lo, hi);
    EXPECT_VEC_NEAR(lo, (Vector{0, 0, 0}), 0);
}

// The box is kept between calls: after each kind of change of the vertices
// it is that of the vertices as they are now.
TEST(MeshBuilderTest, BoxFollowsEveryChangeOfTheVertices) {
    auto cube = MakeCube();
    auto other = MakeCube();
    other->Translate(0, 0, -40);
    const Vector far[] = {{50, 60, 70}};
    // The steps run in order on the same cube, each on what the one before left. Scale has a
    // negative z factor, which swaps the low and high side, so multiplying the corners of a kept
    // box would not be enough.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"SetVertex", [&] { cube->SetVertex(0, -5, 0, 0); }},
        {"SetVertices", [&] { cube->SetVertices(1, 1, far); }},
        {"AddVertex", [&] { cube->AddVertex(0, -9, 0); }},
        {"AddFaces",
         [&] {
             const std::vector<Vector> corners = {{0, 0, 30}, {1, 0, 30}, {0, 1, 30}};
             cube->AddFaces(corners, {}, {{3, 0, 1, 2, 0}});
         }},
        {"AddMeshBuilder", [&] { cube->AddMeshBuilder(*other); }},
        {"AddMeshBuilder of itself",
         [&] {
             cube->Translate(0, 0, 100);
             Vector lo, hi;
             // The move above has just made the kept box out of date; asking for it here means
             // that the copy starts with a fresh one.
             cube->GetBox(lo, hi);
             cube->AddMeshBuilder(*cube);
         }},
        {"Scale", [&] { cube->Scale(2, 0.5f, -1); }},
        {"Translate", [&] { cube->Translate(1, 2, 3); }},
        {"Empty and AddVertex",
         [&] {
             cube->Empty();
             cube->AddVertex(7, 8, 9);
         }},
    };
    for (const auto& [what, step] : steps) {
        SCOPED_TRACE(what);
        Vector lo, hi;
        // Without this call there might be no kept box when the step runs, and a step that forgets
        // to drop it would go unnoticed.
        cube->GetBox(lo, hi);  // kept from before the step
        step();
        cube->GetBox(lo, hi);
        // The expected box starts from the first vertex, not from zero, since the origin need not
        // lie inside it: after the last step it is the single point (7, 8, 9).
        Vector wantLo = cube->Vertices()[0], wantHi = wantLo;
        for (const Vector& v : cube->Vertices()) {
            wantLo = {std::min(wantLo.x, v.x), std::min(wantLo.y, v.y), std::min(wantLo.z, v.z)};
            wantHi = {std::max(wantHi.x, v.x), std::max(wantHi.y, v.y), std::max(wantHi.z, v.z)};
        }
        EXPECT_VEC_NEAR(lo, wantLo, 0);
        EXPECT_VEC_NEAR(hi, wantHi, 0);
    }
}

TEST(MeshBuilderTest, GenerateNormalsSmoothsOrKeepsCreases) {
    // At a cube corner such as (1, 1, 1) three sides at right angles meet, and their normals add
    // up to a vector along the corner's own position. Its length is the square root of 3, so d
    // scales it to 1.
    const float d = 1 / std::sqrt(3.0f);
    auto cube = MakeCube();
    cube->GenerateNormals(0, 0);  // no crease angle: one normal per position
    EXPECT_EQ(cube->GetNormalCount(), 8);
    for (const auto& f : cube->GetFaces())
        for (int c = 0; c < 4; ++c) {
            Vector p, n;
            f->GetVertex(c, p, n);
            EXPECT_VEC_NEAR(n, VectorScale(p, d), 1e-6f);
        }

    // The sides meet at 90 degrees, more than the 45 allowed, so nothing is smoothed: six sides of
    // four corners make 24 normals.
    cube->GenerateNormals(std::numbers::pi_v<float> / 4, kGenerateNormalsUseCreaseAngle);
    EXPECT_EQ(cube->GetNormalCount(), 24);  // every corner keeps its side's normal
    for (const auto& f : cube->GetFaces()) {
        Vector p, n;
        f->GetVertex(0, p, n);
        EXPECT_VEC_NEAR(n, f->GetNormal(), 1e-6f);
    }

    // Within a wide crease angle the sides share again.
    cube->GenerateNormals(std::numbers::pi_v<float> * 0.6f, kGenerateNormalsUseCreaseAngle);
    // 0.6 pi is 108 degrees, which takes in the 90 between the sides, so the three at each corner
    // share one normal again.
    EXPECT_EQ(cube->GetNormalCount(), 8);
}

TEST(MeshBuilderTest, GenerateNormalsJoinsVerticesAtOnePosition) {
    // Two triangles sharing an edge through separate vertices, folded 90 degrees.
    std::vector<Vector> v = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, -1}};
    // Vertices 0 and 3 lie at one position, as do 1 and 4, but no index occurs in both faces.
    // Joining by index would leave the fold sharp.
    std::vector<int32_t> data = {3, 0, 1, 2, 3, 3, 5, 4, 0};
    MeshBuilder m;
    m.AddFaces(v, {}, data);
    m.GenerateNormals(0, 0);
    Vector p, n0, n1;
    m.GetFace(0)->GetVertex(0, p, n0);
    m.GetFace(1)->GetVertex(0, p, n1);
    EXPECT_VEC_NEAR(n0, n1, 0);
    // The face normals are (0,0,-1) and (1,0,0), whose sum is about 1.41 long, so the shared
    // normal has to be scaled to unit length.
    EXPECT_NEAR(VectorModulus(n0), 1, 1e-6f);
}

// Faces lying on each other, and one facing the other way on the same
// points: within the crease angle the coincident ones share one normal.
TEST(MeshBuilderTest, GenerateNormalsOverCoincidentFaces) {
    std::vector<Vector> v = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    std::vector<int32_t> data;
    // All these faces meet at each of the four positions. Comparing each with every other there
    // would take some 400 million comparisons per position, so the cost of the grouping matters
    // here.
    constexpr int kFaces = 20000;
    for (int f = 0; f < kFaces; ++f) data.insert(data.end(), {4, 0, 1, 2, 3});
    data.insert(data.end(), {4, 3, 2, 1, 0, 0});
    MeshBuilder m;
    m.AddFaces(v, {}, data);
    m.GenerateNormals(std::numbers::pi_v<float> / 4, kGenerateNormalsUseCreaseAngle);
    EXPECT_EQ(m.GetNormalCount(), 8);  // two at each of the four positions
    // The samples are the first, a middle and the last of the equal faces, and then the reversed
    // one, whose index is kFaces. Its normal points to -Z, 180 degrees from the others, so it
    // keeps its own.
    for (int f : {0, kFaces / 2, kFaces - 1, kFaces})
        for (int c = 0; c < 4; ++c) {
            Vector p, n;
            m.GetFace(f)->GetVertex(c, p, n);
            EXPECT_VEC_NEAR(n, (Vector{0, 0, f == kFaces ? -1.0f : 1.0f}), 1e-6f) << f;
        }
}

// Four triangles about one point, tilted 0, 30, 60 and 30.5 degrees about
// X: within a 45-degree crease the two middle ones reach every face, the
// outer ones only their neighbours. Each corner there gets the sum of the
// faces within the crease of its own, and the two middle ones one normal.
TEST(MeshBuilderTest, GenerateNormalsSumsOnlyTheFacesWithinTheCrease) {
    const double pi = std::numbers::pi;
    const double tilt[] = {0, pi / 6, pi / 3, 30.5 * pi / 180};
    std::vector<Vector> v;
    std::vector<int32_t> data;
    std::vector<Vector> normal;
    for (int k = 0; k < 4; ++k) {
        const auto c = float(std::cos(tilt[k])), s = float(std::sin(tilt[k]));
        // x is 0, 2, 4 and 6, which keeps the outer corners apart, so the four triangles meet only
        // at the origin.
        const auto x = float(2 * k);
        // Corners 0, w + x u and (x + 1) u, w = (0, -s, c): normal (0, c, s).
        const auto base = int32_t(v.size());
        // The cross product of the two edges is (x + 1) * (0, c, s), so the areas stand as 1 to 3
        // to 5 to 7. The expected sum below takes unit normals: a larger face weighs no more than
        // a small one.
        v.insert(v.end(), {{0, 0, 0}, {x, -s, c}, {x + 1, 0, 0}});
        data.insert(data.end(), {3, base, base + 1, base + 2});
        normal.push_back({0, c, s});
    }
    data.push_back(0);
    MeshBuilder m;
    m.AddFaces(v, {}, data);
    m.GenerateNormals(std::numbers::pi_v<float> / 4, kGenerateNormalsUseCreaseAngle);
    // The tilts 0 and 60 degrees are further apart than 45, so faces 0 and 2 leave each other out;
    // each other pair is at most 30.5 degrees apart.
    const std::vector<std::vector<int>> within = {{0, 1, 3}, {0, 1, 2, 3}, {1, 2, 3}, {0, 1, 2, 3}};
    for (int k = 0; k < 4; ++k) {
        double sum[3] = {};
        for (int o : within[size_t(k)]) {
            sum[0] += normal[size_t(o)].x, sum[1] += normal[size_t(o)].y;
            sum[2] += normal[size_t(o)].z;
        }
        const double length = std::hypot(sum[0], sum[1], sum[2]);
        Vector p, n;
        m.GetFace(k)->GetVertex(0, p, n);
        EXPECT_VEC_NEAR(
            n, (Vector{float(sum[0] / length), float(sum[1] / length), float(sum[2] / length)}),
            1e-6f)
            << k;
    }
    EXPECT_EQ(m.GetFace(1)->GetNormalIndex(0), m.GetFace(3)->GetNormalIndex(0));
    EXPECT_NE(m.GetFace(0)->GetNormalIndex(0), m.GetFace(2)->GetNormalIndex(0));
}

TEST(MeshBuilderTest, BuilderWideSettersReachEveryFace) {
    auto cube = MakeCube();
    auto mat = com::New<Material>(1.0f);
    auto tex = com::New<Texture>();
    cube->SetColorRGB(1, 0, 0);
    cube->SetMaterial(mat.Get());
    cube->SetTexture(tex.Get());
    // The two flags differ, so a mix-up of the u and v directions would show in the loop below.
    cube->SetTextureTopology(true, false);
    for (const auto& f : cube->GetFaces()) {
        bool wu, wv;
        f->GetTextureTopology(wu, wv);
        EXPECT_EQ(f->GetColor(), 0xFFFF0000u);
        EXPECT_TRUE(f->GetMaterial().Is(mat.Get()));
        EXPECT_TRUE(f->GetTexture().Is(tex.Get()));
        EXPECT_TRUE(wu);
        EXPECT_FALSE(wv);
    }
    // Passing null takes the material off the faces again.
    cube->SetMaterial(nullptr);
    EXPECT_EQ(cube->GetFace(0)->GetMaterial(), com::Nothing);
}

TEST(MeshBuilderTest, RangesOfVerticesAndNormals) {
    MeshBuilder m;
    m.AddFaces(kSquare, kNormals, kTwoTriangles);
    Vector out[8];
    // Reading starts at vertex 2 and asks for eight, but only two are left: the call gives those
    // and returns their number.
    EXPECT_EQ(m.GetVertices(2, 8, out), 2);  // only what exists
    EXPECT_VEC_NEAR(out[1], kSquare[3], 0);
    Vector in[2] = {{7, 7, 7}, {8, 8, 8}};
    m.SetVertices(2, 2, in);
    EXPECT_VEC_NEAR(m.GetVertex(3), in[1], 0);
    // Writing is stricter than reading: a range that runs past the last vertex is refused, not
    // shortened.
    EXPECT_EQ(ErrorOf([&] { m.SetVertices(3, 2, in); }), err::BadIndex);
    EXPECT_EQ(ErrorOf([&] { m.SetNormal(2, 0, 0, 1); }), err::BadIndex);
    // Colouring one vertex gives the builder vertex colours, and the vertices not set read as
    // opaque white.
    m.SetVertexColor(1, 0x80FF0000);
    EXPECT_TRUE(m.HasVertexColors());
    EXPECT_EQ(m.GetVertexColor(0), 0xFFFFFFFFu);
    EXPECT_EQ(m.GetVertexColor(1), 0x80FF0000u);
}

TEST(MeshBuilderTest, ChangeCountersSeeEveryMutatorPositionsAndNormalsApart) {
    // The flags say which of the three counters must move. Moving vertices or setting normals
    // shows only in its own counter, while the other changes here, GenerateNormals and Empty among
    // them, show only in the general one. Code that keeps something derived from both positions
    // and faces therefore has to watch more than one counter.
    struct Case {
        const char* what;
        std::function<void(MeshBuilder&, Face&)> change;
        bool other, positions, normals;
    } cases[] = {
        {"SetVertex", [](MeshBuilder& m, Face&) { m.SetVertex(0, 5, 5, 5); }, false, true, false},
        {"Translate", [](MeshBuilder& m, Face&) { m.Translate(1, 0, 0); }, false, true, false},
        {"Scale", [](MeshBuilder& m, Face&) { m.Scale(2, 2, 2); }, false, true, false},
        {"SetVertices", [](MeshBuilder& m, Face&) { m.SetVertices(0, 4, kSquare.data()); }, false,
         true, false},
        {"SetNormal", [](MeshBuilder& m, Face&) { m.SetNormal(0, 0, 1, 0); }, false, false, true},
        {"SetNormals", [](MeshBuilder& m, Face&) { m.SetNormals(0, 1, kSquare.data()); }, false,
         false, true},
        {"texture coordinates",
         [](MeshBuilder& m, Face&) { m.SetTextureCoordinates(1, 0.5f, 0.5f); }, true, false, false},
        {"vertex colour", [](MeshBuilder& m, Face&) { m.SetVertexColor(1, 0xFF00FF00); }, true,
         false, false},
        {"GenerateNormals", [](MeshBuilder& m, Face&) { m.GenerateNormals(0.5f, 0); }, true, false,
         false},
        {"mesh colour", [](MeshBuilder& m, Face&) { m.SetColorRGB(1, 0, 0); }, true, false, false},
        {"quality", [](MeshBuilder& m, Face&) { m.SetQuality(64); }, true, false, false},
        {"enable", [](MeshBuilder& m, Face&) { m.Enable(enable::Pick); }, true, false, false},
        {"perspective", [](MeshBuilder& m, Face&) { m.SetPerspective(true); }, true, false, false},
        {"the same quality, enable and perspective",
         [](MeshBuilder& m, Face&) {
             // Setting a value that is already there counts as no change, so it does not make
             // users of the builder redo their work.
             m.SetQuality(m.GetQuality());
             m.Enable(m.GetEnable());
             m.SetPerspective(m.GetPerspective());
         },
         false, false, false},
        {"face colour", [](MeshBuilder&, Face& f) { f.SetColorRGB(0, 1, 0); }, true, false, false},
        {"face material",
         [](MeshBuilder&, Face& f) { f.SetMaterial(com::New<Material>(3.0f).Get()); }, true, false,
         false},
        {"face topology", [](MeshBuilder&, Face& f) { f.SetTextureTopology(true, false); }, true,
         false, false},
        {"face corner", [](MeshBuilder&, Face& f) { f.AddVertexAndNormalIndexed(3, 1); }, true,
         false, false},
        {"face texture coordinates",
         [](MeshBuilder&, Face& f) { f.SetTextureCoordinates(0, 1, 1); }, true, false, false},
        {"corner normal", [](MeshBuilder&, Face& f) { f.SetNormalIndex(2, 0); }, true, false,
         false},
        {"normal count", [](MeshBuilder& m, Face&) { m.SetNormalCount(5); }, true, false, false},
        {"new face", [](MeshBuilder& m, Face&) { m.CreateFace(); }, true, false, false},
        {"Empty", [](MeshBuilder& m, Face&) { m.Empty(); }, true, false, false},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh builder, and the counters are read only after the faces are in,
        // so that just the one change is measured.
        MeshBuilder m;
        FaceArray faces = m.AddFaces(kSquare, kNormals, kTwoTriangles);
        const uint64_t other = m.GetChangeCount(), positions = m.GetPositionChangeCount(),
                       normals = m.GetNormalChangeCount();
        c.change(m, *faces[0]);
        // Comparing with the flag checks both directions: a counter that moves without need fails
        // as much as one that stays still.
        EXPECT_EQ(m.GetChangeCount() != other, c.other) << c.what;
        EXPECT_EQ(m.GetPositionChangeCount() != positions, c.positions) << c.what;
        EXPECT_EQ(m.GetNormalChangeCount() != normals, c.normals) << c.what;
    }
    Material material;
    const uint64_t before = material.GetChangeCount();
    material.SetEmissive(0.1f, 0.2f, 0.3f);
    material.SetPower(4);
    // Each material setter counts once, so two calls raise the counter by exactly 2.
    EXPECT_EQ(material.GetChangeCount(), before + 2);
}

// Trim, Delete and Edge through the host on small meshes.
#include <plugframe/testing/PluginTestSupport.h>

namespace {

using namespace plugintest;
using ZintraSG::ZGXSelectEdge;
using ZintraSG::ZGXSelectFace;
using ZintraSG::ZGXSelectPoint;

// Whether the corners of face f lie at `expected`, in this order.
::testing::AssertionResult FaceAt(meshedit::Mesh& mesh, int32_t f,
                                  const std::vector<ZGXVector>& expected) {
    // The sizes are compared first and the loop runs only while they agree, so a list of another
    // length fails without an index past its end. On failure the message shows where the corners
    // really lie.
    const auto got = Positions(mesh, f);
    bool same = got.size() == expected.size();
    for (size_t k = 0; same && k < got.size(); ++k) same = plugtest::Near(got[k], expected[k]);
    if (same) return ::testing::AssertionSuccess();
    auto r = ::testing::AssertionFailure() << "face " << f << " at";
    for (const auto& p : got) r << " (" << p.x << "," << p.Y << "," << p.Z << ")";
    return r;
}

// Hands back a copy, so a position read before a run can still be compared after the mesh has
// changed.
ZGXVector At(meshedit::Mesh& mesh, int32_t point) {
    ZGXVector v;
    mesh.GetPoint(point, v);
    return v;
}

// Adds LooseBox to the shapes inherited from PluginTest. As all of them are reachable as members
// of this class, the tables below can name a shape by member pointer and build a fresh mesh for
// each row.
class MeshEditTest : public PluginTest {
public:
    // The box with points of its own for every face, each a little off its
    // corner (within the tolerance, across cell borders): faces meet by
    // position only.
    com::Ref<meshedit::Mesh> LooseBox() {
        auto box = Box();
        std::vector<ZGXVector> points;
        std::vector<std::vector<int32_t>> faces;
        for (int32_t f = 0; f < box->GetFaceCount(); ++f) {
            faces.emplace_back();
            for (const auto& p : Positions(*box, f)) {
                // The sign changes with every point: the first corner moves by (-0.00004,
                // +0.00004, -0.00004), the next by the opposite. Two copies of one box corner can
                // therefore lie 0.00008 apart on each axis.
                const float off = (points.size() % 2 ? 1 : -1) * 0.00004f;
                // The index is taken before the point is added, so it names the point pushed on
                // the next line. Six faces of four corners give 24 points, which a weld must bring
                // back to 8.
                faces.back().push_back(int32_t(points.size()));
                points.push_back({p.x + off, p.Y - off, p.Z + off});
            }
        }
        return MakeMesh(*sg, points, faces);
    }
};

TEST_F(MeshEditTest, TrimCountsByShape) {
    struct Case {
        const char* name;
        com::Ref<meshedit::Mesh> (MeshEditTest::*make)();
        int32_t type;
        std::vector<int32_t> selection;
        int32_t faces, points, marked;
    };
    // A trimmed box face leaves 5 faces and two triangles close the hole, 7 in all. Cutting off a
    // box corner keeps all 6 faces, three of them now triangles, and one marked triangle closes
    // the gap: 7 faces, 7 points. Around the 4-valent point the gap has four sides and takes two
    // triangles, 4 + 2 = 6. Without its apex the pyramid loses four triangles and keeps its base,
    // 1 + 2 = 3. A shared edge turns two faces into one, 6 - 1 = 5, with nothing marked.
    const Case cases[] = {
        {"box face", &MeshEditTest::Box, ZGXSelectFace, {0}, 7, 8, 2},
        {"loose box face", &MeshEditTest::LooseBox, ZGXSelectFace, {0}, 7, 8, 2},
        {"box corner", &MeshEditTest::Box, ZGXSelectPoint, {6}, 7, 7, 1},
        {"4-valent point", &MeshEditTest::Square2x2, ZGXSelectPoint, {4}, 6, 8, 2},
        {"pyramid apex", &MeshEditTest::Pyramid, ZGXSelectPoint, {4}, 3, 4, 2},
        {"object type as points", &MeshEditTest::Box, ZintraSG::ZGXSelectObject, {6}, 7, 7, 1},
        {"shared edge", &MeshEditTest::Box, ZGXSelectEdge, {0, 0}, 5, 8, 0},
        {"every face", &MeshEditTest::Box, ZGXSelectFace, {0, 1, 2, 3, 4, 5}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        auto mesh = (this->*c.make)();
        // The factor must come through the trim unchanged, although faces and points are rebuilt.
        mesh->SetCreasingFactor(37);
        ModifyArgs a = Args(mesh, c.type, c.selection);
        // Trim must hand this back as it came, like the selection list.
        a.DataSingles = {1.5f};
        ASSERT_FALSE(Run("Trim", a)) << c.name;
        ASSERT_TRUE(a.Object) << c.name;
        EXPECT_EQ(mesh->GetFaceCount(), c.faces) << c.name;
        EXPECT_EQ(mesh->GetPointCount(), c.points) << c.name;
        EXPECT_EQ(Marked(*mesh), c.marked) << c.name;
        EXPECT_EQ(mesh->CreasingFactor(), 37) << c.name;
        EXPECT_EQ(a.SelectionDataLongs, c.selection) << c.name;
        EXPECT_EQ(a.DataSingles, std::vector<float>{1.5f}) << c.name;
        // The row that trims every face leaves an empty mesh, which is not put through the loading
        // check.
        if (c.faces > 0) ExpectLoadsInModelTool(*mesh, std::string("trim ") + c.name);
    }
    // None of these selections may bring up a message, the single shared edge included.
    EXPECT_TRUE(prompts->Shown().empty());
}

TEST_F(MeshEditTest, TrimOfABoxFaceClosesItWithTwoMarkedTriangles) {
    auto mesh = Box();
    std::vector<ZGXVector> p;
    // The positions are kept from before the run, so the new faces can be checked by place
    // whatever numbers the points have afterwards.
    for (int32_t i = 0; i < 8; ++i) p.push_back(At(*mesh, i));
    ModifyArgs a = Args(mesh, ZGXSelectFace, {0});
    ASSERT_FALSE(Run("Trim", a));
    // Face 0 runs a, b, c, d = points 0, 3, 2, 1.
    EXPECT_TRUE(FaceAt(*mesh, 5, {p[0], p[3], p[2]}));
    // The quad a, b, c, d is closed by a, b, c and c, d, a, which run the same way round as the
    // removed face. They follow the five kept faces, hence indexes 5 and 6.
    EXPECT_TRUE(FaceAt(*mesh, 6, {p[2], p[1], p[0]}));
    EXPECT_EQ(plugtest::ColorOf(*mesh, 5), kMarker);
    EXPECT_EQ(plugtest::ColorOf(*mesh, 6), kMarker);
}

TEST_F(MeshEditTest, TrimOfASharedEdgeKeepsTheListedFacesLook) {
    auto mesh = Box();
    com::Ref<meshedit::Face> listed;
    mesh->GetFace(0, listed);
    // The top byte is set, so the literal is unsigned and does not fit a signed 32-bit value; the
    // cast keeps its bits.
    listed->SetColor(int32_t(0xFF112233u));
    auto material = sg->CreateMaterial(23);
    listed->SetMaterial(material);
    // An edge is given as a face and one of its corners, here face 0 and corner 0. Face 0 is thus
    // the listed face, whose colour and material the merged face must take.
    ModifyArgs a = Args(mesh, ZGXSelectEdge, {0, 0});
    ASSERT_FALSE(Run("Trim", a));
    ASSERT_EQ(mesh->GetFaceCount(), 5);
    com::Ref<meshedit::Face> merged;
    mesh->GetFace(4, merged);
    // Two quads that share an edge have 4 + 4 - 2 = 6 different corners. The merged face stands
    // behind the four untouched ones, at index 4.
    EXPECT_EQ(merged->GetPointCount(), 6);
    EXPECT_EQ(merged->GetColor(), int32_t(0xFF112233u));
    EXPECT_EQ(merged->GetMaterial()->GetPower(), 23);
}

TEST_F(MeshEditTest, TrimRefusesWhatItCannotDoBeforeAnyChange) {
    struct Case {
        const char* name;
        std::vector<int32_t> selection;
        const char* message;  // nullptr: an error
        int32_t icon;
    };
    // The first two rows are refused with a message and the last three with an error. Two pairs
    // mean two edges, and one entry is only half a pair. A quad has corners 0 to 3, so corner 4 is
    // out of range, as is face 9 in a mesh of four faces.
    const Case cases[] = {
        {"two edges", {0, 0, 1, 0}, "Please select only one edge.", win::vbExclamation},
        {"unshared edge",
         {0, 0},
         "The selected edge is not shared with another face. Try selecting each point "
         "individually.",
         win::vbInformation},
        {"corner outside its face", {0, 4}, nullptr, 0},
        {"one entry", {0}, nullptr, 0},
        {"face outside the mesh", {9, 0}, nullptr, 0},
    };
    for (const auto& c : cases) {
        auto mesh = Square2x2();
        // The answer has to be waiting before Run opens the box, and only the rows with a message
        // need one.
        if (c.message) prompts->AnswerMsgBox(win::vbOK);
        // Counted anew for every row, since the list of shown prompts grows through the loop.
        const size_t shown = prompts->Shown().size();
        ModifyArgs a = Args(mesh, ZGXSelectEdge, c.selection);
        const auto error = Run("Trim", a);
        EXPECT_EQ(mesh->GetFaceCount(), 4) << c.name;
        if (c.message) {
            EXPECT_FALSE(error) << c.name;
            // A refusal by message returns no error, so the empty object is the sign that nothing
            // was made.
            EXPECT_FALSE(a.Object) << c.name;
            ASSERT_EQ(prompts->Shown().size(), shown + 1) << c.name;
            const auto p = prompts->Shown().back();
            EXPECT_EQ(p.text, c.message);
            EXPECT_EQ(p.title, "Trim");
            EXPECT_EQ(p.style, c.icon | win::vbOKOnly);
        } else {
            ASSERT_TRUE(error) << c.name;
            EXPECT_EQ(error->Number(), com::err::SubscriptOutOfRange) << c.name;
            EXPECT_EQ(error->Source(), "Trim") << c.name;
        }
    }
}

TEST_F(MeshEditTest, VersionChoosesHowNormalsAreMade) {
    for (const char* name : {"Trim", "Delete"}) {
        // 200 and the version just below it show where the change lies, for Trim and Delete alike.
        for (int32_t version : {200, 199}) {
            auto mesh = Box();
            ModifyArgs a = Args(mesh, ZGXSelectFace, {0}, version);
            ASSERT_FALSE(Run(name, a));
            // BuildRMData leaves the model current; CreaseApproximate works
            // on the render data alone and leaves it stale.
            EXPECT_EQ(mesh->ModelCurrent(), version == 200) << name << " " << version;
        }
    }
}

TEST_F(MeshEditTest, TexturedFacesKeepTheirLookThroughTheWeld) {
    struct Case {
        const char* name;
        int32_t type;
        std::vector<int32_t> selection;
    };
    // Each row removes face 0 or cuts a corner only face 0 uses, so face 1 goes through the weld
    // with its own corners.
    for (const Case& c : {Case{"Trim", ZGXSelectFace, {0}}, Case{"Delete", ZGXSelectFace, {0}},
                          Case{"Delete", ZGXSelectPoint, {0}}}) {
        auto mesh = TexturedPair();
        com::Ref<meshedit::Face> kept;
        mesh->GetFace(1, kept);
        // The texture underneath is compared, so the check holds even if the weld gives the face a
        // new object around it.
        const auto texture = kept->GetTexture()->RMTexture();
        // Version 200 rebuilds the render data, which binds textures by the
        // scene's texture list; the weld itself is what is checked here.
        ModifyArgs a = Args(mesh, c.type, c.selection, 199);
        ASSERT_FALSE(Run(c.name, a)) << c.name;
        // The untouched face comes first; a face cut by a point comes last.
        com::Ref<meshedit::Face> after;
        mesh->GetFace(0, after);
        ASSERT_TRUE(after->GetTexture()) << c.name;
        EXPECT_EQ(after->GetTexture()->RMTexture(), texture) << c.name;
        EXPECT_EQ(after->GetMaterial()->GetPower(), 11) << c.name;
        int32_t wu = 0, wv = 0;
        after->GetTextureTopology(wu, wv);
        EXPECT_EQ(wu, -1);  // wrap flags read back as VB's True
        EXPECT_EQ(wv, -1);
        // Corners 0 to 3 carry U of 0, 0.25, 0.5 and 0.75, all different. A weld that started the
        // face at another corner would fail here even with the right set of values.
        for (int32_t k = 0; k < 4; ++k) {
            float u = 0, v = 0;
            after->GetTextureCoordinates(k, u, v);
            EXPECT_FLOAT_EQ(u, 0.25f * float(k)) << c.name << " corner " << k;
            EXPECT_FLOAT_EQ(v, 0.6f) << c.name << " corner " << k;
        }
    }
}

TEST_F(MeshEditTest, DeleteTable) {
    struct Case {
        const char* name;
        com::Ref<meshedit::Mesh> (MeshEditTest::*make)();
        int32_t type;
        std::vector<int32_t> selection;
        int32_t faces, points;
    };
    // Delete closes nothing, so the counts only fall. A quad that loses a corner stays as a
    // triangle, while a triangle that loses one is gone: without its apex the pyramid keeps just
    // its base. Faces 0 and 3 of the square each have one corner to themselves, so 9 - 2 = 7
    // points remain, whatever the order of the list. Repeats count once, and point 77, which no
    // face uses, changes nothing.
    const Case cases[] = {
        {"quad corner", &MeshEditTest::TexturedPair, ZGXSelectPoint, {0}, 2, 5},
        {"face", &MeshEditTest::Box, ZGXSelectFace, {1}, 5, 8},
        {"face twice", &MeshEditTest::Box, ZGXSelectFace, {1, 1}, 5, 8},
        {"faces in any order", &MeshEditTest::Square2x2, ZGXSelectFace, {0, 3}, 2, 7},
        {"faces reversed", &MeshEditTest::Square2x2, ZGXSelectFace, {3, 0}, 2, 7},
        {"point twice", &MeshEditTest::Pyramid, ZGXSelectPoint, {4, 4}, 1, 4},
        {"unused point", &MeshEditTest::Pyramid, ZGXSelectPoint, {77}, 5, 5},
        {"every face", &MeshEditTest::Box, ZGXSelectFace, {0, 1, 2, 3, 4, 5}, 0, 0},
        {"every point", &MeshEditTest::Pyramid, ZGXSelectPoint, {0, 1, 2, 3, 4}, 0, 0},
    };
    for (const auto& c : cases) {
        auto mesh = (this->*c.make)();
        mesh->SetCreasingFactor(12);
        ModifyArgs a = Args(mesh, c.type, c.selection);
        ASSERT_FALSE(Run("Delete", a)) << c.name;
        EXPECT_EQ(mesh->GetFaceCount(), c.faces) << c.name;
        EXPECT_EQ(mesh->GetPointCount(), c.points) << c.name;
        EXPECT_EQ(mesh->CreasingFactor(), 12) << c.name;
        // Marked faces are the ones Trim adds to close a hole; here there must be none.
        EXPECT_EQ(Marked(*mesh), 0) << c.name;
        if (c.faces > 0) ExpectLoadsInModelTool(*mesh, std::string("delete ") + c.name);
    }
    auto pair = TexturedPair();
    ModifyArgs a = Args(pair, ZGXSelectPoint, {0});
    ASSERT_FALSE(Run("Delete", a));
    // The cut quad was face 0 and now follows the untouched face. It has lost the corner at the
    // origin, and the other three keep their order.
    EXPECT_TRUE(FaceAt(*pair, 1, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
}

TEST_F(MeshEditTest, DeleteRaisesForBadListsBeforeAnyChange) {
    // An empty list, the index just past the six faces, and a negative one. Faces are checked more
    // strictly than points, where an unknown index is passed over.
    for (const auto& selection :
         {std::vector<int32_t>{}, std::vector<int32_t>{6}, std::vector<int32_t>{-1}}) {
        auto mesh = Box();
        ModifyArgs a = Args(mesh, ZGXSelectFace, selection);
        const auto error = Run("Delete", a);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->Number(), com::err::SubscriptOutOfRange);
        EXPECT_EQ(error->Source(), "Delete");
        // The valid faces are all still there, which shows that the list was checked before the
        // cut began.
        EXPECT_EQ(mesh->GetFaceCount(), 6);
    }
}

TEST_F(MeshEditTest, EdgeCutsTheFirstFaceWithTwoSelectedCorners) {
    const std::vector<ZGXVector> pentagon = {
        {0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 2, 0}, {-1, 1, 0}};
    const std::vector<ZGXVector> quad = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    struct Case {
        const char* name;
        std::vector<ZGXVector> points;
        std::vector<int32_t> selection;
        std::vector<int32_t> first, second;  // corners of the two new faces
    };
    // The rows vary the list as well as the shape: reversed, repeated, and with a third point. The
    // cut follows the order of the corners in the face, so the list 4, 1, 3 still cuts from 1 to
    // 3.
    const Case cases[] = {
        {"quad p1 p3", quad, {1, 3}, {0, 1, 3}, {1, 2, 3}},
        {"quad p3 p1, repeated", quad, {3, 3, 1}, {0, 1, 3}, {1, 2, 3}},
        {"pentagon p0 p2", pentagon, {0, 2}, {0, 2, 3, 4}, {0, 1, 2}},
        {"pentagon three selected", pentagon, {4, 1, 3}, {0, 1, 3, 4}, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        std::vector<int32_t> face;
        for (int32_t i = 0; i < int32_t(c.points.size()); ++i) face.push_back(i);
        // A face before it without selected corners stays first.
        auto points = c.points;
        // The three points of the extra triangle go behind the shape's own, so the indexes in the
        // table hold unchanged and the triangle is n, n + 1, n + 2.
        points.push_back({5, 5, 5});
        points.push_back({6, 5, 5});
        points.push_back({6, 6, 5});
        const int32_t n = int32_t(c.points.size());
        // The triangle is face 0 and has no selected corner, so the search must pass over it and
        // cut face 1.
        auto mesh = MakeMesh(*sg, points, {{n, n + 1, n + 2}, face});
        mesh->SetCreasingFactor(60);
        ModifyArgs a = Args(mesh, ZGXSelectPoint, c.selection, 100);
        ASSERT_FALSE(Run("Edge", a)) << c.name;
        ASSERT_EQ(mesh->GetFaceCount(), 3) << c.name;
        std::vector<ZGXVector> first, second;
        for (int32_t k : c.first) first.push_back(c.points[size_t(k)]);
        for (int32_t k : c.second) second.push_back(c.points[size_t(k)]);
        // The triangle keeps its place and its three corners; the two halves of the cut face
        // follow at 1 and 2.
        EXPECT_EQ(Positions(*mesh, 0).size(), 3u) << c.name;
        EXPECT_TRUE(FaceAt(*mesh, 1, first)) << c.name;
        EXPECT_TRUE(FaceAt(*mesh, 2, second)) << c.name;
        EXPECT_EQ(plugtest::ColorOf(*mesh, 1), kMarker) << c.name;
        EXPECT_EQ(plugtest::ColorOf(*mesh, 2), kMarker) << c.name;
        EXPECT_EQ(mesh->CreasingFactor(), 60) << c.name;
        // At version 100 the model data is not rebuilt after the cut and is left stale.
        EXPECT_FALSE(mesh->ModelCurrent()) << c.name;
        ExpectLoadsInModelTool(*mesh, std::string("edge ") + c.name);
    }
}

TEST_F(MeshEditTest, EdgeRefusesNeighboursAndPointsOfNoSingleFace) {
    // Points 0 and 1 are neighbours, and so are 3 and 0 across the end of the corner list. One
    // point or none makes no pair, and no face has both 0 and 4.
    const std::vector<std::vector<int32_t>> refused = {{0, 1}, {3, 0}, {0}, {}, {0, 4}};
    for (const auto& selection : refused) {
        auto mesh = TexturedPair();
        prompts->AnswerMsgBox(win::vbOK);
        ModifyArgs a = Args(mesh, ZGXSelectPoint, selection);
        ASSERT_FALSE(Run("Edge", a));
        EXPECT_FALSE(a.Object);
        EXPECT_EQ(mesh->GetFaceCount(), 2);
        // The corners are compared as well as the count, to show that the refused cut left face 0
        // whole.
        EXPECT_EQ(Corners(*mesh, 0), (std::vector<int32_t>{0, 1, 2, 3}));
        const auto p = prompts->Shown().back();
        EXPECT_EQ(p.text, "Please select two points from a single face.");
        EXPECT_EQ(p.title, "Edge");
        // vbOKOnly is 0, so the combined style equals the exclamation icon alone.
        EXPECT_EQ(p.style, win::vbExclamation);
    }
}

}  // namespace

namespace {

using namespace plugintest;

class InvertTest : public PluginTest {};

TEST_F(InvertTest, TurnsFacesAndTurnsThemBack) {
    auto pair = TexturedPair();
    const auto before0 = Corners(*pair, 0), before1 = Corners(*pair, 1);
    // Lists U and V corner by corner, so corner k stands at 2k and 2k + 1. The mesh is captured by
    // reference, and each call reads the face as it is then.
    auto uv = [&](int32_t f) {
        com::Ref<meshedit::Face> face;
        pair->GetFace(f, face);
        std::vector<float> out;
        for (int32_t k = 0; k < face->GetPointCount(); ++k) {
            float u = 0, v = 0;
            face->GetTextureCoordinates(k, u, v);
            out.insert(out.end(), {u, v});
        }
        return out;
    };
    const auto uv0 = uv(0);
    ModifyArgs a = Args(pair, ZintraSG::ZGXSelectFace, {0, 0});
    a.Operation = ZintraSG::ZGXModifyMove;  // the kind makes no difference
    ASSERT_FALSE(Run("Invert", a));
    EXPECT_EQ(Corners(*pair, 0), (std::vector<int32_t>{3, 2, 1, 0}));  // listed twice, turned once
    EXPECT_EQ(Corners(*pair, 1), before1);
    const auto turned = uv(0);
    // The new corner 0 is the old corner 3, whose U and V stood at 6 and 7. Coordinates must
    // travel with their corners, or the texture would be mirrored on the turned face.
    EXPECT_EQ(turned[0], uv0[6]);
    EXPECT_EQ(turned[1], uv0[7]);
    EXPECT_EQ(a.SelectionDataLongs, (std::vector<int32_t>{0, 0}));
    // The same arguments serve again because the first run left the selection as it was. A second
    // turn must bring back both corners and coordinates exactly.
    ASSERT_FALSE(Run("Invert", a));
    EXPECT_EQ(Corners(*pair, 0), before0);
    EXPECT_EQ(uv(0), uv0);

    auto box = Box();
    // The list can stay empty, since a selection of the whole object does not read it; with faces
    // selected an empty list raises.
    ModifyArgs whole = Args(box, ZintraSG::ZGXSelectObject, {});
    ASSERT_FALSE(Run("Invert", whole));
    // Face 0 of the box ran 0, 3, 2, 1 and now runs the other way.
    EXPECT_EQ(Corners(*box, 0), (std::vector<int32_t>{1, 2, 3, 0}));
    EXPECT_GT(box->GetNormalCount(), 0);
    ExpectLoadsInModelTool(*box, "invert box");
}

TEST_F(InvertTest, OneFaceGetsNoNormalsAndBadListsChangeNothing) {
    auto one = MakeMesh(*sg, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    ModifyArgs a = Args(one, ZintraSG::ZGXSelectObject, {});
    ASSERT_FALSE(Run("Invert", a));
    // The triangle 0, 1, 2 is turned to 2, 1, 0, and the calls below must leave it like that.
    EXPECT_EQ(Corners(*one, 0), (std::vector<int32_t>{2, 1, 0}));
    EXPECT_LE(one->GetNormalCount(), 1);  // at most the placeholder its corners point at
    // An empty list and index 1 in a mesh whose only face is 0. Had either call turned the face
    // before raising, the corners would read 0, 1, 2 again.
    for (const auto& list : {std::vector<int32_t>{}, std::vector<int32_t>{1}}) {
        ModifyArgs b = Args(one, ZintraSG::ZGXSelectFace, list);
        const auto error = Run("Invert", b);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->Number(), com::err::SubscriptOutOfRange);
        EXPECT_EQ(error->Source(), "Invert");
        EXPECT_EQ(Corners(*one, 0), (std::vector<int32_t>{2, 1, 0}));
    }
}

}  // namespace

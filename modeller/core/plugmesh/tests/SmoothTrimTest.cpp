// Smooth division, centroid smoothing and trim, and their results read by
// the outside model tool.
#include "plugmesh/testing/PlugMeshSupport.h"

#include <com/testing/RequireTool.h>
#include <plugmesh/modDivide.h>
#include <plugmesh/modSmoothDivide.h>
#include <plugmesh/modTrim.h>
#include <win/Prompt.h>
#include <win/testing/ScriptedPrompt.h>

#include <ZintraSG/testing/ModelTool.h>
#include <com/testing/TempDir.h>

namespace {

using namespace plugtest;

TEST_F(MeshLibraryTest, CubeSmoothDivisionMovesCornersAndEdgePoints) {
    auto cube = Cube();
    modSmoothDivide::SmoothDivide(*sg, *cube, ZintraSG::ZGXGreaterThan, 0, 5, false, 0, 1);
    EXPECT_EQ(cube->GetFaceCount(), 24);
    EXPECT_EQ(cube->GetPointCount(), 26);
    EXPECT_TRUE(HasPoint(*cube, {5.0f / 9, 5.0f / 9, 5.0f / 9}));
    EXPECT_TRUE(HasPoint(*cube, {2.0f / 3, 2.0f / 3, 0}));
    EXPECT_TRUE(HasPoint(*cube, {0, 0, 1}));

    // Relaxing a corner (1, 1, 1): F = 1/3, R = 2/3 in each coordinate.
    const struct {
        float level, tension, to;
    } relax[] = {{0, 0, 1}, {10, 0, 0.5f}, {10, 10, 1.0f / 3}, {10, -10, 2.0f / 3}};
    for (const auto& r : relax) {
        cube = Cube();
        modSmoothDivide::SmoothDivide(*sg, *cube, ZintraSG::ZGXGreaterThan, 0, r.level, false,
                                      r.tension, 0);
        EXPECT_TRUE(HasPoint(*cube, {r.to, r.to, r.to})) << r.level << " " << r.tension;
    }
    // An edge on one face only: its point goes to (M + F) / 2.
    auto square = MakeMesh(*sg, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}});
    modSmoothDivide::SmoothDivide(*sg, *square, ZintraSG::ZGXGreaterThan, 0, 5, false, 0, 1);
    EXPECT_TRUE(HasPoint(*square, {0.5f, 0.25f, 0}));
    cube = Cube();
    modSmoothDivide::SmoothDivide(*sg, *cube, ZintraSG::ZGXGreaterThan, 0, 10, true, 10, 0);
    ZintraSG::ZGXBox box{};
    cube->GetBox(box);
    EXPECT_TRUE(Near(box.Min, {-1, -1, -1}) && Near(box.Max, {1, 1, 1}));
    auto flat = MakeMesh(*sg, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}});
    modSmoothDivide::SmoothDivide(*sg, *flat, ZintraSG::ZGXGreaterThan, 0, 10, true, 0, 0);
    EXPECT_EQ(flat->GetFaceCount(), 1);
}

TEST_F(MeshLibraryTest, CentroidSmoothingMovesCornersOrEdgeMiddlesByAngle) {
    // Corners measure 109, edge middles 90: "More Than" 100 moves only corners.
    auto cube = Cube();
    modSmoothDivide::CentroidSmoothDivide(*sg, *cube, "More Than", 100, 100);
    EXPECT_EQ(cube->GetFaceCount(), 24);
    EXPECT_FALSE(HasPoint(*cube, {1, 1, 1}));
    EXPECT_TRUE(HasPoint(*cube, {1, 1, 0}));
    cube = Cube();
    modSmoothDivide::CentroidSmoothDivide(*sg, *cube, "Less Than", 100, 100);
    EXPECT_TRUE(HasPoint(*cube, {1, 1, 1}));
    EXPECT_FALSE(HasPoint(*cube, {1, 1, 0}));
}

TEST_F(MeshLibraryTest, TrimCutsFacesPointsAndEdges) {
    // Box face removed and filled: two marker triangles over its rim.
    auto cube = Cube();
    ZintraSG::ZGXSelection s;
    s.ActiveFaces = {0};
    s.ActiveFacesCount = 1;
    const auto rim = Positions(*cube, 0);
    modTrim::TrimFaces(*sg, s, *cube, true);
    ASSERT_EQ(cube->GetFaceCount(), 7);
    for (int32_t f : {5, 6}) EXPECT_EQ(ColorOf(*cube, f), int32_t(0xFDFFFFFF));
    const auto first = Positions(*cube, 5), second = Positions(*cube, 6);
    EXPECT_TRUE(Near(first[0], rim[0]) && Near(first[1], rim[1]) && Near(first[2], rim[2]));
    EXPECT_TRUE(Near(second[0], rim[2]) && Near(second[1], rim[3]) && Near(second[2], rim[0]));

    // All faces: empty mesh.
    cube = Cube();
    s.ActiveFaces = {0, 1, 2, 3, 4, 5};
    s.ActiveFacesCount = 6;
    modTrim::TrimFaces(*sg, s, *cube, true);
    EXPECT_EQ(cube->GetFaceCount(), 0);
    EXPECT_EQ(cube->GetPointCount(), 0);

    // TrimEdge on (a, b, c) and (b, a, d) gives (a, d, b, c).
    auto pair =
        MakeMesh(*sg, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, -1, 0}}, {{0, 1, 2}, {1, 0, 3}});
    modTrim::TrimEdge(*sg, 0, 0, *pair);
    ASSERT_EQ(pair->GetFaceCount(), 1);
    EXPECT_EQ(Corners(*pair, 0), (std::vector<int32_t>{0, 3, 1, 2}));

    // An unshared edge: a message and no change.
    auto alone = MakeMesh(*sg, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{0, 1, 2}});
    auto prompts = std::make_shared<win::testing::ScriptedPromptService>();
    prompts->AnswerMsgBox(win::vbOK);
    win::ScopedPromptService scoped(prompts);
    modTrim::TrimEdge(*sg, 0, 1, *alone);
    EXPECT_EQ(alone->GetFaceCount(), 1);
    EXPECT_EQ(prompts->PendingAnswers(), 0u);
    // A corner outside the face: an error before any change.
    EXPECT_EQ(com::testing::RaisedError([&] { modTrim::TrimEdge(*sg, 0, 3, *alone); }).Number(), 9);
    EXPECT_EQ(alone->GetFaceCount(), 1);
}

TEST_F(MeshLibraryTest, TrimmedPointsCloseWithOneTriangle) {
    // A welded box: corner 7 cut out of three quads, one marker triangle closes it.
    std::vector<ZGXVector> at;
    for (int i = 0; i < 8; ++i) at.push_back(sgtest::CubeCorner(i));
    std::vector<std::vector<int32_t>> sides;
    for (const auto& side : sgtest::kCubeSides)
        sides.push_back({side[0], side[1], side[2], side[3]});
    auto box = MakeMesh(*sg, at, sides);
    ZintraSG::ZGXSelection s;
    s.AffectedPoints = {7};
    s.AffectedPointsCount = 1;
    modTrim::TrimPoints(*sg, s, *box, true, true);
    EXPECT_EQ(box->GetFaceCount(), 7);
    EXPECT_EQ(box->GetPointCount(), 7);
    EXPECT_EQ(ColorOf(*box, 6), int32_t(0xFDFFFFFF));
    EXPECT_EQ(s.ActiveFaces, (std::vector<int32_t>{4, 2, 0}));
}

TEST_F(MeshLibraryTest, TrimmingAPyramidApexLaysTwoTrianglesOverTheBase) {
    auto pyramid = MakeMesh(*sg, {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {0, 0, 1}},
                            {{0, 3, 2, 1}, {0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}});
    pyramid->SetCreasingFactor(45);
    ZintraSG::ZGXSelection s;
    s.AffectedPoints = {4};
    s.AffectedPointsCount = 1;
    modTrim::TrimPoints(*sg, s, *pyramid, true, true);
    ASSERT_EQ(pyramid->GetFaceCount(), 3);
    EXPECT_EQ(pyramid->GetPointCount(), 4);
    EXPECT_EQ(ColorOf(*pyramid, 1), int32_t(0xFDFFFFFF));
    EXPECT_EQ(ColorOf(*pyramid, 2), int32_t(0xFDFFFFFF));
    EXPECT_EQ(pyramid->CreasingFactor(), 45);
}

TEST_F(MeshLibraryTest, ResultsLoadInTheModelTool) {
    const QString tool = sgtest::ModelTool();
    REQUIRE_OUTSIDE(!tool.isEmpty(), "assimp is not installed");
    com::testing::TempDir dir("plugmesh");
    auto divided = Cube();
    modSmoothDivide::SmoothDivide(*sg, *divided, ZintraSG::ZGXGreaterThan, 0, 5, false, 0, 1);
    auto centroid = Cube();
    modSmoothDivide::CentroidSmoothDivide(*sg, *centroid, "More Than", 100, 200);
    auto trimmed = Cube();
    ZintraSG::ZGXSelection s;
    s.ActiveFaces = {2};
    s.ActiveFacesCount = 1;
    modTrim::TrimFaces(*sg, s, *trimmed, true);
    auto cube = Cube();
    auto selected = modDivide::DivideSelectedFaces(*sg, *cube, {0, 3});
    for (const auto& [name, mesh] : {std::pair{"divide", selected}, std::pair{"smooth", divided},
                                     std::pair{"centroid", centroid}, std::pair{"trim", trimmed}}) {
        const std::string file = dir.file(std::string(name) + ".x");
        mesh->Save(file, rm::XFileFormat::Text, rm::save::All);
        int corners = 0;
        for (int32_t f = 0; f < mesh->GetFaceCount(); ++f) corners += int(Corners(*mesh, f).size());
        auto counts = sgtest::ModelToolReport(tool, file, true);
        EXPECT_EQ(counts["Faces"], mesh->GetFaceCount()) << name;
        EXPECT_EQ(counts["Vertices"], corners) << name;
    }
}

}  // namespace

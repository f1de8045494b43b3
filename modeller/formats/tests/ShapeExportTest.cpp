/*
 * Builds small scenes of textured groups, turns them into shape text or a shape file, and checks
 * the outcome in the model the writer fills, in the text itself, on disk and in the messages
 * shown. Most tests go through the fixture's ShapeText, which refills the shared `model`, so what
 * a call left there has to be checked before the next one. Export writes to `path` instead, and
 * any answer to a message box is queued before the call that shows it. Animation keys go straight
 * into the scene's database, from where the next export picks them up.
 */
#include "ShapeFixture.h"

#include <com/testing/RequireTool.h>
#include <com/testing/RunProgram.h>
#include <dao/Dao.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace formats::testing {
namespace {

using modExportMSTS::ShapeModel;

class ShapeExport : public ShapeTest {
protected:
    // A triangle in a new group under `parent`.
    com::Ref<ZintraSG::ZintraObject2> AddUnder(const com::Ref<ZintraSG::ZintraGroup2>& parent,
                                               const std::string& name, ZGXVector at) {
        // AddTriangle puts its mesh under target.group, so that is swapped for the one call. Were
        // it not put back, whatever a test adds next would end up inside `parent`.
        const auto kept = target.group;
        target.group = parent;
        auto mesh = AddTriangle(name, at);
        target.group = kept;
        Texture(*mesh, Bricks());
        Rename(GroupOf(mesh), name);
        return mesh;
    }
    int32_t IdOf(const com::Ref<ZintraSG::ZintraObject2>& mesh) {
        // The frame's ID is the group's app data without its last two digits: 1234 gives 12.
        return GroupOf(mesh)->GetAppData() / 100;
    }
    // Type 0 is a position held in `v`; type 2 is a rotation by `theta` about the axis `v`.
    // Without a sequence name the column is stored as Null, which marks a key of the plain
    // animation.
    void Key(int32_t frameID, int32_t type, float time, ZGXVector v, float theta = 0,
             const char* sequence = nullptr) {
        db->Execute(
            "INSERT INTO FrameAnimationKey (FrameID, Type, SequenceName, Time, VectorX, VectorY, "
            "VectorZ, RotationTheta) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {dao::Value(frameID), dao::Value(type),
             sequence ? dao::Value(std::string(sequence)) : dao::Value(), dao::Value(time),
             dao::Value(v.x), dao::Value(v.Y), dao::Value(v.Z), dao::Value(theta)});
    }
    // Removes keys of every type and sequence, the ones at time 0 that a group starts with
    // included, so that a test knows exactly which keys are there.
    void ClearKeys(int32_t frameID) {
        db->Execute("DELETE FROM FrameAnimationKey WHERE FrameID = ?", {dao::Value(frameID)});
    }
    static bool Has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
    // Gives the number of the error `f` raises, or 0 if it ends normally. Any other kind of
    // exception passes through and fails the test.
    static int32_t Failure(const std::function<void()>& f) {
        try {
            f();
        } catch (const com::Error& e) {
            return e.Number();
        }
        return 0;
    }
    // An export changes the meshes' visual mode and the module's shared RootGroup while it runs;
    // both have to be back however it ended.
    void ExpectSceneBackToStandard() {
        for (const auto& [key, mesh] : scene->colMeshBuilders())
            EXPECT_EQ(mesh->rmmbMeshBuilder->VisualMode(), ZintraSG::ZGXStandard);
        EXPECT_EQ(modExportMSTS::State().RootGroup, nullptr);
    }
};

TEST_F(ShapeExport, FacesSortByAlphaShaderAndImage) {
    const auto glass = OtherTexture("glass.png");
    GiveAlphaMap(glass);
    auto mesh =
        Add("Panes", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0}, {3, 0, 0}},
            {{0, 0, 1}}, {3, 0, 0, 1, 0, 2, 0, 3, 1, 0, 3, 0, 2, 0, 3, 1, 0, 4,
                          0, 3, 0, 3, 4, 0, 5, 0, 3, 0, 3, 4, 0, 6, 0, 5, 0});
    Texture(*mesh, glass);
    FaceOf(*mesh, 0)->SetColor(int32_t(0xFFFFFFFFu));  // 255/255
    FaceOf(*mesh, 1)->SetColor(int32_t(0x80FFFFFFu));  // 128/255
    // Without an alpha map a face is opaque whatever its alpha.
    FaceOf(*mesh, 2)->SetTexture(Bricks());
    FaceOf(*mesh, 2)->SetColor(int32_t(0x80FFFFFFu));
    // Powers 0 and 5 on one texture: Tex and TexDiff.
    FaceOf(*mesh, 3)->SetTexture(Bricks());
    FaceOf(*mesh, 3)->SetMaterial(meshedit::SharedSceneGraph().CreateMaterial(5.0f));
    FaceOf(*mesh, 4)->SetTexture(Bricks());
    const std::string text = ShapeText(1);
    ExpectWellFormed(text);
    // The first index is the level of detail, the second the pass: 0 for opaque faces, 1 for
    // translucent ones.
    const auto& opaque = model.SubObjects[0][0].Primitives;
    const auto& translucent = model.SubObjects[0][1].Primitives;
    ASSERT_EQ(opaque.size(), 3u);
    ASSERT_EQ(translucent.size(), 1u);
    auto looks = [](const modExportMSTS::ShapePrimitive& p) {
        return std::tuple{p.ImageIndex, p.ShaderKind, p.AlphaTest, p.AlphaLevel,
                          p.NormalIndices.size()};
    };
    // Faces come grouped by image, then shader. The first primitive is face 0, the second joins
    // faces 2 and 4, which look the same once the alpha of face 2 is ignored, and the third is
    // face 3 with its power of 5. The last number counts normals, one for each triangle.
    EXPECT_EQ(looks(opaque[0]), std::tuple(0, 1, true, 1, size_t(1)));
    EXPECT_EQ(looks(opaque[1]), std::tuple(1, 0, false, 0, size_t(2)));
    EXPECT_EQ(looks(opaque[2]), std::tuple(1, 2, false, 0, size_t(1)));
    EXPECT_EQ(looks(translucent[0]), std::tuple(0, 1, false, 51, size_t(1)));
    EXPECT_TRUE(modExportMSTS::State().TranslucencyFound);
    // Every face counts once per pass.
    EXPECT_EQ(model.FaceCounts[1], 10);
    EXPECT_TRUE(Has(text, "\tvolumes ( 2\r\n\t\tvol_sphere (\r\n"));
    EXPECT_TRUE(Has(text, "sub_objects ( 2\r\n"));
    // The power-5 face makes the node's average specular 19.6 %: -7, and
    // the headers of a specular shape.
    EXPECT_TRUE(Has(text, "\t\tvtx_state ( 00000000 1 -7 0 00000002 )\r\n"));
    EXPECT_TRUE(Has(text, "sub_object_header ( 00000100 0 1 000001d2 000001c4\r\n"));
    EXPECT_TRUE(Has(text, "sub_object_header ( 00000000 -1 -1 000001d2 000001c4\r\n"));
    EXPECT_TRUE(Has(text, "tex_idxs ( 1 0 ) 0 1 1 0 1\r\n"));
}

// The prefix is matched whatever its case. GhostCar takes its child Inner out with it, and the
// object in Main goes too, leaving Main with no faces.
TEST_F(ShapeExport, APrefixLeavesOutGroupsAndObjectsThatStillWidenTheSphere) {
    const auto a = AddUnder(target.group, "A", {1, 0, 0});
    const auto ghost = AddUnder(target.group, "GhostCar", {0, 0, 0});
    AddUnder(GroupOf(ghost), "Inner", {0, 30, 0});
    AddUnder(target.group, "Gh", {0, 1, 0});  // shorter than the prefix: kept
    Texture(*AddToMain("gHOSTLY part"), Bricks());
    const std::string text = ShapeText(2, "gHoSt");
    EXPECT_EQ(model.MatrixNames, (std::vector<std::string>{"Main", "A", "Gh"}));
    EXPECT_EQ(model.Parents, (std::vector<int32_t>{-1, 0, 0}));
    EXPECT_EQ(model.FaceCounts[0], 0);
    // Inner stands at y 30 and the rest near 0, so a sphere round everything needs a radius of
    // about 15. Without Inner it would be far smaller.
    EXPECT_GT(model.BoundsRadius, 14.0f);
    EXPECT_TRUE(Has(text, "hierarchy ( 3 -1 0 0 )"));
    ExpectWellFormed(text);
    ShapeText(1);
    // With no prefix all five groups are nodes: Main, A, GhostCar, Inner and Gh.
    EXPECT_EQ(model.NodeCount(), 5);
}

TEST_F(ShapeExport, AnUntexturedFaceWritesNothing) {
    SmallScene();
    AddTriangle("Bare", {0, 0, 0});
    // One answer for each of the two exports: the first must not create a file, the second must
    // not touch the one already there.
    prompts->AnswerMsgBox(win::vbOK).AnswerMsgBox(win::vbOK);
    Export(1);
    EXPECT_FALSE(win::FileExists(path));
    Write("loco.s", "old\r\n");
    Export(2);
    EXPECT_EQ(Read(path), "old\r\n");
    EXPECT_EQ(Shown(), (std::vector<std::string>(2, modExportMSTS::kUntextured)));
    ExpectSceneBackToStandard();
}

TEST_F(ShapeExport, OnlyOptimisedLevelsWarnOfSeveralMaterials) {
    SmallScene();
    auto two = AddUnder(target.group, "Two", {0, 0, 0});
    // Drops the triangle AddUnder made, so that the object consists of just the two halves of the
    // square, each with its own texture.
    two->Clear();
    com::Ref<ZintraSG::ZintraFaceArray> faces;
    two->AddFaces(4, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 1, {{0, 0, 1}},
                  {3, 0, 0, 1, 0, 2, 0, 3, 0, 0, 2, 0, 3, 0, 0}, faces);
    Texture(*two, OtherTexture("roof.png"));
    FaceOf(*two, 1)->SetTexture(Bricks());
    for (int32_t levels : {1, 2}) Export(levels);
    EXPECT_TRUE(Shown().empty());
    prompts->AnswerMsgBox(win::vbOK);
    Export(6);
    EXPECT_EQ(Shown(),
              (std::vector<std::string>{"1" + std::string(modExportMSTS::kMultipleMaterials)}));
    // Reduced, the square takes its first face's texture alone.
    ShapeText(6);
    const auto& level1 = model.SubObjects[1][0].Primitives;
    // At full detail the square gives two primitives, one for each texture; reduced it gives one,
    // hence five against four.
    EXPECT_EQ(model.SubObjects[0][0].Primitives.size(), 5u);
    ASSERT_EQ(level1.size(), 4u);
    EXPECT_EQ(level1[3].ImageIndex, 1);  // roof, face 0's
    EXPECT_TRUE(TempFolderEmpty());
}

TEST_F(ShapeExport, ALevelWhoseReductionFailsTakesTheMeshAsItIs) {
    SmallScene();
    std::vector<int32_t> percentages;
    // Stands in for the mesh reduction: it notes the percentage asked for and reports failure by
    // returning false.
    reduce = [&](ZintraSG::ZintraObject2&, int32_t percentage) {
        percentages.push_back(percentage);
        return false;
    };
    ShapeText(6);
    // Stops before level 5, which holds Main alone and so can't equal level 0.
    for (int32_t level = 1; level < 5; ++level) {
        EXPECT_EQ(model.SubObjects[size_t(level)][0].Vertices, model.SubObjects[0][0].Vertices);
    }
    // Every level of a group before its children; the farthest of Main alone.
    EXPECT_EQ(percentages,
              (std::vector<int32_t>{80, 66, 54, 43, 33, 80, 66, 54, 43, 80, 66, 54, 43}));
    for (int32_t level = 1; level < 6; ++level)
        EXPECT_EQ(modExportMSTS::LevelPercentage(level), percentages[size_t(level - 1)]);
}

TEST_F(ShapeExport, KeyFramesAtTheShapesThirtyFramesASecond) {
    const struct {
        float time;
        int32_t perSecond, frame;
    } cases[] = {{2.5f, 30, 2}, {3.5f, 30, 4}, {1, 10, 3}, {12, 30, 12}, {5, 20, 8}, {0, 0, 0}};
    // The frame is time * 30 / perSecond, and a half goes to the even neighbour: 2.5 becomes 2 and
    // 3.5 becomes 4, while 5 at 20 a second is 7.5 and becomes 8. A rate of 0 at time 0 gives 0.
    for (const auto& c : cases)
        EXPECT_EQ(modExportMSTS::KeyFrame(c.time, c.perSecond), c.frame)
            << c.time << " " << c.perSecond;
}

TEST_F(ShapeExport, GroupsWithSecondKeysAnimate) {
    SmallScene();
    // Sets where the animation ends: the key at 25 further down lies past these 20.
    db->Execute("UPDATE Properties SET AnimationKeyFrames = 20");
    // Only the keys at time 0: no animations block.
    std::string text = ShapeText(1);
    EXPECT_FALSE(Has(text, "animations"));
    EXPECT_EQ(text.substr(text.size() - 18), "\t\t\t)\r\n\t\t)\r\n\t)\r\n)\r\n");

    // A: a drift of 0.00005 a row is written whenever it has gone beyond
    // 0.0001 from the last key written.
    ClearKeys(IdOf(a));
    // Row 2 is 0.0001 away and not beyond it, so row 3 is the next one written. Exact arithmetic
    // would go on to 6 and 9; the key expected at 8 comes from rounding, which puts one gap of two
    // rows just over the limit.
    for (int32_t k = 0; k < 10; ++k) Key(IdOf(a), 0, float(k), {float(k) * 0.00005f, 0, 0});
    // B: rotations at 2.5 and 3.5, a key past the end and one of a named
    // sequence, neither counted.
    ClearKeys(IdOf(b));
    Key(IdOf(b), 2, 2.5f, {0, 1, 0}, 1.570796f);
    Key(IdOf(b), 2, 3.5f, {1, 0, 0}, -0.5f);
    Key(IdOf(b), 2, 25, {0, 0, 1}, 1);
    Key(IdOf(b), 2, 4, {0, 0, 1}, 1, "Run");
    // A single position key doesn't move anything, so B is expected to have one controller, the
    // rotation.
    Key(IdOf(b), 0, 0, {10, 0, 0});
    modGenerallyUseful::SetUnitSetting(2);  // feet
    text = ShapeText(1);
    ExpectWellFormed(text);
    for (const char* part :
         {"\t\tanimation ( 9 30\r\n\t\t\tanim_nodes ( 3\r\n\t\t\t\tanim_node MAIN (\r\n"
          "\t\t\t\t\tcontrollers ( 0\r\n\t\t\t\t\t)\r\n\t\t\t\t)\r\n",
          "\t\t\t\tanim_node A (\r\n\t\t\t\t\tcontrollers ( 1\r\n\t\t\t\t\t\tlinear_pos ( 4\r\n"
          "\t\t\t\t\t\t\tlinear_key ( 0 0 0 0 )\r\n\t\t\t\t\t\t\tlinear_key ( 3 ",
          "\t\t\t\t\t\t\tlinear_key ( 8 ",
          "\t\t\t\tanim_node WHEEL B (\r\n\t\t\t\t\tcontrollers ( 1\r\n\t\t\t\t\t\ttcb_rot ( 2\r\n"
          "\t\t\t\t\t\t\tslerp_rot ( 2 0 1 0 1.570796 )\r\n"
          "\t\t\t\t\t\t\tslerp_rot ( 4 1 0 0 -0.5 )\r\n\t\t\t\t\t\t)\r\n\t\t\t\t\t)\r\n",
          "\t\t\t)\r\n\t\t)\r\n\t)\r\n)\r\n"})
        EXPECT_TRUE(Has(text, part)) << part;
    EXPECT_EQ(text.substr(text.size() - 12), "\t\t)\r\n\t)\r\n)\r\n");

    // Ten feet in metres; at 10 slots a second slot 1 is frame 3.
    Key(IdOf(b), 0, 1, {0, 0, 10});
    Key(IdOf(b), 0, 2, {0, 10, 0});
    slotsPerSecond = 10;
    text = ShapeText(1);
    EXPECT_TRUE(Has(text, "\t\t\t\t\t\t\tlinear_key ( 0 3.048 0 0 )\r\n"));
    EXPECT_TRUE(Has(text, "\t\t\t\t\t\t\tlinear_key ( 3 0 0 3.048 )\r\n"));
    EXPECT_TRUE(Has(text, "\t\t\t\t\t\t\tlinear_key ( 6 0 3.048 0 )\r\n"));
    // Slot 9, the time of A's last row, is frame 27 at three frames a slot.
    EXPECT_TRUE(Has(text, "\t\tanimation ( 27 30\r\n"));
}

// The scene's other groups have no keys at all: A's second key still
// animates the shape.
TEST_F(ShapeExport, AWholeSceneExportAnimatesFromTheScenesRoot) {
    SmallScene();
    ClearKeys(IdOf(a));
    Key(IdOf(a), 0, 0, {1, 0, 0});
    Key(IdOf(a), 0, 5, {2, 0, 0});
    db->Execute("UPDATE Properties SET AnimationKeyFrames = 10");
    // Null in place of a group stands for the whole scene, so the first node takes the name the
    // tree shows for the scene's root.
    const std::string text = modExportMSTS::ShapeText(Source(), nullptr, 1, "", model);
    ExpectWellFormed(text);
    EXPECT_EQ(model.MatrixNames[0],
              tree.Item(scene::NodeKey(scene->rmfScene()->GetAppData())).text);
    // Nodes without keys are listed too, so the count is that of the whole hierarchy.
    EXPECT_TRUE(Has(text, "\t\t\tanim_nodes ( " + std::to_string(model.NodeCount()) + "\r\n"));
    EXPECT_TRUE(Has(text, "\t\t\t\tanim_node A (\r\n\t\t\t\t\tcontrollers ( 1\r\n"));
    EXPECT_EQ(text.substr(text.size() - 12), "\t\t)\r\n\t)\r\n)\r\n");
}

TEST_F(ShapeExport, LevelsOutsideOneToSixAndFailedWritesChangeNothing) {
    SmallScene();
    Write("loco.s", "old\r\n");
    // Error 5 is raised before anything is written, so the old file keeps its text.
    for (int32_t levels : {0, 7, -1}) EXPECT_EQ(Failure([&] { Export(levels); }), 5) << levels;
    EXPECT_EQ(Read(path), "old\r\n");
    const std::string folder = dir.file("out");
    win::MakeFolder(folder);
    Write("out/loco.s", "old\r\n");
    // Root may write whatever the permission bits say, so the export wouldn't fail for it.
    if (::geteuid() != 0) {
        ::chmod(folder.c_str(), 0555);
        // The old loco.s could still be opened for writing in a read-only folder. That the export
        // fails shows it needs to create a file beside it, which is what keeps the old one whole.
        EXPECT_EQ(Failure([&] {
                      modExportMSTS::ExportShape(folder + "/loco.s", target.group, 2, "", Source());
                  }),
                  75);
        ::chmod(folder.c_str(), 0755);
    }
    EXPECT_EQ(Failure([&] {
                  modExportMSTS::ExportShape(folder + "/none/loco.s", target.group, 1, "",
                                             Source());
              }),
              75);
    EXPECT_EQ(Read(folder + "/loco.s"), "old\r\n");
    ExpectSceneBackToStandard();
    EXPECT_TRUE(Shown().empty());
}

TEST_F(ShapeExport, TheUnicodeFileReadsBackToTheText) {
    SmallScene();
    // The two bytes are one letter outside ASCII in UTF-8. Names are put in capitals for ASCII
    // letters alone, so it stays small in the text.
    Rename(GroupOf(a), "Wagon \xC3\xA4");
    Export(2);
    // The same number of levels as the export above, or the two texts would differ.
    const std::string text = ShapeText(2);
    EXPECT_EQ(FromUnicode(path), text);
    EXPECT_TRUE(Has(text, "matrix WAGON \xC3\xA4 ("));
    REQUIRE_TOOL("/usr/bin/iconv");
    // A second reader, independent of the fixture's: for UTF-16 iconv takes the byte order from
    // the mark at the start and leaves the mark out of its output.
    const auto iconv = com::testing::RunProgram({"iconv", "-f", "UTF-16", "-t", "UTF-8", path});
    EXPECT_EQ(iconv.status, 0) << iconv.err;
    const std::string& back = iconv.out;
    EXPECT_EQ(back, text);
}

}  // namespace
}  // namespace formats::testing

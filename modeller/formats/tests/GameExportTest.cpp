// The NOF and MD2 exports: what they write of an object, the names of
// their frames, their refusals, and the outside model tool reading the MD2
// files.
#include "GameModelFixture.h"

#include "formats/MD2File.h"
#include "formats/NOFFile.h"
#include "formats/modExportMD2.h"
#include "formats/modExportNOF.h"
#include "formats/modImportNOF.h"

#include <ZintraSG/ZintraFace2.h>
#include <com/testing/RunProgram.h>
#include <program/SettingValues.h>

#include <cstdio>

namespace formats::testing {
namespace {

using GameExport = GameModelTest;

// Reads the whole file into memory and parses it from there, so tests check what reached the disk
// and not the model the exporter held.
MD2Model ReadBackMd2(const std::string& path) {
    std::string bytes;
    win::ReadFile(path, bytes);
    return ReadMD2(bytes, "test");
}

// Packs the names the way an AnimationList keeps them: one 16-character field per slot, end to end
// in dataString, with the start frame at the same index in starts. "Walk" gets 12 trailing spaces,
// and a name over 16 characters would be cut. The padding matters because a shorter field would
// shift the names of the slots after it.
AnimationList List(const std::vector<std::pair<std::string, int32_t>>& entries) {
    AnimationList list;
    for (const auto& [name, start] : entries) {
        std::string field = name;
        field.resize(16, ' ');
        list.dataString += field;
        list.starts.push_back(start);
    }
    return list;
}

TEST_F(GameExport, NofOfATexturedQuadHasOneKeyFrameTwoTrianglesAndOneMaterial) {
    auto mesh = AddQuad(true);
    program::SaveAppSetting("NOFExportAnimation", "0");
    const std::string path = dir.file("quad.nof");
    // The answer has to be queued before the export, because the message box comes up while
    // ExportObject is still running.
    prompts->AnswerMsgBox(win::vbOK);
    modExportNOF::ExportObject(path, *scene, *mesh, *host);
    EXPECT_EQ(Messages().back(), kExportComplete);
    std::string bytes;
    win::ReadFile(path, bytes);
    const NOFFile f = ReadNOF(bytes, "test");
    EXPECT_EQ(f.KeyFrameCount, 1);
    EXPECT_EQ(f.TriangleCount, 2);
    EXPECT_EQ(f.Textures, std::vector<std::string>{"bricks.bmp"});
    ASSERT_EQ(f.MaterialCount, 1);
    EXPECT_EQ(f.Materials[0].TextureIndex, 0);
    EXPECT_EQ(f.Materials[0].Power, 0.0f);
    EXPECT_EQ(f.Triangles[0].MaterialIndex, f.Triangles[1].MaterialIndex);
    // The quad is split as a fan from its first corner, into 0,1,2 and 0,2,3. So the second
    // triangle has point 2 in the middle and texture coordinate 3 last.
    EXPECT_EQ(f.Triangles[1].Vertex[1], 2);
    EXPECT_EQ(f.Triangles[1].TextureCoordinate[2], 3);
    EXPECT_EQ(f.KeyFrames[0].Name, "animation");
    // The fixed terms add up to 372 bytes and each normal adds 12, so a file with one normal has
    // 384. The normal count comes from the file itself, so this checks the layout without fixing
    // how many normals are written.
    EXPECT_EQ(bytes.size(), size_t(76 + 32 + 24 + (32 + 24 * 4) + 12 * f.NormalCount + 8 * 4 + 80));
}

TEST_F(GameExport, AFaceWithoutMaterialReadsAsPowerZeroAndGetsNone) {
    auto mesh = meshedit::SharedSceneGraph().CreateObject();
    com::Ref<ZintraSG::ZintraFaceArray> faces;
    // The face list gives the corner count, then a point index and a normal index for each corner,
    // and ends with 0.
    mesh->AddFaces(3, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 1, {{0, 0, 1}}, {3, 0, 0, 1, 0, 2, 0, 0},
                   faces);
    auto face = FaceOf(*mesh, 0);
    ASSERT_FALSE(face->PeekMaterial());
    modExportNOF::MaterialTables tables;
    // Starts as true so that the false expected below can only come from the call.
    bool textured = true;
    EXPECT_EQ(modExportNOF::GetFaceMaterialIndex(*scene, *face, tables, textured), 0);
    EXPECT_FALSE(textured);
    EXPECT_EQ(tables.materials[0][4], 0.0f);
    EXPECT_EQ(tables.materials[0][11], -1.0f);
    // Looking up the index must not give the face a material as a side effect; it had none before
    // the call and has none after it.
    EXPECT_FALSE(face->PeekMaterial());
    // The same look again is the same entry.
    EXPECT_EQ(modExportNOF::GetFaceMaterialIndex(*scene, *face, tables, textured), 0);
    EXPECT_EQ(tables.materials.size(), 1u);
}

TEST_F(GameExport, KeyFramesTakeTheNameOfTheSlotTheyStartIn) {
    const AnimationList list = List({{"Walk", 0}, {"  Run ", 10}, {"jump", 20}});
    // Names come back trimmed and in lower case, though the field holds "  Run " with its leading
    // spaces.
    EXPECT_EQ(list.Name(1), "run");
    // A slot runs up to the start of the next one, so frames 0 to 9 are in slot 0 and 10 to 19 in
    // slot 1. The last slot has no end, and frames 20 to 39 all stay in slot 2.
    for (int32_t k = 0; k < 40; ++k)
        EXPECT_EQ(modExportNOF::KeyFrameSlot(k, list), k < 10 ? 0 : k < 20 ? 1 : 2) << k;
    // Key-frame 0 takes slot 0 whatever the starts say.
    EXPECT_EQ(modExportNOF::KeyFrameSlot(0, List({{"a", 5}, {"b", 1}})), 0);
}

TEST_F(GameExport, NofReadsBackWithItsPointsTrianglesColoursAndTexture) {
    auto mesh = AddQuad(true, {2, 0, 0});
    program::SaveAppSetting("NOFExportAnimation", "0");
    const std::string path = dir.file("quad.nof");
    prompts->AnswerMsgBox(win::vbOK);
    modExportNOF::ExportObject(path, *scene, *mesh, *host);
    ImportTarget t = Target(path);
    ASSERT_EQ(modImportNOF::ImportFile(path, t), 1);
    auto back = NewMeshes().back();
    EXPECT_EQ(back->GetFaceCount(), 2);
    const auto a = Points(*mesh), b = Points(*back);
    // Has to stop the test on a mismatch, since the loop below indexes both lists by the length of
    // the first.
    ASSERT_EQ(b.size(), a.size());
    for (size_t i = 0; i < a.size(); ++i) ExpectNear(a[i], b[i]);
    // Both triangles come from the quad's one face, so the second must carry that face's colour
    // too.
    EXPECT_EQ(uint32_t(FaceOf(*back, 1)->GetColor()), uint32_t(FaceOf(*mesh, 0)->GetColor()));
    // The texture named as the folder has it.
    EXPECT_TRUE(FaceOf(*back, 1)->GetTexture());
}

TEST_F(GameExport, CancelAndAChangingPointCountWriteNothing) {
    auto mesh = AddQuad(true);
    const std::string nof = dir.file("a.nof"), md2 = dir.file("a.md2");
    // With the dialog cancelled, both exporters must return without even a message.
    host->confirm = false;
    modExportNOF::ExportObject(nof, *scene, *mesh, *host);
    modExportMD2::ExportObject(md2, *scene, *mesh, *host);
    EXPECT_TRUE(Messages().empty());
    host->confirm = true;
    // The selection must cover more than one moment, or the hook below would not see a time above
    // 0 and the point count would stay the same.
    documents::modMain::TimeSlider().SelStart = 0;
    documents::modMain::TimeSlider().SelLength = 20;
    // Adds a point at each sample after time 0, so later frames have more points than the first.
    // The key frames share one set of triangles, which cannot hold then, and the export has to
    // give up.
    host->atTime = [&](float t) {
        if (t > 0) mesh->AddPoint(9, 9, 9);
    };
    prompts->AnswerMsgBox(win::vbOK);
    modExportNOF::ExportObject(nof, *scene, *mesh, *host);
    EXPECT_EQ(Messages().back(), modExportNOF::kNotStatic);
    EXPECT_FALSE(win::FileExists(nof));
    // A refusal halfway through must also leave no temporary file behind.
    EXPECT_TRUE(TempFolderEmpty());
}

TEST_F(GameExport, AFailedWriteIsReportedAndNotCalledComplete) {
    auto mesh = AddQuad(true);
    program::SaveAppSetting("NOFExportAnimation", "0");
    prompts->AnswerMsgBox(win::vbOK);
    // The folder "missing" was not made, so the file cannot be created there.
    modExportNOF::ExportObject(dir.file("missing/a.nof"), *scene, *mesh, *host);
    // Stops the test here if there is no message, because back() on an empty list is undefined.
    ASSERT_FALSE(Messages().empty());
    EXPECT_NE(Messages().back(), kExportComplete);
    EXPECT_NE(Messages().back().find("failed"), std::string::npos);
}

// An MD2 of a sampled quad: one frame, its box, the given texture
// coordinates.
SampledGeometry QuadGeometry(std::vector<float> uv = {0, 0, 1, 0, 1, 1, 0, 1}, int frames = 1) {
    SampledGeometry g;
    g.pointCount = 4;
    g.textureCoordinates = uv;
    g.textureCoordinateCount = 8;
    g.faceData = {4, 0, 0, 1, 0, 2, 0, 3, 0, 0};
    for (int f = 0; f < frames; ++f) {
        g.positions.push_back({{0, 0, 0}, {2, 0, 1}, {2, 1, 1}, {0, 1, 0}});
        g.normals.push_back(std::vector<ZGXVector>(4, ZGXVector{0, 0, 1}));
        g.boxes.push_back({{0, 0, 0}, {2, 1, 1}});
    }
    g.frameCount = frames;
    return g;
}

// A quad folded to a line in the first frame and opened in the second keeps
// its triangles; one flat in every frame has none.
TEST_F(GameExport, Md2LeavesOutTrianglesFlatInEveryFrame) {
    modExportMD2::MD2Options o;
    SampledGeometry g = QuadGeometry({0, 0, 1, 0, 1, 1, 0, 1}, 2);
    // Points 0 and 3 now coincide, as do 1 and 2, so both triangles have no area in this frame.
    // Frame 1 still has the open quad, and that is enough to keep them.
    g.positions[0] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 0}};
    EXPECT_EQ(modExportMD2::BuildModel(g, o, {}, "s", 256, 256).triangles.size(), 2u);
    g.positions[1] = g.positions[0];
    EXPECT_TRUE(modExportMD2::BuildModel(g, o, {}, "s", 256, 256).triangles.empty());
}

TEST_F(GameExport, Md2QuantisesTextureCoordinatesCornersAndMirrors) {
    modExportMD2::MD2Options o;
    o.flipYZ = false;
    const auto uv = QuadGeometry({0.5f, 0.5f, 0, 0, -0.25f, 1, 1, 0.25f});
    MD2Model m = modExportMD2::BuildModel(uv, o, {}, "s", 256, 256);
    // Coordinates wrap into the range above 0 up to the skin size, so 0 becomes 256 and not 0.
    // With 256 pixels, 0.5 gives 128, -0.25 wraps to 0.75 and gives 192, and 1 stays at 256.
    EXPECT_EQ(m.s, (std::vector<int16_t>{128, 256, 192, 256}));
    EXPECT_EQ(m.t, (std::vector<int16_t>{128, 256, 256, 64}));
    ASSERT_EQ(m.triangles.size(), 2u);
    EXPECT_EQ(m.triangles[1].index_xyz[1], 2);
    // Huge skins stay inside 16 bits.
    EXPECT_EQ(modExportMD2::BuildModel(uv, o, {}, "s", 100000, 1).s[0], 32767);

    o.invert = true;
    m = modExportMD2::BuildModel(QuadGeometry(), o, {}, "s", 256, 256);
    // Inverting reverses the corner order of each triangle: 0,1,2 becomes 2,1,0 and 0,2,3 becomes
    // 3,2,0.
    EXPECT_EQ(std::vector<uint16_t>(m.triangles[0].index_xyz, m.triangles[0].index_xyz + 3),
              (std::vector<uint16_t>{2, 1, 0}));
    EXPECT_EQ(std::vector<uint16_t>(m.triangles[1].index_xyz, m.triangles[1].index_xyz + 3),
              (std::vector<uint16_t>{3, 2, 0}));

    o.invert = false;
    o.mirrorX = true;
    m = modExportMD2::BuildModel(QuadGeometry(), o, {}, "s", 256, 256);
    // Mirroring turns the x range 0 to 2 into -2 to 0, so the frame's origin moves to -2. Point 1
    // at x = 2 then lands on byte 0 and point 0 at x = 0 on byte 255.
    EXPECT_EQ(m.frames[0].translate[0], -2.0f);
    EXPECT_EQ(m.frames[0].verts[1].v[0], 0);    // at max x
    EXPECT_EQ(m.frames[0].verts[0].v[0], 255);  // at min x

    // Flip YZ: the file's second axis carries z.
    o.mirrorX = false;
    o.flipYZ = true;
    m = modExportMD2::BuildModel(QuadGeometry(), o, {}, "s", 256, 256);
    // Point 1 is (2, 0, 1) and point 3 is (0, 1, 0). After the flip, the z of 1 gives 255 on the
    // second axis for point 1, and the y of 1 gives 255 on the third axis for point 3.
    EXPECT_EQ(m.frames[0].verts[1].v[1], 255);
    EXPECT_EQ(m.frames[0].verts[3].v[2], 255);
    EXPECT_EQ(m.frames[0].verts[3].v[1], 0);
}

TEST_F(GameExport, Md2FramesAreNamedByTheirAnimation) {
    const AnimationList list = List({{"run", 0}, {"jump", 10}});
    modExportMD2::MD2Options o;
    std::vector<std::string> names;
    // Both passes append to the same list: entries 0 to 14 are the plain names and 15 to 29 the
    // numbered names of the same 15 frames.
    for (bool number : {false, true}) {
        o.numberFrames = number;
        const MD2Model m = modExportMD2::BuildModel(QuadGeometry({0, 0, 0, 0, 0, 0, 0, 0}, 15), o,
                                                    list, "s", 8, 8);
        for (const auto& f : m.frames) names.push_back(f.name);
    }
    EXPECT_EQ(names[0], "run");
    EXPECT_EQ(names[14], "jump");
    EXPECT_EQ(names[15], "run1");
    EXPECT_EQ(names[24], "run10");
    // Numbers start again at 1 in each animation. Frame 10 is the first of "jump", so entry 15 +
    // 10 is "jump1", right after "run10".
    EXPECT_EQ(names[25], "jump1");
    EXPECT_EQ(names[29], "jump5");
    o.numberFrames = true;
    const MD2Model unnamed =
        modExportMD2::BuildModel(QuadGeometry({0, 0, 0, 0, 0, 0, 0, 0}, 3), o, {}, "s", 8, 8);
    // With no animation list the name falls back to "animation", and the frame at index 2 is still
    // numbered from 1.
    EXPECT_EQ(unnamed.frames[2].name, "animation3");
    EXPECT_EQ(modExportMD2::SkinPath("Robot", "Skin.BMP"), "players/robot/skin.bmp");
    EXPECT_EQ(modExportMD2::SkinPath("", "Skin.BMP"), "players/skin.bmp");
}

TEST_F(GameExport, NearestNormalTakesTheLowerIndexOnATie) {
    // The zero vector has the same product with all table entries, so the lowest index wins.
    EXPECT_EQ(modExportMD2::NearestNormalIndex({0, 0, 0}), 0);
    EXPECT_EQ(modExportMD2::NearestNormalIndex({1, 0, 0}), 52);
    const auto& table = MD2NormalTable();
    int ties = 0;
    // Checks 125 small whole-number vectors against a plain scan of the table. Such vectors often
    // lie evenly between normals, which is where the tie rule decides.
    for (int x = -2; x <= 2; ++x)
        for (int y = -2; y <= 2; ++y)
            for (int z = -2; z <= 2; ++z) {
                const ZGXVector v{float(x), float(y), float(z)};
                float best = -1e14f;
                int first = 0, count = 0;
                for (int i = 0; i < 162; ++i) {
                    const float d = v.x * table[i][0] + v.Y * table[i][1] + v.Z * table[i][2];
                    // The strict comparison keeps the first of several equal entries; with >= the
                    // last one would win. The products must be computed in float, or other entries
                    // might count as equal.
                    if (d > best)
                        best = d, first = i, count = 1;
                    else if (d == best)
                        ++count;
                }
                ties += count > 1;
                EXPECT_EQ(modExportMD2::NearestNormalIndex(v), first);
            }
    // Shows that the scan did meet ties, without which the rule would go untested.
    EXPECT_GT(ties, 0);
}

TEST_F(GameExport, AFlatObjectExportsWithScaleZeroOnItsFlatAxis) {
    auto mesh = AddQuad(true);
    program::SaveAppSetting("MD2ExportAnimation", "0");
    program::SaveAppSetting("MD2FlipYZ", "1");
    host->sceneName = "Robot";
    const std::string path = dir.file("quad.md2");
    prompts->AnswerMsgBox(win::vbOK);
    modExportMD2::ExportObject(path, *scene, *mesh, *host);
    EXPECT_EQ(Messages().back(), kExportComplete);
    const MD2Model m = ReadBackMd2(path);
    EXPECT_EQ(m.skins, std::vector<std::string>{"players/robot/bricks.bmp"});
    EXPECT_EQ(m.skinwidth, 4);
    EXPECT_EQ(m.frames.size(), 1u);
    // The flip puts z on the file's second axis. The quad has no extent there, so the scale is 0
    // and the bytes must come out as 0 without a division by that extent.
    EXPECT_EQ(m.frames[0].scale[1], 0.0f);  // z, flat
    for (const auto& v : m.frames[0].verts) EXPECT_EQ(v.v[1], 0);
    // The quad is 10 wide after scaling, spread over the 255 steps of a byte.
    EXPECT_NEAR(m.frames[0].scale[0], 10.0f / 255, 1e-6);  // scaled by 10
    std::string bytes;
    win::ReadFile(path, bytes);
    // The header takes 68 bytes, the skin name 64, four texture coordinates 16, two triangles 24
    // and one frame of four points 56. That makes 228, and the expected size has 4 bytes more.
    EXPECT_EQ(bytes.size(), 232u);
}

TEST_F(GameExport, Md2RefusesWhatItCannotWrite) {
    auto bare = AddQuad(false);
    prompts->AnswerMsgBox(win::vbOK);
    modExportMD2::ExportObject(dir.file("a.md2"), *scene, *bare, *host);
    EXPECT_EQ(Messages().back(), modExportMD2::kNotTextured);
    // More points than the 16-bit indices reach.
    std::vector<ZGXVector> points;
    std::vector<int32_t> data;
    // Index 65536, the last of these 65537 points, is one more than an unsigned 16-bit value can
    // hold.
    for (int32_t i = 0; i < 65537; ++i) points.push_back({float(i % 7), float(i), 0});
    // The last triangle starts at 65532 and ends at 65534, so no face uses the last two points.
    // The refusal therefore goes by the number of points, not by the highest index in use.
    for (int32_t i = 0; i + 2 < 65537; i += 3)
        data.insert(data.end(), {3, i, 0, i + 1, 0, i + 2, 0});
    auto big = Add("Big", points, {{0, 0, 1}}, data);
    // One textured face is enough to get past the check for textures, so the export reaches the
    // limit on points.
    FaceOf(*big, 0)->SetTexture(Bricks());
    prompts->AnswerMsgBox(win::vbOK);
    modExportMD2::ExportObject(dir.file("b.md2"), *scene, *big, *host);
    EXPECT_EQ(Messages().back(), modExportMD2::kTooManyPoints);
    EXPECT_FALSE(win::FileExists(dir.file("b.md2")));
}

// The outside tool's skin names and x extent of a file.
struct ToolModel {
    // Stays at -1 when the tool prints no face count, which keeps a failed run apart from a model
    // with 0 faces.
    int32_t faces = -1;
    std::string texture;
    float minX = 0, maxX = 0;
};
// Picks the values out of the tool's printed report. A line that is missing leaves its field at
// the default, so a failed run shows up in the caller's checks. Only the first number of each
// point is captured, which is x.
ToolModel ToolModelOf(const std::string& path) {
    ToolModel m;
    std::string out;
    out = com::testing::RunProgram({"assimp", "info", path}, {.errIntoOut = true}).out;
    std::smatch s;
    // The line break in the pattern ties the match to the start of a line, so a longer label
    // ending in "Faces:" is not taken.
    if (std::regex_search(out, s, std::regex("\nFaces: +([0-9]+)"))) m.faces = std::stoi(s[1]);
    if (std::regex_search(out, s, std::regex("Texture Refs:\\s*'([^']*)'"))) m.texture = s[1];
    if (std::regex_search(out, s, std::regex("Minimum point +\\(([-0-9.e]+)")))
        m.minX = std::stof(s[1]);
    if (std::regex_search(out, s, std::regex("Maximum point +\\(([-0-9.e]+)")))
        m.maxX = std::stof(s[1]);
    return m;
}

TEST_F(GameExport, TheOutsideToolReadsOurMd2Files) {
    REQUIRE_MODEL_TOOL();
    auto mesh = AddQuad(true);
    program::SaveAppSetting("MD2ExportAnimation", "0");
    const std::string path = dir.file("quad.md2");
    prompts->AnswerMsgBox(win::vbOK);
    modExportMD2::ExportObject(path, *scene, *mesh, *host);
    const ToolModel m = ToolModelOf(path);
    EXPECT_EQ(m.faces, 2);
    // No scene name is set in this test, so the path has no folder after "players".
    EXPECT_EQ(m.texture, "players/bricks.bmp");
    // Compares the width and not the two ends, so the check does not depend on where the quad lies
    // along x.
    EXPECT_NEAR(m.maxX - m.minX, 10.0f, 1e-3);  // the quad scaled by 10
}

}  // namespace
}  // namespace formats::testing

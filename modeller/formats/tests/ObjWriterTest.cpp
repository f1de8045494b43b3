#include "ExportFixture.h"

#include "formats/ExportMeshes.h"
#include "formats/modExportNFF.h"
#include "formats/modExportOBJ.h"
#include "formats/modExportRaw.h"
#include "formats/modImportOBJ.h"

#include <ZintraSG/ZintraTexture2.h>

#include <gtest/gtest.h>
#include <win/testing/ScriptedPrompt.h>

namespace formats::testing {
namespace {

class ObjWriter : public ExportTest {
protected:
    // The export command's way: z mirrored, corners reversed.
    void Export(bool mirror = true, bool reverse = true) {
        modExportOBJ::ExportScene(dir.file("scene.obj"), *scene, &tree, mirror, reverse);
    }
    std::string Obj() { return Read(dir.file("scene.obj")); }
    std::string Mtl() { return Read(dir.file("scene.mtl")); }

    // Two triangles over a square at (10, 0, 0), the second textured.
    com::Ref<ZintraSG::ZintraObject2> AddHalfTexturedSquare(const std::string& name) {
        auto mesh = Add(name, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 0, 1}},
                        {3, 0, 0, 1, 0, 2, 0, 3, 0, 0, 2, 0, 3, 0}, {10, 0, 0});
        const float uv[4][2] = {{0, 0}, {1, 0.25f}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i) mesh->SetTextureCoordinates(i, uv[i][0], uv[i][1]);
        FaceOf(*mesh, 1)->SetTexture(Bricks());
        return mesh;
    }
};

const std::vector<std::string> kMaterial = {"Ka 0 0 0", "Kd 1 0.5019608 0", "Ks 0 0 0", "illum 2",
                                            "Ns 1"};
std::vector<std::string> Entry(const std::string& name, const std::string& texture = {}) {
    std::vector<std::string> lines{"newmtl " + name};
    lines.insert(lines.end(), kMaterial.begin(), kMaterial.end());
    if (!texture.empty()) lines.push_back("map_Kd " + texture);
    lines.push_back("");
    return lines;
}
std::vector<std::string> Join(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST_F(ObjWriter, SmallSceneAsGoldenFiles) {
    AddTriangle("Box", {0, 0, 0});
    const auto square = AddHalfTexturedSquare("Box");
    auto skinned = AddTriangle("Skin", {0, 0, 0});
    skinned->SetAppData(Id(skinned) * 100 + 17);
    const auto mesh = AddTriangle("Mesh", {0, 5, 0});
    const auto blank = AddTriangle("my box", {0, 0, 5});
    Export();
    EXPECT_EQ(Obj(),
              Lines({"mtllib scene.mtl", "v 0 0 0", "v 1 0 0", "v 0 1 0", "vn 0 0 -1", "g Box",
                     "usemtl mat_0_0", "f 3//1 2//1 1//1",
                     // Textured from its second face on: a "vt" for every point.
                     "v 10 0 0", "v 11 0 0", "v 11 1 0", "v 10 1 0", "vt  0 0", "vt  1 -0.25",
                     "vt  1 -1", "vt  0 -1", "vn 0 0 -1", "g mesh{square}", "usemtl mat_1_0",
                     "f 6/3/2 5/2/2 4/1/2", "usemtl mat_1_1", "f 7/4/2 6/3/2 4/1/2", "v 0 5 0",
                     "v 1 5 0", "v 0 6 0", "vn 0 0 -1", "g mesh{mesh}", "usemtl mat_2_0",
                     "f 10//3 9//3 8//3", "v 0 0 -5", "v 1 0 -5", "v 0 1 -5", "vn 0 0 -1",
                     "g mesh{blank}", "usemtl mat_3_0", "f 13//4 12//4 11//4"},
                    {{"square", Ids(square)}, {"mesh", Ids(mesh)}, {"blank", Ids(blank)}}));
    EXPECT_EQ(Mtl(), Lines(Join({Entry("mat_0_0"), Entry("mat_1_0"), Entry("mat_1_1", "bricks.bmp"),
                                 Entry("mat_2_0"), Entry("mat_3_0")})));
    REQUIRE_MODEL_TOOL();
    // One mesh per material entry.
    const auto counts = ToolRead(dir.file("scene.obj"));
    EXPECT_EQ(counts.meshes, 5);
    EXPECT_EQ(counts.faces, 5);
}

TEST_F(ObjWriter, EdgesOfTheLayout) {
    // An empty scene: the library line alone and an empty library.
    Export();
    EXPECT_EQ(Obj(), Lines({"mtllib scene.mtl"}));
    EXPECT_EQ(Mtl(), "");

    // Without mirror and reverse z and corner order stay; a faceless mesh
    // after a textured one has no "vt" lines and still takes a mesh number;
    // a name with a control character is replaced.
    AddHalfTexturedSquare("Square");
    Add("Points", {{1, 2, 3}}, {{0, 1, 0}}, {});
    const auto tab = AddTriangle("a\tb", {0, 0, 2});
    Export(false, false);
    const std::string obj = Obj();
    EXPECT_NE(obj.find("f 1/1/1 2/2/1 3/3/1\r\nusemtl mat_0_1\r\nf 1/1/1 3/3/1 4/4/1\r\n"
                       "v 1 2 3\r\nvn 0 1 0\r\ng Points\r\nv 0 0 2\r\n"),
              std::string::npos)
        << obj;
    EXPECT_NE(obj.find("g mesh" + Ids(tab) + "\r\nusemtl mat_2_0\r\nf 6//3 7//3 8//3\r\n"),
              std::string::npos)
        << obj;
}

TEST_F(ObjWriter, TextureFileNamesKeepTheirOwnExtension) {
    const struct {
        const char* file;
        const char* item;
    } cases[] = {{"bricks.bmp", "bricks.bmp"},
                 {"stone", "stone"},
                 {"a.b.png", "a.b.png"},
                 {"Rift.JPG", "Rift.JPG"}};
    std::string expected;
    // Each texture loaded from an image of its own, its row then naming
    // the file of the case.
    int32_t n = 0;
    for (const auto& c : cases) {
        auto mesh = AddTriangle("T" + std::to_string(n), {0, 0, 0});
        const std::string image = "image" + std::to_string(n++) + ".png";
        QImage picture(2, 2, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        picture.save(QString::fromStdString(dir.file(image)));
        const auto texture = FindTexture(target, image);
        ASSERT_TRUE(texture) << image;
        FaceOf(*mesh, 0)->SetTexture(texture);
        scene->colTextures().Item(scene::KeyOf(texture->GetAppData()))->strTexture =
            dir.file(c.file);
        expected += std::string("map_Kd ") + c.item + "\r\n";
    }
    Export();
    std::string found;
    const std::string mtl = Mtl();
    for (size_t at = 0; (at = mtl.find("map_Kd ", at)) != std::string::npos; at += 7)
        found += mtl.substr(at, mtl.find("\r\n", at) + 2 - at);
    EXPECT_EQ(found, expected);
}

TEST_F(ObjWriter, ReadsBackThroughOurReader) {
    const auto square = AddHalfTexturedSquare("Square");
    AddTriangle("Tri", {2, 3, 4});
    Export();
    const auto file = modImportOBJ::ReadFile(dir.file("scene.obj"), true);
    ASSERT_EQ(file.objects.size(), 3u);
    // Positions within the digits written, on both sides mirrored.
    ASSERT_EQ(file.vertices.size(), 7u);
    ExpectNear(file.vertices[1], {11, 0, 0});
    ExpectNear(file.vertices[6], {2, 4, 4});
    // The file lists the textured face (0, 2, 3) reversed; our reader
    // reverses it back.
    const auto& textured = file.objects[1];
    EXPECT_EQ(textured.faces, (std::vector<int32_t>{3, 3, 2, 0}));
    EXPECT_EQ(textured.textures, (std::vector<int32_t>{3, 2, 0}));
    EXPECT_FLOAT_EQ(file.uvs[1][1], -0.25f);
    EXPECT_EQ(textured.material.TextureFile, "bricks.bmp");
    EXPECT_EQ(file.objects[0].material.TextureFile, "");
    EXPECT_EQ(file.objects[2].faces, (std::vector<int32_t>{3, 6, 5, 4}));

    // Into the scene again: the textured face with its corners in their
    // order, shape and texture coordinates.
    ImportTarget again = Target(dir.file("scene.obj"));
    MakeImportGroup(again);
    modImportOBJ::AddObjects(file, again, true, false);
    const auto back = NewMeshes()[NewMeshes().size() - 2];
    const auto face = FaceOf(*back, 0), before = FaceOf(*square, 1);
    ASSERT_EQ(face->GetPointCount(), 3);
    ZGXVector p0, q0, n;
    face->GetPoint(0, p0, n);
    before->GetPoint(0, q0, n);
    for (int32_t k = 0; k < 3; ++k) {
        ZGXVector p, q;
        face->GetPoint(k, p, n);
        before->GetPoint(k, q, n);
        ExpectNear({p.x - p0.x, p.Y - p0.Y, p.Z - p0.Z}, {q.x - q0.x, q.Y - q0.Y, q.Z - q0.Z});
        float u = 0, v = 0, u0 = 0, v0 = 0;
        back->GetTextureCoordinates(face->GetPointIndex(k), u, v);
        square->GetTextureCoordinates(before->GetPointIndex(k), u0, v0);
        EXPECT_FLOAT_EQ(u, u0) << k;
        EXPECT_FLOAT_EQ(v, v0) << k;
    }
    EXPECT_TRUE(face->GetTexture());
}

struct RealModel {
    const char* model;
    int32_t faces;
    int32_t leftOut = 0;  // what the export says it left out
};

class RealModels : public ObjWriter, public ::testing::WithParamInterface<RealModel> {};

TEST_P(RealModels, KeepTheirFacesAndTextures) {
    REQUIRE_MODEL_TOOL();
    const RealModel& c = GetParam();
    REQUIRE_MODEL(Model(c.model));
    TestImportHost host(scene.Get(), &tree);
    prompts->AnswerMsgBox(win::vbNo);  // not optimised: every face stays
    modImport::ImportFile(Model(c.model), host);
    const size_t shown = prompts->Shown().size();
    if (c.leftOut) prompts->AnswerMsgBox(win::vbOK);
    Export();
    EXPECT_EQ(ToolRead(dir.file("scene.obj")).faces, c.faces);
    ASSERT_EQ(prompts->Shown().size(), shown + (c.leftOut ? 1 : 0));
    if (c.leftOut)
        EXPECT_EQ(prompts->Shown().back().text, ExportMeshes::FacesLeftOutText(c.leftOut));
    if (std::string(c.model) != "OBJ/spider.obj") return;
    const std::string mtl = Mtl();
    for (const char* texture : {"map_Kd SpiderTex.jpg", "map_Kd drkwood2.jpg"})
        EXPECT_NE(mtl.find(texture), std::string::npos) << texture;
}

INSTANTIATE_TEST_SUITE_P(Packaged, RealModels,
                         ::testing::Values(RealModel{"OBJ/WusonOBJ.obj", 3732},
                                           // 56 of its 1368 faces have two corners
                                           // on one spot: they are not written,
                                           // and the export says so.
                                           RealModel{"OBJ/spider.obj", 1312, 56},
                                           RealModel{"RAW/Wuson.raw", 3732}));

}  // namespace
}  // namespace formats::testing

namespace formats::testing {
namespace {

// A zero-width extrude's sides and a flat text's walls: faces of two
// corners, or of four whose positions are only two. No writer passes them
// on; the real triangle beside them stays, and the outside reader takes
// the file.
TEST_F(ObjWriter, NoWriterWritesAFaceOfFewerThanThreeCorners) {
    Add("Flat", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}}, {{0, 0, 1}},
        {3, 0, 0, 1, 0, 2, 0,         // a real triangle
         2, 0, 0, 1, 0,               // a line
         4, 0, 0, 1, 0, 3, 0, 4, 0},  // a wall of no height
        {0, 0, 0});
    // Each export says what it left out.
    for (int i = 0; i < 3; ++i) prompts->AnswerMsgBox(win::vbOK);
    Export();
    const std::string obj = Obj();
    EXPECT_EQ(std::count(obj.begin(), obj.end(), 'f'), 1) << obj;
    EXPECT_NE(obj.find("f 3//1 2//1 1//1"), std::string::npos) << obj;
    modExportNFF::ExportScene(dir.file("scene.nff"), *scene, &tree, false, false, true);
    const std::string nff = Read(dir.file("scene.nff"));
    modExportRaw::ExportScene(dir.file("scene.raw"), *scene, &tree, false);
    const std::string raw = Read(dir.file("scene.raw"));
    // One triangle of nine numbers on its own line.
    EXPECT_EQ(std::count(raw.begin(), raw.end(), '\n'), 2) << raw;
    ASSERT_EQ(prompts->Shown().size(), 3u);
    for (const auto& shown : prompts->Shown())
        EXPECT_EQ(shown.text, ExportMeshes::FacesLeftOutText(2));
    REQUIRE_MODEL_TOOL();
    for (const char* file : {"scene.obj", "scene.nff", "scene.raw"}) {
        const auto counts = ToolRead(dir.file(file));
        EXPECT_EQ(counts.faces, 1) << file;
    }
}

}  // namespace
}  // namespace formats::testing

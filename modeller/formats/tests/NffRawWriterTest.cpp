/*
 * Checks the NFF and raw writers by building small meshes, exporting them and comparing the text
 * exactly. Other tests read the files back through the program's own importers and through an
 * external model tool, which counts the faces. The NFF writer keeps a quad whole while the raw
 * writer cuts it into triangles, so the same scene gives different face counts in the two formats.
 */
#include "ExportFixture.h"

#include "formats/modExportNFF.h"
#include "formats/modExportRaw.h"
#include "formats/modImportNFF.h"
#include "formats/modImportRaw.h"

#include <gtest/gtest.h>

namespace formats::testing {
namespace {

class NffRawWriter : public ExportTest {
protected:
    void ExportNFF(bool swap = false, bool reverse = false, bool extras = true) {
        modExportNFF::ExportScene(dir.file("scene.nff"), *scene, &tree, swap, reverse, extras);
    }
    void ExportRaw(bool swap = false) {
        modExportRaw::ExportScene(dir.file("scene.raw"), *scene, &tree, swap);
    }
    // A unit quad at (2, 0, 0) facing +z, textured, with V 0.25 at point 1.
    com::Ref<ZintraSG::ZintraObject2> AddQuad(const std::string& name) {
        // The face list gives a corner count, then a point and normal index for each corner: 4,
        // then 0/0, 1/0, 2/0, 3/0. The last argument is the mesh position, so local x of 0 and 1
        // is written as 2 and 3.
        auto mesh = Add(name, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 0, 1}},
                        {4, 0, 0, 1, 0, 2, 0, 3, 0}, {2, 0, 0});
        mesh->SetTextureCoordinates(1, 1, 0.25f);
        FaceOf(*mesh, 0)->SetTexture(Bricks());
        return mesh;
    }
};

constexpr const char* kZero = "0.00E+00";

TEST_F(NffRawWriter, NffGoldenFile) {
    AddTriangle("Box", {0, 0, 0});
    const auto quad = AddQuad("Box");
    auto skinned = AddTriangle("Skin", {0, 0, 0});
    // App data of the id times 100 plus 18 keeps this mesh out of the file; the raw test does the
    // same with 17.
    skinned->SetAppData(Id(skinned) * 100 + 18);
    // A hard edge: point 0 carries two normals.
    Add("Hard", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 0, 1}, {0, 1, 0}},
        {3, 0, 0, 1, 0, 2, 0, 3, 0, 1, 1, 1, 3, 1}, {0, 0, 0});
    ExportNFF();
    // The second Box would repeat a name, so it is written as mesh and its id. Point 1 of that
    // quad carries uv 1 and 0.25. Hard loses its normals altogether, as a vertex line has room for
    // one normal and point 0 has two. Its four points stay shared by both faces.
    EXPECT_EQ(Read(dir.file("scene.nff")),
              Lines({"nff",
                     "version 2.1",
                     "Box",
                     "3",
                     "{0} {0} {0} norm {0} {0} 1.00E+00 uv {0} {0}",
                     "1.00E+00 {0} {0} norm {0} {0} 1.00E+00 uv {0} {0}",
                     "{0} 1.00E+00 {0} norm {0} {0} 1.00E+00 uv {0} {0}",
                     "1",
                     "3 0 1 2 0xFF8000",
                     "mesh{quad}",
                     "4",
                     "2.00E+00 {0} {0} norm {0} {0} 1.00E+00 uv {0} {0}",
                     "3.00E+00 {0} {0} norm {0} {0} 1.00E+00 uv 1.00E+00 2.50E-01",
                     "3.00E+00 1.00E+00 {0} norm {0} {0} 1.00E+00 uv {0} {0}",
                     "2.00E+00 1.00E+00 {0} norm {0} {0} 1.00E+00 uv {0} {0}",
                     "1",
                     "4 0 1 2 3 0xFF8000 _s_bricks.bmp",
                     "Hard",
                     "4",
                     "{0} {0} {0} uv {0} {0}",
                     "1.00E+00 {0} {0} uv {0} {0}",
                     "{0} 1.00E+00 {0} uv {0} {0}",
                     "{0} {0} 1.00E+00 uv {0} {0}",
                     "2",
                     "3 0 1 2 0xFF8000",
                     "3 0 1 3 0xFF8000"},
                    {{"0", kZero}, {"quad", Ids(quad)}}));
    REQUIRE_MODEL_TOOL();
    // One face from Box, one from the quad, which stays a single polygon, and two from Hard.
    EXPECT_EQ(ToolRead(dir.file("scene.nff")).faces, 4);
}

TEST_F(NffRawWriter, NffFlagsAndEdges) {
    // No meshes: the two header lines.
    ExportNFF();
    EXPECT_EQ(Read(dir.file("scene.nff")), Lines({"nff", "version 2.1"}));
    // Normals within 0.0001 are one; swap, reverse and no extras; a mesh
    // without points is its name and two zero counts.
    Add("Near", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 0.00005f, 1}},
        {3, 0, 0, 1, 1, 2, 0, 3, 0, 1, 2, 1, 1, 1}, {0, 0, 3});
    Add("Empty", {}, {}, {});
    // Swap exchanges y and z after the position is added: point (0, 1, 0) at (0, 0, 3) becomes (0,
    // 1, 3) and is written as 0 3 1. Reverse turns corners 0 2 1 into 1 2 0. Without extras the
    // norm and uv parts go, but the face colour stays.
    ExportNFF(true, true, false);
    EXPECT_EQ(Read(dir.file("scene.nff")),
              Lines({"nff", "version 2.1", "Near", "3", "{0} 3.00E+00 {0}", "1.00E+00 3.00E+00 {0}",
                     "{0} 3.00E+00 1.00E+00", "2", "3 2 1 0 0xFF8000", "3 1 2 0 0xFF8000", "Empty",
                     "0", "0"},
                    {{"0", kZero}}));
}

TEST_F(NffRawWriter, RawGoldenFileAndEdges) {
    ExportRaw();
    // An empty scene still makes a file, of no bytes, as raw has no header.
    EXPECT_EQ(Read(dir.file("scene.raw")), "");
    AddQuad("Quad");
    Add("Lone", {{1, 2, 3}}, {{0, 1, 0}}, {});
    Add("Empty", {}, {}, {});
    auto skinned = AddTriangle("Skin", {0, 0, 0});
    skinned->SetAppData(Id(skinned) * 100 + 17);
    ExportRaw();
    // a b c, then a c d.
    EXPECT_EQ(
        Read(dir.file("scene.raw")),
        Lines({"Quad", "2.00E+00 {0} {0} 3.00E+00 {0} {0} 3.00E+00 1.00E+00 {0}",
               "2.00E+00 {0} {0} 3.00E+00 1.00E+00 {0} 2.00E+00 1.00E+00 {0}", "Lone", "Empty"},
              {{"0", kZero}}));
    ExportRaw(true);
    // Six bytes are the name with its carriage return and line feed; the other 29 end inside the
    // second corner's x.
    EXPECT_EQ(Read(dir.file("scene.raw")).substr(0, 35), "Quad\r\n2.00E+00 0.00E+00 0.00E+00 3.");
}

TEST_F(NffRawWriter, ReadBackThroughOurReadersAndTheTool) {
    AddQuad("Quad");
    Add("Tilted", {{0.5f, -0.25f, 1e-3f}, {-7, 2, 1234.5f}, {3, 3, 3}}, {{0, 0, 1}},
        {3, 0, 0, 1, 0, 2, 0}, {1, 1, 1});
    ExportNFF();
    const auto nff = modImportNFF::ReadFile(dir.file("scene.nff"), false, false);
    ASSERT_TRUE(nff.read);
    ASSERT_EQ(nff.objects.size(), 2u);
    EXPECT_EQ(nff.objects[0].polygons.size(), 1u);
    // The file holds _s_bricks.bmp; the reader takes the prefix off again.
    EXPECT_EQ(nff.objects[0].polygons[0].texture, "bricks.bmp");
    // Points come back in world space: (-7, 2, 1234.5) with the position (1, 1, 1) added. The
    // comparison is near, not exact, because the numbers went through short decimal text.
    ExpectNear(nff.objects[1].points[1], {-6, 3, 1235.5f});
    ExpectNear(nff.objects[1].points[0], {1.5f, 0.75f, 1.001f});

    ExportRaw();
    const auto raw = modImportRaw::ReadFile(dir.file("scene.raw"));
    ASSERT_EQ(raw.size(), 2u);
    // Raw shares no points, so the quad's two triangles bring three each.
    EXPECT_EQ(raw[0].points.size(), 6u);
    EXPECT_EQ(raw[1].name, "Tilted");
    ExpectNear(raw[1].points[1], {-6, 3, 1235.5f});

    REQUIRE_MODEL_TOOL();
    EXPECT_EQ(ToolRead(dir.file("scene.nff")).faces, 2);
}

TEST_F(NffRawWriter, RawOfOneObjectReadByTheTool) {
    REQUIRE_MODEL_TOOL();
    // The tool takes raw files of one object only.
    AddQuad("Quad");
    ExportRaw();
    EXPECT_EQ(ToolRead(dir.file("scene.raw")).faces, 2);
}

TEST_F(NffRawWriter, RealRawModelKeepsItsFaces) {
    REQUIRE_MODEL_TOOL();
    REQUIRE_MODEL(Model("RAW/Wuson.raw"));
    TestImportHost host(scene.Get(), &tree);
    modImport::ImportFile(Model("RAW/Wuson.raw"), host);
    ExportRaw();
    // The same count must survive both writers, so no triangle may be dropped or split on the way.
    EXPECT_EQ(ToolRead(dir.file("scene.raw")).faces, 3732);
    ExportNFF();
    EXPECT_EQ(ToolRead(dir.file("scene.nff")).faces, 3732);
}

}  // namespace
}  // namespace formats::testing

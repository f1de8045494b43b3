#include "ImportFixture.h"

#include "formats/modImportOBJ.h"
#include "formats/modImportOBJMTL.h"

#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/ZintraMaterialTwo.h>
#include <com/Error.h>

#include <QImage>

#include <gtest/gtest.h>

namespace formats::testing {
namespace {

constexpr const char* kCube =
    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
    "f 1 2 3 4\nf 8 7 6 5\nf 1 5 6 2\nf 2 6 7 3\nf 3 7 8 4\nf 5 1 4 8\n";

class ObjReader : public ImportTest {
protected:
    // Reads and adds the file as the dispatcher does: z mirrored, corners
    // reversed.
    void Import(const std::string& file, bool noShare = false) {
        ImportTarget target = Target(file);
        MakeImportGroup(target);
        modImportOBJ::AddObjects(modImportOBJ::ReadFile(file, true), target, true, noShare);
    }
    com::Ref<ZintraSG::ZintraFace2> Face(size_t mesh, int32_t index) {
        com::Ref<ZintraSG::ZintraFace2> face;
        NewMeshes()[mesh]->GetFace(index, face);
        return face;
    }
    ZintraSG::ZGXVector Corner(size_t mesh, int32_t face, int32_t k) {
        ZintraSG::ZGXVector p;
        NewMeshes()[mesh]->GetPoint(Face(mesh, face)->GetPointIndex(k), p);
        return p;
    }
};

TEST_F(ObjReader, SharedOrOwnPointsAndPolygonsKept) {
    for (const bool noShare : {false, true}) {
        Import(Write("cube.obj", kCube), noShare);
        const auto mesh = NewMeshes().back();
        EXPECT_EQ(mesh->GetPointCount(), noShare ? 24 : 8);
        ASSERT_EQ(mesh->GetFaceCount(), 6);
        com::Ref<ZintraSG::ZintraFace2> face;
        mesh->GetFace(0, face);
        EXPECT_EQ(face->GetPointCount(), 4);
    }
}

// Objects naming the same vertices and normals of the file each get their
// own points and normals, whichever object met them first.
TEST_F(ObjReader, ObjectsSharingFileEntriesKeepTheirOwn) {
    const std::string file = Write("shared.obj",
                                   "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvn 0 1 0\nvn 1 0 0\n"
                                   "g a\nf 1//1 2//1 3//1\ng b\nf 4//2 3//1 2//2\n");
    for (const bool noShare : {false, true}) {
        Import(file, noShare);
        const auto meshes = NewMeshes();
        ASSERT_EQ(meshes.size(), noShare ? 4u : 2u);
        EXPECT_EQ(meshes[meshes.size() - 2]->GetPointCount(), 3);
        EXPECT_EQ(meshes.back()->GetPointCount(), 3);
        const size_t b = meshes.size() - 1;
        // Corners reversed: b's are file vertices 2, 3, 4 with normals 2, 1, 2.
        const struct {
            int32_t corner;
            ZintraSG::ZGXVector fromFirst, normal;
        } corners[] = {{1, {-1, 1, 0}, {0, 1, 0}}, {2, {0, 1, 0}, {1, 0, 0}}};
        ZintraSG::ZGXVector first, ignored;
        Face(b, 0)->GetPoint(0, first, ignored);
        for (const auto& c : corners) {
            ZintraSG::ZGXVector p, n;
            Face(b, 0)->GetPoint(c.corner, p, n);
            EXPECT_FLOAT_EQ(p.x - first.x, c.fromFirst.x) << noShare << " " << c.corner;
            EXPECT_FLOAT_EQ(p.Y - first.Y, c.fromFirst.Y) << noShare << " " << c.corner;
            EXPECT_FLOAT_EQ(n.x, c.normal.x) << noShare << " " << c.corner;
            EXPECT_FLOAT_EQ(n.Y, c.normal.Y) << noShare << " " << c.corner;
        }
    }
}

// Optimising shares a point only between corners of one position and one
// texture coordinate: across a seam every corner keeps its own.
TEST_F(ObjReader, OptimisingKeepsTextureSeams) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(dir.file("strap.png"))));
    Write("seam.mtl", "newmtl strap\nmap_Kd strap.png\n");
    // Three quads in a row; the middle edge is a seam (points 2 and 5 carry
    // two coordinates), the right one is not; one corner names none.
    const std::string text =
        "mtllib seam.mtl\nusemtl strap\n"
        "v 0 0 0\nv 1 0 0\nv 2 0 0\nv 0 1 0\nv 1 1 0\nv 2 1 0\nv 3 0 0\nv 3 1 0\n"
        "vt 0 0\nvt 0.5 0\nvt 0.5 1\nvt 0 1\nvt 0.6 0\nvt 0.6 1\nvt 1 0\nvt 1 1\nvt 0.9 1\n"
        "f 1/1 2/2 5/3 4/4\nf 2/5 3/7 6/8 5/6\nf 3/7 7/2 8/3 6/8\nf 7 8/9 6/8\n";
    const std::string file = Write("seam.obj", text);
    const auto read = modImportOBJ::ReadFile(file, true);
    for (const bool noShare : {false, true}) {
        Import(file, noShare);
        const auto mesh = NewMeshes().back();
        // Distinct (point, coordinate) pairs: 1/1 2/2 5/3 4/4 2/5 3/7 6/8 5/6
        // 7/2 8/3 7/- 8/9.
        EXPECT_EQ(mesh->GetPointCount(), noShare ? 15 : 12);
        ASSERT_EQ(mesh->GetFaceCount(), 4);
        const auto& o = read.objects.at(0);
        for (int32_t f = 0, c = 0; f < 4; ++f) {
            com::Ref<ZintraSG::ZintraFace2> face;
            mesh->GetFace(f, face);
            const int32_t n = face->GetPointCount();
            for (int32_t j = 0; j < n; ++j) {
                const int32_t uv = o.textures[size_t(c + n - 1 - j)];
                if (uv < 0) continue;
                float u = -1, v = -1;
                face->GetTextureCoordinates(j, u, v);
                EXPECT_FLOAT_EQ(u, read.uvs[size_t(uv)][0]) << f << " " << j;
                EXPECT_FLOAT_EQ(v, -read.uvs[size_t(uv)][1]) << f << " " << j;
            }
            c += n;
        }
    }
}

TEST_F(ObjReader, MirroredZReversedCornersAndRelativeIndices) {
    const auto file =
        modImportOBJ::ReadFile(Write("t.obj", "v 1 2 3\nv 4 5 6\nv 7 8 10\nf -3 -2 -1\n"), true);
    EXPECT_FLOAT_EQ(file.vertices[0].Z, -3.0f);
    ASSERT_EQ(file.objects.size(), 1u);
    EXPECT_EQ(file.objects[0].faces, (std::vector<int32_t>{3, 0, 1, 2}));
    // The same relative corners on a later line name the vertices read since.
    const auto again = modImportOBJ::ReadFile(
        Write("t.obj", "v 1 2 3\nv 4 5 6\nv 7 8 10\nf -3 -2 -1\nv 0 0 1\nf -3 -2 -1 1\n"), true);
    ASSERT_EQ(again.objects.size(), 1u);
    EXPECT_EQ(again.objects[0].faces, (std::vector<int32_t>{3, 0, 1, 2, 4, 1, 2, 3, 0}));

    Import(Write("t.obj", "v 1 2 3\nv 4 5 6\nv 7 8 10\nf 1 2 3\n"));
    // Corners 3, 2, 1: the first corner of the face is the file's third.
    const auto a = Corner(0, 0, 0), b = Corner(0, 0, 1), c = Corner(0, 0, 2);
    EXPECT_FLOAT_EQ(a.x - b.x, 3.0f);
    EXPECT_FLOAT_EQ(a.Z - b.Z, -4.0f);
    EXPECT_FLOAT_EQ(b.x - c.x, 3.0f);
    EXPECT_FLOAT_EQ(b.Z - c.Z, -3.0f);
}

TEST_F(ObjReader, GroupsAndMaterialsNameObjects) {
    Write("m.mtl", "Kd 1 0 0\nnewmtl red\nKd 1 0 0\nNs 21\nnewmtl dull\nKs 0.5 0.5 0.5\n");
    const struct {
        const char* text;
        std::vector<std::string> names;
    } cases[] = {
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", {"Object"}},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\ng a b\nf 1 2 3\n", {"a"}},
        // The object or group names its objects; a material only until one does.
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\ng part\nusemtl red\nf 1 2 3\n", {"part"}},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\no Strap\nusemtl red\nf 1 2 3\no Rift\nusemtl red\n"
         "f 1 2 3\ng a\nusemtl dull\nf 1 2 3\nusemtl red\nf 3 2 1\n",
         {"Strap", "Rift", "a", "a"}},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl red\nf 1 2 3\no named\nf 1 2 3\n", {"red", "named"}},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl x\nusemtl y\nf 1 2 3\ng\nf 1 2 3\n", {"y", "y"}},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\ng q\nf 3 2 1\n", {"Object", "q"}},
        // Points and lines make no surface.
        {"v 0 0 0\nv 1 0 0\nf 1 2\nf 1\n", {}},
    };
    for (const auto& c : cases) {
        const auto file = modImportOBJ::ReadFile(Write("n.obj", c.text), true);
        std::vector<std::string> names;
        for (const auto& o : file.objects) names.push_back(o.name);
        EXPECT_EQ(names, c.names) << c.text;
    }
}

TEST_F(ObjReader, MaterialsGiveColourPowerAndTexture) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(dir.file("brick.png"))));
    Write("lib with blank.mtl",
          "Kd 0 1 0\n"  // before any material: ignored
          "newmtl shiny\nKd 1 0 0\nNs 100\nKs 0.5 0.5 0.5\nKa 1 0 0\nmap_Kd .\\brick.png\n"
          "newmtl plain\nKs 1 1 1\n"
          "newmtl glass\nKd 1.5 0.5 -1\nKs 2 1 1\nNs 1000\nd 0.5\nKe 0 0.25 0\n"
          "newmtl flat\nKs 1 1 1\nNs 500\nillum 1\nTr 1\n");
    Import(Write("m.obj",
                 "mtllib lib with blank.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\n"
                 "vt 0.25 0.75\nvt 0.5 0.5 0\nvt 0 1\n"
                 "usemtl shiny\nf 1/1 2/2 3/3\nusemtl plain\nf 1 2 3\nusemtl none\nf 1 3 2\n"
                 "usemtl glass\nf 1 2 3\nusemtl flat\nf 1 2 3\n"));
    ASSERT_EQ(NewMeshes().size(), 5u);
    // shiny: red, Ns 0..1000 onto the editor's power 1..250, its texture with
    // v negated on the reversed face; "Ka" is no glow.
    EXPECT_EQ(uint32_t(Face(0, 0)->GetColor()), 0xFFFF0000u);
    EXPECT_FLOAT_EQ(Face(0, 0)->GetMaterial()->GetPower(), 1 + 100 * 0.249f);
    float r = 1, g = 1, b = 1;
    Face(0, 0)->GetMaterial()->GetEmissive(r, g, b);
    EXPECT_EQ(r + g + b, 0.0f);
    ASSERT_TRUE(Face(0, 0)->GetTexture());
    float u = 0, v = 0;
    Face(0, 0)->GetTextureCoordinates(2, u, v);  // the file's first corner
    EXPECT_FLOAT_EQ(u, 0.25f);
    EXPECT_FLOAT_EQ(v, -0.75f);
    Face(0, 0)->GetTextureCoordinates(0, u, v);
    EXPECT_FLOAT_EQ(u, 0.0f);
    EXPECT_FLOAT_EQ(v, -1.0f);
    // plain: no "Kd" leaves it white, no "Ns" no highlight.
    EXPECT_EQ(uint32_t(Face(1, 0)->GetColor()), 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(Face(1, 0)->GetMaterial()->GetPower(), 0.0f);
    EXPECT_FALSE(Face(1, 0)->GetTexture());
    // An unknown material keeps the one before.
    EXPECT_EQ(uint32_t(Face(2, 0)->GetColor()), 0xFFFFFFFFu);
    // glass: values held to [0, 1], half opaque, the top power, "Ke" glows.
    EXPECT_EQ(uint32_t(Face(3, 0)->GetColor()), 0x80FF8000u);
    EXPECT_FLOAT_EQ(Face(3, 0)->GetMaterial()->GetPower(), 250.0f);
    Face(3, 0)->GetMaterial()->GetSpecular(r, g, b);
    EXPECT_EQ(r, 1.0f);
    Face(3, 0)->GetMaterial()->GetEmissive(r, g, b);
    EXPECT_FLOAT_EQ(g, 0.25f);
    // flat: "illum 1" has no highlight; "Tr 1" is fully clear.
    EXPECT_FLOAT_EQ(Face(4, 0)->GetMaterial()->GetPower(), 0.0f);
    EXPECT_EQ(uint32_t(Face(4, 0)->GetColor()) >> 24, 0u);
}

// A texture keeps the subfolders that stay below the file's folder; a name
// that leaves it, or names a device, is its file name beside the file.
TEST(ObjTextureNames, SubfoldersStayOnlyInsideTheFolder) {
    const struct {
        const char* name;
        const char* kept;
    } cases[] = {
        {"wood.jpg", "wood.jpg"},
        {"tex/wood.jpg", "tex/wood.jpg"},
        {"tex\\sub\\wood.jpg", "tex/sub/wood.jpg"},
        {"./tex//wood.jpg", "tex/wood.jpg"},
        {"../wood.jpg", "wood.jpg"},
        {"tex/../../wood.jpg", "wood.jpg"},
        {"/etc/wood.jpg", "wood.jpg"},
        {"C:\\maps\\wood.jpg", "wood.jpg"},
        {"tex/c:wood.jpg", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modImportOBJMTL::TextureFileName(c.name), c.kept) << c.name;
}

// A damaged file is refused whole, naming the line that holds the fault:
// an index checked once the file's lists are known names its face's line.
TEST_F(ObjReader, DamagedFilesAreRefusedWhole) {
    const struct {
        const char* text;
        int32_t error;
        const char* said;
    } cases[] = {
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n", 321, "a face names vertex 4 of 3 (line 4)"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 999\nv 1 1 0\nv 2 2 0\n", 321,
         "a face names vertex 999 of 5 (line 4)"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\ng b\nf 3 2 1\nf 1 2 7\nv 1 1 0\n", 321,
         "a face names vertex 7 of 4 (line 7)"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf -4 -2 -1\n", 321,
         "the vertex index -4 lies outside the list (line 4)"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 0\n", 321, "a face names vertex 4 of 3 (line 4)"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//2 2//1 3//1\n", 321,
         "a face names normal 2 of 1 (line 5)"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/2 2/1 3/1\n", 321,
         "a face names texture coordinate 2 of 1 (line 5)"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 x\n", 321, "(line 4)"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 99999999999\n", 321, "(line 4)"},
        {"v 0 0\nv 1 0 0\n", 321, "(line 1)"},
        {"v 0 0 zero\n", 13, "(line 1)"},
        {"v 0 0 1e39\n", 13, "(line 1)"},
        // Line-feed files were one line once; now they read, so this is refused
        // only for its bad value.
        {"v 1 2 3\nv 4 5 inf\n", 13, "(line 2)"},
    };
    for (const auto& c : cases) {
        const auto before = Counts();
        try {
            modImportOBJ::ReadFile(Write("bad.obj", c.text), true);
            ADD_FAILURE() << c.text;
        } catch (const com::Error& e) {
            EXPECT_EQ(e.Number(), c.error) << c.text;
            EXPECT_EQ(e.Source(), modImportOBJ::kSource);
            EXPECT_NE(e.Description().find(c.said), std::string::npos) << e.Description();
        }
        EXPECT_EQ(Counts(), before);
    }
}

TEST_F(ObjReader, PackagedModels) {
    const struct {
        const char* file;
        size_t objects;
        int32_t faces;
        bool textured;
    } cases[] = {
        {"OBJ/spider.obj", 19, 1368, true},
        {"OBJ/WusonOBJ.obj", 1, 3732, false},
    };
    for (const auto& c : cases) {
        REQUIRE_MODEL(Model(c.file));
        const size_t before = NewMeshes().size();
        Import(Model(c.file));
        const auto meshes = NewMeshes();
        EXPECT_EQ(meshes.size() - before, c.objects) << c.file;
        int32_t faces = 0, textured = 0;
        for (size_t i = before; i < meshes.size(); ++i) {
            faces += meshes[i]->GetFaceCount();
            com::Ref<ZintraSG::ZintraFace2> face;
            meshes[i]->GetFace(0, face);
            textured += face->GetTexture() ? 1 : 0;
        }
        EXPECT_EQ(faces, c.faces) << c.file;
        EXPECT_EQ(textured > 0, c.textured) << c.file;
    }
}

}  // namespace
}  // namespace formats::testing

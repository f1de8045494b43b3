#include "ImportFixture.h"

#include "formats/modImportOBJ.h"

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
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\ng part\nusemtl red\nf 1 2 3\n", {"red"}},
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
          "newmtl shiny\nKd 1 0 0\nNs 21\nKa 0.1 0.2 0.3\nmap_Kd .\\brick.png\n"
          "newmtl plain\nKs 1 1 1\n");
    Import(Write("m.obj",
                 "mtllib lib with blank.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\n"
                 "vt 0.25 0.75\nvt 0.5 0.5 0\nvt 0 1\n"
                 "usemtl shiny\nf 1/1 2/2 3/3\nusemtl plain\nf 1 2 3\nusemtl none\nf 1 3 2\n"));
    ASSERT_EQ(NewMeshes().size(), 3u);
    // shiny: red, (21 - 1) x 5, its texture with v negated on the reversed face.
    EXPECT_EQ(uint32_t(Face(0, 0)->GetColor()), 0xFFFF0000u);
    EXPECT_FLOAT_EQ(Face(0, 0)->GetMaterial()->GetPower(), 100.0f);
    ASSERT_TRUE(Face(0, 0)->GetTexture());
    float u = 0, v = 0;
    Face(0, 0)->GetTextureCoordinates(2, u, v);  // the file's first corner
    EXPECT_FLOAT_EQ(u, 0.25f);
    EXPECT_FLOAT_EQ(v, -0.75f);
    Face(0, 0)->GetTextureCoordinates(0, u, v);
    EXPECT_FLOAT_EQ(u, 0.0f);
    EXPECT_FLOAT_EQ(v, -1.0f);
    // plain: no "Kd" gives colour 0, no "Ns" power 0 rather than -5.
    EXPECT_EQ(Face(1, 0)->GetColor(), 0);
    EXPECT_FLOAT_EQ(Face(1, 0)->GetMaterial()->GetPower(), 0.0f);
    EXPECT_FALSE(Face(1, 0)->GetTexture());
    // An unknown material keeps the one before.
    EXPECT_EQ(Face(2, 0)->GetColor(), 0);
}

TEST_F(ObjReader, DamagedFilesAreRefusedWhole) {
    const struct {
        const char* text;
        int32_t error;
    } cases[] = {
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n", 321},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf -4 -2 -1\n", 321},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 0\n", 321},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//2 2//1 3//1\n", 321},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/2 2/1 3/1\n", 321},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 x\n", 321},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 99999999999\n", 321},
        {"v 0 0\nv 1 0 0\n", 321},
        {"v 0 0 zero\n", 13},
        {"v 0 0 1e39\n", 13},
        // Line-feed files were one line once; now they read, so this is refused
        // only for its bad value.
        {"v 1 2 3\nv 4 5 inf\n", 13},
    };
    for (const auto& c : cases) {
        const auto before = Counts();
        try {
            modImportOBJ::ReadFile(Write("bad.obj", c.text), true);
            ADD_FAILURE() << c.text;
        } catch (const com::Error& e) {
            EXPECT_EQ(e.Number(), c.error) << c.text;
            EXPECT_EQ(e.Source(), modImportOBJ::kSource);
            EXPECT_NE(e.Description().find("line"), std::string::npos) << e.Description();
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

// Each writer's file, read back by outside readers: the model library for
// DXF, LightWave and trueSpace, the VRML toolkit's converter for VRML.
#include "ConvertTestSupport.h"

#include <com/testing/RequireTool.h>
#include <com/testing/RunProgram.h>
#include <convert/Readers.h>
#include <convert/Writers.h>

#include <assimp/material.h>
#include <win/Files.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>

namespace convert {
namespace {

namespace fs = std::filesystem;
using namespace convert::testing;

struct Source {
    const char* name;
    std::function<fs::path(const fs::path&)> make;
};

std::vector<Source> Sources() {
    return {
        {"primitives",
         [](const fs::path& folder) {
             WriteText(folder / "prims.obj", PrimitivesObj());
             WriteText(folder / "prims.mtl", PrimitivesMtl());
             return folder / "prims.obj";
         }},
        {"spider",
         [](const fs::path&) { return fs::path("/usr/share/assimp/models/OBJ/spider.obj"); }},
        {"grid",
         [](const fs::path& folder) {
             WriteText(folder / "grid.obj", GridObj());
             return folder / "grid.obj";
         }},
    };
}

struct Writer {
    const char* extension;
    bool (*write)(const Model&, const std::string&, std::string*);
    bool uvs;   // whether the reader gives the texture coordinates back
    bool zUp;   // whether the reader gives the file's z-up coordinates unturned
    bool cuts;  // whether the writer cuts faces into triangles, leaving out those of no area
};

// The model as a z-up file holds it: (x, y, z) becomes (x, -z, y).
Model StoodUp(Model m) {
    for (Object& o : m.objects)
        for (Vec3& p : o.points) p = {p[0], -p[2], p[1]};
    return m;
}

// Every corner's place and texture coordinate, rounded.
std::set<std::array<long, 5>> Corners(const Model& m) {
    std::set<std::array<long, 5>> corners;
    auto r = [](double v) { return std::lround(v * 1e4); };
    for (const Object& o : m.objects)
        for (const Face& f : o.faces)
            for (size_t i = 0; i < f.points.size() && !f.uvs.empty(); ++i) {
                const Vec3& p = o.points[f.points[i]];
                const Vec2& t = o.uvs[f.uvs[i]];
                corners.insert({r(p[0]), r(p[1]), r(p[2]), r(t[0]), r(t[1])});
            }
    return corners;
}

// Faces and bounds as the model library reads the file.
void ExpectSameGeometry(const Model& original, const fs::path& written, bool uvs,
                        bool cuts = false) {
    ASSERT_FALSE(original.objects.empty());
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(written.string(), aiProcess_Triangulate);
    ASSERT_NE(scene, nullptr) << written << ": " << importer.GetErrorString();
    const Model back = FromLibraryScene(*scene, "");
    EXPECT_EQ(Triangles(back), cuts ? SolidTriangles(original) : Triangles(original)) << written;
    Vec3 lo{}, hi{}, blo{}, bhi{};
    ASSERT_TRUE(Bounds(original, lo, hi));
    ASSERT_TRUE(Bounds(back, blo, bhi));
    const double tolerance = 0.001 * Diagonal(lo, hi);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(blo[i], lo[i], tolerance) << written << " axis " << i;
        EXPECT_NEAR(bhi[i], hi[i], tolerance) << written << " axis " << i;
    }
    if (uvs && !Corners(original).empty()) {
        EXPECT_EQ(Corners(back), Corners(original)) << written;
    }
}

TEST(ConverterWriters, OutsideReadersSeeTheSameFacesAndBounds) {
    REQUIRE_OUTSIDE(fs::exists("/usr/share/assimp/models/OBJ/spider.obj"), "assimp-testmodels");
    const fs::path folder = FreshFolder("writers");
    const std::vector<Writer> writers = {{"dxf", WriteDxf, false, false, true},
                                         {"lwo", WriteLwo, true, false, false},
                                         {"cob", WriteCob, true, true, false}};
    for (const Source& source : Sources()) {
        const Model model = LoadObj(source.make(folder));
        ASSERT_FALSE(model.objects.empty()) << source.name;
        for (const Writer& w : writers) {
            SCOPED_TRACE(std::string(source.name) + "." + w.extension);
            const fs::path out = folder / (std::string(source.name) + "." + w.extension);
            std::string error;
            ASSERT_TRUE(w.write(model, out.string(), &error)) << error;
            ExpectSameGeometry(w.zUp ? StoodUp(model) : model, out, w.uvs, w.cuts);
        }
    }
    fs::remove_all(folder);
}

// The pictures a file names go beside it, but a different file of the same
// name already in that folder is the user's: it stays as it was.
TEST(ConverterWriters, TexturesGoBesideWithoutReplacingAnotherFile) {
    const fs::path folder = FreshFolder("beside");
    fs::create_directories(folder / "pictures");
    fs::create_directories(folder / "out");
    WriteText(folder / "pictures" / "bark.png", "the model's bark");
    WriteText(folder / "pictures" / "leaf.png", "the model's leaf");
    WriteText(folder / "out" / "bark.png", "someone else's bark");
    Model model;
    model.textureFolder = (folder / "pictures").string();
    model.materials = {{"Bark", {1, 1, 1}, {}, 0, "bark.png"},
                       {"Leaf", {1, 1, 1}, {}, 0, "leaf.png"}};
    Object o;
    o.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    o.uvs = {{0, 0}, {1, 0}, {0, 1}};
    o.faces = {{{0, 1, 2}, {0, 1, 2}, 0}, {{0, 2, 1}, {0, 2, 1}, 1}};
    model.objects = {o};
    for (const Writer& w : std::vector<Writer>{{"obj", WriteObj, true, false},
                                               {"wrl", WriteVrml, true, false},
                                               {"lwo", WriteLwo, true, false},
                                               {"cob", WriteCob, true, true},
                                               {"rwx", WriteRwx, true, false}}) {
        SCOPED_TRACE(w.extension);
        fs::remove(folder / "out" / "leaf.png");
        ASSERT_TRUE(
            w.write(model, (folder / "out" / ("m." + std::string(w.extension))).string(), nullptr));
        std::string bark, leaf;
        ASSERT_TRUE(win::ReadFile((folder / "out" / "bark.png").string(), bark));
        ASSERT_TRUE(win::ReadFile((folder / "out" / "leaf.png").string(), leaf));
        EXPECT_EQ(bark, "someone else's bark");
        EXPECT_EQ(leaf, "the model's leaf");
    }
    fs::remove_all(folder);
}

TEST(ConverterWriters, DxfNamesALayerPerObjectAndNearestColours) {
    const fs::path folder = FreshFolder("dxf");
    WriteText(folder / "prims.obj", PrimitivesObj());
    WriteText(folder / "prims.mtl", PrimitivesMtl());
    ASSERT_TRUE(WriteDxf(LoadObj(folder / "prims.obj"), (folder / "p.dxf").string()));
    std::string text;
    ASSERT_TRUE(win::ReadFile((folder / "p.dxf").string(), text));
    for (const char* layer : {"BOX", "PYRAMID", "CYLINDER", "CONE", "SPHERE"})
        EXPECT_NE(text.find("0\nLAYER\n2\n" + std::string(layer) + "\n"), std::string::npos)
            << layer;
    // Drawings stand Z-up: the model's y is the drawing's z.
    EXPECT_NE(text.find("$EXTMIN\n10\n-5\n20\n-1\n30\n-1\n"), std::string::npos);
    EXPECT_NE(text.find("$EXTMAX\n10\n9\n20\n1\n30\n6\n"), std::string::npos);
    EXPECT_EQ(NearestAci({1, 0, 0}), 1);
    EXPECT_EQ(NearestAci({0, 0, 1}), 5);
    EXPECT_EQ(NearestAci({1, 1, 1}), 7);
    // Greys by how they look: a dark grey is no dark teal, black the
    // darkest grey.
    EXPECT_EQ(NearestAci({0.27, 0.27, 0.27}), 250);
    EXPECT_EQ(NearestAci({0, 0, 0}), 250);
    EXPECT_EQ(NearestAci({0.5, 0.5, 0.5}), 8);
    const std::set<int32_t> greys = {7, 8, 9, 250, 251, 252, 253, 254, 255};
    for (int i = 0; i <= 100; ++i)
        EXPECT_TRUE(greys.count(NearestAci({i / 100.0, i / 100.0, i / 100.0}))) << i;
    fs::remove_all(folder);
}

// Faces in the toolkit's re-encoding of the file: the -1 ends of coordIndex.
size_t ToolkitFaces(const std::string& x3d) {
    size_t faces = 0;
    for (size_t at = x3d.find("coordIndex"); at != std::string::npos;
         at = x3d.find("coordIndex", at + 10)) {
        if (at > 0 && x3d[at - 1] == 'x') continue;  // texCoordIndex
        const size_t open = x3d.find('[', at), close = x3d.find(']', open);
        if (open == std::string::npos || close == std::string::npos) break;
        for (size_t p = x3d.find("-1", open); p < close; p = x3d.find("-1", p + 2)) ++faces;
    }
    return faces;
}

TEST(ConverterWriters, VrmlIsReadCleanlyByTheVrmlToolkit) {
    REQUIRE_TOOL("tovrmlx3d");
    REQUIRE_OUTSIDE(fs::exists("/usr/share/assimp/models/OBJ/spider.obj"), "assimp-testmodels");
    const fs::path folder = FreshFolder("vrml");
    for (const Source& source : Sources()) {
        SCOPED_TRACE(source.name);
        const Model model = LoadObj(source.make(folder));
        const fs::path out = folder / (std::string(source.name) + ".wrl");
        ASSERT_TRUE(WriteVrml(model, out.string()));
        const auto run = com::testing::RunProgram(
            {"timeout", "120", "tovrmlx3d", out.string(), "--encoding=classic"});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string &x3d = run.out, &err = run.err;
        EXPECT_EQ(err, "");
        size_t faces = 0;
        for (const Object& o : model.objects) faces += o.faces.size();
        EXPECT_EQ(ToolkitFaces(x3d), faces);

        // And our reader gives the same polygons, bounds and textures back.
        const Model back = ReadVrml(out.string());
        EXPECT_EQ(Triangles(back), Triangles(model));
        Vec3 lo{}, hi{}, blo{}, bhi{};
        Bounds(model, lo, hi);
        Bounds(back, blo, bhi);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(blo[i], lo[i], 1e-4 * Diagonal(lo, hi));
        for (const Material& m : model.materials) {
            if (m.texture.empty()) continue;
            EXPECT_TRUE(fs::exists(folder / TextureName(m.texture))) << m.texture;
        }
    }
    fs::remove_all(folder);
}

}  // namespace
}  // namespace convert

namespace convert {
namespace {

// The big-endian size of the first chunk `id` of a LightWave file.
uint32_t ChunkSize(const std::string& lwo, const char* id) {
    const size_t at = lwo.find(id);
    if (at == std::string::npos || at + 8 > lwo.size()) return 0;
    uint32_t size = 0;
    for (int i = 4; i < 8; ++i) size = size << 8 | static_cast<unsigned char>(lwo[at + i]);
    return size;
}

// A box textured on every side with flat normals, as the program's OBJ
// export writes it: the library splits each corner three ways, the
// formats that can keep a point one point do, and the shading goes along.
TEST(ConverterWriters, SharedPointsNormalsAndShininessAreKept) {
    const fs::path folder = FreshFolder("shading");
    std::string obj = "mtllib box.mtl\nusemtl Shiny\n";
    for (int i = 0; i < 8; ++i)
        obj += "v " + std::to_string(i & 1) + " " + std::to_string(i >> 1 & 1) + " " +
               std::to_string(i >> 2 & 1) + "\n";
    obj += "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n";
    obj += "vn 0 0 -1\nvn 0 0 1\nvn 0 -1 0\nvn 0 1 0\nvn -1 0 0\nvn 1 0 0\n";
    const int quads[6][4] = {{1, 3, 4, 2}, {5, 6, 8, 7}, {1, 2, 6, 5},
                             {3, 7, 8, 4}, {1, 5, 7, 3}, {2, 4, 8, 6}};
    for (int q = 0; q < 6; ++q) {
        obj += "f";
        for (int k = 0; k < 4; ++k)
            obj += " " + std::to_string(quads[q][k]) + "/" + std::to_string(k + 1) + "/" +
                   std::to_string(q + 1);
        obj += "\n";
    }
    WriteText(folder / "box.obj", obj);
    WriteText(folder / "box.mtl", "newmtl Shiny\nKd 1 0 0\nNs 64\n");
    const Model box = LoadObj(folder / "box.obj");
    ASSERT_EQ(box.objects.size(), 1u);
    EXPECT_EQ(box.objects[0].points.size(), 8u);
    EXPECT_EQ(box.objects[0].normals.size(), 6u);
    const auto shiny = std::find_if(box.materials.begin(), box.materials.end(),
                                    [](const Material& m) { return m.name == "Shiny"; });
    ASSERT_NE(shiny, box.materials.end());
    EXPECT_DOUBLE_EQ(shiny->shininess, 0.5);

    // LightWave: 8 points of 12 bytes; the corners' other UVs per polygon;
    // flat faces, so no smoothing angle.
    ASSERT_TRUE(WriteLwo(box, (folder / "box.lwo").string()));
    std::string lwo;
    ASSERT_TRUE(win::ReadFile((folder / "box.lwo").string(), lwo));
    EXPECT_EQ(ChunkSize(lwo, "PNTS"), 96u);
    EXPECT_NE(ChunkSize(lwo, "VMAD"), 0u);
    EXPECT_EQ(lwo.find("SMAN"), std::string::npos);

    // VRML: the 8 points, the 6 normals and the shininess.
    ASSERT_TRUE(WriteVrml(box, (folder / "box.wrl").string()));
    std::string wrl;
    ASSERT_TRUE(win::ReadFile((folder / "box.wrl").string(), wrl));
    EXPECT_NE(wrl.find("shininess 0.5 "), std::string::npos) << wrl;
    const size_t normals = wrl.find("Normal { vector [");
    ASSERT_NE(normals, std::string::npos) << wrl;
    // One value a line, between the opening and the closing line.
    auto lines = [&wrl](size_t open) {
        return std::count(wrl.begin() + open, wrl.begin() + wrl.find(']', open), '\n') - 1;
    };
    EXPECT_EQ(lines(normals), 6);
    EXPECT_EQ(lines(wrl.find("Coordinate { point [")), 8);

    // A round object is smoothed in LightWave: its normals lean from its
    // faces, and the angle covers that lean twice over.
    Model round = box;
    for (Face& f : round.objects[0].faces) f.normals = f.points;
    round.objects[0].normals.clear();
    for (const Vec3& p : round.objects[0].points) {
        const Vec3 d{p[0] - 0.5, p[1] - 0.5, p[2] - 0.5};
        const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        round.objects[0].normals.push_back({d[0] / l, d[1] / l, d[2] / l});
    }
    ASSERT_TRUE(WriteLwo(round, (folder / "round.lwo").string()));
    ASSERT_TRUE(win::ReadFile((folder / "round.lwo").string(), lwo));
    EXPECT_EQ(ChunkSize(lwo, "SMAN") >> 16, 4u);  // a sub-chunk: a two-byte size

    // Outside readers see the same faces, UVs and bounds.
    ExpectSameGeometry(box, folder / "box.lwo", true);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace convert

namespace convert {
namespace {

// A node scaled flat has no normal transform: its faces come through, its
// normals are left out, and the file is still written (no "not a number").
TEST(ConverterWriters, AFlattenedNodeDropsItsNormalsNotItsFaces) {
    aiScene scene;
    scene.mRootNode = new aiNode("Flat");
    scene.mRootNode->mTransformation =
        aiMatrix4x4(aiVector3D(1, 0, 1), aiQuaternion(), aiVector3D(0, 0, 0));
    scene.mNumMeshes = 1;
    scene.mMeshes = new aiMesh* [1] { new aiMesh };
    aiMesh& mesh = *scene.mMeshes[0];
    mesh.mNumVertices = 3;
    mesh.mVertices = new aiVector3D[3]{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh.mNormals = new aiVector3D[3]{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    mesh.mNumFaces = 1;
    mesh.mFaces = new aiFace[1];
    mesh.mFaces[0].mNumIndices = 3;
    mesh.mFaces[0].mIndices = new unsigned[3]{0, 1, 2};
    scene.mRootNode->mNumMeshes = 1;
    scene.mRootNode->mMeshes = new unsigned[1]{0};
    const Model m = FromLibraryScene(scene, "");
    ASSERT_EQ(m.objects.size(), 1u);
    EXPECT_EQ(m.objects[0].faces.size(), 1u);
    EXPECT_TRUE(m.objects[0].normals.empty());
    EXPECT_TRUE(m.objects[0].faces[0].normals.empty());
    const fs::path folder = FreshFolder("flat");
    std::string error;
    EXPECT_TRUE(WriteVrml(m, (folder / "flat.wrl").string(), &error)) << error;
    fs::remove_all(folder);
}

}  // namespace
}  // namespace convert

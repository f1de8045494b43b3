// Models written by other programs, read through File > Import's own
// dispatcher and compared with what the outside model tool reads of them.
#include "ExportFixture.h"

#include "formats/modImport.h"

#include <ZintraSG/ResultArrays.h>
#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraTexture2.h>
#include <com/testing/RunProgram.h>
#include <convert/testing/Ezdxf.h>
#include <documents/ModelConverter.h>
#include <documents/ModelFormats.h>
#include <documents/testing/ThroughObjFile.h>
#include <rm/Math.h>
#include <scene/SceneObjects.h>
#include <win/Settings.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <tuple>

namespace formats::testing {
namespace {

using ZintraSG::ZGXVector;

struct Box {
    ZGXVector lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    void Add(const ZGXVector& p) {
        lo = {std::min(lo.x, p.x), std::min(lo.Y, p.Y), std::min(lo.Z, p.Z)};
        hi = {std::max(hi.x, p.x), std::max(hi.Y, p.Y), std::max(hi.Z, p.Z)};
    }
    float Diagonal() const { return std::hypot(hi.x - lo.x, std::hypot(hi.Y - lo.Y, hi.Z - lo.Z)); }
};

class ForeignModels : public ImportTest {
protected:
    void SetUp() override {
        ImportTest::SetUp();
        win::SetSettingsRoot(dir.file("config"));
        framesBefore = scene->colFrames().Count();
    }
    void TearDown() override {
        win::SetSettingsRoot({});
        ImportTest::TearDown();
    }
    // The box of every point the import added, in scene coordinates, less
    // the grid centre where the import is placed.
    Box NewBox() {
        Box box;
        const auto root = scene->rmfScene();
        for (int32_t i = framesBefore + 1; i <= scene->colFrames().Count(); ++i) {
            const auto group = scene->colFrames().Item(i)->rmfFrame;
            const auto objects = group->GetObjects();
            for (int32_t o = 0; o < objects->GetSize(); ++o) {
                const auto mesh = objects->GetElement(o);
                const int32_t n = mesh->GetPointCount();
                if (n == 0) continue;
                std::vector<ZGXVector> points(static_cast<size_t>(n)), out;
                for (int32_t p = 0; p < n; ++p) mesh->GetPoint(p, points[size_t(p)]);
                group->TransformVectors(root, n, out, points);
                for (const ZGXVector& p : out) box.Add({p.x - 5, p.Y, p.Z - 5});
            }
        }
        return box;
    }
    int32_t TexturedFaces() {
        int32_t n = 0;
        for (const auto& m : NewMeshes())
            for (int32_t f = 0; f < m->GetFaceCount(); ++f) {
                com::Ref<ZintraSG::ZintraFace2> face;
                m->GetFace(f, face);
                n += face->GetTexture() != nullptr;
            }
        return n;
    }
    // The file imported afresh, the optimise question answered Yes; what was
    // shown, the import's objects the new ones.
    std::vector<std::string> ImportAfresh(const std::string& file) {
        framesBefore = scene->colFrames().Count();
        meshesBefore = scene->colMeshBuilders().Count();
        TestImportHost host(scene.Get(), &tree);
        prompts->AnswerMsgBox(win::vbYes);
        return ImportThrough(host, file);
    }
    // The same, through the converter's OBJ file instead of its model when
    // throughObj.
    std::vector<std::string> ImportAfresh(const std::string& file, bool throughObj) {
        if (throughObj)
            documents::ModelFormats::SetConverterFactory(
                [] { return std::make_unique<documents::testing::ThroughObjFile>(); });
        const std::vector<std::string> shown = ImportAfresh(file);
        documents::ModelFormats::SetConverterFactory({});
        return shown;
    }
    int32_t framesBefore = 0;
};

// The outside tool reads 3D Studio files y-up and right-handed, as it reads
// OBJ; .x files it turns right-handed by mirroring z. The scene is y-up and
// left-handed like a .x file.
ZGXVector ToolToScene(const ZGXVector& p) {
    return {p.x, p.Y, -p.Z};
}

// The first `size` bytes of the file.
std::string Head(const std::string& file, size_t size) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes(size, '\0');
    in.read(bytes.data(), std::streamsize(size));
    bytes.resize(size_t(in.gcount()));
    return bytes;
}

TEST_F(ForeignModels, RealFilesComeInAsTheOutsideToolReadsThem) {
    REQUIRE_MODEL_TOOL();
    const struct {
        const char* file;
        int32_t textured;  // -1: not compared
        bool asked;        // the optimise question
        bool box = true;
        bool zUp = false;  // the tool gives the file's z-up axes as they are
    } cases[] = {
        {"X/BCN_Epileptic.X", -1, false},  // three top-level frames and a bone root
        {"X/test.x", -1, false},           // one frame that moves its mesh
        {"X/anim_test.x", -1, false},
        {"X/test_cube_compressed.x", 0, false},
        {"X/kwxport_test_cubewithvcolors.x", 12, false},  // textures by a Windows path
        {"3DS/fels.3ds", -1, true},
        {"DXF/wuson.dxf", -1, false},
        {"DXF/PinkEggFromLW.dxf", -1, false},
        {"LWO/LWO2/hierarchy.lwo", -1, false},  // four layers, polygons of 3 to 4 corners
        {"LWO/LWO2/ModoExport_vertNormals.lwo", -1, false},
        {"COB/dwarf.cob", -1, true, true, true},
        {"COB/spider_4_3_ascii.cob", -1, true, true, true},
        // The tool's box of this file turns its node's placement after the
        // root's instead of before: only the faces are compared.
        {"3DS/cube_with_diffuse_texture.3DS", 12, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string file = Model(c.file);
        REQUIRE_MODEL(file);
        framesBefore = scene->colFrames().Count();
        meshesBefore = scene->colMeshBuilders().Count();
        const ToolCounts tool = ToolRead(file);
        TestImportHost host(scene.Get(), &tree);
        if (c.asked) prompts->AnswerMsgBox(win::vbYes);
        const std::vector<std::string> shown = ImportThrough(host, file);
        EXPECT_TRUE(shown.empty()) << shown.front();
        EXPECT_EQ(NewFaces(), tool.faces);
        if (c.textured >= 0) {
            EXPECT_EQ(TexturedFaces(), c.textured);
        }
        EXPECT_TRUE(TempFolderEmpty());
        if (!c.box) continue;
        const Box box = NewBox();
        const auto upright = [&](const ZGXVector& p) {
            return c.zUp ? ZGXVector{p.x, p.Z, -p.Y} : p;
        };
        ZGXVector a = ToolToScene(upright(tool.lo)), b = ToolToScene(upright(tool.hi));
        Box want;
        want.Add(a);
        want.Add(b);
        const float tolerance = want.Diagonal() / 100;
        EXPECT_NEAR(box.lo.x, want.lo.x, tolerance);
        EXPECT_NEAR(box.lo.Y, want.lo.Y, tolerance);
        EXPECT_NEAR(box.lo.Z, want.lo.Z, tolerance);
        EXPECT_NEAR(box.hi.x, want.hi.x, tolerance);
        EXPECT_NEAR(box.hi.Y, want.hi.Y, tolerance);
        EXPECT_NEAR(box.hi.Z, want.hi.Z, tolerance);
    }
}

// A tower 1 wide, 2 deep and 4 tall as drawing and 3D Studio programs
// write it, z-up: it comes in standing, 4 tall along the scene's y, where the
// outside tool puts it.
TEST_F(ForeignModels, ZUpFilesStandUp) {
    REQUIRE_MODEL_TOOL();
    auto chunk = [](uint16_t id, const std::string& body) {
        std::string c(6, '\0');
        const uint32_t size = static_cast<uint32_t>(6 + body.size());
        std::memcpy(&c[0], &id, 2);
        std::memcpy(&c[2], &size, 4);
        return c + body;
    };
    auto bytes = [](const auto& value) {
        return std::string(reinterpret_cast<const char*>(&value), sizeof value);
    };
    std::string points = bytes(uint16_t(8)), faces = bytes(uint16_t(12));
    for (int i = 0; i < 8; ++i)
        for (const float v : {float(i & 1), float(i & 2), float(i & 4)}) points += bytes(v);
    const uint16_t corners[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6},
                                     {0, 1, 4}, {1, 5, 4}, {2, 6, 3}, {3, 6, 7},
                                     {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    for (const auto& f : corners)
        for (const uint16_t v : {f[0], f[1], f[2], uint16_t(0)}) faces += bytes(v);
    const std::string mesh = chunk(0x4100, chunk(0x4110, points) + chunk(0x4120, faces));
    const std::string studio =
        chunk(0x4D4D, chunk(0x0002, bytes(uint32_t(3))) +
                          chunk(0x3D3D, chunk(0x3D3E, bytes(uint32_t(3))) +
                                            chunk(0x4000, std::string("Tower", 6) + mesh)));
    std::string drawing = "0\nSECTION\n2\nENTITIES\n";
    for (const auto& quad : {std::array<int, 4>{0, 1, 5, 4}, {0, 2, 6, 4}}) {
        drawing += "0\n3DFACE\n8\n0\n";
        for (int k = 0; k < 4; ++k) {
            const int i = quad[size_t(k)];
            drawing += std::to_string(10 + k) + "\n" + std::to_string(i & 1) + "\n" +
                       std::to_string(20 + k) + "\n" + std::to_string(i & 2) + "\n" +
                       std::to_string(30 + k) + "\n" + std::to_string(i & 4) + "\n";
        }
    }
    drawing += "0\nENDSEC\n0\nEOF\n";
    for (const auto& [name, text, asked] :
         {std::tuple{"tower.3ds", studio, true}, std::tuple{"tower.dxf", drawing, false}}) {
        SCOPED_TRACE(name);
        const std::string file = Write(name, text);
        framesBefore = scene->colFrames().Count();
        meshesBefore = scene->colMeshBuilders().Count();
        const ToolCounts tool = ToolRead(file);
        TestImportHost host(scene.Get(), &tree);
        if (asked) prompts->AnswerMsgBox(win::vbYes);
        EXPECT_TRUE(ImportThrough(host, file).empty());
        const Box box = NewBox();
        EXPECT_NEAR(box.hi.Y - box.lo.Y, 4, 1e-4);
        const ZGXVector lo = ToolToScene({tool.lo.x, tool.lo.Y, tool.hi.Z}),
                        hi = ToolToScene({tool.hi.x, tool.hi.Y, tool.lo.Z});
        for (const auto& [got, want] : {std::pair{box.lo, lo}, std::pair{box.hi, hi}}) {
            EXPECT_NEAR(got.x, want.x, 1e-3);
            EXPECT_NEAR(got.Y, want.Y, 1e-3);
            EXPECT_NEAR(got.Z, want.Z, 1e-3);
        }
    }
}

// VRML and RenderWare as other programs write them, through File > Import:
// each with the faces and box of its geometry, z mirrored into the scene.
TEST_F(ForeignModels, VrmlAndRenderWareOfOtherPrograms) {
    std::filesystem::create_directories(dir.file("parts"));
    Write(
        "parts/leg.wrl",
        "#VRML V2.0 utf8\nTransform { translation 0 -2 0 children Shape { geometry Box { } } }\n");
    const std::string world =
        "#VRML V2.0 utf8\nPROTO Post [ field SFFloat high 2 ] { Shape { geometry Cylinder { height "
        "IS high } } }\nDEF Table Group { children [ Inline { url \"parts/leg.wrl\" } Transform "
        "{ translation 3 0 0 children Post { high 4 } } Shape { geometry IndexedFaceSet { coord "
        "Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } coordIndex [ 0 1 2 -1 ] color Color { color "
        "[ 1 0 0, 0 1 0, 0 0 1 ] } } } ] }\n";
    const std::string packed = dir.file("packed.wrl");
    gzFile out = gzopen(packed.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    gzputs(out, world.c_str());
    gzclose(out);
    const struct {
        const char* name;
        std::string text;  // "" for a file written above
        int32_t faces;
        ZGXVector lo, hi;  // in the file's coordinates
    } cases[] = {
        {"prims.wrl",
         "#VRML V2.0 utf8\nTransform { translation 0 1 0 children [ Shape { geometry Box { size 2 "
         "2 2 } } Transform { translation 3 0 0 children Shape { geometry Sphere { } } } ] }\n",
         6 + 24 * 12,
         {-1, 0, -1},
         {4, 2, 1}},
        {"world.wrl", world, 6 + 26 + 1, {-1, -3, -1}, {4, 2, 1}},
        {"packed.wrl", "", 6 + 26 + 1, {-1, -3, -1}, {4, 2, 1}},
        {"first.wrl",
         "#VRML V1.0 ascii\nSeparator { Cube { } Translation { translation 3 0 0 } Cone { } }\n",
         6 + 25,
         {-1, -1, -1},
         {4, 1, 1}},
        {"protos.rwx",
         "ProtoBegin box\nBlock 1 1 1\nProtoEnd\nClumpBegin\nProtoInstance box\r\nTranslate 2 0 "
         "0\rCylinder 1 0.5 0.5 8\nClumpEnd\n",
         6 + 8 + 2,
         {-0.5, -0.5, -0.5},
         {2.5, 1, 0.5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = c.text.empty() ? packed : Write(c.name, c.text);
        const std::vector<std::string> shown = ImportAfresh(file);
        EXPECT_TRUE(shown.empty()) << shown.front();
        EXPECT_EQ(NewFaces(), c.faces);
        const Box box = NewBox();
        const ZGXVector lo{c.lo.x, c.lo.Y, -c.hi.Z}, hi{c.hi.x, c.hi.Y, -c.lo.Z};
        for (const auto& [got, want] : {std::pair{box.lo, lo}, std::pair{box.hi, hi}}) {
            EXPECT_NEAR(got.x, want.x, 1e-3);
            EXPECT_NEAR(got.Y, want.Y, 1e-3);
            EXPECT_NEAR(got.Z, want.Z, 1e-3);
        }
        EXPECT_TRUE(TempFolderEmpty());
    }
}

// A VRML 97 scene of an Extrusion and an ElevationGrid beside nodes the
// import cannot bring in: the faces it read come in, and a message says
// what was left out, how many and why.
TEST_F(ForeignModels, AVrmlImportSaysWhatItLeftOut) {
    const std::string file = Write("scene.wrl", R"(#VRML V2.0 utf8
EXTERNPROTO Tree [ field SFFloat height ] "trees.wrl#Tree"
Shape { geometry Extrusion { } }
Transform { translation 5 0 0 children Shape { geometry ElevationGrid {
  xDimension 3 zDimension 2 xSpacing 2 zSpacing 0.5 height [ 0 1 2, 3 4 5 ] } } }
Tree { height 1 } Tree { height 2 } Tree { height 3 }
Shape { geometry IndexedLineSet { coord Coordinate { point [ 0 0 0, 1 0 0 ] } coordIndex [ 0 1 ] } }
Viewpoint { position 0 0 10 }
)");
    framesBefore = scene->colFrames().Count();
    meshesBefore = scene->colMeshBuilders().Count();
    TestImportHost host(scene.Get(), &tree);
    prompts->AnswerMsgBox(win::vbYes).AnswerMsgBox(win::vbOK);
    const std::vector<std::string> shown = ImportThrough(host, file);
    EXPECT_EQ(NewFaces(), 6 + 2);
    const Box box = NewBox();
    EXPECT_NEAR(box.lo.x, -1, 1e-5);
    EXPECT_NEAR(box.hi.x, 9, 1e-5);
    EXPECT_NEAR(box.hi.Y, 5, 1e-5);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "The import of " + file +
                            " left out:\n"
                            "1 IndexedLineSet node: lines have no faces\n"
                            "3 Tree nodes: the EXTERNPROTO's file \"trees.wrl\" is not in the "
                            "model's folder");
    EXPECT_EQ(prompts->Shown().back().style, win::vbInformation);
    EXPECT_TRUE(TempFolderEmpty());
}

// A picture in a subfolder of the model's folder textures the faces that
// name it by VRML and RenderWare.
TEST_F(ForeignModels, ATextureInASubfolderIsFound) {
    const std::string picture = Model("3DS/CWALL02.jpg");
    REQUIRE_MODEL(picture);
    std::filesystem::create_directories(dir.file("tex"));
    std::filesystem::copy_file(picture, dir.file("tex/droplet.jpg"));
    const std::string quad =
        "Shape { appearance Appearance { texture ImageTexture { url \"URL\" } } geometry "
        "IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] } coordIndex [ "
        "0 1 2 3 -1 ] texCoord TextureCoordinate { point [ 0 0, 1 0, 1 1, 0 1 ] } } }";
    auto vrml = [&](const std::string& url) {
        std::string text = quad;
        text.replace(text.find("URL"), 3, url);
        return "#VRML V2.0 utf8\n" + text + "\n";
    };
    const struct {
        const char* name;
        std::string text;
        int32_t textured;
    } cases[] = {
        {"sub.wrl", vrml("tex/droplet.jpg"), 1},
        {"sub.rwx",
         "ModelBegin\nClumpBegin\nTexture tex/droplet\nVertex 0 0 0 UV 0 1\nVertex 1 0 0 UV 1 1\n"
         "Vertex 1 1 0 UV 1 0\nVertex 0 1 0 UV 0 0\nQuad 1 2 3 4\nClumpEnd\nModelEnd\n",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        framesBefore = scene->colFrames().Count();
        meshesBefore = scene->colMeshBuilders().Count();
        TestImportHost host(scene.Get(), &tree);
        prompts->AnswerMsgBox(win::vbYes);
        EXPECT_TRUE(ImportThrough(host, Write(c.name, c.text)).empty());
        EXPECT_EQ(NewFaces(), 1);
        EXPECT_EQ(TexturedFaces(), c.textured);
        EXPECT_TRUE(TempFolderEmpty());
    }
}

// The model the converter hands over comes in as the OBJ file it would
// write of it: the same objects, names, points, faces, colours, pictures
// and box.
TEST_F(ForeignModels, TheConvertersModelComesInAsItsObjFile) {
    struct Import {
        std::vector<std::string> names;
        std::vector<std::array<int64_t, 4>> meshes;  // points, faces, textured, colour sum
        ZGXVector lo, hi;
        bool operator==(const Import&) const = default;
    };
    const auto import = [&](const std::string& file, bool throughObj) {
        const std::vector<std::string> shown = ImportAfresh(file, throughObj);
        EXPECT_TRUE(shown.empty()) << shown.front();
        Import r;
        r.names = MeshNames();
        for (const auto& m : NewMeshes()) {
            std::array<int64_t, 4> counts{m->GetPointCount(), m->GetFaceCount(), 0, 0};
            for (int32_t f = 0; f < m->GetFaceCount(); ++f) {
                com::Ref<ZintraSG::ZintraFace2> face;
                m->GetFace(f, face);
                counts[2] += face->GetTexture() != nullptr;
                counts[3] += face->GetColor() & 0xFFFFFF;
            }
            r.meshes.push_back(counts);
        }
        const Box box = NewBox();
        r.lo = box.lo;
        r.hi = box.hi;
        return r;
    };
    for (const char* relative :
         {"DXF/PinkEggFromLW.dxf", "LWO/LWO2/hierarchy.lwo", "LWO/LWO2/uvtest.lwo",
          "LWO/LWO2/sphere_with_mat_gloss_10pc.lwo", "3DS/cube_with_diffuse_texture.3DS",
          "3DS/test1.3ds", "WRL/Wuson.wrl"}) {
        SCOPED_TRACE(relative);
        const std::string file = Model(relative);
        if (!win::FileExists(file)) continue;
        const Import direct = import(file, false), text = import(file, true);
        EXPECT_FALSE(direct.meshes.empty());
        EXPECT_EQ(direct.names, text.names);
        EXPECT_EQ(direct.meshes, text.meshes);
        ExpectNear(direct.lo, text.lo);
        ExpectNear(direct.hi, text.hi);
    }
    // Material names that begin with '#', as the library names trueSpace's:
    // an OBJ reader takes them for comments and loses the colours; the model
    // keeps them (the first of the four spheres is blue, the others white).
    const std::string molecule = Model("COB/molecule.cob");
    if (!win::FileExists(molecule)) return;
    const Import direct = import(molecule, false);
    ASSERT_EQ(direct.meshes.size(), 4u);
    EXPECT_EQ(direct.meshes[0][3],
              int64_t(128) * (rm::CreateColorRGB(0.345098f, 0.435294f, 0.909804f) & 0xFFFFFF));
    EXPECT_EQ(direct.meshes[1][3], int64_t(128) * 0xFFFFFF);
}

// The faces of three corners or more the outside tool reads of a file
// whose faces include points or lines (it counts those as faces too):
// counted in the OBJ file it writes of it, where those are "p" and "l".
int32_t ToolSurfaces(const std::string& path, const ToolCounts& tool, const std::string& obj) {
    const std::string info = CommandOutput("assimp info {} -r", {path});
    std::smatch m;
    if (!std::regex_search(info, m, std::regex("Primitive Types: +([a-z-]*)")) ||
        (m[1].str().find("points") == std::string::npos &&
         m[1].str().find("lines") == std::string::npos))
        return tool.faces;
    CommandOutput("assimp export {} {}", {path, obj});
    std::string text;
    if (!win::ReadFile(obj, text)) return -1;
    std::istringstream lines(text);
    int32_t faces = 0;
    for (std::string line; std::getline(lines, line);) faces += line.rfind("f ", 0) == 0;
    return faces;
}

// Every packaged LightWave, trueSpace and DXF file imports with the faces
// the outside tool (ezdxf for a drawing) reads, or is refused whole as the
// tool refuses it (the
// sanitizer stage watches the library's reading of each). The tool's older
// LightWave files are left out: the library leaks when it refuses them.
TEST_F(ForeignModels, PackagedConverterFilesImportOrAreRefusedWhole) {
    REQUIRE_MODEL_TOOL();
    std::vector<std::string> files;
    for (const char* folder : {"LWO/LWO2", "COB", "DXF"}) {
        const std::string root = Model(folder);
        if (!std::filesystem::is_directory(root)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            std::string extension = entry.path().extension().string();
            std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
            if (extension == ".lwo" || extension == ".cob" || extension == ".dxf")
                files.push_back(entry.path().string());
        }
    }
    REQUIRE_MODEL(files.empty() ? Model("LWO/LWO2") : files.front());
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        framesBefore = scene->colFrames().Count();
        meshesBefore = scene->colMeshBuilders().Count();
        const auto before = Counts();
        const ToolCounts tool = ToolRead(file);
        int32_t surfaces = ToolSurfaces(file, tool, dir.file("tool.obj"));
        // A drawing is read as ezdxf reads it: the tool drops the corner
        // where a polyface face hides an edge.
        std::string extension = std::filesystem::path(file).extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
        if (extension == ".dxf") {
            if (!com::testing::AvailableForCheck(convert::testing::HaveEzdxf(), "python3-ezdxf"))
                continue;
            bool read = false;
            surfaces = int32_t(convert::testing::ReadByEzdxf(file, &read).size());
            if (!read) surfaces = -1;
        }
        TestImportHost host(scene.Get(), &tree);
        prompts->AnswerMsgBox(win::vbYes).AnswerMsgBox(win::vbOK);
        const std::vector<std::string> shown = ImportThrough(host, file);
        EXPECT_TRUE(TempFolderEmpty());
        if (surfaces > 0) {
            EXPECT_EQ(NewFaces(), surfaces);
            continue;
        }
        // Refused (or no faces to show): the failure and nothing added; the
        // advice to resave for a text file that made no sense alone.
        ASSERT_FALSE(shown.empty());
        const bool text = Head(file, 4096).find('\0') == std::string::npos;
        const bool faceless = shown.back().find("holds no faces") != std::string::npos;
        EXPECT_EQ(shown.back().substr(0, std::string(modImport::kFailureMessage).size()) ==
                      modImport::kFailureMessage,
                  text && !faceless)
            << shown.back();
        EXPECT_EQ(Counts(), before);
    }
}

// A closed tetrahedron written by the converter as DXF, LightWave and
// trueSpace comes back in through the import road where it was, closed:
// one object of four shared points and four faces, z mirrored into the
// scene's axes.
TEST_F(ForeignModels, TheConvertersOwnFilesComeBackWhereTheyWere) {
    const std::string obj = Write("tetra.obj",
                                  "v 0 0 0\nv 2 0 0\nv 0 3 0\nv 0 0 1\n"
                                  "f 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n");
    const struct {
        const char* extension;
        int32_t code;
    } formats[] = {{"dxf", documents::kConverterDxf},
                   {"lwo", documents::kConverterLwo},
                   {"cob", documents::kConverterCob}};
    for (const auto& f : formats) {
        SCOPED_TRACE(f.extension);
        const std::string file = dir.file(std::string("tetra.") + f.extension);
        {
            const auto converter = documents::MakeModelConverter();
            ASSERT_EQ(converter->Start(), 0);
            ASSERT_EQ(converter->Read(documents::kConverterObj, obj, 1), 0);
            converter->Write(f.code, file, 1);
            converter->Stop();
        }
        const std::vector<std::string> shown = ImportAfresh(file);
        EXPECT_TRUE(shown.empty()) << shown.front();
        const auto meshes = NewMeshes();
        ASSERT_EQ(meshes.size(), 1u);
        EXPECT_EQ(meshes[0]->GetPointCount(), 4);
        EXPECT_EQ(meshes[0]->GetFaceCount(), 4);
        const Box box = NewBox();
        ExpectNear(box.lo, {0, 0, -1});
        ExpectNear(box.hi, {2, 3, 0});
    }
}

// The pictures and colours the converter writes come back through the
// import: a trueSpace file's texture (beside the file), a drawing's face
// colours by the colour index (red and green exactly, the layer's colour
// where a face says BYLAYER).
TEST_F(ForeignModels, TheConvertersOwnPicturesAndColoursComeBack) {
    const std::string picture = Model("3DS/CWALL02.jpg");
    REQUIRE_MODEL(picture);
    std::filesystem::copy_file(picture, dir.file("wood.jpg"));
    Write("tetra.mtl",
          "newmtl Wood\nKd 1 1 1\nmap_Kd wood.jpg\n"
          "newmtl Red\nKd 1 0 0\nnewmtl Green\nKd 0 1 0\n");
    const std::string textured =
        Write("wood.obj",
              "mtllib tetra.mtl\nv 0 0 0\nv 2 0 0\nv 0 3 0\nv 0 0 1\n"
              "vt 0 0\nvt 1 0\nvt 0 1\nusemtl Wood\n"
              "f 1/1 3/3 2/2\nf 1/1 2/2 4/3\nf 1/1 4/3 3/3\nf 2/1 3/2 4/3\n");
    const std::string coloured =
        Write("colours.obj",
              "mtllib tetra.mtl\nv 0 0 0\nv 2 0 0\nv 0 3 0\nv 0 0 1\n"
              "usemtl Red\nf 1 3 2\nf 1 2 4\nusemtl Green\nf 1 4 3\nf 2 3 4\n");
    const auto convert = [&](const std::string& obj, int32_t code, const std::string& file) {
        const auto converter = documents::MakeModelConverter();
        ASSERT_EQ(converter->Start(), 0);
        ASSERT_EQ(converter->Read(documents::kConverterObj, obj, 1), 0);
        converter->Write(code, file, 1);
        converter->Stop();
    };
    std::filesystem::create_directories(dir.file("out"));
    const std::string cob = dir.file("out/wood.cob"), dxf = dir.file("out/colours.dxf");
    convert(textured, documents::kConverterCob, cob);
    convert(coloured, documents::kConverterDxf, dxf);

    EXPECT_TRUE(ImportAfresh(cob).empty());
    EXPECT_EQ(TexturedFaces(), 4);

    EXPECT_TRUE(ImportAfresh(dxf).empty());
    std::vector<uint32_t> colours;
    for (const auto& m : NewMeshes())
        for (int32_t f = 0; f < m->GetFaceCount(); ++f) {
            com::Ref<ZintraSG::ZintraFace2> face;
            m->GetFace(f, face);
            colours.push_back(face->GetColor() & 0xFFFFFF);
        }
    const uint32_t red = rm::CreateColorRGB(1, 0, 0) & 0xFFFFFF,
                   green = rm::CreateColorRGB(0, 1, 0) & 0xFFFFFF;
    EXPECT_EQ(colours, (std::vector<uint32_t>{red, red, green, green}));

    // The layer's colour for a face that says BYLAYER.
    std::string text;
    ASSERT_TRUE(win::ReadFile(dxf, text));
    for (size_t at = 0; (at = text.find("3DFACE\n8\n", at)) != std::string::npos; ++at) {
        const size_t colour = text.find("\n62\n", at) + 4;
        text.replace(colour, text.find('\n', colour) - colour, "256");
    }
    const std::string byLayer = Write("bylayer.dxf", text);
    EXPECT_TRUE(ImportAfresh(byLayer).empty());
    for (const auto& m : NewMeshes())
        for (int32_t f = 0; f < m->GetFaceCount(); ++f) {
            com::Ref<ZintraSG::ZintraFace2> face;
            m->GetFace(f, face);
            EXPECT_EQ(face->GetColor() & 0xFFFFFF, red) << f;
        }
}

// A polyface mesh of two unit quads whose first face names a point as -2
// (the edge from there hidden) comes in whole: two quads of area 2 in all,
// as ezdxf reads it.
TEST_F(ForeignModels, APolyfaceFaceThatHidesAnEdgeComesInWhole) {
    std::string points, faces;
    const int xy[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}};
    for (const auto& p : xy)
        points += "0\nVERTEX\n8\n0\n10\n" + std::to_string(p[0]) + "\n20\n" + std::to_string(p[1]) +
                  "\n30\n0\n70\n192\n";
    for (const char* face : {"71\n1\n72\n-2\n73\n3\n74\n4\n", "71\n2\n72\n5\n73\n6\n74\n3\n"})
        faces += std::string("0\nVERTEX\n8\n0\n10\n0\n20\n0\n30\n0\n70\n128\n") + face;
    const std::string file =
        Write("two.dxf", "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n8\n0\n66\n1\n70\n64\n" + points +
                             faces + "0\nSEQEND\n0\nENDSEC\n0\nEOF\n");
    EXPECT_TRUE(ImportAfresh(file).empty());
    double area = 0;
    int32_t quads = 0;
    for (const auto& m : NewMeshes())
        for (int32_t f = 0; f < m->GetFaceCount(); ++f) {
            com::Ref<ZintraSG::ZintraFace2> face;
            m->GetFace(f, face);
            int32_t count = face->GetPointCount();
            std::vector<ZGXVector> corners, normals;
            face->GetPoints(count, corners, normals);
            quads += count == 4;
            for (size_t k = 1; k + 1 < corners.size(); ++k) {
                const ZGXVector &o = corners[0], &p = corners[k], &q = corners[k + 1];
                const double ux = p.x - o.x, uy = p.Y - o.Y, uz = p.Z - o.Z;
                const double vx = q.x - o.x, vy = q.Y - o.Y, vz = q.Z - o.Z;
                area += std::hypot(uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx) / 2;
            }
        }
    EXPECT_EQ(quads, 2);
    EXPECT_NEAR(area, 2, 1e-5);
    if (com::testing::AvailableForCheck(convert::testing::HaveEzdxf(), "python3-ezdxf")) {
        EXPECT_EQ(convert::testing::ReadByEzdxf(file).size(), 2u);
    }
}

// A top frame that swaps two axes, as some modellers write their up axis:
// its mirror goes into the points and its group stands unturned; a frame
// below inherits the mirror, so its turn and offset go into the points too.
TEST_F(ForeignModels, AMirroringTopFrameGoesIntoThePoints) {
    const std::string file = Write("swap.x", R"(xof 0303txt 0032
Frame Root {
 FrameTransformMatrix { 1,0,0,0, 0,0,1,0, 0,1,0,0, 0,0,0,1;; }
 Frame Arm {
  FrameTransformMatrix { 0,0,-1,0, 0,1,0,0, 1,0,0,0, 0,0,4,1;; }
  Mesh Arm { 3; 0;0;0;, 1;0;0;, 0;2;3;; 1; 3;0,1,2;; }
 }
}
)");
    TestImportHost host(scene.Get(), &tree);
    EXPECT_TRUE(ImportThrough(host, file).empty());
    // The arm's frame turns x to -z and z to x and stands 4 along z: its
    // points are (0,0,4), (0,0,3), (3,2,4) in the top frame, and the swap
    // makes them (0,4,0), (0,3,0), (3,4,2).
    const Box box = NewBox();
    ExpectNear(box.lo, {0, 3, 0});
    ExpectNear(box.hi, {3, 4, 2});
    const auto top = scene->colFrames().Item(framesBefore + 1)->rmfFrame;
    ZGXVector dir, up;
    top->GetOrientation(scene->rmfScene(), dir, up);
    ExpectNear(dir, {0, 0, 1});
    ExpectNear(up, {0, 1, 0});
}

// A mirror turns a face's corner order over: a closed mesh under a mirroring
// frame must still have its faces wound the way they face, as without it
// (else the view culls the outside and shows the inside).
TEST_F(ForeignModels, AMirroringFrameKeepsFacesWoundTheWayTheyFace) {
    const char* const tetrahedron = R"(
  Mesh Tet { 4; 0;0;0;, 1;0;0;, 0;1;0;, 0;0;1;;
   4; 3;0,2,1;, 3;0,1,3;, 3;0,3,2;, 3;1,2,3;;
   MeshNormals { 4; 0;0;-1;, 0;-1;0;, -1;0;0;, 0.577;0.577;0.577;;
    4; 3;0,0,0;, 3;1,1,1;, 3;2,2,2;, 3;3,3,3;; } }
)";
    // Per face, whether the corners wind so that their cross product points
    // along the face's normals.
    auto windings = [&](const std::string& matrix) {
        const std::string file =
            Write("tet.x", std::string("xof 0303txt 0032\nFrame Root {\n FrameTransformMatrix { ") +
                               matrix + ";; }\n" + tetrahedron + "}\n");
        framesBefore = scene->colFrames().Count();
        meshesBefore = scene->colMeshBuilders().Count();
        TestImportHost host(scene.Get(), &tree);
        EXPECT_TRUE(ImportThrough(host, file).empty());
        std::vector<bool> along;
        for (const auto& m : NewMeshes())
            for (int32_t f = 0; f < m->GetFaceCount(); ++f) {
                com::Ref<ZintraSG::ZintraFace2> face;
                m->GetFace(f, face);
                int32_t n = face->GetPointCount();
                std::vector<ZGXVector> p, normals;
                face->GetPoints(n, p, normals);
                if (n < 3) continue;
                const ZGXVector a{p[1].x - p[0].x, p[1].Y - p[0].Y, p[1].Z - p[0].Z};
                const ZGXVector b{p[2].x - p[0].x, p[2].Y - p[0].Y, p[2].Z - p[0].Z};
                const ZGXVector c{a.Y * b.Z - a.Z * b.Y, a.Z * b.x - a.x * b.Z,
                                  a.x * b.Y - a.Y * b.x};
                along.push_back(c.x * normals[0].x + c.Y * normals[0].Y + c.Z * normals[0].Z > 0);
            }
        return along;
    };
    const std::vector<bool> plain = windings("1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1");
    ASSERT_EQ(plain.size(), 4u);
    EXPECT_EQ(std::count(plain.begin(), plain.end(), plain[0]), 4);
    EXPECT_EQ(windings("1,0,0,0, 0,0,1,0, 0,1,0,0, 0,0,0,1"), plain);   // y and z swapped
    EXPECT_EQ(windings("-1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1"), plain);  // x mirrored
}

// A drawing ezdxf writes: layer TILES of 12 squares in red (1) and blue (5)
// by turns, or sorted by colour, and layer POST of two green (3) ones.
std::string WriteTilesByEzdxf(const std::string& path, bool sorted) {
    static const char* script = R"(
import sys, ezdxf
doc = ezdxf.new('R2000')
space = doc.modelspace()
tiles = [(i, 1 if i % 2 == 0 else 5) for i in range(12)]
if sys.argv[2] == 'sorted':
    tiles.sort(key=lambda t: t[1])
for i, colour in tiles:
    space.add_3dface([(i, 0, 0), (i + 1, 0, 0), (i + 1, 1, 0), (i, 1, 0)],
                     dxfattribs={'layer': 'TILES', 'color': colour})
for i in range(2):
    space.add_3dface([(0, i, 2), (1, i, 2), (1, i + 1, 2)], dxfattribs={'layer': 'POST', 'color': 3})
doc.saveas(sys.argv[1])
)";
    const auto run = com::testing::RunProgram(
        {convert::testing::kEzdxfPython, "-c", script, path, sorted ? "sorted" : "turns"});
    EXPECT_EQ(run.status, 0) << run.err;
    return path;
}

// Faces of a layer in colours that take turns come in as one object of
// the layer, each face in its colour, as the same faces sorted by colour
// do, directly and through the converter's OBJ file; a grid of more cells
// than there may be objects, a colour per cell, is one object.
TEST_F(ForeignModels, FacesInColoursByTurnsAreOneObjectPerLayer) {
    if (!com::testing::AvailableForCheck(convert::testing::HaveEzdxf(), "python3-ezdxf")) return;
    const auto rgb = [](float r, float g, float b) {
        return int32_t(rm::CreateColorRGB(r, g, b) & 0xFFFFFF);
    };
    const int32_t red = rgb(1, 0, 0), blue = rgb(0, 0, 1), green = rgb(0, 1, 0);
    // Per new object its name and its faces' colours, in the faces' order.
    using Objects = std::vector<std::pair<std::string, std::vector<int32_t>>>;
    const auto objects = [&] {
        Objects got;
        const std::vector<std::string> names = MeshNames();
        const auto meshes = NewMeshes();
        for (size_t m = 0; m < meshes.size(); ++m) {
            got.push_back({names[m], {}});
            for (int32_t f = 0; f < meshes[m]->GetFaceCount(); ++f) {
                com::Ref<ZintraSG::ZintraFace2> face;
                meshes[m]->GetFace(f, face);
                got.back().second.push_back(face->GetColor() & 0xFFFFFF);
            }
        }
        return got;
    };
    std::vector<int32_t> turns, sorted(6, red);
    for (int i = 0; i < 12; ++i) turns.push_back(i % 2 == 0 ? red : blue);
    sorted.resize(12, blue);
    for (const bool bySort : {false, true}) {
        SCOPED_TRACE(bySort ? "sorted" : "by turns");
        const std::string file = WriteTilesByEzdxf(dir.file("tiles.dxf"), bySort);
        const Objects want{{"TILES", bySort ? sorted : turns}, {"POST", {green, green}}};
        for (const bool throughObj : {false, true}) {
            SCOPED_TRACE(throughObj ? "through the OBJ file" : "the model");
            const std::vector<std::string> shown = ImportAfresh(file, throughObj);
            EXPECT_TRUE(shown.empty()) << shown.front();
            EXPECT_EQ(objects(), want);
            EXPECT_EQ(scene->colFrames().Count() - framesBefore, 1 + 2);
        }
    }

    std::string grid =
        "#VRML V2.0 utf8\nShape { geometry ElevationGrid { xDimension 321 "
        "zDimension 321 height [";
    for (int i = 0; i < 321 * 321; ++i) grid += " 0";
    grid += " ] colorPerVertex FALSE color Color { color [";
    for (int i = 0; i < 320 * 320; ++i) grid += i % 2 ? " 0 0 1" : " 1 0 0";
    grid += " ] } } }\n";
    EXPECT_TRUE(ImportAfresh(Write("grid.wrl", grid)).empty());
    const Objects got = objects();
    ASSERT_EQ(got.size(), 1u);
    ASSERT_EQ(got[0].second.size(), 320u * 320);
    EXPECT_EQ(got[0].second[0], red);
    EXPECT_EQ(got[0].second[1], blue);
    EXPECT_EQ(std::count(got[0].second.begin(), got[0].second.end(), red), 320 * 160);
}

// The faces of a VRML shape that is not solid come in seen from both
// sides: each as a face and its twin facing the other way over points of
// its own; a solid shape of the same object keeps one side.
TEST_F(ForeignModels, AShapeThatIsNotSolidIsSeenFromBothSides) {
    const std::string file = Write("open.wrl", R"(#VRML V2.0 utf8
DEF Crate Group { children [
  Shape { geometry Box { } }
  Transform { translation 3 0 0 children Shape { geometry IndexedFaceSet { solid FALSE
    coord Coordinate { point [ 0 0 0, 1 0 0, 1 0 1, 0 0 1, 0 1 0, 1 1 0, 1 1 1, 0 1 1 ] }
    coordIndex [ 0 1 2 3 -1, 0 4 5 1 -1, 1 5 6 2 -1, 2 6 7 3 -1, 3 7 4 0 -1 ] } } }
] }
)");
    EXPECT_TRUE(ImportAfresh(file).empty());
    const auto meshes = NewMeshes();
    ASSERT_EQ(meshes.size(), 1u);
    const auto& mesh = meshes[0];
    ASSERT_EQ(mesh->GetFaceCount(), 6 + 2 * 5);
    // The box's 24 (its corners once per face), the open box's 8 and the
    // twins' own 8.
    EXPECT_EQ(mesh->GetPointCount(), 24 + 8 + 8);
    const auto face = [&](int32_t f) {
        com::Ref<ZintraSG::ZintraFace2> got;
        mesh->GetFace(f, got);
        return got;
    };
    for (int32_t f = 0; f < 5; ++f) {
        SCOPED_TRACE(f);
        ZGXVector front, back;
        face(6 + f)->GetNormal(front);
        face(11 + f)->GetNormal(back);
        EXPECT_NEAR(front.x + back.x, 0, 1e-5);
        EXPECT_NEAR(front.Y + back.Y, 0, 1e-5);
        EXPECT_NEAR(front.Z + back.Z, 0, 1e-5);
        EXPECT_NEAR(std::hypot(front.x, std::hypot(front.Y, front.Z)), 1, 1e-5);
        for (int32_t k = 0; k < 4; ++k) EXPECT_GE(face(11 + f)->GetPointIndex(k), 24 + 8) << k;
    }
}

}  // namespace
}  // namespace formats::testing

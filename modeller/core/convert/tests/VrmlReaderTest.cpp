// The VRML reader on files made by other programs and on damaged ones.
#include "ConvertTestSupport.h"

#include <com/testing/RequireTool.h>
#include <convert/BackFaces.h>
#include <convert/Readers.h>
#include <convert/Writers.h>

#include <win/Files.h>

#include <gmock/gmock.h>
#include <zlib.h>

#include <optional>
#include <set>

namespace convert {
namespace {

namespace fs = std::filesystem;
using namespace convert::testing;

// Why the reader refuses the file; a failure when it reads it.
std::string Refusal(const fs::path& file) {
    return testing::Refusal(file, ReadVrml);
}

TEST(VrmlReader, ReadsAFileAnotherProgramExported) {
    const fs::path file = "/usr/share/assimp/models/WRL/Wuson.wrl";
    REQUIRE_OUTSIDE(fs::exists(file), "assimp-testmodels");
    const Model m = ReadVrml(file.string());
    ASSERT_FALSE(m.objects.empty());
    EXPECT_GT(Triangles(m), 1000u);
    for (const Object& o : m.objects)
        for (const Face& f : o.faces)
            for (const int32_t p : f.points) ASSERT_LT(static_cast<size_t>(p), o.points.size());
}

// A motion-capture scene from another exporter: its joints' scale
// orientations make it 14.3 deep, as outside readers show it.
TEST(VrmlReader, ScaleOrientationsOfAnotherExporter) {
    const fs::path file = "/usr/share/assimp/models/WRL/MotionCaptureROM.WRL";
    REQUIRE_OUTSIDE(fs::exists(file), "assimp-testmodels");
    const Model m = ReadVrml(file.string());
    Vec3 low{}, high{};
    ASSERT_TRUE(Bounds(m, low, high));
    EXPECT_NEAR(high[2] - low[2], 14.3, 0.01 * Diagonal(low, high));
}

TEST(VrmlReader, NestedTransformsDefUseAndMaterials) {
    const fs::path folder = FreshFolder("vrml-nested");
    WriteText(folder / "n.wrl", R"(#VRML V2.0 utf8
# made by hand
DEF Outer Transform {
  translation 10 0 0
  children [
    DEF Tri Shape {
      appearance Appearance {
        material Material { diffuseColor 1 0 0 specularColor 0.5 0.5 0.5 transparency 0.25 }
        texture ImageTexture { url [ "wood.png" "other.jpg" ] }
      }
      geometry IndexedFaceSet {
        coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] }
        coordIndex [ 0 1 2 -1 ]
        texCoord TextureCoordinate { point [ 0 0, 1 0, 0 1 ] }
      }
    }
    Transform { scale 2 2 2 rotation 0 0 1 1.5707963 children [ USE Tri ] }
    Viewpoint { position 0 0 10 }
    Box { size 1 1 1 }
  ]
}
ROUTE a.b TO c.d
)");
    const Model m = ReadVrml((folder / "n.wrl").string());
    ASSERT_EQ(m.objects.size(), 1u);
    const Object& o = m.objects[0];
    EXPECT_EQ(o.name, "Outer");
    ASSERT_EQ(o.faces.size(), 2u);
    ASSERT_EQ(m.materials.size(), 1u);
    EXPECT_EQ(m.materials[0].diffuse, (Vec3{1, 0, 0}));
    EXPECT_DOUBLE_EQ(m.materials[0].transparency, 0.25);
    EXPECT_EQ(m.materials[0].texture, "wood.png");
    // The USE'd copy: scaled by 2, turned a quarter about Z, then moved by 10.
    const Vec3 p = o.points[o.faces[1].points[1]];
    EXPECT_NEAR(p[0], 10, 1e-6);
    EXPECT_NEAR(p[1], 2, 1e-6);
    EXPECT_EQ(o.faces[1].uvs.size(), 3u);
    fs::remove_all(folder);
}

TEST(VrmlReader, DamagedFilesGetAReasonNotACrash) {
    const fs::path folder = FreshFolder("vrml-bad");
    const std::string shape =
        "Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } ";
    std::string deep = "#VRML V2.0 utf8\n";
    for (int i = 0; i < 10000; ++i) deep += "Group { children [ ";
    std::string bomb =
        "#VRML V2.0 utf8\nDEF A0 Group { children [ " + shape + "coordIndex [0 1 2 -1] } } ] }\n";
    for (int i = 1; i < 40; ++i)
        bomb += "DEF A" + std::to_string(i) + " Group { children [ USE A" + std::to_string(i - 1) +
                " USE A" + std::to_string(i - 1) + " ] }\n";
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"not vrml", "solid x\nfacet normal 0 0 1\n"},
        {"vrml 1", "#VRML V1.0 ascii\nSeparator { }\n"},
        {"truncated", "#VRML V2.0 utf8\n" + shape + "coordIndex [ 0 1 "},
        {"open string", "#VRML V2.0 utf8\nWorldInfo { title \"abc"},
        {"index out of range", "#VRML V2.0 utf8\n" + shape + "coordIndex [ 0 1 7 -1 ] } }"},
        {"uv index out of range", "#VRML V2.0 utf8\n" + shape +
                                      "coordIndex [ 0 1 2 -1 ] texCoord TextureCoordinate { point "
                                      "[ 0 0 ] } texCoordIndex [ 0 0 3 -1 ] } }"},
        {"uv index list too short", "#VRML V2.0 utf8\n" + shape +
                                        "coordIndex [ 0 1 2 -1 ] texCoord TextureCoordinate { "
                                        "point [ 0 0 ] } texCoordIndex [ 0 ] } }"},
        {"points not triples",
         "#VRML V2.0 utf8\nShape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 ] } "
         "coordIndex [0 0 0] } }"},
        {"undefined USE", "#VRML V2.0 utf8\nGroup { children [ USE Nothing ] }"},
        {"bad number", "#VRML V2.0 utf8\n" + shape + "coordIndex [ 0 1 2e999999 -1 ] } }"},
        {"stray brace", "#VRML V2.0 utf8\n}"},
        {"only unknown nodes", "#VRML V2.0 utf8\nFooBar { baz 1 }\n"},
        {"deep nesting", deep},
        {"use bomb", bomb},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder / "bad.wrl";
        WriteText(file, c.text);
        EXPECT_NE(Refusal(file), "");
    }
    // Every cut of a good file reads or is refused, never worse.
    const fs::path good = folder / "good.wrl";
    for (const auto& c : cases) {
        for (size_t cut = 0; cut < c.text.size() && cut < 4000; cut += 7) {
            WriteText(good, c.text.substr(0, cut));
            try {
                ReadVrml(good.string());
            } catch (const BadFile&) {
            }
        }
    }
    fs::remove_all(folder);
}

void WriteGzip(const fs::path& path, const std::string& text) {
    gzFile out = gzopen(path.string().c_str(), "wb");
    ASSERT_NE(out, nullptr);
    gzwrite(out, text.data(), static_cast<unsigned>(text.size()));
    gzclose(out);
}

const std::string kCube =
    "Shape { geometry IndexedFaceSet { coord Coordinate { point [ -.5 -.5 -.5, .5 -.5 -.5, "
    ".5 .5 -.5, -.5 .5 -.5, -.5 -.5 .5, .5 -.5 .5, .5 .5 .5, -.5 .5 .5 ] } coordIndex [ 0 3 2 1 "
    "-1 4 5 6 7 -1 0 1 5 4 -1 2 3 7 6 -1 1 2 6 5 -1 3 0 4 7 -1 ] } }";

// A VRML 1.0 scene: state that runs on to the end of its Separator, each
// kind of transform, the primitives and a bit mask.
constexpr const char* kVrml1 = R"(#VRML V1.0 ascii
Separator {
  Material { diffuseColor [ 1 0 0, 0 1 0 ] }
  Texture2 { filename "wood.jpg" }
  Translation { translation 1 0 0 }
  Coordinate3 { point [ -.5 -.5 -.5, .5 -.5 -.5, .5 .5 -.5, -.5 .5 -.5,
                        -.5 -.5 .5, .5 -.5 .5, .5 .5 .5, -.5 .5 .5 ] }
  IndexedFaceSet { coordIndex [ 0 3 2 1 -1 4 5 6 7 -1 0 1 5 4 -1 2 3 7 6 -1 1 2 6 5 -1 3 0 4 7 -1 ] }
  Separator { Transform { translation 0 3 0 scaleFactor 2 2 2 } Cube { } }
  DEF Cone1 Separator { Rotation { rotation 1 0 0 3.14159265358979 } Cone { parts (SIDES | BOTTOM) } }
  ShapeHints { vertexOrdering CLOCKWISE shapeType SOLID }
  MatrixTransform { matrix 1 0 0 0  0 1 0 0  0 0 1 0  0 0 -5 1 }
  Sphere { radius 0.5 }
  DEF Unknown Thing { fields [ SFFloat size ] size 3 }
}
)";

// Files as other programs write them: each read with the faces, objects and
// box an outside reader gives.
TEST(VrmlReader, FilesOtherProgramsWrite) {
    const fs::path folder = FreshFolder("vrml-others");
    fs::create_directories(folder / "parts");
    WriteText(folder / "parts" / "leg.wrl",
              "#VRML V2.0 utf8\nTransform { translation 0 -1 0 children " + kCube + " }\n");
    WriteText(folder / "parts" / "library.wrl",
              "#VRML V2.0 utf8\nPROTO Cube [ field SFVec3f size 1 1 1 ] { Shape { geometry Box { "
              "size IS size } } }\n");
    WriteText(folder / "parts" / "loop.wrl",
              "#VRML V2.0 utf8\nInline { url \"../loop.wrl\" }\n" + kCube);
    const struct {
        const char* name;
        std::string text;
        size_t faces, objects;
        Vec3 low, high;
        bool closed = true;
    } cases[] = {
        {"scale along a turned axis",
         "#VRML V2.0 utf8\nTransform { scale 2 1 1 scaleOrientation 0 0 1 1.5707963 children " +
             kCube + " }",
         6,
         1,
         {-0.5, -1, -0.5},
         {0.5, 1, 0.5}},
        {"cr line ends and a comment",
         "#VRML V2.0 utf8\r# a comment\rTransform {\r" +
             std::string("translation 1 0 0 children ") + kCube + " }\r",
         6,
         1,
         {0.5, -0.5, -0.5},
         {1.5, 0.5, 0.5}},
        {"crlf line ends",
         "#VRML V2.0 utf8\r\n# a comment\r\n" + kCube + "\r\n",
         6,
         1,
         {-0.5, -0.5, -0.5},
         {0.5, 0.5, 0.5}},
        {"byte-order mark",
         "\xEF\xBB\xBF#VRML V2.0 utf8\n" + kCube,
         6,
         1,
         {-0.5, -0.5, -0.5},
         {0.5, 0.5, 0.5}},
        {"box",
         "#VRML V2.0 utf8\nShape { geometry Box { size 2 4 6 } }",
         6,
         1,
         {-1, -2, -3},
         {1, 2, 3}},
        {"sphere",
         "#VRML V2.0 utf8\nShape { geometry Sphere { radius 2 } }",
         24 * 12,
         1,
         {-2, -2, -2},
         {2, 2, 2}},
        {"cylinder",
         "#VRML V2.0 utf8\nShape { geometry Cylinder { radius 1 height 4 } }",
         26,
         1,
         {-1, -2, -1},
         {1, 2, 1}},
        {"cone",
         "#VRML V2.0 utf8\nShape { geometry Cone { bottomRadius 3 height 2 } }",
         25,
         1,
         {-3, -1, -3},
         {3, 1, 3}},
        {"negative indices other than -1 end faces",
         "#VRML V2.0 utf8\nShape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, "
         "1 0 0, 0 1 0, 0 0 1 ] } coordIndex [ 0 1 2 -2 0 2 3 -5 0 3 1 ] } }",
         3,
         1,
         {0, 0, 0},
         {1, 1, 1},
         false},
        {"indices in signed hex",
         "#VRML V2.0 utf8\nShape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, "
         "1 0 0, 0 1 0, 0 0 1 ] } coordIndex [ 0x0 0x1 0x2 -0x1 0X0 0x2 +0x3 -0X1 ] } }",
         2,
         1,
         {0, 0, 0},
         {1, 1, 1},
         false},
        {"prototype instances",
         "#VRML V2.0 utf8\nPROTO Block [ field SFVec3f size 1 1 1 exposedField SFVec3f at 0 0 0 "
         "] { Transform { translation IS at children Shape { geometry Box { size IS size } } } "
         "}\nGroup { children [ Block { size 2 2 2 } Block { at 10 0 0 } ] }\nEXTERNPROTO Far "
         "[ field SFVec3f size ] \"far.wrl#Far\"\nFar { size 3 3 3 }",
         12,
         1,
         {-1, -1, -1},
         {10.5, 1, 1}},
        {"external prototypes",
         "#VRML V2.0 utf8\nEXTERNPROTO Far [ field SFVec3f size ] [ \"missing.wrl#Far\" "
         "\"parts/library.wrl#Cube\" ]\nTransform { translation 0 0 5 children Far { size 3 3 3 "
         "} }",
         6,
         1,
         {-1.5, -1.5, 3.5},
         {1.5, 1.5, 6.5}},
        {"inline from a subfolder",
         "#VRML V2.0 utf8\nDEF Table Group { children [ Inline { url [ \"http://x/leg.wrl\" "
         "\"parts/leg.wrl\" ] } Inline { url \"/etc/leg.wrl\" } " +
             kCube + " ] }",
         12,
         1,
         {-0.5, -1.5, -0.5},
         {0.5, 0.5, 0.5}},
        {"colour per vertex and per face",
         "#VRML V2.0 utf8\nShape { appearance Appearance { material Material { } } geometry "
         "IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } coordIndex [ 0 1 2 "
         "-1 0 2 1 -1 ] color Color { color [ 1 0 0, 0 0 1 ] } colorIndex [ 0 0 0 -1 1 1 1 -1 ] } "
         "}",
         2,
         1,
         {0, 0, 0},
         {1, 1, 0},
         false},
        {"vrml 1.0", std::string(kVrml1), 325, 2, {-1, -1, -5.5}, {3, 5, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder / "model.wrl";
        WriteText(file, c.text);
        Model m;
        try {
            m = ReadVrml(file.string());
        } catch (const BadFile& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        EXPECT_EQ(m.objects.size(), c.objects);
        ExpectShape(m, c.faces, c.low, c.high, c.closed);
    }

    // Every cut of these files reads or is refused, never worse.
    for (const auto& c : cases) ReadsOrRefusesEveryCut(folder / "cut.wrl", c.text, ReadVrml);

    // The same file gzip-compressed, as VRML 97 allows.
    WriteGzip(folder / "packed.wrl", "#VRML V2.0 utf8\n" + kCube);
    EXPECT_EQ(FaceCount(ReadVrml((folder / "packed.wrl").string())), 6u);

    // The VRML 1.0 state: the material and texture reach every shape after them.
    WriteText(folder / "model.wrl", kVrml1);
    const Model first = ReadVrml((folder / "model.wrl").string());
    ASSERT_FALSE(first.objects.empty());
    const Material& wood = first.materials[first.objects[0].faces[0].material];
    EXPECT_EQ(wood.diffuse, (Vec3{1, 0, 0}));
    EXPECT_EQ(wood.texture, "wood.jpg");

    // Faces coloured red and blue, per vertex or per face, get materials of
    // those colours.
    const std::string perFace =
        "#VRML V2.0 utf8\nShape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 "
        "0 0, 0 1 0 ] } coordIndex [ 0 1 2 -1 0 2 1 -1 ] color Color { color [ 1 0 0, 0 0 1 ] } "
        "colorPerVertex FALSE } }";
    for (const std::string& text : {cases[std::size(cases) - 2].text, perFace}) {
        WriteText(folder / "model.wrl", text);
        const Model coloured = ReadVrml((folder / "model.wrl").string());
        ASSERT_EQ(coloured.objects[0].faces.size(), 2u);
        const Material& red = coloured.materials[coloured.objects[0].faces[0].material];
        const Material& blue = coloured.materials[coloured.objects[0].faces[1].material];
        EXPECT_EQ(red.diffuse, (Vec3{1, 0, 0}));
        EXPECT_EQ(blue.diffuse, (Vec3{0, 0, 1}));
        EXPECT_NE(red.name, blue.name);
    }
    fs::remove_all(folder);
}

// Files built to exhaust the reader: each refused with its reason, never a
// crash or a machine's memory.
TEST(VrmlReader, ExtremeFilesAreRefusedWithTheirReason) {
    const fs::path folder = FreshFolder("vrml-extreme");
    // Chains of 100,000 DEF/USE links, far deeper than any stack: of nodes
    // the reader passes over, and of groups, each an object.
    std::string chain = "#VRML V2.0 utf8\nDEF L0 Link { }\n";
    std::string groups = "#VRML V2.0 utf8\nDEF L0 Group { children [ " + kCube + " ] }\n";
    for (int i = 1; i < 100000; ++i) {
        const std::string link =
            "DEF L" + std::to_string(i) + " Link { next USE L" + std::to_string(i - 1) + " }\n";
        chain += link;
        groups += "DEF L" + std::to_string(i) + " Group { children USE L" + std::to_string(i - 1) +
                  " }\n";
    }
    // Each level names its group twice: 2^16 objects of one cube.
    std::string objects = "#VRML V2.0 utf8\nDEF A0 Group { children [ " + kCube + " ] }\n";
    for (int i = 1; i <= 16; ++i)
        objects += "DEF A" + std::to_string(i) + " Group { children [ USE A" +
                   std::to_string(i - 1) + " USE A" + std::to_string(i - 1) + " ] }\n";
    // Each prototype's body holds sixteen of the last: 16^10 nodes.
    std::string protos = "#VRML V2.0 utf8\nPROTO P0 [] { Group { } }\n";
    for (int i = 1; i <= 10; ++i) {
        protos += "PROTO P" + std::to_string(i) + " [] { Group { children [";
        for (int k = 0; k < 16; ++k) protos += " P" + std::to_string(i - 1) + " { }";
        protos += " ] } }\n";
    }
    protos += "P10 { }\n";
    WriteText(folder / "self.wrl", "#VRML V2.0 utf8\nInline { url \"self.wrl\" }\n" + kCube);
    WriteText(folder / "loop.wrl", "#VRML V2.0 utf8\nInline { url \"parts/back.wrl\" }\n");
    fs::create_directories(folder / "parts");
    WriteText(folder / "parts" / "back.wrl", "#VRML V2.0 utf8\nInline { url \"../loop.wrl\" }\n");
    std::string bomb(300u << 20, ' ');
    const struct {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"def/use chain", chain, "holds no faces"},
        {"def/use chain of groups", groups, "more than 100,000 objects"},
        {"objects", objects, "more than 100,000 objects"},
        {"prototypes", protos, "expand past"},
        {"scale past the range",
         "#VRML V2.0 utf8\nTransform { scale 1e300 1e300 1e300 children\n Transform { scale 1e300 "
         "1 1 children " +
             kCube + " } }",
         "line 3: the transforms grow past"},
        {"translation past the range",
         "#VRML V2.0 utf8\nTransform { translation 1e308 0 0 children [ Shape {\n geometry\n "
         "IndexedFaceSet { coord Coordinate { point [ 1e308 0 0, 0 0 0, 0 1 0 ] } coordIndex [ 0 "
         "1 2 ] } } ] }",
         "line 4: the transforms take a point past"},
        // Past a scene's single precision, though not past the reader's.
        {"scale past a scene's range",
         "#VRML V2.0 utf8\nTransform { scale 1e20 1 1 children\n Transform { scale 1e20 1 1 "
         "children " +
             kCube + " } }",
         "the transforms take a point past"},
        {"prototypes of itself", "#VRML V2.0 utf8\nEXTERNPROTO X [ ] \"bad.wrl#X\"\nX { }",
         "includes itself"},
        {"inline of itself", "#VRML V2.0 utf8\nInline { url \"self.wrl\" }", "includes itself"},
        {"inline loop", "#VRML V2.0 utf8\nInline { url \"loop.wrl\" }", "includes itself"},
        {"inline outside the folder", "#VRML V2.0 utf8\nInline { url \"../../etc/x.wrl\" }",
         "holds no faces"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder / "bad.wrl";
        WriteText(file, c.text);
        EXPECT_THAT(Refusal(file), ::testing::HasSubstr(c.reason));
    }
    // A compressed file that inflates past what a model can be.
    WriteGzip(folder / "bomb.wrl", "#VRML V2.0 utf8\n" + bomb);
    EXPECT_THAT(Refusal(folder / "bomb.wrl"), ::testing::HasSubstr("inflates past"));
    fs::remove_all(folder);
}

// The one object of a file read from `text`, with its faces' normals.
struct Read {
    Model model;
    std::vector<Vec3> normals;  // Newell's, unit length, one per face
};
Read ReadShape(const fs::path& folder, const std::string& text) {
    WriteText(folder / "shape.wrl", "#VRML V2.0 utf8\n" + text);
    Read r;
    r.model = ReadVrml((folder / "shape.wrl").string());
    for (const Object& o : r.model.objects)
        for (const Face& f : o.faces) {
            Vec3 n{0, 0, 0};
            for (size_t k = 0; k < f.points.size(); ++k) {
                const Vec3& a = o.points[f.points[k]];
                const Vec3& b = o.points[f.points[(k + 1) % f.points.size()]];
                n = {n[0] + (a[1] - b[1]) * (a[2] + b[2]), n[1] + (a[2] - b[2]) * (a[0] + b[0]),
                     n[2] + (a[0] - b[0]) * (a[1] + b[1])};
            }
            const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            r.normals.push_back({n[0] / l, n[1] / l, n[2] / l});
        }
    return r;
}

// ElevationGrid as VRML 97 builds it: x = xSpacing i, z = zSpacing j, the
// height of point i + j xDimension, a quad per cell facing up, the default
// texture from (0, 0) at the first point to (1, 1) at the last, colours per
// point or per cell.
TEST(VrmlReader, ElevationGrids) {
    const fs::path folder = FreshFolder("vrml-grid");
    const std::string grid =
        "xDimension 3 zDimension 2 xSpacing 2 zSpacing 0.5 height [ 0 1 2, 3 4 5 ]";
    const Read r = ReadShape(folder, "Shape { geometry ElevationGrid { " + grid + " } }");
    ASSERT_EQ(r.model.objects.size(), 1u);
    const Object& o = r.model.objects[0];
    ExpectShape(r.model, 2, {0, 0, 0}, {4, 5, 0.5}, false);
    for (const Face& f : o.faces) EXPECT_FALSE(f.twoSided);
    for (const Vec3& n : r.normals) EXPECT_GT(n[1], 0);
    // The point at i = 2, j = 1 is the last: height 5, texture (1, 1).
    const Face& second = o.faces[1];
    bool found = false;
    for (size_t k = 0; k < second.points.size(); ++k) {
        const Vec3& p = o.points[second.points[k]];
        if (p == Vec3{4, 5, 0.5}) {
            found = true;
            EXPECT_EQ(o.uvs[second.uvs[k]], (Vec2{1, 1}));
        }
        if (p == Vec3{2, 1, 0}) EXPECT_EQ(o.uvs[second.uvs[k]], (Vec2{0.5, 0}));
    }
    EXPECT_TRUE(found);

    // A cell that is not flat folds along its diagonal of the smaller rise:
    // the quad starts at one of its ends, so that a fan from there splits it
    // there, clockwise or not.
    for (const char* ccw : {"TRUE", "FALSE"}) {
        SCOPED_TRACE(ccw);
        const Read folds =
            ReadShape(folder, std::string("Shape { geometry ElevationGrid { xDimension 3 "
                                          "zDimension 2 height [ 0 0 2, 0 1 0 ] ccw ") +
                                  ccw + " } }");
        const Object& fo = folds.model.objects[0];
        ASSERT_EQ(fo.faces.size(), 2u);
        // The first cell folds between (1, 0) and (0, 1), both at height 0;
        // the second between (1, 0) and (2, 1), both at height 0 again, not
        // between (1, 1) and (2, 0), at 1 and 2.
        const std::set<Vec3> first{{1, 0, 0}, {0, 0, 1}}, second{{1, 0, 0}, {2, 0, 1}};
        for (const auto& [face, ends] : {std::pair{0, first}, std::pair{1, second}}) {
            const Face& f = fo.faces[face];
            ASSERT_EQ(f.points.size(), 4u);
            EXPECT_EQ((std::set<Vec3>{fo.points[f.points[0]], fo.points[f.points[2]]}), ends)
                << face;
        }
    }

    // Clockwise and two-sided.
    const Read down = ReadShape(
        folder, "Shape { geometry ElevationGrid { " + grid + " ccw FALSE solid FALSE } }");
    for (const Vec3& n : down.normals) EXPECT_LT(n[1], 0);
    for (const Face& f : down.model.objects[0].faces) EXPECT_TRUE(f.twoSided);

    // Colours per cell, then per point: the first cell's corners all red,
    // the second's half red, half blue.
    const struct {
        const char* name;
        std::string colours;
        Vec3 second;
    } coloured[] = {
        {"per cell", "color Color { color [ 1 0 0, 0 0 1 ] } colorPerVertex FALSE", {0, 0, 1}},
        {"per point",
         "color Color { color [ 1 0 0, 1 0 0, 0 0 1, 1 0 0, 1 0 0, 0 0 1 ] }",
         {0.5, 0, 0.5}},
    };
    for (const auto& c : coloured) {
        SCOPED_TRACE(c.name);
        const Read m = ReadShape(
            folder, "Shape { geometry ElevationGrid { " + grid + " " + c.colours + " } }");
        const Object& g = m.model.objects[0];
        ASSERT_EQ(g.faces.size(), 2u);
        const Vec3& first = m.model.materials[g.faces[0].material].diffuse;
        const Vec3& second = m.model.materials[g.faces[1].material].diffuse;
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(first[k], k == 0 ? 1 : 0, 0.04) << k;
            EXPECT_NEAR(second[k], c.second[k], 0.04) << k;
        }
    }

    // Texture coordinates of its own, one per point.
    const Read mapped = ReadShape(
        folder, "Shape { geometry ElevationGrid { " + grid +
                    " texCoord TextureCoordinate { point [ 0 0, 9 0, 0 0, 0 0, 0 0, 0 0 ] } } }");
    const Object& mo = mapped.model.objects[0];
    bool nine = false;
    for (const Face& f : mo.faces)
        for (size_t k = 0; k < f.points.size(); ++k)
            if (mo.points[f.points[k]] == Vec3{2, 1, 0}) nine = mo.uvs[f.uvs[k]] == Vec2{9, 0};
    EXPECT_TRUE(nine);

    // A grid of too few heights is refused; one of a single row holds nothing.
    WriteText(folder / "bad.wrl",
              "#VRML V2.0 utf8\nShape { geometry ElevationGrid { xDimension 3 zDimension 3 "
              "height [ 0 0 0 ] } }");
    EXPECT_THAT(Refusal(folder / "bad.wrl"), ::testing::HasSubstr("fewer heights than points"));
    WriteText(folder / "bad.wrl",
              "#VRML V2.0 utf8\nShape { geometry ElevationGrid { xDimension 3 zDimension 1 "
              "height [ 0 0 0 ] } }");
    EXPECT_THAT(Refusal(folder / "bad.wrl"), ::testing::HasSubstr("holds no faces"));
    fs::remove_all(folder);
}

// Extrusion as VRML 97 builds it: each cross-section in its spine-aligned
// plane, scaled and turned there, quads between them and the caps; faces
// outward for a cross-section counter-clockwise seen from +y.
TEST(VrmlReader, Extrusions) {
    const fs::path folder = FreshFolder("vrml-extrusion");
    const double r2 = std::sqrt(2.0);
    const struct {
        const char* name;
        std::string fields;
        size_t faces;
        Vec3 low, high;
        double volume;  // 0: not closed
    } cases[] = {
        {"the defaults: a box", "", 6, {-1, 0, -1}, {1, 1, 1}, 8 / 2.0},
        {"no caps", "beginCap FALSE endCap FALSE", 4, {-1, 0, -1}, {1, 1, 1}, 0},
        {"turned a quarter about the spine by orientation",
         "orientation 0 1 0 0.7853981634",
         6,
         {-r2, 0, -r2},
         {r2, 1, r2},
         4},
        {"scaled per spine point to a point: a pyramid",
         "scale [ 1 1, 0 0 ]",
         5,
         {-1, 0, -1},
         {1, 1, 1},
         4.0 / 3},
        {"a straight spine along x",
         "spine [ 0 0 0, 2 0 0 ] crossSection [ 1 1, 1 -1, -1 -1, -1 1, 1 1 ]",
         6,
         {0, -1, -1},
         {2, 1, 1},
         8},
        // Turned half round about z, as browsers turn it: x runs backwards.
        {"a straight spine down",
         "spine [ 0 0 0, 0 -2 0 ] crossSection [ 1 0, 0 -0.5, -0.5 0, 0 1.5, 1 0 ]",
         6,
         {-1, -2, -0.5},
         {0.5, 0, 1.5},
         3},
        {"a spine of three points in a line",
         "spine [ 0 0 0, 0 1 0, 0 3 0 ]",
         10,
         {-1, 0, -1},
         {1, 3, 1},
         12},
        {"coincident spine points share a plane: a step",
         "spine [ 0 0 0, 0 1 0, 0 1 0, 0 2 0 ] scale [ 1 1, 1 1, 0.5 0.5, 0.5 0.5 ]",
         14,
         {-1, 0, -1},
         {1, 2, 1},
         5},
        {"coincident points of one scale add nothing",
         "spine [ 0 0 0, 0 1 0, 0 1 0, 0 2 0 ]",
         10,
         {-1, 0, -1},
         {1, 2, 1},
         8},
        {"an open cross-section",
         "crossSection [ 1 0, 0 1, -1 0 ] beginCap FALSE endCap FALSE",
         2,
         {-1, 0, 0},
         {1, 1, 1},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Read r = ReadShape(folder, "Shape { geometry Extrusion { " + c.fields + " } }");
        ExpectShape(r.model, c.faces, c.low, c.high, c.volume > 0);
        if (c.volume > 0) EXPECT_NEAR(SignedVolume(r.model), c.volume, 1e-9);
    }

    // Clockwise: the same box inside out.
    const Read inside = ReadShape(folder, "Shape { geometry Extrusion { ccw FALSE } }");
    EXPECT_NEAR(SignedVolume(inside.model), -4, 1e-9);

    // A bent spine: at the bend the plane's y runs from the point before to
    // the point after, its z across the bend; the ends take the bend's z.
    const Read bent = ReadShape(
        folder,
        "Shape { geometry Extrusion { spine [ 0 0 0, 0 2 0, 2 2 0 ] crossSection [ 0.5 0.5, 0.5 "
        "-0.5, -0.5 -0.5, -0.5 0.5, 0.5 0.5 ] } }");
    ExpectShape(bent.model, 10, {-0.5, 0, -0.5}, {2, 2.5, 0.5}, true);
    const Object& b = bent.model.objects[0];
    // Corner (0.5, 0.5) of the middle section: the bend's z is -z, its x = y × z.
    const Vec3 x{-1 / r2, 1 / r2, 0}, z{0, 0, -1};
    const Vec3 corner{0.5 * x[0] + 0.5 * z[0], 2 + 0.5 * x[1] + 0.5 * z[1],
                      0.5 * x[2] + 0.5 * z[2]};
    bool atBend = false;
    for (const Vec3& p : b.points)
        atBend |= std::abs(p[0] - corner[0]) < 1e-9 && std::abs(p[1] - corner[1]) < 1e-9 &&
                  std::abs(p[2] - corner[2]) < 1e-9;
    EXPECT_TRUE(atBend);

    // A closed spine (a square ring in the x-z plane): no caps, one closed
    // surface; its first and last sections meet.
    const Read ring = ReadShape(
        folder,
        "Shape { geometry Extrusion { spine [ 0 0 0, 4 0 0, 4 0 4, 0 0 4, 0 0 0 ] crossSection "
        "[ 0.5 0.5, 0.5 -0.5, -0.5 -0.5, -0.5 0.5, 0.5 0.5 ] } }");
    const Object& ro = ring.model.objects[0];
    EXPECT_EQ(ro.faces.size(), 16u);
    std::map<std::pair<Vec3, Vec3>, int> edges;  // directed, +1 and -1 for each way
    for (const Face& f : ro.faces)
        for (size_t k = 0; k < f.points.size(); ++k) {
            const Vec3& a = ro.points[f.points[k]];
            const Vec3& c = ro.points[f.points[(k + 1) % f.points.size()]];
            ++edges[{std::min(a, c), std::max(a, c)}];
        }
    for (const auto& [edge, uses] : edges) EXPECT_EQ(uses, 2);
    EXPECT_GT(std::abs(SignedVolume(ring.model)), 1);

    // Texture coordinates: u along the cross-section, v along the spine;
    // a cap's from its cross-section's x and z.
    const Read box = ReadShape(folder, "Shape { geometry Extrusion { endCap FALSE } }");
    const Object& bo = box.model.objects[0];
    std::set<std::pair<double, double>> sideUvs;
    for (size_t f = 0; f < 4; ++f)
        for (const int32_t t : bo.faces[f].uvs) sideUvs.insert({bo.uvs[t][0], bo.uvs[t][1]});
    EXPECT_EQ(sideUvs, (std::set<std::pair<double, double>>{{0, 0},
                                                            {0.25, 0},
                                                            {0.5, 0},
                                                            {0.75, 0},
                                                            {1, 0},
                                                            {0, 1},
                                                            {0.25, 1},
                                                            {0.5, 1},
                                                            {0.75, 1},
                                                            {1, 1}}));
    const Face& cap = bo.faces[4];
    for (size_t k = 0; k < cap.points.size(); ++k) {
        const Vec3& p = bo.points[cap.points[k]];
        EXPECT_EQ(bo.uvs[cap.uvs[k]], (Vec2{(p[0] + 1) / 2, (p[2] + 1) / 2}));
    }

    // A long run of coincident spine points shares one plane without
    // searching the run again for each of its points.
    std::string run = "Shape { geometry Extrusion { spine [ ";
    for (int i = 0; i < 200'000; ++i) run += "0 0 0, ";
    const Read longRun = ReadShape(folder, run + "0 1 0 ] } }");
    ExpectShape(longRun.model, 6, {-1, 0, -1}, {1, 1, 1}, true);

    // Damaged fields are refused with their reason; every cut reads or is refused.
    WriteText(folder / "bad.wrl",
              "#VRML V2.0 utf8\nShape { geometry Extrusion { spine [ 0 0 0, 0 1 ] } }");
    EXPECT_THAT(Refusal(folder / "bad.wrl"), ::testing::HasSubstr("spine"));
    ReadsOrRefusesEveryCut(folder / "cut.wrl",
                           "#VRML V2.0 utf8\nShape { geometry Extrusion { spine [ 0 0 0, 0 2 0, 2 "
                           "2 0 ] scale [ 1 1, 2 2 ] orientation [ 0 1 0 1 ] } }\nShape { geometry "
                           "ElevationGrid { xDimension 2 zDimension 2 height [ 0 1 2 3 ] } }",
                           ReadVrml);
    fs::remove_all(folder);
}

// What the reader cannot bring in, it lists: how many of which node, and
// why; the rest of the file is read. A file of nothing else is refused
// with the list.
TEST(VrmlReader, SaysWhatItLeftOut) {
    const fs::path folder = FreshFolder("vrml-left-out");
    fs::create_directories(folder / "parts");
    WriteText(folder / "parts" / "lib.wrl",
              "#VRML V2.0 utf8\nPROTO Other [ ] { Shape { geometry Box { } } }\n");
    const Model m = ReadShape(folder, R"(
EXTERNPROTO Blob [ field SFFloat size ] "blob.wrl#Blob"
EXTERNPROTO Gone [ ] "parts/lib.wrl#Gone"
Viewpoint { position 0 0 10 }
DirectionalLight { }
NavigationInfo { }
Shape { geometry Box { } }
Transform { children [
  Blob { size 1 } Blob { size 2 }
  Shape { geometry Blob { } }
  Shape { geometry IndexedLineSet { coord Coordinate { point [ 0 0 0, 1 0 0 ] } coordIndex [ 0 1 ] } }
  Shape { geometry PointSet { coord Coordinate { point [ 0 0 0 ] } } }
  Shape { geometry Text { string "hello" } }
  Gone { }
  NurbsSurface { }
  Inline { url "missing.wrl" }
] }
)")
                        .model;
    EXPECT_EQ(FaceCount(m), 6u);
    EXPECT_EQ(m.leftOut, (std::vector<std::string>{
                             "3 Blob nodes: the EXTERNPROTO's file \"blob.wrl\" is not in "
                             "the model's folder",
                             "1 Gone node: the EXTERNPROTO's file \"parts/lib.wrl\" does not "
                             "declare Gone",
                             "1 IndexedLineSet node: lines have no faces",
                             "1 Inline node: the file \"missing.wrl\" is not in the model's "
                             "folder",
                             "1 NurbsSurface node: not a node of VRML 97 that the reader knows",
                             "1 PointSet node: points have no faces",
                             "1 Text node: text is not made into faces",
                         }));

    // VRML 1.0: text, lines and unknown nodes; cameras and lights say nothing.
    WriteText(folder / "first.wrl",
              "#VRML V1.0 ascii\nSeparator { PerspectiveCamera { } PointLight { } Cube { } "
              "AsciiText { string \"x\" } IndexedLineSet { coordIndex [ 0 1 ] } Thing { fields "
              "[ SFFloat a ] a 1 } }\n");
    EXPECT_EQ(ReadVrml((folder / "first.wrl").string()).leftOut,
              (std::vector<std::string>{"1 AsciiText node: text is not made into faces",
                                        "1 IndexedLineSet node: lines have no faces",
                                        "1 Thing node: not a node of VRML 1.0 that the reader "
                                        "knows"}));

    // Past a screenful of kinds, the rest as one line.
    std::string many = "#VRML V2.0 utf8\nShape { geometry Box { } }\n";
    for (int i = 0; i < 1000; ++i) many += "Kind" + std::to_string(1000 + i) + " { }\n";
    for (int i = 0; i < 4; ++i) many += "Kind1999 { }\n";
    WriteText(folder / "many.wrl", many);
    const std::vector<std::string> lines = ReadVrml((folder / "many.wrl").string()).leftOut;
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[0], "1 Kind1000 node: not a node of VRML 97 that the reader knows");
    EXPECT_EQ(lines[18], "1 Kind1018 node: not a node of VRML 97 that the reader knows");
    EXPECT_EQ(lines[19], "and 981 more kinds (985 nodes)");

    // A file of lines only: refused, and the refusal says what was there.
    WriteText(folder / "lines.wrl",
              "#VRML V2.0 utf8\nShape { geometry IndexedLineSet { coord Coordinate { point [ 0 0 "
              "0, 1 0 0 ] } coordIndex [ 0 1 ] } }\n");
    EXPECT_THAT(Refusal(folder / "lines.wrl"),
                ::testing::HasSubstr("holds no faces; left out: 1 IndexedLineSet node"));
    fs::remove_all(folder);
}

// The faces of a shape that is not solid are seen from both sides, those
// of a solid shape beside it in the same object not. Formats of one-sided
// faces get each such face twice, the twin wound the other way over points
// of its own: the OBJ file, and the import through the model.
TEST(VrmlReader, FacesOfAShapeThatIsNotSolidAreSeenFromBothSides) {
    const fs::path folder = FreshFolder("vrml-sides");
    const Read r = ReadShape(folder, R"(Group { children [
  Shape { geometry Box { } }
  Shape { geometry IndexedFaceSet { solid FALSE
    coord Coordinate { point [ 0 0 0, 1 0 0, 1 0 1, 0 0 1, 0 1 0, 1 1 0, 1 1 1, 0 1 1 ] }
    coordIndex [ 0 1 2 3 -1, 0 4 5 1 -1, 1 5 6 2 -1, 2 6 7 3 -1, 3 7 4 0 -1 ] } }
  Shape { geometry ElevationGrid { xDimension 2 zDimension 2 height [ 0 0 0 1 ] solid FALSE } }
] })");
    ASSERT_EQ(r.model.objects.size(), 1u);
    const Object& o = r.model.objects[0];
    ASSERT_EQ(o.faces.size(), 6u + 5 + 1);
    for (size_t f = 0; f < o.faces.size(); ++f) EXPECT_EQ(o.faces[f].twoSided, f >= 6) << f;

    const std::optional<Object> doubled = WithBackFaces(o);
    ASSERT_TRUE(doubled);
    EXPECT_FALSE(WithBackFaces(*doubled));
    ASSERT_EQ(doubled->faces.size(), 6u + 2 * 6);
    std::set<int32_t> twinPoints;
    for (size_t f = 0; f < 6; ++f) {
        const Face& face = doubled->faces[6 + f];
        const Face& twin = doubled->faces[12 + f];
        EXPECT_FALSE(face.twoSided || twin.twoSided);
        ASSERT_EQ(twin.points.size(), face.points.size());
        for (size_t k = 0; k < face.points.size(); ++k) {
            // The same corners the other way round, from the same first one.
            const size_t back = k == 0 ? 0 : face.points.size() - k;
            EXPECT_EQ(doubled->points[size_t(twin.points[back])],
                      doubled->points[size_t(face.points[k])]);
            EXPECT_GE(twin.points[back], int32_t(o.points.size()));
            twinPoints.insert(twin.points[back]);
            if (!face.uvs.empty()) EXPECT_EQ(twin.uvs[back], face.uvs[k]);
        }
    }
    EXPECT_EQ(doubled->points.size(), o.points.size() + twinPoints.size());

    std::string error, obj, vrml;
    ASSERT_TRUE(WriteObj(r.model, (folder / "sides.obj").string(), &error)) << error;
    ASSERT_TRUE(win::ReadFile((folder / "sides.obj").string(), obj));
    size_t faces = 0;
    for (size_t at = obj.find("\nf "); at != std::string::npos; at = obj.find("\nf ", at + 1))
        ++faces;
    EXPECT_EQ(faces, 6u + 2 * 6);
    // VRML says it of the shapes that are not solid.
    ASSERT_TRUE(WriteVrml(r.model, (folder / "sides.wrl").string(), &error)) << error;
    ASSERT_TRUE(win::ReadFile((folder / "sides.wrl").string(), vrml));
    EXPECT_THAT(vrml, ::testing::HasSubstr("solid FALSE"));
    for (const Object& again : ReadVrml((folder / "sides.wrl").string()).objects)
        for (size_t f = 0; f < again.faces.size(); ++f) EXPECT_EQ(again.faces[f].twoSided, f >= 6);
    fs::remove_all(folder);
}

// The object limit counts the objects the file makes: 50,001 named
// transforms are read, as the writer writes them; more than the limit is
// refused with its reason.
TEST(VrmlReader, TheObjectLimitCountsEachObjectOnce) {
    const fs::path folder = FreshFolder("vrml-objects");
    const auto file = [](size_t objects) {
        std::string text = "#VRML V2.0 utf8\n";
        for (size_t i = 0; i < objects; ++i)
            text += "DEF o" + std::to_string(i) +
                    " Transform { children Shape { geometry "
                    "IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } "
                    "coordIndex [ 0 1 2 ] } } }\n";
        return text;
    };
    WriteText(folder / "many.wrl", file(50'001));
    const Model m = ReadVrml((folder / "many.wrl").string());
    EXPECT_EQ(m.objects.size(), 50'001u);
    EXPECT_EQ(m.objects.back().name, "o50000");
    WriteText(folder / "many.wrl", file(kMaxObjects + 1));
    EXPECT_THAT(Refusal(folder / "many.wrl"), ::testing::HasSubstr("more than 100,000 objects"));
    fs::remove_all(folder);
}

// The file's faces, a two-sided one counted twice, are `faces`; 0: the file
// is refused for its faces.
void ExpectFacesOrTheLimit(const fs::path& file, size_t faces) {
    if (faces == 0) {
        EXPECT_THAT(Refusal(file),
                    ::testing::HasSubstr("the file holds more than 5,000,000 faces"));
        return;
    }
    const Model m = ReadVrml(file.string());
    size_t read = 0;
    for (const Object& o : m.objects)
        for (const Face& f : o.faces) read += f.twoSided ? 2 : 1;
    EXPECT_EQ(read, faces);
}

// The face limit counts the faces a coordIndex makes, not its entries: a
// face ends at any negative index or at the list's end, runs of fewer than
// three corners make none, and a shape that is not solid counts twice.
TEST(VrmlReader, TheFaceLimitCountsFacesNotIndices) {
    const fs::path folder = FreshFolder("vrml-face-count");
    // `uses` shapes of one face set; `extra` shapes of one triangle more.
    const auto file = [](const std::string& index, bool solid, size_t uses, size_t extra) {
        std::string text =
            "#VRML V2.0 utf8\nGroup { children [\n"
            "Shape { geometry DEF F IndexedFaceSet { solid " +
            std::string(solid ? "TRUE" : "FALSE") +
            " coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0, 1 1 0 ] } "
            "coordIndex [ " +
            index + " ] } }\n";
        for (size_t i = 1; i < uses; ++i) text += "Shape { geometry USE F }\n";
        for (size_t i = 0; i < extra; ++i)
            text += "Shape { geometry IndexedFaceSet { solid " +
                    std::string(solid ? "TRUE" : "FALSE") +
                    " coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } "
                    "coordIndex [ 0 1 2 ] } }\n";
        return text + "] }\n";
    };
    const auto repeated = [](const std::string& what, size_t times) {
        std::string out;
        for (size_t i = 0; i < times; ++i) out += what;
        return out;
    };
    // Far more indices than faces: repeated ends and runs of two corners.
    const std::string sparse =
        "0 1 2 -1 " + repeated("-1 ", 500) + repeated("0 1 -1 ", 200) + "1 3 2";
    const std::string thousand = repeated("0 1 2 -1 ", 999) + "1 3 2";
    const struct {
        const char* what;
        std::string text;
        size_t faces;  // 0: refused
    } cases[] = {
        // 1,101 indices a use: 5,505,000 in all, 10,000 faces.
        {"sparse indices", file(sparse, true, 5'000, 0), 10'000},
        {"sparse indices seen from both sides", file(sparse, false, 5'000, 0), 20'000},
        {"one face past the limit", file(thousand, true, 5'000, 1), 0},
        {"one twin past the limit", file(thousand, false, 2'500, 1), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteText(folder / "faces.wrl", c.text);
        ExpectFacesOrTheLimit(folder / "faces.wrl", c.faces);
    }
    fs::remove_all(folder);
}

// An Extrusion counts for the face limit as it is built: a quad between
// each two spine points and cross-section points, the caps it asks for,
// and twice that where it is not solid. Shapes of one extrusion, used
// `uses` times.
TEST(VrmlReader, TheFaceLimitCountsAnExtrusionsFaces) {
    const fs::path folder = FreshFolder("vrml-extrusion-count");
    const auto file = [](const std::string& fields, size_t uses) {
        std::string text =
            "#VRML V2.0 utf8\nGroup { children [\nDEF S Shape { geometry Extrusion { " + fields +
            " } }\n";
        for (size_t i = 1; i < uses; ++i) text += "USE S\n";
        return text + "] }\n";
    };
    const std::string quad = "spine [0 0 0, 0 1 0] crossSection [0 0, 1 0] ";
    const struct {
        const char* what;
        std::string text;
        size_t faces;  // 0: refused
    } cases[] = {
        // A quad each, where spine points times cross-section points and
        // two caps made six.
        {"850,000 one-quad extrusions", file(quad, 850'000), 850'000},
        {"one-quad extrusions seen from both sides", file(quad + "solid FALSE", 1'000), 2'000},
        // The default square: four sides and two caps.
        {"the default square's caps past the limit", file("", 833'334), 0},
        {"the default square without caps", file("beginCap FALSE endCap FALSE", 2), 8},
        {"twins of the sides past the limit",
         file("beginCap FALSE endCap FALSE solid FALSE", 625'001), 0},
        // A closed spine has no caps.
        {"a closed spine",
         file("spine [0 0 0, 1 0 0, 1 1 0, 0 0 0] crossSection [0 0, 1 0, 1 1]", 1), 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteText(folder / "extrusions.wrl", c.text);
        ExpectFacesOrTheLimit(folder / "extrusions.wrl", c.faces);
    }
    fs::remove_all(folder);
}

}  // namespace
}  // namespace convert

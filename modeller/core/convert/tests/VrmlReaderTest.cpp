// The VRML reader on files made by other programs and on damaged ones.
#include "ConvertTestSupport.h"

#include <com/testing/RequireTool.h>
#include <convert/Readers.h>

namespace convert {
namespace {

namespace fs = std::filesystem;
using namespace convert::testing;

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
        try {
            ReadVrml(file.string());
            ADD_FAILURE() << "read without complaint";
        } catch (const BadFile& e) {
            EXPECT_STRNE(e.what(), "");
        }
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

}  // namespace
}  // namespace convert

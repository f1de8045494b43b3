// A closed, textured box through each writer and back through outside
// readers: faces outward, standing on the format's up axis, textured the
// format's way round, its picture beside the file.
#include "ConvertTestSupport.h"

#include <com/testing/RequireTool.h>
#include <com/testing/RunProgram.h>
#include <convert/Readers.h>
#include <convert/Writers.h>

#include <assimp/postprocess.h>
#include <win/Files.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sstream>

namespace convert {
namespace {

namespace fs = std::filesystem;
using namespace convert::testing;

// A box 1 wide, 3 tall (y) and 2 deep, its faces wound outward, textured
// with the picture upright on each side: v = 0 at the foot.
Model TallBox(const std::string& texture) {
    Model m;
    m.materials = {{"Wood", {0.8, 0.6, 0.4}, {0.2, 0.2, 0.2}, 0, texture}};
    Object o;
    o.name = "Box";
    for (int i = 0; i < 8; ++i)
        o.points.push_back({i & 1 ? 1. : 0., i & 2 ? 3. : 0., i & 4 ? 2. : 0.});
    o.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const int quads[6][4] = {{4, 5, 7, 6}, {1, 0, 2, 3}, {5, 1, 3, 7},
                             {0, 4, 6, 2}, {6, 7, 3, 2}, {0, 1, 5, 4}};
    for (const auto& q : quads) o.faces.push_back({{q[0], q[1], q[2], q[3]}, {0, 1, 2, 3}, 0});
    m.objects = {o};
    return m;
}

// The numbers of the first "[ ... ]" after `key`, commas skipped.
std::vector<double> ListAfter(const std::string& text, const std::string& key) {
    std::vector<double> values;
    const size_t at = text.find(key);
    if (at == std::string::npos) return values;
    const size_t open = text.find('[', at), close = text.find(']', open);
    std::string list = text.substr(open + 1, close - open - 1);
    std::replace(list.begin(), list.end(), ',', ' ');
    std::istringstream in(list);
    for (double v; in >> v;) values.push_back(v);
    return values;
}

// The faces as the VRML toolkit re-encodes the file.
Model ReadByToolkit(const fs::path& file) {
    const auto run = com::testing::RunProgram(
        {"timeout", "120", "tovrmlx3d", file.string(), "--encoding=classic"});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string& text = run.out;
    Object o;
    const std::vector<double> points = ListAfter(text, " Coordinate");
    for (size_t i = 0; i + 2 < points.size(); i += 3)
        o.points.push_back({points[i], points[i + 1], points[i + 2]});
    Face f;
    for (const double v : ListAfter(text, "coordIndex"))
        if (v < 0) {
            o.faces.push_back(f);
            f.points.clear();
        } else {
            f.points.push_back(static_cast<int32_t>(v));
        }
    Model m;
    m.objects = {o};
    return m;
}

enum class Reader { Library, Toolkit, Own };

struct Format {
    const char* extension;
    bool (*write)(const Model&, const std::string&, std::string*);
    Reader reader;
    int up;    // the axis the reader gives the box's height along
    bool uvs;  // whether the reader gives texture coordinates back
};

// Every corner of a side face has its v at its height, as the box was
// textured: the reader reads the format's V the way the format means it.
void ExpectUprightPicture(const Model& m, int up) {
    size_t checked = 0;
    for (const Object& o : m.objects)
        for (const Face& f : o.faces) {
            if (f.uvs.empty()) continue;
            double low = 1e9, high = -1e9;
            for (const int32_t p : f.points) {
                low = std::min(low, o.points[p][up]);
                high = std::max(high, o.points[p][up]);
            }
            if (high - low < 1) continue;  // the top or the bottom
            for (size_t i = 0; i < f.points.size(); ++i, ++checked)
                EXPECT_NEAR(o.uvs[f.uvs[i]][1], (o.points[f.points[i]][up] - low) / 3, 1e-5);
        }
    EXPECT_EQ(checked, 16u);
}

TEST(OutsideReaders, ClosedTexturedBoxStandsOutwardAndTexturedTheFormatsWay) {
    const bool toolkit = com::testing::HaveTool("tovrmlx3d");
    const fs::path folder = FreshFolder("outside");
    // Two models whose pictures share a name, each from its own folder.
    for (const char* model : {"a", "b"}) {
        fs::create_directories(folder / model / "out");
        WriteText(folder / model / "tex.png", std::string("picture ") + model);
    }
    const Format formats[] = {
        {"dxf", WriteDxf, Reader::Library, 1, false},  // the library turns z-up to y-up
        {"lwo", WriteLwo, Reader::Library, 1, true},
        {"cob", WriteCob, Reader::Library, 2, true},  // trueSpace stands z-up
        {"wrl", WriteVrml, Reader::Toolkit, 1, false},
        {"wrl", WriteVrml, Reader::Own, 1, true},
        {"rwx", WriteRwx, Reader::Own, 1, true},
    };
    for (const Format& format : formats) {
        if (format.reader == Reader::Toolkit && !toolkit) continue;
        for (const char* model : {"a", "b"}) {
            SCOPED_TRACE(std::string(format.extension) + " " + model);
            Model box = TallBox("tex.png");
            box.textureFolder = (folder / model).string();
            const fs::path out = folder / model / "out" / ("box." + std::string(format.extension));
            std::string error;
            ASSERT_TRUE(format.write(box, out.string(), &error)) << error;
            Model back;
            if (format.reader == Reader::Library)
                back = ReadByLibrary(out);
            else if (format.reader == Reader::Toolkit)
                back = ReadByToolkit(out);
            else
                back = std::string(format.extension) == "wrl" ? ReadVrml(out.string())
                                                              : ReadRwx(out.string());
            EXPECT_NEAR(SignedVolume(back), 6, 1e-4);
            Vec3 lo{}, hi{};
            ASSERT_TRUE(Bounds(back, lo, hi));
            EXPECT_NEAR(hi[format.up] - lo[format.up], 3, 1e-5);
            if (format.uvs) ExpectUprightPicture(back, format.up);
            // The library finds the picture each face is painted with.
            if (format.reader == Reader::Library && format.uvs)
                for (const Object& o : back.objects)
                    for (const Face& f : o.faces) {
                        ASSERT_GE(f.material, 0);
                        EXPECT_EQ(TextureName(back.materials[size_t(f.material)].texture),
                                  "tex.png");
                    }
            if (format.extension != std::string("dxf")) {
                std::string picture;
                EXPECT_TRUE(win::ReadFile((out.parent_path() / "tex.png").string(), picture));
                EXPECT_EQ(picture, std::string("picture ") + model);
            }
        }
    }
    fs::remove_all(folder);
}

// trueSpace colours with components of exactly 0 or 1 read back as
// written: "rgb 1,1,1" would be taken for the decimal 1.1 by some readers.
TEST(OutsideReaders, TrueSpaceColoursReadBackWhole) {
    const fs::path folder = FreshFolder("cob-colours");
    Model box = TallBox("");
    const Vec3 colours[] = {{1, 1, 1}, {0, 0, 0}, {1, 0, 0.5}, {0.25, 1, 0}};
    box.materials.clear();
    for (const Vec3& c : colours) box.materials.push_back({"M", c, {}, 0, ""});
    for (size_t f = 0; f < box.objects[0].faces.size(); ++f)
        box.objects[0].faces[f].material = static_cast<int32_t>(f % std::size(colours));
    ASSERT_TRUE(WriteCob(box, (folder / "c.cob").string()));
    const Model back = ReadByLibrary(folder / "c.cob");
    std::set<std::array<long, 3>> read, written;
    for (const Vec3& c : colours)
        written.insert({std::lround(c[0] * 1e4), std::lround(c[1] * 1e4), std::lround(c[2] * 1e4)});
    for (const Object& o : back.objects)
        for (const Face& f : o.faces) {
            ASSERT_GE(f.material, 0);
            const Vec3& c = back.materials[f.material].diffuse;
            read.insert(
                {std::lround(c[0] * 1e4), std::lround(c[1] * 1e4), std::lround(c[2] * 1e4)});
        }
    EXPECT_EQ(read, written);
    fs::remove_all(folder);
}

// Extrusions and elevation grids as the VRML browser draws them: each
// hand-made shape, read and written back as faces, gives the browser's
// picture of the shape itself pixel for pixel (the spine-aligned planes of
// bent, closed, straight and coincident spines; the diagonal each grid
// cell folds along).
TEST(OutsideReaders, TheVrmlBrowserDrawsExtrusionsAndGridsAsTheyAreRead) {
    REQUIRE_TOOL("view3dscene");
    REQUIRE_TOOL("xvfb-run");
    REQUIRE_TOOL("compare");
    const fs::path folder = FreshFolder("browser-shapes");
    const std::string square = "crossSection [ 0.5 0.5, 0.5 -0.5, -0.5 -0.5, -0.5 0.5, 0.5 0.5 ]";
    const std::string lopsided = "crossSection [ 1 0, 0 -0.5, -0.5 0, 0 1.5, 1 0 ]";
    const std::string heights = "height [ 0 1 0.5 2, 1 3 1 0, 0.2 0.4 2 1 ]";
    const std::pair<const char*, std::string> shapes[] = {
        {"bent", "Extrusion { spine [ 0 0 0, 0 2 0, 2 3 1, 3 3 3 ] " + square +
                     " scale [ 1 1, 0.8 0.8, 0.6 0.6, 0.4 0.4 ] orientation [ 0 1 0 0, 0 1 0 "
                     "0.3, 0 1 0 0.6, 0 1 0 0.9 ] }"},
        {"ring", "Extrusion { spine [ 0 0 0, 4 0 0, 4 1 4, 0 0 4, 0 0 0 ] " + square + " }"},
        {"step",
         "Extrusion { spine [ 0 0 0, 0 1 0, 0 1 0, 0 2 0 ] scale [ 1 1, 1 1, 0.5 0.5, 0.5 0.5 ] "
         "orientation [ 1 0 0 0.3 ] }"},
        {"ahead", "Extrusion { spine [ 0 0 0, 0 0 0, 0 1 0, 0 2 0, 1 3 0.5 ] " + lopsided + " }"},
        {"down", "Extrusion { spine [ 0 0 0, 0 -2 0 ] " + lopsided + " }"},
        {"along z", "Extrusion { spine [ 0 0 0, 0 0 2 ] " + lopsided + " }"},
        // One spine point, the cross-section turned round z: a surface of revolution.
        {"revolved",
         "Extrusion { spine [ 0 0 0, 0 0 0, 0 0 0, 0 0 0, 0 0 0 ] crossSection [ 0 1, 1 0.5, 1 "
         "-0.5, 0 -1 ] orientation [ 0 0 1 0, 0 0 1 1.5708, 0 0 1 3.14159, 0 0 1 4.71239, 0 0 1 "
         "6.28318 ] beginCap FALSE endCap FALSE solid FALSE }"},
        {"grid", "ElevationGrid { xDimension 4 zDimension 3 zSpacing 1.5 " + heights + " }"},
        {"clockwise grid",
         "ElevationGrid { xDimension 4 zDimension 3 zSpacing 1.5 ccw FALSE " + heights + " }"},
    };
    // Each file's picture; an empty scene's shows that the shapes show.
    std::string script;
    const auto picture = [&](const std::string& name, const std::string& text) {
        WriteText(folder / (name + ".wrl"), text);
        script += "view3dscene '" + name + ".wrl' --screenshot 0 '" + name +
                  ".png' --geometry 300x300 -H --no-sound || exit 1\n";
    };
    picture("empty", "#VRML V2.0 utf8\n");
    for (const auto& [name, geometry] : shapes) {
        picture(name,
                "#VRML V2.0 utf8\nShape { appearance Appearance { material Material { "
                "diffuseColor 0.8 0.3 0.2 } } geometry " +
                    geometry + " }\n");
        Model read = ReadVrml((folder / (std::string(name) + ".wrl")).string());
        // The browser draws a grid's cell as two triangles, an extrusion's
        // quad as one face: the cells as the program fans them, from the
        // first corner.
        if (std::string(geometry).rfind("ElevationGrid", 0) == 0)
            for (Object& o : read.objects) {
                std::vector<Face> fan;
                for (const Face& f : o.faces)
                    for (size_t k = 1; k + 1 < f.points.size(); ++k)
                        fan.push_back({{f.points[0], f.points[k], f.points[k + 1]},
                                       {f.uvs[0], f.uvs[k], f.uvs[k + 1]},
                                       f.material,
                                       {}});
                o.faces = fan;
            }
        std::string error;
        ASSERT_TRUE(WriteVrml(read, (folder / "faces.wrl").string(), &error)) << error;
        std::string faces;
        ASSERT_TRUE(win::ReadFile((folder / "faces.wrl").string(), faces));
        picture(std::string(name) + " as faces", faces);
    }
    WriteText(folder / "draw.sh",
              "cd " + com::testing::ShellQuote(folder.string()) + " || exit 1\n" + script);
    const auto draw = com::testing::RunProgram(
        {"timeout", "300", "xvfb-run", "-a", "-s", "-screen 0 640x480x24 -nolisten tcp", "sh",
         (folder / "draw.sh").string()},
        // xvfb-run splits the name of its own temp folder at each space.
        {.env = {{"TMPDIR", "/tmp"}}, .errIntoOut = true});
    ASSERT_EQ(draw.status, 0) << draw.out;
    // The pixels that differ between two pictures.
    const auto differing = [&](const std::string& a, const std::string& b) {
        // The count is on standard error.
        const auto compare = com::testing::RunProgram({"compare", "-metric", "AE", "-fuzz", "2%",
                                                       (folder / (a + ".png")).string(),
                                                       (folder / (b + ".png")).string(), "null:"});
        return std::atof(compare.err.c_str());
    };
    for (const auto& [name, geometry] : shapes) {
        SCOPED_TRACE(name);
        EXPECT_GT(differing(name, "empty"), 1000);
        EXPECT_EQ(differing(name, std::string(name) + " as faces"), 0);
    }
    fs::remove_all(folder);
}

}  // namespace
}  // namespace convert

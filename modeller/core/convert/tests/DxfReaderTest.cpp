// Drawings read by the converter's DXF reader, each checked against what
// ezdxf reads of it: polyface meshes whose faces hide edges, colours by
// index and by layer, blocks placed by INSERT; damaged drawings refused
// with their reason.
#include "ConvertTestSupport.h"

#include "../src/Aci.h"

#include <com/testing/RequireTool.h>
#include <convert/Readers.h>
#include <convert/Writers.h>
#include <convert/testing/Ezdxf.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

namespace convert {
namespace {

namespace fs = std::filesystem;
using namespace convert::testing;

std::string Group(int code, const std::string& value) {
    return std::to_string(code) + "\n" + value + "\n";
}

std::string Point(int first, const Vec3& p) {
    std::string s;
    for (int i = 0; i < 3; ++i) s += Group(first + 10 * i, std::to_string(p[size_t(i)]));
    return s;
}

// A drawing of the given layer table (name, colour) and entities.
std::string Drawing(const std::vector<std::pair<std::string, int>>& layers,
                    const std::string& blocks, const std::string& entities) {
    std::string s = Group(0, "SECTION") + Group(2, "TABLES") + Group(0, "TABLE") +
                    Group(2, "LAYER") + Group(70, std::to_string(layers.size()));
    for (const auto& [name, colour] : layers)
        s += Group(0, "LAYER") + Group(2, name) + Group(70, "0") +
             Group(62, std::to_string(colour)) + Group(6, "CONTINUOUS");
    s += Group(0, "ENDTAB") + Group(0, "ENDSEC");
    if (!blocks.empty())
        s += Group(0, "SECTION") + Group(2, "BLOCKS") + blocks + Group(0, "ENDSEC");
    return s + Group(0, "SECTION") + Group(2, "ENTITIES") + entities + Group(0, "ENDSEC") +
           Group(0, "EOF");
}

std::string Face3d(const std::string& layer, int colour, const std::vector<Vec3>& corners) {
    std::string s = Group(0, "3DFACE") + Group(8, layer);
    if (colour >= 0) s += Group(62, std::to_string(colour));
    for (size_t k = 0; k < 4; ++k)
        s += Point(10 + int(k), corners[std::min(k, corners.size() - 1)]);
    return s;
}

// A polyface mesh of the points and faces (numbers from 1, negative for a
// hidden edge), coloured as a whole.
std::string Polyface(const std::string& layer, int colour, const std::vector<Vec3>& points,
                     const std::vector<std::vector<int>>& faces) {
    std::string s = Group(0, "POLYLINE") + Group(8, layer) + Group(66, "1");
    if (colour >= 0) s += Group(62, std::to_string(colour));
    s += Group(70, "64") + Group(71, std::to_string(points.size())) +
         Group(72, std::to_string(faces.size()));
    for (const Vec3& p : points)
        s += Group(0, "VERTEX") + Group(8, layer) + Point(10, p) + Group(70, "192");
    for (const auto& f : faces) {
        s += Group(0, "VERTEX") + Group(8, layer) + Point(10, {0, 0, 0}) + Group(70, "128");
        for (size_t k = 0; k < f.size(); ++k) s += Group(71 + int(k), std::to_string(f[k]));
    }
    return s + Group(0, "SEQEND") + Group(8, layer);
}

double Area(const std::vector<Vec3>& corners) {
    Vec3 n{0, 0, 0};
    for (size_t i = 0; i < corners.size(); ++i) {
        const Vec3& a = corners[i];
        const Vec3& b = corners[(i + 1) % corners.size()];
        n[0] += (a[1] - b[1]) * (a[2] + b[2]);
        n[1] += (a[2] - b[2]) * (a[0] + b[0]);
        n[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    return std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) / 2;
}

// A face as the model has it: its corners back in the drawing's axes, its
// colour.
struct Seen {
    std::vector<Vec3> corners;
    Vec3 rgb;
};
std::vector<Seen> Faces(const Model& m) {
    std::vector<Seen> faces;
    for (const Object& o : m.objects)
        for (const Face& f : o.faces) {
            Seen s;
            for (const int32_t p : f.points)
                s.corners.push_back({o.points[p][0], -o.points[p][2], o.points[p][1]});
            s.rgb = f.material >= 0 ? m.materials[f.material].diffuse : Vec3{-1, -1, -1};
            faces.push_back(std::move(s));
        }
    return faces;
}

// The model's faces and ezdxf's: the same corners in the same order round
// each face, and the same colours (both sorted, as the model keeps a
// layer's faces together). Without `colours` the corners alone.
void ExpectAsEzdxf(const Model& m, const fs::path& file, bool colours = true) {
    if (!com::testing::AvailableForCheck(HaveEzdxf(), "python3-ezdxf")) return;
    bool ok = false;
    std::vector<Seen> outside;
    for (const EzdxfFace& f : ReadByEzdxf(file.string(), &ok))
        outside.push_back({{f.corners.begin(), f.corners.end()}, f.rgb});
    ASSERT_TRUE(ok) << file;
    std::vector<Seen> ours = Faces(m);
    ASSERT_EQ(ours.size(), outside.size());
    // Rounded so that both sort alike.
    const auto key = [&](const Seen& s) {
        std::vector<long> k;
        for (const Vec3& p : s.corners)
            for (const double v : p) k.push_back(std::lround(v * 1e6));
        if (colours)
            for (const double v : s.rgb) k.push_back(std::lround(v * 100));
        return k;
    };
    const auto byKey = [&](const Seen& a, const Seen& b) { return key(a) < key(b); };
    std::sort(ours.begin(), ours.end(), byKey);
    std::sort(outside.begin(), outside.end(), byKey);
    for (size_t i = 0; i < ours.size(); ++i) {
        SCOPED_TRACE("face " + std::to_string(i));
        ASSERT_EQ(ours[i].corners.size(), outside[i].corners.size());
        for (size_t k = 0; k < ours[i].corners.size(); ++k)
            for (size_t c = 0; c < 3; ++c)
                EXPECT_NEAR(ours[i].corners[k][c], outside[i].corners[k][c], 1e-9);
        for (size_t c = 0; c < 3 && colours; ++c)
            EXPECT_NEAR(ours[i].rgb[c], outside[i].rgb[c], 1.0 / 255);
    }
}

// Two unit quads of one polyface mesh; the first names its second corner
// -2 (the edge from there is hidden). Both come in whole.
TEST(DxfReader, PolyfaceFacesThatHideAnEdgeComeInWhole) {
    const fs::path folder = FreshFolder("dxf-polyface");
    const fs::path file = folder / "two.dxf";
    WriteText(file,
              Drawing({{"0", 7}}, "",
                      Polyface("0", -1,
                               {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}},
                               {{1, -2, 3, 4}, {2, 5, 6, 3}})));
    const Model m = ReadDxf(file.string());
    const std::vector<Seen> faces = Faces(m);
    ASSERT_EQ(faces.size(), 2u);
    double area = 0;
    for (const Seen& f : faces) {
        EXPECT_EQ(f.corners.size(), 4u);
        area += Area(f.corners);
    }
    EXPECT_NEAR(area, 2, 1e-12);
    ExpectAsEzdxf(m, file);
    fs::remove_all(folder);
}

// Colours by index on 3DFACE and polyface entities, BYLAYER through the
// layer table (a layer turned off keeps its colour), none given as BYLAYER.
TEST(DxfReader, FaceColoursComeFromTheIndexAndTheLayer) {
    const fs::path folder = FreshFolder("dxf-colours");
    const fs::path file = folder / "colours.dxf";
    const std::vector<Vec3> tri = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    WriteText(file, Drawing({{"0", 7}, {"RED", 1}, {"OFF", -5}}, "",
                            Face3d("0", 3, tri) + Face3d("RED", 256, tri) + Face3d("RED", -1, tri) +
                                Face3d("OFF", 256, tri) + Face3d("0", 30, tri) +
                                Polyface("RED", 2, tri, {{1, 2, 3}}) +
                                Polyface("RED", -1, tri, {{1, 2, -3}})));
    const Model m = ReadDxf(file.string());
    const std::vector<Seen> faces = Faces(m);
    // By layer, the layers in the order the file first names them.
    const Vec3 want[] = {{0, 1, 0}, {1, 0.5, 0}, {1, 0, 0}, {1, 0, 0},
                         {1, 1, 0}, {1, 0, 0},   {0, 0, 1}};
    ASSERT_EQ(faces.size(), std::size(want));
    for (size_t i = 0; i < faces.size(); ++i) EXPECT_EQ(faces[i].rgb, want[i]) << i;
    ExpectAsEzdxf(m, file);
    fs::remove_all(folder);
}

// The index's colours are the standard table's, as ezdxf gives them: the
// named ones and each hue's five shades, full and half saturated; the
// darkest half-saturated shades and the six greys excepted, where tables
// of the index differ.
TEST(DxfReader, IndexColoursAreTheStandardTable) {
    if (!com::testing::AvailableForCheck(HaveEzdxf(), "python3-ezdxf")) return;
    const fs::path folder = FreshFolder("dxf-aci");
    std::string entities;
    for (int c = 1; c < 250; ++c)
        if (c < 100 || c % 10 < 7 || c % 10 == 8)
            entities += Face3d("0", c, {{double(c), 0, 0}, {c + 1.0, 0, 0}, {double(c), 1, 0}});
    const fs::path file = folder / "aci.dxf";
    WriteText(file, Drawing({{"0", 7}}, "", entities));
    ExpectAsEzdxf(ReadDxf(file.string()), file);
    fs::remove_all(folder);
}

// The writer's colours read back: each face the nearest index colour of
// its material, a colour of the index itself exactly.
TEST(DxfReader, WrittenColoursReadBack) {
    const fs::path folder = FreshFolder("dxf-round");
    Model m;
    const Vec3 colours[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0.5, 0.5}, {0.3, 0.6, 0.9}};
    Object o;
    o.name = "Box";
    for (size_t i = 0; i < std::size(colours); ++i) {
        m.materials.push_back({"M" + std::to_string(i), colours[i], {}, 0, ""});
        const auto base = int32_t(o.points.size());
        const double x = double(i);
        o.points.insert(o.points.end(), {{x, 0, 0}, {x + 1, 0, 0}, {x + 1, 1, 0}, {x, 1, 0}});
        o.faces.push_back({{base, base + 1, base + 2, base + 3}, {}, int32_t(i)});
    }
    m.objects = {o};
    const fs::path file = folder / "round.dxf";
    ASSERT_TRUE(WriteDxf(m, file.string()));
    const Model back = ReadDxf(file.string());
    ASSERT_EQ(FaceCount(back), std::size(colours));
    ASSERT_EQ(back.objects.size(), 1u);
    EXPECT_EQ(back.objects[0].name, "BOX");
    for (size_t i = 0; i < std::size(colours); ++i) {
        const Vec3 got = back.materials.at(back.objects[0].faces[i].material).diffuse;
        EXPECT_EQ(got, AciColours()[size_t(NearestAci(colours[i]))]) << i;
        if (i < 4) EXPECT_EQ(got, colours[i]) << i;
    }
    ExpectAsEzdxf(back, file);
    fs::remove_all(folder);
}

// A block placed twice, moved, scaled and turned: its faces where ezdxf
// puts them. An entity on layer 0 takes the insert's layer, and its
// colour with it (a rule ezdxf leaves to its drawing add-on).
TEST(DxfReader, BlocksArePlacedWhereInsertPutsThem) {
    const fs::path folder = FreshFolder("dxf-blocks");
    const std::string block =
        Group(0, "BLOCK") + Group(8, "0") + Group(2, "PART") + Group(70, "0") +
        Point(10, {1, 0, 0}) + Face3d("0", 256, {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}}) +
        Polyface("0", 256, {{1, 0, 1}, {2, 0, 1}, {1, 1, 1}}, {{1, 2, -3}}) + Group(0, "ENDBLK");
    const std::string inserts = Group(0, "INSERT") + Group(8, "GREEN") + Group(2, "PART") +
                                Point(10, {5, 5, 0}) + Group(41, "2") + Group(42, "3") +
                                Group(43, "1") + Group(50, "90") + Group(0, "INSERT") +
                                Group(8, "0") + Group(2, "PART") + Point(10, {-3, 0, 2});
    const fs::path file = folder / "blocks.dxf";
    WriteText(file, Drawing({{"0", 7}, {"GREEN", 3}}, block, inserts));
    const Model m = ReadDxf(file.string());
    EXPECT_EQ(FaceCount(m), 4u);
    ASSERT_EQ(m.objects.size(), 2u);
    const std::pair<const char*, Vec3> layers[] = {{"GREEN", {0, 1, 0}}, {"0", {1, 1, 1}}};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(m.objects[i].name, layers[i].first);
        for (const Face& f : m.objects[i].faces)
            EXPECT_EQ(m.materials.at(f.material).diffuse, layers[i].second) << i;
    }
    ExpectAsEzdxf(m, file, false);
    fs::remove_all(folder);
}

// What ezdxf makes, read as ezdxf reads it: a block placed in a grid of
// columns and rows, turned and scaled; polygon meshes open and closed (a
// surface of revolution whose pole makes triangles), a MESH entity's
// faces, each on its own and inside a placed block.
TEST(DxfReader, GridsPolygonMeshesAndMeshEntitiesComeInAsEzdxfReadsThem) {
    if (!com::testing::AvailableForCheck(HaveEzdxf(), "python3-ezdxf")) return;
    const fs::path folder = FreshFolder("dxf-ezdxf");
    // A polygon mesh of m by n points in `layout`, closed as asked.
    const std::string polymesh = R"(
def polymesh(layout, m, n, closed_m, closed_n, at, colour):
    mesh = layout.add_polymesh(size=(m, n), dxfattribs={'color': colour})
    for i in range(m):
        for j in range(n):
            mesh.set_mesh_vertex((i, j), (at[0] + i, at[1] + j, at[2] + 0.1 * i * j))
    mesh.close(closed_m, closed_n)
# Round the z axis in 6 steps, a profile of 3 points from the axis out.
def revolved(layout, colour):
    import math
    mesh = layout.add_polymesh(size=(6, 3), dxfattribs={'color': colour})
    for i in range(6):
        a = math.pi * i / 3
        for j in range(3):
            mesh.set_mesh_vertex((i, j), (j * math.cos(a), j * math.sin(a), 2.0 - j))
    mesh.close(True, False)
def subdivided(layout, colour):
    mesh = layout.add_mesh(dxfattribs={'color': colour})
    with mesh.edit_data() as d:
        d.vertices = [(0, 0, 5), (1, 0, 5), (1, 1, 5), (0, 1, 5), (0.5, 0.5, 6)]
        d.faces = [(0, 1, 2, 3), (0, 1, 4), (1, 2, 4), (2, 3, 4), (3, 0, 4)]
cell = doc.blocks.new('CELL', base_point=(0.5, 0, 0))
cell.add_3dface([(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)], dxfattribs={'color': 1})
)";
    const struct {
        const char* name;
        std::string body;
        size_t faces;
    } cases[] = {
        {"grid",
         "msp.add_blockref('CELL', (1, 2, 3), dxfattribs={'rotation': 30, 'xscale': 2})"
         ".grid(size=(2, 3), spacing=(4, 5))",
         6},
        {"grid of one column",
         "msp.add_blockref('CELL', (0, 0, 0)).grid(size=(4, 1), spacing=(2, 0))", 4},
        {"open polygon mesh", "polymesh(msp, 4, 5, False, False, (0, 0, 0), 3)", 12},
        {"polygon mesh closed in m", "polymesh(msp, 4, 5, True, False, (0, 0, 0), 3)", 16},
        {"polygon mesh closed in n", "polymesh(msp, 4, 5, False, True, (0, 0, 0), 3)", 15},
        {"surface of revolution", "revolved(msp, 4)", 12},
        {"mesh entity", "subdivided(msp, 5)", 5},
        // ezdxf leaves a grid's gaps unscaled in a scaled block: turned only.
        {"grid in a turned block",
         "b = doc.blocks.new('ALL')\nb.add_blockref('CELL', (0, 0, 0)).grid(size=(2, 2), "
         "spacing=(3, 3))\nmsp.add_blockref('ALL', (1, 1, 1), dxfattribs={'rotation': 90})",
         4},
        {"meshes in a scaled block",
         "b = doc.blocks.new('ALL')\npolymesh(b, 3, 3, True, True, (9, 0, 0), 3)\n"
         "subdivided(b, 5)\nmsp.add_blockref('ALL', (1, 1, 1), dxfattribs={'rotation': 90, "
         "'xscale': 2, 'yscale': 3, 'zscale': 0.5})",
         9 + 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder / "made.dxf";
        ASSERT_TRUE(WriteByEzdxf(file.string(), polymesh + c.body));
        const Model m = ReadDxf(file.string());
        EXPECT_EQ(FaceCount(m), c.faces);
        EXPECT_TRUE(m.leftOut.empty());
        ExpectAsEzdxf(m, file);
    }
    fs::remove_all(folder);
}

// What holds no faces is said, an entity type and reason a line, each
// entity of a block once however often the block is placed; a drawing of
// nothing else is refused as one that holds no faces, not as a damaged one.
TEST(DxfReader, WhatTheReaderLeavesOutIsCounted) {
    if (!com::testing::AvailableForCheck(HaveEzdxf(), "python3-ezdxf")) return;
    const fs::path folder = FreshFolder("dxf-left-out");
    const std::string drawn = R"(
b = doc.blocks.new('POST')
b.add_line((0, 0, 0), (0, 0, 1))
b.add_3dface([(0, 0, 0), (1, 0, 0), (0, 1, 0)])
for x in range(3):
    msp.add_blockref('POST', (x, 0, 0))
msp.add_line((0, 0, 0), (1, 1, 1))
msp.add_text('label')
msp.add_3dsolid()
msp.add_lwpolyline([(0, 0), (1, 0), (1, 1)])
msp.add_polyline3d([(0, 0, 0), (1, 0, 0), (1, 1, 1)])
)";
    ASSERT_TRUE(WriteByEzdxf((folder / "drawn.dxf").string(), drawn));
    const Model m = ReadDxf((folder / "drawn.dxf").string());
    EXPECT_EQ(FaceCount(m), 3u);
    EXPECT_EQ(m.leftOut,
              (std::vector<std::string>{"1 3DSOLID entity: solid bodies are not made into faces",
                                        "2 LINE entities: lines are not made into faces",
                                        "1 LWPOLYLINE entity: lines are not made into faces",
                                        "1 POLYLINE entity: lines are not made into faces",
                                        "1 TEXT entity: text is not made into faces"}));
    ExpectAsEzdxf(m, folder / "drawn.dxf");
    ASSERT_TRUE(WriteByEzdxf((folder / "lines.dxf").string(),
                             "msp.add_line((0, 0, 0), (1, 1, 1))\nmsp.add_circle((0, 0), 1)"));
    try {
        ReadDxf((folder / "lines.dxf").string());
        ADD_FAILURE() << "read a drawing of lines";
    } catch (const Unimportable& e) {
        EXPECT_STREQ(e.what(),
                     "the file holds no faces; left out: 1 CIRCLE entity: lines are not made into "
                     "faces; 1 LINE entity: lines are not made into faces");
    }
    fs::remove_all(folder);
}

// Damaged drawings: refused with the line and reason, and every cut of a
// good one reads or is refused, never worse.
TEST(DxfReader, DamagedDrawingsGetAReasonNotACrash) {
    const fs::path folder = FreshFolder("dxf-damaged");
    const std::vector<Vec3> tri = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const std::string good =
        Drawing({{"0", 7}}, "", Face3d("0", 1, tri) + Polyface("0", 2, tri, {{1, 2, 3}}));
    const struct {
        std::string text, reason;
    } cases[] = {
        {"0\nSECTION\n2\nENTITIES\nx\n3DFACE\n", "line 5: \"x\" is not a group code"},
        {Drawing({}, "", Polyface("0", 1, tri, {{1, 2, 9}})),
         "a face names point 9 of a mesh of 3"},
        {Drawing({}, "", Group(0, "3DFACE") + Group(10, "1e999") + Group(20, "0")),
         "is not a number"},
        {Drawing({}, "", Group(0, "3DFACE") + Group(10, "nan")), "is not a number"},
        {Drawing({}, "", Group(0, "LINE") + Point(10, {0, 0, 0}) + Point(11, {1, 1, 1})),
         "the file holds no faces"},
        {"AutoCAD Binary DXF\r\n\x1a", "binary DXF files are not read"},
        // Bytes that are no text are not quoted.
        {"0\nSECTION\n2\nENTITIES\n\xFF\x01\xC3\n3DFACE\n", "line 5: \"???\" is not a group code"},
        // A block scaled or placed past the largest number: refused with
        // the insert's line, not read as points that are no numbers.
        {Drawing({},
                 Group(0, "BLOCK") + Group(2, "B") +
                     Face3d("0", 1, {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}) + Group(0, "ENDBLK"),
                 Group(0, "INSERT") + Group(2, "B") + Group(41, "1e308") + Group(42, "1e308")),
         "the insert takes the block past the largest number"},
        {Drawing({}, Group(0, "BLOCK") + Group(2, "B") + Face3d("0", 1, tri) + Group(0, "ENDBLK"),
                 Group(0, "INSERT") + Group(2, "B") + Group(70, "2") + Group(44, "1e308") +
                     Group(10, "1e308")),
         "the insert takes the block past the largest number"},
        {Drawing({}, "",
                 Group(0, "POLYLINE") + Group(70, "16") + Group(71, "3") + Group(72, "2") +
                     Group(0, "VERTEX") + Point(10, {0, 0, 0}) + Group(0, "SEQEND")),
         "a polygon mesh of 3 by 2 points holds 1"},
        {Drawing({}, "",
                 Group(0, "MESH") + Group(100, "AcDbSubDMesh") + Group(92, "3") +
                     Point(10, {0, 0, 0}) + Point(10, {1, 0, 0}) + Point(10, {0, 1, 0}) +
                     Group(93, "4") + Group(90, "3") + Group(90, "0") + Group(90, "1") +
                     Group(90, "3")),
         "a face names point 3 of a mesh of 3 numbered from 0"},
        {Drawing({}, "",
                 Group(0, "MESH") + Group(92, "1") + Point(10, {0, 0, 0}) + Group(93, "3") +
                     Group(90, "4") + Group(90, "0") + Group(90, "0")),
         "the mesh's list of faces ends inside a face"},
        {Drawing({},
                 Group(0, "BLOCK") + Group(2, "SELF") + Face3d("0", 1, tri) + Group(0, "INSERT") +
                     Group(2, "SELF") + Group(0, "ENDBLK"),
                 Group(0, "INSERT") + Group(2, "SELF")),
         "blocks nest deeper than 64"},
    };
    // Forty blocks, each placing the next twice: 2^40 placements of nothing.
    std::string doubling;
    for (int b = 0; b < 40; ++b) {
        doubling += Group(0, "BLOCK") + Group(2, "B" + std::to_string(b));
        for (int k = 0; k < 2; ++k)
            doubling += Group(0, "INSERT") + Group(2, "B" + std::to_string(b + 1));
        doubling += Group(0, "ENDBLK");
    }
    WriteText(folder / "doubling.dxf",
              Drawing({}, doubling, Face3d("0", 1, tri) + Group(0, "INSERT") + Group(2, "B0")));
    try {
        ReadDxf((folder / "doubling.dxf").string());
        ADD_FAILURE() << "read the doubling blocks";
    } catch (const BadFile& e) {
        EXPECT_NE(std::string(e.what()).find("places blocks that hold no face of their own more "
                                             "than 20,000,000 times"),
                  std::string::npos)
            << e.what();
    }
    for (const auto& c : cases) {
        WriteText(folder / "bad.dxf", c.text);
        try {
            ReadDxf((folder / "bad.dxf").string());
            ADD_FAILURE() << "read: " << c.reason;
        } catch (const BadFile& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
    // A turn of 1e308 degrees is a turn like any other.
    WriteText(
        folder / "turned.dxf",
        Drawing({}, Group(0, "BLOCK") + Group(2, "B") + Face3d("0", 1, tri) + Group(0, "ENDBLK"),
                Group(0, "INSERT") + Group(2, "B") + Group(50, "1e308")));
    const Model turned = ReadDxf((folder / "turned.dxf").string());
    ASSERT_EQ(FaceCount(turned), 1u);
    for (const Vec3& p : turned.objects[0].points)
        EXPECT_NEAR(std::hypot(p[0], p[2]), p == turned.objects[0].points[0] ? 0 : 1, 1e-9);
    ReadsOrRefusesEveryCut(folder / "cut.dxf", good, ReadDxf);
    fs::remove_all(folder);
}

// A block of the face or faces given, named `name`.
std::string BlockOf(const std::string& name, const std::string& entities) {
    return Group(0, "BLOCK") + Group(2, name) + Point(10, {0, 0, 0}) + entities +
           Group(0, "ENDBLK");
}

// An insert of the block as an array of columns by rows, `gap` apart.
std::string ArrayOf(const std::string& block, const std::string& columns, const std::string& rows,
                    const std::string& gap = "2") {
    return Group(0, "INSERT") + Group(2, block) + Point(10, {0, 0, 0}) + Group(70, columns) +
           Group(71, rows) + Group(44, gap) + Group(45, gap);
}

// Arrays that ask for more faces than one import reads are refused with the
// count they ask for before a copy is made: a few hundred bytes can ask for
// more than any machine holds, and counting in the copies' own numbers would
// overflow.
TEST(DxfReader, ArraysAskingForTooManyFacesAreRefusedWithTheirCount) {
    const fs::path folder = FreshFolder("dxf-arrays");
    const std::string face = Face3d("0", 1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    const std::string one = BlockOf("ONE", face);
    const struct {
        const char* what;
        std::string text, reason;
    } cases[] = {
        {"one insert of 1e9 by 1e9", Drawing({}, one, ArrayOf("ONE", "1000000000", "1000000000")),
         "the file holds 1,000,000,000,000,000,000 faces, more than 5,000,000, the most one "
         "import reads"},
        {"an array of arrays past what a count holds",
         Drawing({}, one + BlockOf("ROW", ArrayOf("ONE", "1000000000", "1000000000")),
                 ArrayOf("ROW", "1000000000", "1000000000")),
         "the file holds 18,446,744,073,709,551,615 faces or more, more than 5,000,000"},
        {"nested arrays of 1,000,001 faces by 5",
         Drawing({}, one + BlockOf("ROW", ArrayOf("ONE", "1000001", "1")),
                 ArrayOf("ROW", "1", "5", "1e7")),
         "the file holds 5,000,005 faces, more than 5,000,000"},
        // Two arrays of 2,500,000 and a face of the drawing's own: one past
        // the limit.
        {"arrays and a face one past the limit",
         Drawing({}, one + BlockOf("ROW", ArrayOf("ONE", "2500", "1")),
                 face + ArrayOf("ROW", "1", "1000") + ArrayOf("ROW", "1", "1000")),
         "the file holds 5,000,001 faces, more than 5,000,000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteText(folder / "array.dxf", c.text);
        EXPECT_THAT(Refusal(folder / "array.dxf", ReadDxf), ::testing::HasSubstr(c.reason));
    }
    // Below the limit an array of arrays comes in whole, each copy where
    // its row and column put it; copies without a gap fall on one another
    // and are one, however many the insert names.
    WriteText(folder / "under.dxf", Drawing({}, one + BlockOf("ROW", ArrayOf("ONE", "30", "1")),
                                            ArrayOf("ROW", "1", "40", "2") +
                                                ArrayOf("ONE", "1000000000", "1000000000", "0")));
    const Model under = ReadDxf((folder / "under.dxf").string());
    EXPECT_EQ(FaceCount(under), 30u * 40 + 1);
    Vec3 low{}, high{};
    ASSERT_TRUE(Bounds(under, low, high));
    // The drawing's x and y are the model's x and -z.
    EXPECT_EQ(low, (Vec3{0, 0, -79}));
    EXPECT_EQ(high, (Vec3{59, 0, 0}));
    fs::remove_all(folder);
}

// Inserts inside inserts that scale a face past the largest number are
// refused as one such insert is, with the line of the insert that does it.
// The largest number is the largest a scene holds, single precision: two
// scales of 1e20 are refused as two of 1e200 are.
TEST(DxfReader, NestedInsertsPastTheLargestNumberAreRefusedAsOneIs) {
    const fs::path folder = FreshFolder("dxf-nested-scale");
    const std::string face = Face3d("0", 1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    const auto scaled = [](const std::string& block, const char* scale) {
        return Group(0, "INSERT") + Group(2, block) + Group(41, scale) + Group(42, scale) +
               Group(43, scale);
    };
    const std::string insert = "the insert takes the block past the largest number";
    struct Case {
        std::string blocks, entities;
        std::string refusal;  // "" when it comes in
    };
    const Case cases[] = {
        {BlockOf("INNER", face), scaled("INNER", "1e200"), insert},
        {BlockOf("INNER", face) + BlockOf("OUTER", scaled("INNER", "1e200")),
         scaled("OUTER", "1e200"), insert},
        {BlockOf("INNER", face) + BlockOf("OUTER", scaled("INNER", "1e200")),
         scaled("OUTER", "1e200") + face, insert},
        {BlockOf("INNER", face) + BlockOf("OUTER", scaled("INNER", "1e20")),
         scaled("OUTER", "1e20"), insert},
        {BlockOf("INNER", face) + BlockOf("OUTER", scaled("INNER", "1e18")),
         scaled("OUTER", "1e18"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entities);
        WriteText(folder / "scaled.dxf", Drawing({}, c.blocks, c.entities));
        if (c.refusal.empty())
            EXPECT_EQ(FaceCount(ReadDxf((folder / "scaled.dxf").string())), 1u);
        else
            EXPECT_THAT(Refusal(folder / "scaled.dxf", ReadDxf), ::testing::HasSubstr(c.refusal));
    }
    fs::remove_all(folder);
}

// The limits on what a drawing asks for: the faces it makes, and apart
// from them the copies of blocks that hold no face of their own (each other
// copy places a face, so the walk over the copies is bounded by both); a
// count past the whole numbers' range is said to be out of range.
TEST(DxfReader, DrawingsWithinTheLimitsAreReadAndOthersRefusedWithTheLimit) {
    const fs::path folder = FreshFolder("dxf-limits");
    const std::string face = Face3d("0", 1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    const std::string blocks = BlockOf("ONE", face) + BlockOf("EMPTY", "") +
                               BlockOf("PAIR", ArrayOf("ONE", "2", "1")) +
                               BlockOf("SPARE", ArrayOf("EMPTY", "1000", "1"));
    const std::string bare = "places blocks that hold no face of their own more than 20,000,000";
    const struct {
        const char* what;
        std::string entities;
        size_t faces;
        std::string refusal;  // "" when read
    } cases[] = {
        {"faceless copies one past their limit",
         face + ArrayOf("EMPTY", "5000", "4000") + ArrayOf("EMPTY", "1", "1"), 0, bare},
        // 2,000 copies of PAIR placing 2 faces each, 5,000 of SPARE placing
        // 1,000 empty blocks each: 5,007,000 faceless copies, past the
        // faces' limit but not their own.
        {"blocks placing blocks", ArrayOf("PAIR", "2000", "1") + ArrayOf("SPARE", "5000", "1"),
         4000, ""},
        {"faceless blocks placed inside copies past their limit",
         face + ArrayOf("SPARE", "20000", "1"), 0, bare},
        {"a count past the range", ArrayOf("ONE", "2147483647", "1"), 0,
         "line 150: \"2147483647\" is out of range: whole numbers run from -1,000,000,000 to "
         "1,000,000,000"},
        {"a count at the range's end", ArrayOf("ONE", "1000000000", "1", "0"), 1, ""},
        {"a count that is no whole number", ArrayOf("ONE", "2.5", "1"), 0,
         "\"2.5\" is not a whole number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteText(folder / "limits.dxf", Drawing({}, blocks, c.entities));
        if (c.refusal.empty())
            EXPECT_EQ(FaceCount(ReadDxf((folder / "limits.dxf").string())), c.faces);
        else
            EXPECT_THAT(Refusal(folder / "limits.dxf", ReadDxf), ::testing::HasSubstr(c.refusal));
    }
    fs::remove_all(folder);
}

}  // namespace
}  // namespace convert

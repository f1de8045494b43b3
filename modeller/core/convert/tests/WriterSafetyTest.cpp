// What a writer must not write: numbers past single precision, names that
// break the file's layout, faces of fewer than three corners, pictures from
// outside the model's folder; and what one failed write must keep.
#include "ConvertTestSupport.h"

#include "../src/Names.h"
#include "../src/Polygons.h"

#include <com/testing/RequireTool.h>
#include <com/testing/RunProgram.h>
#include <convert/Readers.h>
#include <convert/Writers.h>

#include <win/Files.h>

#include <outfile/testing/NameKinds.h>
#include <outfile/testing/PipeOutputs.h>

#include <sys/resource.h>
#include <cmath>
#include <csignal>
#include <cstring>
#include <limits>
#include <set>

namespace convert {
namespace {

namespace fs = std::filesystem;
using namespace convert::testing;

struct Writer {
    const char* extension;
    bool (*write)(const Model&, const std::string&, std::string*);
};

const Writer kWriters[] = {{"obj", WriteObj}, {"wrl", WriteVrml}, {"dxf", WriteDxf},
                           {"lwo", WriteLwo}, {"cob", WriteCob},  {"rwx", WriteRwx},
                           {"asc", WriteAsc}};

Model Triangle(const std::string& name = "Tri") {
    Model m;
    m.materials = {{"Paint", {0.5, 0.5, 0.5}, {}, 0, ""}};
    Object o;
    o.name = name;
    o.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    o.faces = {{{0, 1, 2}, {}, 0}};
    m.objects = {o};
    return m;
}

// The triangle painted with wood.png, a picture made in `modelFolder`.
Model Painted(const fs::path& modelFolder) {
    WriteText(modelFolder / "wood.png", "the wood");
    Model m = Triangle();
    m.textureFolder = modelFolder.string();
    m.materials[0].texture = "wood.png";
    m.objects[0].uvs = {{0, 0}, {1, 0}, {0, 1}};
    m.objects[0].faces[0].uvs = {0, 1, 2};
    return m;
}

// Every kind of name each export is given: a pipe gets the file, a device stays one, a file
// keeps its mode and owner and a second link sees the new bytes, a link is followed by the
// kernel's rules, a name the user may not open is refused with the system's reason.
TEST(WriterSafety, EveryKindOfNameGetsTheExportAsItsKindAllows) {
    // No materials: the object file's .mtl beside it is a second name, not the one judged.
    Model model = Triangle();
    model.materials.clear();
    model.objects[0].faces[0].material = -1;
    for (const Writer& w : kWriters) {
        SCOPED_TRACE(w.extension);
        outfile::testing::EveryKind([&](const std::string& name, std::string& error) {
            return w.write(model, name, &error);
        });
    }
}

// Through a link into another folder, the side files go beside the file
// written: the OBJ's material file (named after that file, as its mtllib
// says) and every writer's pictures. Beside the link nothing is left.
TEST(WriterSafety, SideFilesGoBesideTheFileALinkLeadsTo) {
    const fs::path folder = FreshFolder("sidelink");
    fs::create_directories(folder / "model");
    fs::create_directories(folder / "here");
    fs::create_directories(folder / "there");
    const Model m = Painted(folder / "model");
    for (const Writer& w : kWriters) {
        SCOPED_TRACE(w.extension);
        const std::string ext = w.extension;
        fs::remove(folder / "there" / "wood.png");
        const fs::path real = folder / "there" / ("real." + ext);
        const fs::path link = folder / "here" / ("link." + ext);
        WriteText(real, "old");
        fs::create_symlink(real, link);
        std::string error;
        ASSERT_TRUE(w.write(m, link.string(), &error)) << error;
        EXPECT_TRUE(fs::is_symlink(link));
        std::string text;
        ASSERT_TRUE(win::ReadFile(real.string(), text));
        EXPECT_NE(text, "old");
        if (ext == "obj") {
            EXPECT_EQ(text.rfind("mtllib real.mtl\n", 0), 0u) << text.substr(0, 60);
            EXPECT_TRUE(fs::exists(folder / "there" / "real.mtl"));
        }
        if (ext != "asc" && ext != "dxf") {  // they name no pictures
            EXPECT_TRUE(fs::exists(folder / "there" / "wood.png"));
        }
        size_t beside = 0;
        for (const auto& e : fs::directory_iterator(folder / "here")) beside += !e.is_symlink();
        EXPECT_EQ(beside, 0u);
        fs::remove(link);
    }
    fs::remove_all(folder);
}

// An output that is a pipe or a device has nothing beside it: no material file,
// no pictures, and the OBJ names no material file. A FIFO read whole and the
// program's own output as /dev/stdout (as "| wc -c" has it) get the model. A
// material file that cannot be made is named itself.
TEST(WriterSafety, APipeOrADeviceGetsNoSideFiles) {
    const fs::path folder = FreshFolder("pipeside");
    fs::create_directories(folder / "model");
    fs::create_directories(folder / "out");
    const Model m = Painted(folder / "model");
    // What a side file beside each output would be called.
    const std::vector<std::string> beside = {"/dev/stdout.mtl", "/dev/null.mtl", "/dev/wood.png"};
    for (const Writer& w : kWriters) {
        SCOPED_TRACE(w.extension);
        const std::string fifo = (folder / "out" / (std::string("pipe.") + w.extension)).string();
        const auto write = [&](const std::string& name, std::string& said) {
            return w.write(m, name, &said);
        };
        const auto outputs = outfile::testing::WriteToEveryOutput(fifo, write);
        outfile::testing::ExpectDeliveredAlike(outputs, "mtllib");
        EXPECT_FALSE(outputs[0].run.bytes.empty());
        size_t files = 0;
        for (const auto& e : fs::directory_iterator(folder / "out")) files += !e.is_fifo();
        EXPECT_EQ(files, 0u);
        fs::remove(fifo);
        for (const std::string& side : beside) {
            EXPECT_FALSE(fs::exists(side)) << side;
            // Nothing of this test's stays in /dev.
            if (fs::is_regular_file(side)) fs::remove(side);
        }
    }
    // A material file that cannot be made (a folder of that name): the words name it.
    fs::create_directories(folder / "out" / "named.mtl");
    std::string said;
    EXPECT_FALSE(WriteObj(m, (folder / "out" / "named.obj").string(), &said));
    EXPECT_NE(said.find((folder / "out" / "named.mtl").string()), std::string::npos) << said;
    EXPECT_NE(said.find(std::strerror(EISDIR)), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(folder / "out" / "named.obj"));
    fs::remove_all(folder);
}

// A value beyond single precision is refused with the number named, and the
// file that stood there stays; the largest float itself is written.
TEST(WriterSafety, NumbersPastSinglePrecisionAreRefused) {
    const fs::path folder = FreshFolder("numbers");
    const double huge = std::numeric_limits<double>::max();
    const struct {
        const char* what;
        double value;
        const char* named;  // in the message; "" when it is written
    } cases[] = {
        {"past float", 1e39, "1e+39"},
        {"past float, negative", -4e38, "-4e+38"},
        {"largest double", huge, "1.7976931348623157e+308"},
        {"infinity", std::numeric_limits<double>::infinity(), "inf"},
        {"not a number", std::nan(""), "nan"},
        {"largest float", std::numeric_limits<float>::max(), ""},
    };
    for (const Writer& w : kWriters)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(w.extension) + ": " + c.what);
            const fs::path out = folder / ("m." + std::string(w.extension));
            WriteText(out, "the old file");
            Model m = Triangle();
            m.objects[0].points[1][0] = c.value;
            std::string error;
            const bool written = w.write(m, out.string(), &error);
            std::string text;
            ASSERT_TRUE(win::ReadFile(out.string(), text));
            if (*c.named) {
                EXPECT_FALSE(written);
                EXPECT_NE(error.find(std::string("number ") + c.named + " cannot be written"),
                          std::string::npos)
                    << error;
                EXPECT_EQ(text, "the old file");
            } else {
                EXPECT_TRUE(written) << error;
                EXPECT_EQ(text.find("inf"), std::string::npos);
            }
        }
    // A colour too: every number of the file goes through the same check.
    Model m = Triangle();
    m.materials[0].diffuse[1] = 1e40;
    for (const Writer& w : kWriters) {
        // Colours become an index in DXF; 3D Studio ASCII names its materials only.
        if (w.extension == std::string("dxf") || w.extension == std::string("asc")) continue;
        std::string error;
        EXPECT_FALSE(w.write(m, (folder / ("c." + std::string(w.extension))).string(), &error))
            << w.extension;
    }
    fs::remove_all(folder);
}

// LightWave numbers its layers and surfaces in two bytes: a model of more
// objects or materials is refused rather than written with numbers cut short.
TEST(WriterSafety, LightWaveRefusesWhatItCannotNumber) {
    const fs::path folder = FreshFolder("lwo-count");
    const fs::path out = folder / "m.lwo";
    for (const bool materials : {false, true}) {
        SCOPED_TRACE(materials ? "materials" : "objects");
        WriteText(out, "the old file");
        Model m = Triangle();
        if (materials)
            m.materials.resize(70000, m.materials[0]);
        else
            m.objects.resize(70000, m.objects[0]);
        std::string error, text;
        EXPECT_FALSE(WriteLwo(m, out.string(), &error));
        EXPECT_NE(error.find("more objects or materials than the format holds"), std::string::npos)
            << error;
        ASSERT_TRUE(win::ReadFile(out.string(), text));
        EXPECT_EQ(text, "the old file");
    }
    fs::remove_all(folder);
}

// Faces of one or two corners are left out by every writer: what reads the
// file back sees the one triangle.
TEST(WriterSafety, NoWriterWritesAFaceOfFewerThanThreeCorners) {
    const fs::path folder = FreshFolder("corners");
    Model m = Triangle();
    m.objects[0].faces.push_back({{0, 1}, {}, 0});
    m.objects[0].faces.push_back({{2}, {}, 0});
    m.objects[0].faces.push_back({{}, {}, -1});
    for (const Writer& w : kWriters) {
        SCOPED_TRACE(w.extension);
        const fs::path out = folder / ("m." + std::string(w.extension));
        std::string error;
        ASSERT_TRUE(w.write(m, out.string(), &error)) << error;
        const std::string ext = w.extension;
        if (ext == "asc") continue;  // no reader; its faces are triangles by construction
        Model back;
        if (ext == "wrl") {
            back = ReadVrml(out.string());
        } else if (ext == "rwx") {
            back = ReadRwx(out.string());
        } else {
            back = ReadByLibrary(out);
        }
        size_t faces = 0;
        for (const Object& o : back.objects)
            for (const Face& f : o.faces) faces += f.points.size() >= 3;
        size_t all = 0;
        for (const Object& o : back.objects) all += o.faces.size();
        EXPECT_EQ(faces, 1u);
        EXPECT_EQ(all, 1u);
    }
    fs::remove_all(folder);
}

// Names each format cannot hold as they are: a quote in a VRML url, a
// trailing backslash in OBJ and MTL names, a line end or quote in a 3D
// Studio ASCII name.
TEST(WriterSafety, NamesAreWrittenSoTheFileStillReads) {
    const fs::path folder = FreshFolder("names");
    WriteText(folder / "my \"best\" wood.png", "picture");
    Model m = Triangle("line one\nline \"two\"\\");
    m.materials[0].name = "Paint\\";
    m.materials[0].texture = "my \"best\" wood.png";
    m.objects[0].uvs = {{0, 0}, {1, 0}, {0, 1}};
    m.objects[0].faces[0].uvs = {0, 1, 2};
    m.textureFolder = folder.string();
    const fs::path out = folder / "out";
    fs::create_directories(out);

    // VRML: our reader and the toolkit read the url back whole.
    ASSERT_TRUE(WriteVrml(m, (out / "m.wrl").string()));
    const Model vrml = ReadVrml((out / "m.wrl").string());
    ASSERT_EQ(vrml.materials.size(), 1u);
    EXPECT_EQ(TextureName(vrml.materials[0].texture), "my \"best\" wood.png");
    if (com::testing::HaveTool("tovrmlx3d")) {
        const auto run =
            com::testing::RunProgram({"tovrmlx3d", (out / "m.wrl").string(), "--encoding=classic"});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
    }

    // OBJ: the library reads the face, its material and its picture.
    ASSERT_TRUE(WriteObj(m, (out / "m.obj").string()));
    {
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile((out / "m.obj").string(), 0);
        ASSERT_NE(scene, nullptr) << importer.GetErrorString();
        const Model back = FromLibraryScene(*scene, out.string());
        EXPECT_EQ(Triangles(back), 1u);
        bool textured = false;
        for (const Material& mat : back.materials) textured = textured || !mat.texture.empty();
        EXPECT_TRUE(textured);
    }

    // 3D Studio ASCII and the line formats: one name line per object.
    for (const Writer& w : kWriters) {
        const std::string ext = w.extension;
        if (ext != "asc" && ext != "cob" && ext != "rwx") continue;
        SCOPED_TRACE(ext);
        ASSERT_TRUE(w.write(m, (out / ("m." + ext)).string(), nullptr));
        std::string text;
        ASSERT_TRUE(win::ReadFile((out / ("m." + ext)).string(), text));
        EXPECT_EQ(text.find("line one\n"), std::string::npos);
        if (ext == "asc") {
            EXPECT_NE(text.find("Named object: \"line one_line 'two'\\\"\n"), std::string::npos)
                << text;
        }
    }
    fs::remove_all(folder);
}

// A NUL inside a name ends a LightWave string early (the library then
// refuses the file's surfaces): every writer writes such names so that the
// file reads back, and two names alike once cleaned stay two surfaces.
TEST(WriterSafety, NamesWithANulStillRead) {
    const fs::path folder = FreshFolder("nul");
    Model m = Triangle(std::string("Tri\0One", 7));
    m.materials = {{std::string("Pa\0int", 6), {1, 0, 0}, {}, 0, ""},
                   {"Pa_int", {0, 0, 1}, {}, 0, ""}};
    m.objects[0].points.push_back({1, 1, 0});
    m.objects[0].faces.push_back({{1, 3, 2}, {}, 1});
    for (const Writer& w : kWriters) {
        const std::string ext = w.extension;
        if (ext == "asc" || ext == "wrl" || ext == "rwx") continue;  // not the library's
        SCOPED_TRACE(ext);
        const fs::path out = folder / ("m." + ext);
        ASSERT_TRUE(w.write(m, out.string(), nullptr));
        const Model back = ReadByLibrary(out);
        EXPECT_EQ(Triangles(back), 2u);
        if (ext != "lwo") continue;
        std::string bytes;
        ASSERT_TRUE(win::ReadFile(out.string(), bytes));
        EXPECT_EQ(bytes.find(std::string("Pa\0int", 6)), std::string::npos);
        std::set<std::array<double, 3>> colours;
        for (const Object& o : back.objects)
            for (const Face& f : o.faces) colours.insert(back.materials.at(f.material).diffuse);
        EXPECT_EQ(colours, (std::set<std::array<double, 3>>{{1, 0, 0}, {0, 0, 1}}));
    }
    fs::remove_all(folder);
}

// A face of more corners than the library's readers take (32,767 to a
// face; LightWave's own bound is 1,023) is written cut into triangles
// covering the same area; a face within the bounds stays whole.
TEST(WriterSafety, FacesOfTooManyCornersAreCut) {
    const fs::path folder = FreshFolder("corners-many");
    const struct { size_t corners, faces; } cases[] = {{70000, 69998}, {1000, 1}};
    for (const auto& c : cases) {
        Model m = Triangle();
        Object& o = m.objects[0];
        o.points.clear();
        o.faces = {{{}, {}, 0}};
        for (size_t i = 0; i < c.corners; ++i) {
            const double a = 2 * M_PI * double(i) / double(c.corners);
            o.points.push_back({std::cos(a), 0, -std::sin(a)});
            o.faces[0].points.push_back(int32_t(i));
        }
        const double area = c.corners * std::sin(2 * M_PI / c.corners) / 2;
        for (const char* ext : {"cob", "lwo"}) {
            SCOPED_TRACE(std::string(ext) + " " + std::to_string(c.corners));
            const fs::path out = folder / (std::string("m.") + ext);
            ASSERT_TRUE(
                (ext == std::string("cob") ? WriteCob : WriteLwo)(m, out.string(), nullptr));
            const Model back = ReadByLibrary(out);
            EXPECT_EQ(FaceCount(back), c.faces);
            double got = 0;
            ForEachTriangle(back, [&](const Vec3& a, const Vec3& b, const Vec3& d) {
                const Vec3 u{b[0] - a[0], b[1] - a[1], b[2] - a[2]},
                    v{d[0] - a[0], d[1] - a[1], d[2] - a[2]};
                got += std::hypot(u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                  u[0] * v[1] - u[1] * v[0]) /
                       2;
            });
            EXPECT_NEAR(got, area, 1e-4);
        }
    }
    fs::remove_all(folder);
}

// Many objects of one name get the same names as before, "_2" onwards, in
// linear time: 200,000 of them would take hours by probing from "_2" each.
TEST(WriterSafety, UniqueNamesTakeTheNextFreeSuffix) {
    UniqueNames names([](const std::string& s) { return s; });
    const std::pair<const char*, const char*> order[] = {
        {"Box", "Box"},       {"Box_3", "Box_3"}, {"Box", "Box_2"}, {"Box", "Box_4"},
        {"Box_2", "Box_2_2"}, {"Ball", "Ball"},   {"Box", "Box_5"}, {"Ball", "Ball_2"},
    };
    for (const auto& [given, made] : order) EXPECT_EQ(names.Make(given), made) << given;
    UniqueNames many(VrmlName);
    std::string last;
    for (int i = 0; i < 200000; ++i) last = many.Make("Box");
    EXPECT_EQ(last, "Box_200000");
}

// A ring cut open to its hole (an outline of 66 corners that runs round
// the outside, across, round the hole the other way and back) is cut into
// triangles that cover the ring, not the disc.
TEST(WriterSafety, ConcaveFacesKeepTheirShape) {
    Object o;
    const int n = 32;
    const double outer = 1.0, inner = 0.85;
    for (int i = 0; i <= n; ++i)
        o.points.push_back(
            {outer * std::cos(2 * M_PI * i / n), 0, outer * std::sin(2 * M_PI * i / n)});
    for (int i = n; i >= 0; --i)
        o.points.push_back(
            {inner * std::cos(2 * M_PI * i / n), 0, inner * std::sin(2 * M_PI * i / n)});
    Face ring;
    for (int i = 0; i < 2 * (n + 1); ++i) ring.points.push_back(i);
    o.faces = {ring};
    // An L of six corners as well.
    o.points.insert(o.points.end(),
                    {{3, 0, 0}, {5, 0, 0}, {5, 0, 1}, {4, 0, 1}, {4, 0, 3}, {3, 0, 3}});
    Face ell;
    for (int i = 0; i < 6; ++i) ell.points.push_back(2 * (n + 1) + i);
    o.faces.push_back(ell);

    auto area = [&](const Face& f) {
        double sum = 0;
        for (const auto& t : Triangulate(o, f)) {
            const Vec3 &a = o.points[f.points[t[0]]], &b = o.points[f.points[t[1]]],
                       &c = o.points[f.points[t[2]]];
            // Signed, about -y (the faces run counter-clockwise seen from below).
            sum += ((b[2] - a[2]) * (c[0] - a[0]) - (b[0] - a[0]) * (c[2] - a[2])) / 2;
        }
        return sum;
    };
    const double ringArea = n / 2.0 * std::sin(2 * M_PI / n) * (outer * outer - inner * inner);
    EXPECT_FALSE(IsConvex(o, ring));
    EXPECT_EQ(Triangulate(o, ring).size(), ring.points.size() - 2);
    EXPECT_NEAR(std::fabs(area(ring)), ringArea, 1e-9);
    EXPECT_NEAR(std::fabs(area(ell)), 4, 1e-9);
    EXPECT_EQ(Triangulate(o, ell).size(), 4u);

    // A comb of 40,002 corners, concave at every tooth, is cut up in bounded
    // time, every corner used.
    Object comb;
    const int teeth = 10000;
    for (int i = 0; i < teeth; ++i)
        comb.points.insert(
            comb.points.end(),
            {{2.0 * i, 0, 1}, {2.0 * i, 0, 5}, {2.0 * i + 1, 0, 5}, {2.0 * i + 1, 0, 1}});
    comb.points.insert(comb.points.end(), {{2.0 * teeth - 1, 0, 0}, {0, 0, 0}});
    Face teethFace;
    for (int i = static_cast<int>(comb.points.size()) - 1; i >= 0; --i)
        teethFace.points.push_back(i);
    comb.faces = {teethFace};
    EXPECT_EQ(Triangulate(comb, teethFace).size(), teethFace.points.size() - 2);

    // The DXF as the library reads it: the same area, not the disc's.
    const fs::path folder = FreshFolder("concave");
    Model m;
    m.objects = {o};
    ASSERT_TRUE(WriteDxf(m, (folder / "r.dxf").string()));
    double total = 0;
    ForEachTriangle(ReadByLibrary(folder / "r.dxf"),
                    [&total](const Vec3& a, const Vec3& p, const Vec3& c) {
                        const Vec3 u{p[0] - a[0], p[1] - a[1], p[2] - a[2]},
                            v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
                        total += std::sqrt(std::pow(u[1] * v[2] - u[2] * v[1], 2) +
                                           std::pow(u[2] * v[0] - u[0] * v[2], 2) +
                                           std::pow(u[0] * v[1] - u[1] * v[0], 2)) /
                                 2;
                    });
    EXPECT_NEAR(total, ringArea + 4, 1e-3);

    // VRML says so rather than leave the reader to take it for convex.
    ASSERT_TRUE(WriteVrml(m, (folder / "r.wrl").string()));
    std::string text;
    ASSERT_TRUE(win::ReadFile((folder / "r.wrl").string(), text));
    EXPECT_NE(text.find("convex FALSE"), std::string::npos);
    ASSERT_TRUE(WriteVrml(Triangle(), (folder / "t.wrl").string()));
    ASSERT_TRUE(win::ReadFile((folder / "t.wrl").string(), text));
    EXPECT_EQ(text.find("convex FALSE"), std::string::npos);
    fs::remove_all(folder);
}

// Texture names that lead out of the model's folder copy nothing from
// there; the picture of that name in the model's folder is taken instead.
TEST(WriterSafety, OnlyPicturesOfTheModelsFolderAreCopied) {
    const fs::path folder = FreshFolder("escape");
    fs::create_directories(folder / "model" / "sub");
    fs::create_directories(folder / "out");
    WriteText(folder / "secret.png", "not the model's");
    WriteText(folder / "model" / "sub" / "bark.png", "bark");
    WriteText(folder / "model" / "leaf.png", "the model's leaf");
    fs::create_symlink(folder / "secret.png", folder / "model" / "linked.png");
    Model m = Triangle();
    m.textureFolder = (folder / "model").string();
    m.materials = {{"A", {1, 1, 1}, {}, 0, "../secret.png"},
                   {"B", {1, 1, 1}, {}, 0, (folder / "secret.png").string()},
                   {"C", {1, 1, 1}, {}, 0, "linked.png"},
                   {"D", {1, 1, 1}, {}, 0, "sub/bark.png"},
                   {"E", {1, 1, 1}, {}, 0, "../../elsewhere/leaf.png"}};
    ASSERT_TRUE(WriteVrml(m, (folder / "out" / "m.wrl").string()));
    std::string text;
    EXPECT_FALSE(fs::exists(folder / "out" / "secret.png"));
    EXPECT_FALSE(fs::exists(folder / "out" / "linked.png"));
    ASSERT_TRUE(win::ReadFile((folder / "out" / "bark.png").string(), text));
    EXPECT_EQ(text, "bark");
    ASSERT_TRUE(win::ReadFile((folder / "out" / "leaf.png").string(), text));
    EXPECT_EQ(text, "the model's leaf");
    fs::remove_all(folder);
}

// A disk that fills while the OBJ is written: neither the OBJ nor its
// material file is replaced.
TEST(WriterSafety, AFailedObjKeepsTheOldMaterialFileToo) {
    const fs::path folder = FreshFolder("fullobj");
    WriteText(folder / "m.obj", "the old obj");
    WriteText(folder / "m.mtl", "the old mtl");
    Model m = Triangle();
    for (int i = 0; i < 20000; ++i) m.objects[0].points.push_back({i * 1.5, i * 2.5, i * 3.5});
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 64 * 1024;  // the MTL fits, the OBJ does not
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool written = WriteObj(m, (folder / "m.obj").string(), &error);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.empty());
    std::string obj, mtl;
    ASSERT_TRUE(win::ReadFile((folder / "m.obj").string(), obj));
    ASSERT_TRUE(win::ReadFile((folder / "m.mtl").string(), mtl));
    EXPECT_EQ(obj, "the old obj");
    EXPECT_EQ(mtl, "the old mtl");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace convert

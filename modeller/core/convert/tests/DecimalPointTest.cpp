// Numbers in the converter's text formats are read and written with "."
// whatever the C library's locale: each reader on a hand-written file of
// fractional points, each writer's file byte for byte as in the C locale and
// read back.
#include "ConvertTestSupport.h"

#include <com/testing/CommaLocale.h>
#include <convert/Readers.h>
#include <convert/Writers.h>
#include <win/Files.h>

#include <algorithm>
#include <functional>
#include <sstream>

namespace convert {
namespace {

namespace fs = std::filesystem;
using namespace convert::testing;
using com::testing::CommaLocale;

// A triangle 10.25 wide, 3.75 high and 0.251 deep, and one whose every
// coordinate lies below 1 (0.375 by 0.75 by 0.5).
constexpr const char* kWide[] = {"0.25 0 0", "10.5 0 -0.25", "0.25 3.75 1e-3"};
constexpr const char* kSmall[] = {"0.125 0 0", "0.5 0 0", "0.125 0.75 0.5"};
constexpr double kWideExtents[] = {0.251, 3.75, 10.25};
constexpr double kSmallExtents[] = {0.375, 0.5, 0.75};

// The model's extents along its three axes, smallest first: the same
// whichever axis a format stands up.
std::array<double, 3> Extents(const Model& m) {
    Vec3 lo{}, hi{};
    EXPECT_TRUE(Bounds(m, lo, hi));
    std::array<double, 3> e{hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
    std::sort(e.begin(), e.end());
    return e;
}

void ExpectExtents(const Model& m, const double (&want)[3]) {
    const std::array<double, 3> e = Extents(m);
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(e[i], want[i], 1e-6) << "axis " << i;
}

std::string Joined(const char* const (&points)[3], const char* between) {
    return std::string(points[0]) + between + points[1] + between + points[2];
}

std::string Vrml2(const char* const (&p)[3]) {
    return "#VRML V2.0 utf8\nShape { geometry IndexedFaceSet { coord Coordinate { point [ " +
           Joined(p, ", ") + " ] } coordIndex [ 0 1 2 -1 ] solid FALSE } }\n";
}

std::string Vrml1(const char* const (&p)[3]) {
    return "#VRML V1.0 ascii\nSeparator { Coordinate3 { point [ " + Joined(p, ", ") +
           " ] } IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] } }\n";
}

std::string Rwx(const char* const (&p)[3]) {
    return "ModelBegin\nClumpBegin\n  Color 0.5 0.25 0.125\n  Vertex " + Joined(p, "\n  Vertex ") +
           "\n  Triangle 1 2 3\nClumpEnd\nModelEnd\n";
}

// A 3DFACE of the three points, the last given twice.
std::string Dxf(const char* const (&p)[3]) {
    std::string s = "0\nSECTION\n2\nENTITIES\n0\n3DFACE\n8\n0\n";
    for (int k = 0; k < 4; ++k) {
        std::istringstream words(p[std::min(k, 2)]);
        std::string w;
        for (int axis = 0; words >> w; ++axis)
            s += std::to_string(10 + k + 10 * axis) + "\n" + w + "\n";
    }
    return s + "0\nENDSEC\n0\nEOF\n";
}

TEST(DecimalPoint, ReadersTakeTheDotUnderACommaLocale) {
    CommaLocale comma;
    REQUIRE_COMMA_LOCALE(comma);
    const fs::path folder = FreshFolder("decimal-readers");
    const struct {
        const char* name;
        std::function<std::string(const char* const (&)[3])> text;
        Model (*read)(const std::string&);
    } formats[] = {
        {"v2.wrl", Vrml2, ReadVrml},
        {"v1.wrl", Vrml1, ReadVrml},
        {"model.rwx", Rwx, ReadRwx},
        {"model.dxf", Dxf, ReadDxf},
    };
    for (const auto& f : formats)
        for (const auto& [points, extents] :
             {std::pair{&kWide, &kWideExtents}, std::pair{&kSmall, &kSmallExtents}}) {
            SCOPED_TRACE(std::string(f.name) + " " + (*points)[0]);
            const fs::path file = folder / f.name;
            WriteText(file, f.text(*points));
            Model m;
            try {
                m = f.read(file.string());
            } catch (const BadFile& e) {
                ADD_FAILURE() << "refused: " << e.what();
                continue;
            }
            ExpectExtents(m, *extents);
        }
    fs::remove_all(folder);
}

// A textured triangle with a fractional colour, its points kWide's.
Model WideTriangle() {
    Model m;
    m.materials = {{"Paint", {0.75, 0.5, 0.25}, {0.125, 0.125, 0.125}, 0.5, "", 0.25}};
    Object o;
    o.name = "Wide";
    o.points = {{0.25, 0, 0}, {10.5, 0, -0.25}, {0.25, 3.75, 1e-3}};
    o.uvs = {{0, 0}, {0.75, 0}, {0, 0.5}};
    o.faces = {{{0, 1, 2}, {0, 1, 2}, 0}};
    m.objects = {o};
    return m;
}

TEST(DecimalPoint, WritersWriteTheSameBytesUnderACommaLocaleAndTheyReadBack) {
    const fs::path folder = FreshFolder("decimal-writers");
    const struct {
        const char* extension;
        bool (*write)(const Model&, const std::string&, std::string*);
        Model (*read)(const std::string&);  // none: the model library reads it
        bool library;                       // whether the model library reads it
    } formats[] = {
        {"obj", WriteObj, nullptr, true},  {"wrl", WriteVrml, ReadVrml, false},
        {"dxf", WriteDxf, ReadDxf, true},  {"lwo", WriteLwo, nullptr, true},
        {"cob", WriteCob, nullptr, true},  {"rwx", WriteRwx, ReadRwx, false},
        {"asc", WriteAsc, nullptr, false},
    };
    const Model model = WideTriangle();
    for (const auto& f : formats) {
        SCOPED_TRACE(f.extension);
        // The same name in two folders: some formats name their file.
        const std::string name = std::string("model.") + f.extension;
        const fs::path plain = folder / "c" / name, comma = folder / "de" / name;
        fs::create_directories(plain.parent_path());
        fs::create_directories(comma.parent_path());
        std::string error;
        ASSERT_TRUE(f.write(model, plain.string(), &error)) << error;
        std::string expected, written;
        ASSERT_TRUE(win::ReadFile(plain.string(), expected));
        {
            CommaLocale locale;
            REQUIRE_COMMA_LOCALE(locale);
            ASSERT_TRUE(f.write(model, comma.string(), &error)) << error;
            ASSERT_TRUE(win::ReadFile(comma.string(), written));
            EXPECT_EQ(written, expected);
            if (f.read) ExpectExtents(f.read(comma.string()), kWideExtents);
        }
        if (f.library) ExpectExtents(ReadByLibrary(comma), kWideExtents);
        if (f.extension != std::string("lwo"))
            EXPECT_NE(written.find("10.5"), std::string::npos) << written;
    }
    fs::remove_all(folder);
}

}  // namespace
}  // namespace convert

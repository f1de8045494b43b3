// Numbers in the converter's text formats are read and written with "."
// whatever the C library's locale: each reader on a hand-written file of
// fractional points, each writer's file byte for byte as in the C locale and
// read back.
#include "ConvertTestSupport.h"

#include <com/testing/CommaLocale.h>
#include <convert/Readers.h>
#include <convert/Writers.h>
#include <convert/testing/FractionalFiles.h>
#include <win/Files.h>

#include <algorithm>

namespace convert {
namespace {

namespace fs = std::filesystem;
using namespace convert::testing;
using com::testing::CommaLocale;

// The model's extents along its three axes, smallest first.
std::array<double, 3> Extents(const Model& m) {
    Vec3 lo{}, hi{};
    EXPECT_TRUE(Bounds(m, lo, hi));
    std::array<double, 3> e{hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
    std::sort(e.begin(), e.end());
    return e;
}

void ExpectExtents(const Model& m, const std::array<double, 3>& want) {
    const std::array<double, 3> e = Extents(m);
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(e[i], want[i], 1e-6) << "axis " << i;
}

TEST(DecimalPoint, ReadersTakeTheDotUnderACommaLocale) {
    CommaLocale comma;
    REQUIRE_COMMA_LOCALE(comma);
    const fs::path folder = FreshFolder("decimal-readers");
    const struct {
        const char* name;
        std::string (*text)(const Triangle&);
        Model (*read)(const std::string&);
    } formats[] = {
        {"v2.wrl", VrmlTriangle, ReadVrml},
        {"v1.wrl", Vrml1Triangle, ReadVrml},
        {"model.rwx", RwxTriangle, ReadRwx},
        {"model.dxf", DxfTriangle, ReadDxf},
    };
    for (const auto& f : formats)
        for (const auto& [points, extents] :
             {std::pair{&kWideTriangle, kWideExtents}, std::pair{&kSmallTriangle, kSmallExtents}}) {
            SCOPED_TRACE(std::string(f.name) + " " + points->front());
            const fs::path file = folder / f.name;
            WriteText(file, f.text(*points));
            Model m;
            try {
                m = f.read(file.string());
            } catch (const BadFile& e) {
                ADD_FAILURE() << "refused: " << e.what();
                continue;
            }
            ExpectExtents(m, extents);
        }
    fs::remove_all(folder);
}

// A textured triangle with a fractional colour, its points kWideTriangle's.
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

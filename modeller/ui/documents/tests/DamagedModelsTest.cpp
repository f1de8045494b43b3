// Damaged LightWave, trueSpace and DXF files through the converter: the
// model library stops the process on some of them (an assertion's abort);
// the converter refuses them with the reason and the program goes on.
#include "DocumentsFixture.h"
#include "documents/ModelConverter.h"
#include "documents/ReaderMemory.h"

#include <com/testing/RequireTool.h>
#include <convert/Model.h>
#include <convert/Writers.h>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace documents::testing {
namespace {

// A unit cube of six quads, as the program exports one: a picture on each
// side, the sides shaded flat.
convert::Model Cube() {
    convert::Model m;
    m.materials = {{"Paint", {0.8, 0.2, 0.2}, {}, 0, "wood.png"}};
    convert::Object o;
    o.name = "Cube";
    for (int i = 0; i < 8; ++i)
        o.points.push_back({double(i & 1), double(i >> 1 & 1), double(i >> 2)});
    o.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    const convert::Vec3 normals[6] = {{0, 0, -1}, {0, 0, 1},  {0, -1, 0},
                                      {0, 1, 0},  {-1, 0, 0}, {1, 0, 0}};
    for (int f = 0; f < 6; ++f) {
        o.normals.push_back(normals[f]);
        const auto& q = quads[f];
        o.faces.push_back({{q[0], q[1], q[2], q[3]}, {0, 1, 2, 3}, 0, {f, f, f, f}});
    }
    m.objects = {o};
    return m;
}

struct Format {
    const char* extension;
    int32_t readCode;
    bool (*write)(const convert::Model&, const std::string&, std::string*);
};
const Format kFormats[] = {{"lwo", 3, convert::WriteLwo},
                           {"cob", 7, convert::WriteCob},
                           {"dxf", kConverterReadDxf, convert::WriteDxf}};

class DamagedModels : public DocumentsTest {
protected:
    std::string Export(const Format& f) {
        const std::string path = dir.file(std::string("cube.") + f.extension);
        EXPECT_TRUE(f.write(Cube(), path, nullptr));
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // 0 when read; the converter's reason otherwise.
    int32_t Read(const Format& f, const std::string& bytes, std::string* why = nullptr) {
        const std::string path = dir.file(std::string("damaged.") + f.extension);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        const auto converter = MakeModelConverter();
        converter->Start();
        const int32_t read = converter->Read(f.readCode, path, 1);
        if (why) *why = converter->Error();
        converter->Clear();
        converter->Stop();
        return read;
    }
};

// A byte of each export changed where the library stops on it (an abort
// or a crash of its own): refused, with the reason, and the program goes
// on to read the intact file. (Its DXF reading never stopped; the
// converter reads drawings itself now.)
TEST_F(DamagedModels, WhereTheLibraryStopsTheFileIsRefused) {
    const struct {
        const Format& format;
        const char* after;  // the damage lies this far past the first of these bytes
        size_t at;
        char byte;
    } cases[] = {
        // A corner of the third polygon in the polygon chunk.
        {kFormats[0], "POLS", 35, '\0'},
        // The version of the object's chunk.
        {kFormats[1], "PolH", 8, '\0'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format.extension);
        std::string bytes = Export(c.format);
        const size_t at = bytes.find(c.after) + c.at;
        ASSERT_LT(at, bytes.size());
        bytes[at] = c.byte;
        std::string why;
        EXPECT_NE(Read(c.format, bytes, &why), 0);
        EXPECT_NE(why.find("the model library stopped on it ("), std::string::npos) << why;
        EXPECT_EQ(Read(c.format, Export(c.format)), 0);
    }
}

// Every byte of each export zeroed and set to 0xFF in turn: each file
// reads or is refused, and the test's own process lives through them all.
TEST_F(DamagedModels, NoDamagedByteStopsTheProgram) {
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.extension);
        const std::string whole = Export(f);
        ASSERT_EQ(Read(f, whole), 0);
        int refused = 0;
        for (size_t at = 0; at < whole.size(); ++at)
            for (const char byte : {'\0', char(0xFF)}) {
                std::string copy = whole;
                if (copy[at] == byte) continue;
                copy[at] = byte;
                refused += Read(f, copy) != 0;
            }
        EXPECT_GT(refused, 0);
    }
}

// A LightWave polygon whose corners name points its layer lacks is
// refused with the polygon and the point, not read as another shape: the
// library would move each such corner onto the layer's last point.
TEST_F(DamagedModels, APolygonPastItsPointsIsRefused) {
    const std::string file = "/usr/share/assimp/models/LWO/LWO2/hierarchy.lwo";
    std::ifstream in(file, std::ios::binary);
    if (!com::testing::AvailableForCheck(in.good(), file)) return;
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(Read(kFormats[0], bytes), 0);
    // The first polygon chunk's polygons after their kind: 1,023 corners,
    // each point 1,023, where the layer has eight points.
    const size_t pols = bytes.find("POLS");
    for (size_t at = pols + 12; at + 1 < pols + 8 + 64; at += 2) bytes.replace(at, 2, "\x03\xFF");
    std::string why;
    EXPECT_NE(Read(kFormats[0], bytes, &why), 0);
    EXPECT_EQ(why, "polygon 1 of layer 1 names point 1023 of 8, numbered from 0");
}

// A trueSpace file of 78 KB that announces 400 million points: the reader
// runs out of the memory a file of its size is given, in place of taking
// gigabytes before the library finds the points missing, and the converter
// names that.
TEST_F(DamagedModels, AFileThatAnnouncesFarMorePointsThanItHoldsRunsOutOfMemory) {
    const std::string file = "/usr/share/assimp/models/COB/molecule_ascii.cob";
    std::ifstream in(file, std::ios::binary);
    if (!com::testing::AvailableForCheck(in.good(), file)) return;
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const size_t at = bytes.find("World Vertices 114");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 18, "World Vertices 400000000");
    std::string why;
    EXPECT_EQ(Read(kFormats[1], bytes, &why), 1);
    const reader::Bound bound = reader::BoundFor(bytes.size(), {}, reader::ThisMachine());
    EXPECT_FALSE(bound.byMachine);
    EXPECT_EQ(why,
              "the model library needs more memory to read it than " + reader::Described(bound));
    // A child's peak counts this process's memory, which it shares until
    // the reader starts: a sanitizer's test process alone is past the bound.
    if (!reader::kBoundsAddressSpace) return;
    rusage children{};
    ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &children), 0);
    EXPECT_LT(uint64_t(children.ru_maxrss) << 10, bound.bytes);
}

// A LightWave file of more layers than the library places in a few
// seconds (its placing grows with their square) is refused with their
// count, before the library reads it; one of as many as it places comes in.
TEST_F(DamagedModels, AFileOfTooManyLayersIsRefusedWithTheirCount) {
    const auto layers = [](size_t n) {
        std::string chunks;
        for (size_t i = 0; i < n; ++i) {
            const float x = float(i);
            std::string points;
            for (const float v : {x, 0.f, 0.f, x + 1, 0.f, 0.f, x, 1.f, 0.f}) {
                uint32_t bits;
                std::memcpy(&bits, &v, 4);
                for (int b = 24; b >= 0; b -= 8) points += char(bits >> b);
            }
            const std::string number{char(i >> 8), char(i)};
            chunks += std::string("LAYR\0\0\0\x12", 8) + number + std::string(16, '\0');
            chunks += std::string("PNTS\0\0\0\x24", 8) + points;
            chunks += std::string(
                "POLS\0\0\0\x0c"
                "FACE\0\x03\0\0\0\x01\0\x02",
                20);
        }
        const std::string form = "LWO2" + chunks;
        const uint32_t n32 = uint32_t(form.size());
        return "FORM" + std::string{char(n32 >> 24), char(n32 >> 16), char(n32 >> 8), char(n32)} +
               form;
    };
    std::string why;
    EXPECT_EQ(Read(kFormats[0], layers(20'000), &why), kConverterNotImported);
    EXPECT_EQ(why, "the file holds 20,000 layers, more than 8,000, the most one import reads");
    EXPECT_EQ(Read(kFormats[0], layers(3), &why), 0) << why;
}

}  // namespace
}  // namespace documents::testing

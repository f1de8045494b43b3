// The reader's memory bound: sound files of the sizes and contents real
// models come in are given the room the model library takes for them; only
// a share of the machine's memory stops them, and the message then names
// that bound.
#include "documents/ReaderMemory.h"
#include "DocumentsFixture.h"
#include "documents/ModelConverter.h"
#include "documents/testing/StudioBytes.h"

#include <convert/Model.h>
#include <convert/Writers.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>

namespace documents::testing {
namespace {

constexpr uint64_t kMB = 1'000'000;
constexpr uint64_t kGiB = uint64_t(1) << 30;
// A machine of 24 GiB with 16 GiB free.
constexpr reader::Machine kMachine{24 * kGiB, 16 * kGiB};

// What the library was seen to take for such files: the process itself, a
// slope for the file's bytes, and 29 KB for each material or surface.
uint64_t Taken(double perByte, uint64_t size, uint64_t materials) {
    return (uint64_t(20) << 20) + uint64_t(perByte * double(size)) + materials * 29'000;
}

TEST(ReaderMemory, SoundFilesGetTheRoomTheLibraryTakesForThem) {
    const struct {
        const char* name;
        reader::Kind kind;
        uint64_t size, materials;
        double perByte;
    } cases[] = {
        {"3D Studio, 135 MB", reader::Kind::Studio, 135 * kMB, 3, 30},
        {"3D Studio, 300 MB", reader::Kind::Studio, 300 * kMB, 3, 30},
        {"3D Studio seen from both sides, 45 MB", reader::Kind::Studio, 45 * kMB, 3, 39},
        {"3D Studio seen from both sides, 80 MB", reader::Kind::Studio, 80 * kMB, 3, 39},
        {"3D Studio of 20,000 materials, 2.6 MB", reader::Kind::Studio, 2'600'000, 20'000, 39},
        {"LightWave, 180 MB", reader::Kind::LightWave, 180 * kMB, 2, 23.5},
        {"LightWave of 10,000 surfaces, 1 MB", reader::Kind::LightWave, kMB, 10'000, 23.5},
        {"trueSpace, 600 MB", reader::Kind::Other, 600 * kMB, 1, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const reader::Contents contents{c.kind, c.materials};
        const reader::Bound bound = reader::BoundFor(c.size, contents, kMachine);
        // A fifth over what was seen, for the library's allocations of the
        // moment and a file that holds more per byte.
        EXPECT_GT(bound.bytes, Taken(c.perByte, c.size, c.materials) / 5 * 6);
        // And the room for its answer, up to seven times the file.
        EXPECT_GE(reader::AnswerBytes(c.size, contents, bound), 7 * c.size);
    }
}

// A file that announces far more than it holds is stopped within a few
// times what it could hold, whatever the machine has.
TEST(ReaderMemory, ASmallFileIsBoundedInStepWithItself) {
    for (const reader::Kind kind :
         {reader::Kind::Studio, reader::Kind::LightWave, reader::Kind::Other}) {
        const reader::Bound bound = reader::BoundFor(78'000, {kind, 1}, kMachine);
        EXPECT_LT(bound.bytes, uint64_t(300) << 20);
        EXPECT_FALSE(bound.byMachine);
    }
}

// A file that needs more than the machine can give is bounded by a share of
// its memory, and the message names that share, not the file.
TEST(ReaderMemory, TheMachinesShareBoundsTheLargestFiles) {
    const uint64_t mib = uint64_t(1) << 20;
    const struct {
        reader::Machine machine;
        uint64_t bound;
        const char* why;
    } cases[] = {
        // Three quarters of its memory where more is free.
        {{8 * kGiB, 7 * kGiB},
         6 * kGiB,
         "the reader's bound of 6144 MiB, a share of this machine's memory (7168 MiB available of "
         "8192 MiB)"},
        // What is free where that is less.
        {{8 * kGiB, 2 * kGiB},
         2 * kGiB,
         "the reader's bound of 2048 MiB, a share of this machine's memory (2048 MiB available of "
         "8192 MiB)"},
        // Never below what the library's own start takes.
        {{8 * kGiB, 100 * mib},
         256 * mib,
         "the reader's bound of 256 MiB, a share of this machine's memory (100 MiB available of "
         "8192 MiB)"},
    };
    for (const auto& c : cases) {
        const reader::Bound bound =
            reader::BoundFor(400 * kMB, {reader::Kind::Studio, 3}, c.machine);
        EXPECT_EQ(bound.bytes, c.bound);
        EXPECT_TRUE(bound.byMachine);
        EXPECT_EQ(reader::Described(bound), c.why);
    }
    EXPECT_EQ(reader::Described(reader::BoundFor(1000, {}, kMachine)),
              "the reader's bound of 256 MiB, the room a sound file of its size and kind takes "
              "and more");
}

// This machine's figures as the reader takes them: both read, and what is
// available less than its memory (the system's own takes some).
TEST(ReaderMemory, ThisMachinesMemoryIsRead) {
    const reader::Machine machine = reader::ThisMachine();
    EXPECT_GT(machine.available, 0u);
    EXPECT_LT(machine.available, machine.physical);
    EXPECT_LT(machine.physical, UINT64_MAX);
}

// A model of `materials` materials over strips of triangles, two of its
// triangles to each material, as a CAD export gives each part its own.
convert::Model ManyMaterials(int materials) {
    convert::Model m;
    for (int i = 0; i < materials; ++i)
        m.materials.push_back(
            {"part" + std::to_string(i), {0.5, double(i % 7) / 7, 0.2}, {}, 0, "", 0});
    constexpr int kPerObject = 1000;
    for (int first = 0; first < materials; first += kPerObject) {
        convert::Object o;
        o.name = "strip" + std::to_string(first);
        const int n = std::min(kPerObject, materials - first);
        for (int i = 0; i <= 2 * n; ++i) {
            o.points.push_back({double(i), double(first), 0});
            o.points.push_back({double(i), double(first) + 1, 0});
        }
        for (int t = 0; t < 2 * n; ++t) {
            convert::Face f;
            f.points = {2 * t, 2 * t + 2, 2 * t + 3, 2 * t + 1};
            f.material = first + t / 2;
            o.faces.push_back(f);
        }
        m.objects.push_back(o);
    }
    return m;
}

class ManyMaterialFiles : public DocumentsTest {};

// Files of as many materials or surfaces as CAD exports hold, each about
// 2 MB: read whole, every material there.
TEST_F(ManyMaterialFiles, AreRead) {
    const convert::Model model = ManyMaterials(20'000);
    const std::string studio = dir.file("parts.3ds");
    std::ofstream(studio, std::ios::binary) << StudioFile(model, true);
    const std::string lightWave = dir.file("parts.lwo");
    ASSERT_TRUE(convert::WriteLwo(ManyMaterials(12'000), lightWave, nullptr));
    const struct {
        std::string path;
        int32_t code;
        size_t materials;
    } cases[] = {{studio, kConverterRead3ds, 20'000}, {lightWave, 3, 12'000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        struct stat st {};
        ASSERT_EQ(::stat(c.path.c_str(), &st), 0);
        EXPECT_GT(st.st_size, 1'000'000);
        const auto converter = MakeModelConverter();
        converter->Start();
        EXPECT_EQ(converter->Read(c.code, c.path, 1), 0) << converter->Error();
        const convert::Model* read = converter->ReadModel();
        ASSERT_NE(read, nullptr);
        EXPECT_GE(read->materials.size(), c.materials);
        converter->Stop();
    }
}

// A trueSpace file larger than the files the converter reads whole is the
// library's to read: not refused for its size. (This one is a head and a
// hole of the file system, which the library reads whole, in 1.5 GB, and
// finds empty.)
TEST_F(ManyMaterialFiles, ALargeTrueSpaceFileIsNotRefusedForItsSize) {
    if (!reader::kBoundsAddressSpace)
        GTEST_SKIP() << "a sanitizer's build takes several times the memory for it";
    const std::string path = dir.file("large.cob");
    std::ofstream(path, std::ios::binary) << "Caligari V00.01ALH             \n";
    ASSERT_EQ(::truncate(path.c_str(), off_t(kConverterMostFile) + 4096), 0);
    const auto converter = MakeModelConverter();
    converter->Start();
    EXPECT_EQ(converter->Read(7, path, 1), 1);
    EXPECT_EQ(converter->Error(), "COB: No nodes loaded");
    converter->Stop();
}

}  // namespace
}  // namespace documents::testing

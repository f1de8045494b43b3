// The reader's memory bound: sound files of the sizes and contents real
// models come in are given the room the model library takes for them; only
// a share of the machine's memory stops them, and the message then names
// that bound.
#include "../src/ReadInChild.h"
#include "DocumentsFixture.h"
#include "documents/ModelConverter.h"
#include "documents/ReaderMemory.h"
#include "documents/StudioChunks.h"
#include "documents/testing/StudioBytes.h"

#include <com/RunInChild.h>
#include <convert/LwoPolygons.h>
#include <convert/Model.h>
#include <convert/Writers.h>

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <linux/magic.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>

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

// A control group's limit and use bound what the reader may take: its free
// room (what the pages of files it may take back leave of its use) under
// the lower of its hard limit and memory.high, the smallest of the groups
// it runs within; and the refusal names that room, as the session's where
// a group's limit is below the machine's memory.
TEST(ReaderMemory, AMemoryGroupsFreeRoomBoundsTheReader) {
    const uint64_t mib = uint64_t(1) << 20, none = reader::kNoFigure;
    const struct {
        const char* name;
        std::vector<reader::Group> groups;
        reader::Machine machine;
    } cases[] = {
        {"no group", {}, {24 * kGiB, 16 * kGiB, false}},
        {"a group without a limit", {{none, none, 5 * kGiB, 0}}, {24 * kGiB, 16 * kGiB, false}},
        {"3 GiB of which 1.6 GB held",
         {{3 * kGiB, none, 1600 * kMB, 0}},
         {3 * kGiB, 3 * kGiB - 1600 * kMB, true}},
        {"its files' pages not counted",
         {{3 * kGiB, none, 2 * kGiB, 1 * kGiB}},
         {3 * kGiB, 2 * kGiB, true}},
        {"memory.high under the limit",
         {{3 * kGiB, 2 * kGiB, 512 * mib, 0}},
         {2 * kGiB, 1536 * mib, true}},
        {"full", {{3 * kGiB, none, 3 * kGiB + 4096, 0}}, {3 * kGiB, 0, true}},
        {"the group above has less room",
         {{8 * kGiB, none, 1 * kGiB, 0}, {10 * kGiB, none, 9 * kGiB, 0}},
         {8 * kGiB, 1 * kGiB, true}},
        {"a group of more than the machine",
         {{64 * kGiB, none, 1 * kGiB, 0}},
         {24 * kGiB, 16 * kGiB, false}},
        {"a group of more than the machine with less room",
         {{64 * kGiB, none, 60 * kGiB, 0}},
         {24 * kGiB, 4 * kGiB, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const reader::Machine m = reader::WithinGroups(24 * kGiB, 16 * kGiB, c.groups);
        EXPECT_EQ(m.physical, c.machine.physical);
        EXPECT_EQ(m.available, c.machine.available);
        EXPECT_EQ(m.byGroup, c.machine.byGroup);
    }
    // A sound 50 MB 3D Studio file in 3 GiB of which another process holds
    // 1.6 GB: the room left bounds it, and is named the session's.
    const reader::Bound bound = reader::BoundFor(
        50 * kMB, {reader::Kind::Studio, 3},
        reader::WithinGroups(24 * kGiB, 16 * kGiB, {{3 * kGiB, none, 1600 * kMB, 0}}));
    EXPECT_EQ(bound.bytes, 3 * kGiB - 1600 * kMB);
    EXPECT_EQ(reader::Described(bound),
              "the reader's bound of 1546 MiB, a share of this session's memory limit (1546 MiB "
              "available of 3072 MiB)");
}

// What of a group's use the system takes back as the group needs room, from
// the texts of memory.stat both versions write: the pages of files on both
// reclaim lists, not those still to be written, nor tmpfs and shared memory
// (which version 2's "file" counts), nor a version 1 group's own figures in
// place of those of the groups below it too.
TEST(ReaderMemory, AGroupsFilePagesAreRoomTheSystemTakesBack) {
    const struct {
        const char* name;
        bool v2;
        std::string stat;
        uint64_t reclaimable;
    } cases[] = {
        {"v1, a 2.6 GB file written and read", false,
         "cache 2700000000\nrss 0\nactive_file 2600000000\ninactive_file 4096\n"
         "total_cache 2700020480\ntotal_rss 1048576\ntotal_shmem 0\ntotal_dirty 0\n"
         "total_writeback 0\ntotal_inactive_file 20480\ntotal_active_file 2700000000\n",
         2700020480},
        {"v1, pages still to be written", false,
         "total_dirty 300000000\ntotal_writeback 100000000\ntotal_inactive_file 500000000\n"
         "total_active_file 1000000000\n",
         1100000000},
        {"v2, a 2.6 GB file written and read", true,
         "anon 0\nfile 2700020480\nshmem 0\nfile_dirty 0\nfile_writeback 0\n"
         "inactive_file 20480\nactive_file 2700000000\n",
         2700020480},
        {"v2, with shared memory and pages still to be written", true,
         "anon 4096\nfile 3000000000\nshmem 1000000000\nfile_dirty 150000000\n"
         "file_writeback 50000000\ninactive_anon 1000004096\nactive_anon 0\n"
         "inactive_file 1500000000\nactive_file 500000000\n",
         1800000000},
        {"more to be written than on the lists", true,
         "file_dirty 900\nfile_writeback 200\ninactive_file 500\nactive_file 500\n", 0},
        {"a version 1 text read as version 2's", true,
         "total_active_file 2700000000\ntotal_inactive_file 20480\n", 0},
        {"nothing to read", false, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reader::Reclaimable(c.stat, c.v2), c.reclaimable);
    }

    // A 3 GiB group where a 2.6 GB file was written and read and no process
    // holds memory, within one of 8 GiB where another process holds 1 GB: a
    // sound 50 MB 3D Studio file gets the share of the whole group, as it
    // would with the cache dropped.
    const uint64_t mib = uint64_t(1) << 20, none = reader::kNoFigure;
    const uint64_t cache = reader::Reclaimable(cases[0].stat, false);
    const reader::Machine machine =
        reader::WithinGroups(24 * kGiB, 16 * kGiB,
                             {{3 * kGiB, none, cache + 1048576, cache},
                              {8 * kGiB, none, cache + 1048576 + 1000 * kMB, cache}});
    EXPECT_EQ(machine.physical, 3 * kGiB);
    EXPECT_EQ(machine.available, 3 * kGiB - 1048576);
    const reader::Bound bound = reader::BoundFor(50 * kMB, {reader::Kind::Studio, 3}, machine);
    EXPECT_EQ(bound.bytes, 2304 * mib);
    EXPECT_EQ(reader::Described(bound),
              "the reader's bound of 2304 MiB, a share of this session's memory limit (3071 MiB "
              "available of 3072 MiB)");
}

// The time the reader is given for files of many key-frame nodes and
// surfaces, against what the library took for them on a machine of this
// kind: four times that and more, for a machine under load.
TEST(ReaderMemory, FilesOfManyNodesAndSurfacesGetTheTimeTheLibraryTakes) {
    using std::chrono::milliseconds;
    const struct {
        const char* name;
        uint64_t size;
        reader::Contents contents;
        double seconds;
    } cases[] = {
        {"40,000 objects, a node each",
         9'897'832,
         {reader::Kind::Studio, 0, 0, 40'000, 40'000},
         9.6},
        {"100,000 objects, a node each",
         24'777'832,
         {reader::Kind::Studio, 0, 0, 100'000, 100'000},
         94},
        {"40,000 nodes of one object", 3'549'003, {reader::Kind::Studio, 0, 0, 1, 40'000}, 3.2},
        {"200,000 objects", 15'888'922, {reader::Kind::Studio, 0, 0, 200'000}, 1.0},
        {"80,000 surfaces", 4'599'710, {reader::Kind::LightWave, 80'000}, 17.2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_GE(ReadLimit(c.size, c.contents), milliseconds(int64_t(4000 * c.seconds)));
    }
    // A file of one mesh is given what it was given before.
    EXPECT_EQ(ReadLimit(8 << 20, {reader::Kind::Studio, 3, 0, 1}), std::chrono::seconds(28));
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

// 3D Studio files made chunk by chunk: `editor` within the main and editor
// chunks, and the key frames after it.
std::string Studio(const std::string& editor, const std::string& keyFrames = "") {
    using namespace studio;
    return Chunk(0x4D4D,
                 Chunk(0x0002, U32(3)) + Chunk(0x3D3D, Chunk(0x3D3E, U32(3)) + editor) + keyFrames);
}
std::string Triangle(const std::string& name, int at) {
    using namespace studio;
    std::string points = U16(3);
    for (const float v : {float(at), 0.f, 0.f, float(at) + 1, 0.f, 0.f, float(at), 1.f, 0.f})
        points += F32(v);
    const std::string faces = U16(1) + U16(0) + U16(1) + U16(2) + U16(7);
    return Chunk(0x4000, name + '\0' + Chunk(0x4100, Chunk(0x4110, points) + Chunk(0x4120, faces)));
}
// A material of a name alone, or with its colour.
std::string Material(const std::string& name, bool coloured) {
    using namespace studio;
    return Chunk(0xAFFF, Chunk(0xA000, name + '\0') +
                             (coloured ? Chunk(0xA020, Chunk(0x0011, "\x80\x40\x20")) : ""));
}
// An object's key-frame node: its name, flags and parent.
std::string Node(const std::string& name) {
    using namespace studio;
    return Chunk(0xB002, Chunk(0xB010, name + '\0' + U16(0) + U16(0) + U16(0xFFFF)));
}

// LightWave files made chunk by chunk.
std::string Iff(const std::string& id, std::string body) {
    if (body.size() % 2) body += '\0';
    const uint32_t n = uint32_t(body.size());
    return id + std::string{char(n >> 24), char(n >> 16), char(n >> 8), char(n)} + body;
}
std::string Name(const std::string& name) {
    return name + (name.size() % 2 ? std::string(1, '\0') : std::string(2, '\0'));
}
std::string Layer(int number) {
    std::string points;
    for (const float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f}) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        points += std::string{char(bits >> 24), char(bits >> 16), char(bits >> 8), char(bits)};
    }
    return Iff("LAYR",
               std::string{char(number >> 8), char(number)} + std::string(14, '\0') + Name("")) +
           Iff("PNTS", points) + Iff("POLS", std::string("FACE\0\x03\0\0\0\x01\0\x02", 12));
}
// A surface of a name alone (and its source's), or with its colour.
std::string Surface(const std::string& name, bool coloured) {
    return Iff("SURF", Name(name) + Name("") +
                           (coloured ? std::string("COLR\0\x0e", 6) + std::string(14, '\0') : ""));
}
std::string LightWave(const std::string& chunks) {
    return Iff("FORM", "LWO2" + chunks);
}

// The walks count what the library's memory and time grow with: materials
// and surfaces with more than their names apart from those without, named
// objects, key-frame nodes and layers.
TEST(ReaderMemory, TheWalksCountWhatTheLibraryTakesMemoryFor) {
    const std::string studio =
        Studio(Material("a", false) + Material("b", true) + Material("c", false) +
                   Triangle("o1", 0) + Triangle("o2", 1) + Triangle("o3", 2),
               studio::Chunk(0xB000, Node("o1") + Node("o2")));
    reader::Contents c;
    std::string why;
    ASSERT_TRUE(StudioChunksFit(studio, &why, &c)) << why;
    EXPECT_EQ(c.kind, reader::Kind::Studio);
    EXPECT_EQ(c.materials, 1u);
    EXPECT_EQ(c.empty, 2u);
    EXPECT_EQ(c.objects, 3u);
    EXPECT_EQ(c.nodes, 2u);

    const std::string lightWave =
        LightWave(Iff("TAGS", Name("a") + Name("bb")) + Layer(0) + Layer(1) + Surface("a", true) +
                  Surface("bb", false) + Surface("c", false) + Layer(2));
    const convert::LwoCounts counts = convert::LwoCounted(lightWave);
    EXPECT_EQ(counts.surfaces, 1u);
    EXPECT_EQ(counts.emptySurfaces, 2u);
    EXPECT_EQ(counts.layers, 3u);
}

// Files of nothing but materials or surfaces of a name alone, which the
// library takes 18 to 26 KiB a piece for: bounded in step with their size,
// and refused.
TEST_F(ManyMaterialFiles, OfNamesAloneAreRefusedInStepWithTheirSize) {
    constexpr int kCount = 20'000;
    std::string materials, surfaces, tags;
    for (int i = 0; i < kCount; ++i) {
        materials += Material("m" + std::to_string(i), false);
        surfaces += Surface("s" + std::to_string(i), false);
        tags += Name("s" + std::to_string(i));
    }
    const std::string studio = dir.file("names.3ds"), lightWave = dir.file("names.lwo");
    std::ofstream(studio, std::ios::binary) << Studio(materials + Triangle("o", 0));
    std::ofstream(lightWave, std::ios::binary)
        << LightWave(Iff("TAGS", tags) + Layer(0) + surfaces);
    const struct {
        std::string path;
        int32_t code;
    } cases[] = {{studio, kConverterRead3ds}, {lightWave, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto converter = MakeModelConverter();
        converter->Start();
        EXPECT_EQ(converter->Read(c.code, c.path, 1), 1);
        std::smatch bound;
        const std::string error = converter->Error();
        ASSERT_TRUE(std::regex_search(
            error, bound,
            std::regex("needs more memory to read it than the reader's bound of ([0-9]+) MiB, "
                       "the room a sound file of its size and kind takes")))
            << error;
        // The base and a few times the file's 0.4 to 0.5 MB, not 48 KiB a
        // name.
        EXPECT_LT(std::stoi(bound[1]), 300);
        converter->Stop();
    }
}

class ManyObjectFiles : public DocumentsTest {};

// A sound 3D Studio file of 200,000 objects of a triangle each, 16 MB,
// which the library reads in 1,163 MiB: read whole.
TEST_F(ManyObjectFiles, AreRead) {
    if (!reader::kBoundsAddressSpace)
        GTEST_SKIP() << "a sanitizer's build takes several times the memory for it";
    constexpr int kCount = 200'000;
    std::string objects;
    for (int i = 0; i < kCount; ++i) objects += Triangle("o" + std::to_string(i), i);
    const std::string path = dir.file("objects.3ds");
    std::ofstream(path, std::ios::binary) << Studio(objects);
    const auto converter = MakeModelConverter();
    converter->Start();
    ASSERT_EQ(converter->Read(kConverterRead3ds, path, 1), 0) << converter->Error();
    const convert::Model* read = converter->ReadModel();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->objects.size(), size_t(kCount));
    converter->Stop();
}

// Writes `text` to a control group's file; false with why.
bool Put(const std::string& file, const std::string& text, std::string* why) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    const bool written = fd >= 0 && ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    if (!written) *why = file + ": " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return written;
}

// A memory control group of its own for this process, of a limit, with
// another process in it that holds memory: under this process's own
// group in the version 1 hierarchy, beside it in version 2 (whose groups
// with processes hold no groups with controllers). Left, the process goes
// back to its group, the other ends and the group goes.
class MemoryGroup {
public:
    // False with why where no such group can be made here.
    bool Make(uint64_t limit, std::string* why) {
        std::ifstream groups("/proc/self/cgroup");
        std::string line, v1, v2;
        bool hasV2 = false;
        while (std::getline(groups, line)) {
            const size_t first = line.find(':'), second = line.find(':', first + 1);
            if (first == std::string::npos || second == std::string::npos) continue;
            const std::string controllers = line.substr(first + 1, second - first - 1);
            if (controllers.empty()) v2 = line.substr(second + 1), hasV2 = true;
            if (("," + controllers + ",").find(",memory,") != std::string::npos)
                v1 = line.substr(second + 1);
        }
        std::ifstream v2Controllers("/sys/fs/cgroup/cgroup.controllers");
        std::string controllers;
        std::getline(v2Controllers, controllers);
        const bool useV2 = hasV2 && (" " + controllers + " ").find(" memory ") != std::string::npos;
        if (!useV2 && v1.empty()) {
            *why = "no memory controller is mounted (version 2 at /sys/fs/cgroup or version 1)";
            return false;
        }
        const std::string root = useV2 ? "/sys/fs/cgroup" : "/sys/fs/cgroup/memory";
        const std::string own = useV2 ? v2 : v1;
        home_ = root + (own == "/" ? "" : own);
        std::string parent = own;
        if (useV2 && parent != "/") parent.erase(parent.find_last_of('/'));
        dir_ = root + (parent == "/" ? "" : parent) + "/reader-bound-" + std::to_string(::getpid());
        if (::mkdir(dir_.c_str(), 0755) != 0) {
            *why = dir_ + ": " + std::strerror(errno);
            dir_.clear();
            return false;
        }
        const std::string max = dir_ + (useV2 ? "/memory.max" : "/memory.limit_in_bytes");
        if (::access(max.c_str(), F_OK) != 0) {
            *why = "a new group has no memory controller (" + max + " is missing)";
            return false;
        }
        if (!Put(max, std::to_string(limit), why)) return false;
        std::string ignored;  // no swap to go to, where the group has a limit for it
        Put(dir_ + (useV2 ? "/memory.swap.max" : "/memory.memsw.limit_in_bytes"),
            useV2 ? "0" : std::to_string(limit), &ignored);
        if (!Put(dir_ + "/cgroup.procs", std::to_string(::getpid()), why)) return false;
        moved_ = true;
        v2_ = useV2;
        return true;
    }
    // Another process in the group that holds `bytes`; false when none could
    // be started.
    bool Hold(uint64_t bytes) {
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0) return false;
        other_ = ::fork();
        if (other_ == 0) {
            // Only calls safe after a fork of a threaded process.
            void* held =
                ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (held == MAP_FAILED) ::_exit(1);
            for (uint64_t at = 0; at < bytes; at += 4096) static_cast<char*>(held)[at] = 1;
            if (::write(ready[1], "x", 1) != 1) ::_exit(1);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char x = 0;
        const bool held = other_ > 0 && ::read(ready[0], &x, 1) == 1;
        ::close(ready[0]);
        return held;
    }
    // The group's memory.stat as the system writes it, and in which version.
    std::string Stat() const {
        std::ifstream in(dir_ + "/memory.stat");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool V2() const { return v2_; }
    // Whether the other process still runs.
    bool OtherRuns() const {
        int status = 0;
        return other_ > 0 && ::waitpid(other_, &status, WNOHANG) == 0;
    }
    ~MemoryGroup() {
        std::string ignored;
        if (moved_) Put(home_ + "/cgroup.procs", std::to_string(::getpid()), &ignored);
        if (other_ > 0) {
            ::kill(other_, SIGKILL);
            ::waitpid(other_, nullptr, 0);
        }
        // A group goes once the kernel has let go of its last process.
        for (int i = 0; !dir_.empty() && i < 100 && ::rmdir(dir_.c_str()) != 0 && errno == EBUSY;
             ++i)
            ::usleep(20'000);
    }

private:
    std::string home_, dir_;
    bool moved_ = false, v2_ = false;
    pid_t other_ = -1;
};

// In a memory group of 1 GiB where another process holds 640 MiB: the
// bound is the room left and the refusal names it, and a reader that
// takes more than the group has (as one given no bound of its own does)
// is the one the group's out-of-memory killer ends, not the other
// process, though that one holds more, nor the program.
TEST_F(ManyObjectFiles, InAMemoryGroupTheReaderTakesTheRoomLeftAndGoesFirst) {
    if (!reader::kBoundsAddressSpace)
        GTEST_SKIP() << "a sanitizer's build bounds the reader's heap, not the shadow and freed "
                        "blocks its sanitizer holds beside it";
    constexpr uint64_t kMiB = uint64_t(1) << 20, kLimit = 1024 * kMiB, kHeld = 640 * kMiB;
    // 7.9 MB, which the library reads in 574 MiB.
    std::string objects;
    for (int i = 0; i < 100'000; ++i) objects += Triangle("o" + std::to_string(i), i);
    const std::string path = dir.file("objects.3ds");
    std::ofstream(path, std::ios::binary) << Studio(objects);
    objects = {};

    // The group's room is the least of the groups around it too.
    if (reader::ThisMachine().available < kLimit + kLimit / 2)
        GTEST_SKIP() << "less than 1.5 GiB free here for a group of 1 GiB";
    MemoryGroup group;
    std::string why;
    if (!group.Make(kLimit, &why)) GTEST_SKIP() << "no memory group can be made here: " << why;
    ASSERT_TRUE(group.Hold(kHeld));
    const reader::Machine machine = reader::ThisMachine();
    EXPECT_EQ(machine.physical, kLimit);
    EXPECT_LE(machine.available, kLimit - kHeld);
    EXPECT_GE(machine.available, kLimit - kHeld - 64 * kMiB);

    const auto converter = MakeModelConverter();
    converter->Start();
    EXPECT_EQ(converter->Read(kConverterRead3ds, path, 1), 1);
    std::smatch figures;
    const std::string error = converter->Error();
    ASSERT_TRUE(std::regex_search(
        error, figures,
        std::regex("needs more memory to read it than the reader's bound of ([0-9]+) MiB, a "
                   "share of this session's memory limit \\(([0-9]+) MiB available of 1024 "
                   "MiB\\)")))
        << error;
    EXPECT_LE(std::stoull(figures[2]), (kLimit - kHeld) >> 20);
    EXPECT_EQ(figures[1], figures[2]);
    converter->Stop();
    EXPECT_TRUE(group.OtherRuns());

    const com::ChildRun run =
        com::RunInChild({std::string(ZINTRA_BIN_DIR) + "/readmodel",
                         {"--memory=" + std::to_string(uint64_t(8) << 30), "0", "0x1p+0", path},
                         -1},
                        std::chrono::seconds(60), 1 << 20);
    EXPECT_EQ(run.Ending, com::ChildRun::End::Stopped) << run.How;
    EXPECT_TRUE(WIFSIGNALED(run.Status) && WTERMSIG(run.Status) == SIGKILL) << run.How;
    EXPECT_TRUE(group.OtherRuns());
}

// A model of `objects` grids of 180 by 180 squares (two triangles each),
// 0.9 MB of 3D Studio to each.
convert::Model Grids(int objects) {
    constexpr int kSide = 180;
    convert::Model m;
    for (int k = 0; k < objects; ++k) {
        convert::Object o;
        o.name = "grid" + std::to_string(k);
        for (int y = 0; y <= kSide; ++y)
            for (int x = 0; x <= kSide; ++x) o.points.push_back({double(x), double(y), double(k)});
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const int a = y * (kSide + 1) + x, c = a + kSide + 1;
                convert::Face f;
                f.points = {a, a + 1, c + 1, c};
                o.faces.push_back(f);
            }
        m.objects.push_back(std::move(o));
    }
    return m;
}

// Writes `bytes` of a file through the page cache, on disk once written,
// and reads it back twice, which makes its pages the group's active ones;
// false when that cannot be done.
bool FillPageCache(const std::string& path, uint64_t bytes) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::vector<char> block(1 << 20, 'c');
    bool done = true;
    for (uint64_t at = 0; done && at < bytes; at += block.size())
        done = ::write(fd, block.data(), block.size()) == ssize_t(block.size());
    done = done && ::fsync(fd) == 0;
    for (int pass = 0; done && pass < 2; ++pass) {
        done = ::lseek(fd, 0, SEEK_SET) == 0;
        ssize_t n = 0;
        while (done && (n = ::read(fd, block.data(), block.size())) > 0) {
        }
        done = done && n == 0;
    }
    ::close(fd);
    return done;
}

// In a memory group of 512 MiB that holds 450 MB of a file's pages, as a
// session that copied or encoded a large file does: those pages are room
// the reader may take, and a 9 MB 3D Studio model, which the library reads
// in more than the least bound (256 MiB), is read whole.
TEST_F(ManyObjectFiles, InAGroupFullOfPageCacheTheCacheIsRoomForTheReader) {
    if (!reader::kBoundsAddressSpace)
        GTEST_SKIP() << "a sanitizer's build takes several times the memory for it";
    constexpr uint64_t kMiB = uint64_t(1) << 20, kLimit = 512 * kMiB, kCache = 450 * kMB;
    constexpr int kGrids = 10;
    const std::string path = dir.file("grids.3ds");
    std::ofstream(path, std::ios::binary) << StudioFile(Grids(kGrids), false);
    // A file system in memory holds its files' pages as shared memory, which
    // nothing takes back without swap: the group would be full for good.
    struct statfs where {};
    ASSERT_EQ(::statfs(dir.path().c_str(), &where), 0);
    if (where.f_type == TMPFS_MAGIC || where.f_type == RAMFS_MAGIC)
        GTEST_SKIP() << "the test's folder is in memory, whose pages stay";
    if (reader::ThisMachine().available < kLimit + kLimit / 2)
        GTEST_SKIP() << "less than 768 MiB free here for a group of 512 MiB";
    MemoryGroup group;
    std::string why;
    if (!group.Make(kLimit, &why)) GTEST_SKIP() << "no memory group can be made here: " << why;
    ASSERT_TRUE(FillPageCache(dir.file("cache.bin"), kCache));
    // The system's own figures: the file's pages are the group's, to take back.
    const uint64_t cached = reader::Reclaimable(group.Stat(), group.V2());
    ASSERT_GE(cached, kCache - 50 * kMB) << group.Stat();

    const reader::Machine machine = reader::ThisMachine();
    EXPECT_EQ(machine.physical, kLimit);
    EXPECT_TRUE(machine.byGroup);
    EXPECT_GE(machine.available, kLimit - 64 * kMiB);

    const auto converter = MakeModelConverter();
    converter->Start();
    ASSERT_EQ(converter->Read(kConverterRead3ds, path, 1), 0) << converter->Error();
    const convert::Model* read = converter->ReadModel();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->objects.size(), size_t(kGrids));
    converter->Stop();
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

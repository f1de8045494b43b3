// 3D Studio files whose chunks announce more than they hold: refused before
// the model library sizes its tables by them, while the intact file reads.
#include "DocumentsFixture.h"
#include "documents/ModelConverter.h"
#include "documents/testing/StudioBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace documents::testing {
namespace {

using studio::Chunk;
using studio::U16;
using studio::U32;

std::string Floats(std::initializer_list<float> values) {
    std::string s;
    for (float v : values) s += studio::F32(v);
    return s;
}

// One triangle in an object "Tri", and a key-frame node moving it with one
// position key. Offsets of the fields the cases damage are kept.
struct StudioFile {
    std::string bytes;
    size_t points = 0, faces = 0, track = 0, object = 0;

    StudioFile() {
        const std::string pointArray = Chunk(0x4110, U16(3) + Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}));
        const std::string faceArray = Chunk(0x4120, U16(1) + U16(0) + U16(1) + U16(2) + U16(0));
        const std::string mesh = Chunk(0x4100, pointArray + faceArray);
        const std::string object = Chunk(0x4000, std::string("Tri", 4) + mesh);
        const std::string editor = Chunk(0x3D3D, Chunk(0x3D3E, U32(3)) + object);
        const std::string key = U32(0) + U16(0) + Floats({1, 2, 3});
        const std::string track = Chunk(0xB020, U16(0) + U32(0) + U32(0) + U32(1) + key);
        const std::string header =
            Chunk(0xB010, std::string("Tri", 4) + U16(0) + U16(0) + U16(0xFFFF));
        const std::string frames = Chunk(0xB000, Chunk(0xB002, header + track));
        bytes = Chunk(0x4D4D, Chunk(0x0002, U32(3)) + editor + frames);
        this->points = bytes.find(pointArray);
        this->faces = bytes.find(faceArray);
        this->object = bytes.find(object);
        this->track = bytes.find(track);
    }
    void Put32(size_t at, uint32_t v) { bytes.replace(at, 4, U32(v)); }
    void Put16(size_t at, uint16_t v) { bytes.replace(at, 2, U16(v)); }
};

class StudioFiles : public DocumentsTest {
protected:
    int32_t Read(const std::string& bytes) {
        const std::string path = dir.file("model.3ds");
        std::ofstream(path, std::ios::binary) << bytes;
        const auto converter = documents::MakeModelConverter();
        converter->Start();
        const int32_t read = converter->Read(documents::kConverterRead3ds, path, 1);
        converter->Clear();
        converter->Stop();
        return read;
    }
};

TEST_F(StudioFiles, AnnouncedSizesBeyondTheFileAreRefused) {
    ASSERT_EQ(Read(StudioFile().bytes), 0);
    struct Case {
        const char* name;
        void (*damage)(StudioFile&);
    } cases[] = {
        // 2^31 keys of 24 bytes: the table the library would make is 48 GB.
        {"key count", [](StudioFile& f) { f.Put32(f.track + 6 + 10, 0x7FFFFFFF); }},
        {"main length in the other byte order",
         [](StudioFile& f) {
             const uint32_t length = uint32_t(f.bytes.size());
             f.Put32(2, (length & 0xFF) << 24 | (length & 0xFF00) << 8 | (length >> 8 & 0xFF00) |
                            length >> 24);
         }},
        {"main length past the file",
         [](StudioFile& f) { f.Put32(2, uint32_t(f.bytes.size() + 1)); }},
        {"object past its parent", [](StudioFile& f) { f.Put32(f.object + 2, 0x10000); }},
        {"point count", [](StudioFile& f) { f.Put16(f.points + 6, 0xFFFF); }},
        {"face count", [](StudioFile& f) { f.Put16(f.faces + 6, 0x4000); }},
        {"chunk length below its header", [](StudioFile& f) { f.Put32(f.points + 2, 3); }},
    };
    for (const Case& c : cases) {
        StudioFile file;
        c.damage(file);
        EXPECT_NE(Read(file.bytes), 0) << c.name;
    }
}

// Every byte of the small file set to 0xFF in turn, and every cut: read or
// refused, never more than the file holds (the sanitizer stage watches).
TEST_F(StudioFiles, DamagedBytesAndCutsEndCleanly) {
    const std::string whole = StudioFile().bytes;
    int refused = 0;
    for (size_t at = 0; at < whole.size(); ++at) {
        std::string copy = whole;
        copy[at] = char(0xFF);
        refused += Read(copy) != 0;
        refused += Read(whole.substr(0, at)) != 0;
    }
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace documents::testing

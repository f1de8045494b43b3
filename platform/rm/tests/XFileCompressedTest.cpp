// Compressed .x files: read as the same file uncompressed would be, and
// damaged or oversized compressed data refused with an error (run this
// under AddressSanitizer too).
#include "rm/Errors.h"
#include "rm/XFile.h"

#include "Expect.h"
#include "XFileSamples.h"

#include <com/testing/RequireTool.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>

using namespace rm;

namespace {

// Checks the reading of compressed .x data against the same data uncompressed. Compress turns a
// plain file into the compressed layout in memory, xfile::Parse reads both, and ExpectSameMeshes
// compares the results; one test uses a ready-made pair of models from disk instead. The refusal
// tests start from Compress output too and then overwrite, cut or repeat parts of it, so the byte
// offsets they use depend on the layout Compress writes.
const std::string kModels = "/usr/share/assimp/models/X/";

// Lowest byte first, whatever the machine's own order: Put(out, 200, 2) appends C8 00.
void Put(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += char((v >> (8 * i)) & 0xff);
}

// Compresses a whole .x file the way compressed files are laid out: blocks of
// at most 32 KiB, each deflated with the block before it as its dictionary.
std::string Compress(const std::string& file, size_t block = 32768) {
    // The first 16 bytes stay uncompressed. Only the format word at offset 8 changes, "txt " to
    // "tzip" or "bin " to "bzip".
    std::string out = file.substr(0, 8) + (file.compare(8, 4, "bin ") == 0 ? "bzip" : "tzip") +
                      file.substr(12, 4);
    // The declared size is that of the whole plain file, its 16 header bytes included, although
    // those are not in any block.
    Put(out, uint32_t(file.size()), 4);
    const std::string body = file.substr(16);
    z_stream z{};
    // Negative window bits give raw deflate, with no zlib header or checksum around each block.
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    for (size_t at = 0; at < body.size(); at += block) {
        const size_t n = std::min(block, body.size() - at);
        // The reset ends the previous stream and forgets its history, so the dictionary has to be
        // set after it and before deflate. Blocks ahead of the current one are full, which is why
        // exactly `block` bytes can be taken from before `at`.
        deflateReset(&z);
        if (at > 0)
            deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(body.data() + at - block),
                                 uInt(block));
        // deflateBound gives room for the worst case, so a single deflate call with Z_FINISH can
        // reach the end of the stream.
        std::string packed(deflateBound(&z, uLong(n)), '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data() + at));
        z.avail_in = uInt(n);
        z.next_out = reinterpret_cast<Bytef*>(packed.data());
        z.avail_out = uInt(packed.size());
        EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
        packed.resize(packed.size() - z.avail_out);
        Put(out, uint32_t(n), 2);
        // The stored size counts the two bytes of the CK mark as well as the deflate data.
        Put(out, uint32_t(packed.size() + 2), 2);
        out += "CK" + packed;
    }
    deflateEnd(&z);
    return out;
}

// Positions and faces must match exactly, with a tolerance of 0, while frames, texture coordinates
// and materials are compared by count only. The size assertions come first because the loops index
// both sides together.
void ExpectSameMeshes(const xfile::XFileData& a, const xfile::XFileData& b) {
    ASSERT_EQ(a.meshes.size(), b.meshes.size());
    ASSERT_EQ(a.frames.size(), b.frames.size());
    for (size_t m = 0; m < a.meshes.size(); ++m) {
        ASSERT_EQ(a.meshes[m].positions.size(), b.meshes[m].positions.size());
        for (size_t i = 0; i < a.meshes[m].positions.size(); ++i)
            EXPECT_VEC_NEAR(a.meshes[m].positions[i], b.meshes[m].positions[i], 0);
        EXPECT_EQ(a.meshes[m].faces.counts, b.meshes[m].faces.counts);
        EXPECT_EQ(a.meshes[m].faces.indices, b.meshes[m].faces.indices);
        EXPECT_EQ(a.meshes[m].texcoords.size(), b.meshes[m].texcoords.size());
        EXPECT_EQ(a.meshes[m].materials.size(), b.meshes[m].materials.size());
    }
}

size_t Triangles(const xfile::XFileData& d) {
    size_t n = 0;
    // A face of c corners makes c - 2 triangles, so six quads give 12. The test for 3 keeps the
    // unsigned subtraction from wrapping on a face of one corner.
    for (const auto& m : d.meshes)
        for (uint32_t c : m.faces.counts) n += c >= 3 ? c - 2 : 0;
    return n;
}

}  // namespace

TEST(XFileCompressedTest, AnotherProgramsCompressedCubeReadsAsItsBinaryTwin) {
    const std::string packed = kModels + "test_cube_compressed.x",
                      plain = kModels + "test_cube_binary.x";
    REQUIRE_OUTSIDE(std::filesystem::exists(packed) && std::filesystem::exists(plain),
                    "assimp-testmodels");
    const xfile::XFileData d = xfile::ReadFile(packed);
    EXPECT_EQ(Triangles(d), 12u);  // as the outside reader counts them
    ExpectSameMeshes(d, xfile::ReadFile(plain));
}

TEST(XFileCompressedTest, ManyBlocksReachBackIntoTheBlockBefore) {
    // A text file of several blocks, each repeating what the last one held,
    // so that every block leans on its dictionary; and a binary file.
    std::string text = "xof 0303txt 0032\n";
    // Drops the 17 bytes of the sample's own header line, since the text already starts with one.
    for (int i = 0; i < 40; ++i) text += std::string(kFramedText).substr(17) + "\n";
    for (const std::string& file : {text, MakeBinarySample()}) {
        // The tiny sizes make names and numbers run across block ends, and with 7 the dictionary
        // is just the 7 bytes before.
        for (size_t block : {size_t(32768), size_t(1000), size_t(7)}) {
            SCOPED_TRACE(block);
            const xfile::XFileData plain = xfile::Parse(file);
            // Without a mesh the comparison below would pass with nothing compared.
            ASSERT_FALSE(plain.meshes.empty());
            ExpectSameMeshes(xfile::Parse(Compress(file, block)), plain);
        }
    }
}

TEST(XFileCompressedTest, DamagedCompressedDataIsRefusedClearly) {
    const std::string good = Compress(kFramedText, 200);
    ASSERT_FALSE(xfile::Parse(good).meshes.empty());
    // Overwrites bytes in place, so later offsets stay valid. In `good` the declared size is at
    // 16, the first block's inflated size at 20, its stored size at 22, the CK mark at 24 and its
    // deflate data from 26.
    auto with = [&](size_t at, std::string bytes) {
        std::string s = good;
        s.replace(at, bytes.size(), bytes);
        return s;
    };
    std::string declared;
    Put(declared, 0xFFFFFFFFu, 4);
    std::string small;
    Put(small, 40, 4);
    // The size fields are little-endian: FF 7F at 22 claims 32767 stored bytes, and 01 90 at 20
    // claims 0x9001, or 36865, inflated bytes, above the 32768 limit. The next case claims 255
    // where the block holds at most 200.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"header only", good.substr(0, 16)},
        {"size cut", good.substr(0, 18)},
        {"block header cut", good.substr(0, 22)},
        {"last block cut", good.substr(0, good.size() - 3)},
        {"no CK mark", with(24, "XX")},
        {"block size past the data", with(22, "\xff\x7f")},
        {"block inflating past 32 KiB", with(20, "\x01\x90")},
        {"block inflating to less than it says", with(20, "\xff\x00")},
        {"deflate data flipped", with(30, "\xff\xff\xff\xff")},
        {"declared size smaller than the blocks", with(16, small)},
        {"declared size beyond the ceiling", with(16, declared)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorOf([&] { xfile::Parse(c.bytes); }), err::BadFile);
    }
    // Every cut and every flipped byte gives data or an error, never a crash.
    for (size_t n = 16; n < good.size(); ++n) {
        ErrorOf([&] { xfile::Parse(good.substr(0, n)); });
        // Flips the lowest, a middle and the highest bit in turn, each in a fresh copy.
        for (int bit : {0, 3, 7}) {
            std::string s = good;
            s[n] = char(s[n] ^ (1 << bit));
            ErrorOf([&] { xfile::Parse(s); });
        }
    }
}

TEST(XFileCompressedTest, ADecompressionBombIsRefusedBeforeItInflates) {
    // 300 MiB of blanks in well under a megabyte: one block of blanks,
    // repeated.
    std::string blanks = "xof 0303txt 0032";
    blanks.resize(16 + 32768, ' ');
    // Skips the header and declared size, leaving one block with its own header. It was deflated
    // without a dictionary, so it inflates to the same blanks wherever it is repeated.
    const std::string block = Compress(blanks).substr(20);
    std::string bomb = blanks.substr(0, 8) + "tzip0032";
    const uint32_t blocks = 9600;
    // 9600 blocks of 32768 bytes are 314572800 bytes, and the 16 of the header are added. The sum
    // fits 32 bits and agrees with the blocks, so a mismatch cannot be the reason for refusal.
    Put(bomb, 16 + blocks * 32768u, 4);
    for (uint32_t i = 0; i < blocks; ++i) bomb += block;
    ASSERT_LT(bomb.size(), size_t(1) << 20);
    const com::Error e = com::testing::RaisedError([&] { xfile::Parse(bomb); });
    EXPECT_EQ(e.Number(), err::BadFile);
    // BadFile alone would also fit damaged data; the text shows that the size was the reason.
    EXPECT_NE(e.Description().find("more than"), std::string::npos) << e.Description();
}

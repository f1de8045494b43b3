// The NOF and MD2 files byte for byte, and their readers on cut and
// corrupted copies: each copy reads or is refused with 321, never more.
#include "formats/BinaryFields.h"
#include "formats/ImportTokens.h"
#include "formats/MD2File.h"
#include "formats/NOFFile.h"

#include <com/Error.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace formats::testing {
namespace {

int32_t Int32At(const std::string& bytes, size_t at) {
    int32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

NOFFile Quad() {
    NOFFile f;
    f.Textures = {"bricks.BMP"};
    f.Materials = {{1, 0.5f, 0, 1, 8, 0}};
    NOFKeyFrame k;
    k.Name = "walk";
    for (float x : {0.f, 1.f, 1.f, 0.f}) k.Vertices.push_back({{x, x * 2, 0}, {0, 0, 1}});
    f.KeyFrames = {k};
    f.Normals = {{0, 0, 1}};
    f.TextureCoordinates = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    f.Triangles = {{{0, 1, 2}, {0, 0, 0}, {0, 1, 2}, 0}, {{0, 2, 3}, {0, 0, 0}, {0, 2, 3}, 0}};
    return f;
}

MD2Model Md2Quad() {
    MD2Model m;
    m.skinwidth = m.skinheight = 256;
    m.skins = {"players/robot/skin.bmp"};
    m.s = {0, 256, 256, 0};
    m.t = {0, 0, 256, 256};
    m.triangles = {{{0, 1, 2}, {0, 1, 2}}, {{0, 2, 3}, {0, 2, 3}}};
    MD2Frame f;
    for (int i = 0; i < 3; ++i) f.scale[i] = 1, f.translate[i] = float(i);
    f.name = "run1";
    f.verts = {{{0, 0, 0}, 5}, {{255, 0, 0}, 5}, {{255, 255, 0}, 5}, {{0, 255, 0}, 5}};
    m.frames = {f};
    return m;
}

TEST(NofFile, WritesTheSizeOfItsCountsAndReadsBack) {
    const std::string bytes = WriteNOF(Quad());
    EXPECT_EQ(bytes.size(), 76u + 32 + 24 + (32 + 24 * 4) + 12 * 1 + 8 * 4 + 80);
    EXPECT_EQ(Int32At(bytes, 0), 110);
    // Key-frame name: 16 bytes at most, then zeros.
    EXPECT_EQ(std::string(bytes.data() + 76 + 32 + 24, 5), std::string("walk\0", 5));
    const NOFFile back = ReadNOF(bytes, "t");
    EXPECT_EQ(back.Textures, std::vector<std::string>{"bricks.BMP"});
    EXPECT_EQ(back.KeyFrames[0].Name, "walk");
    EXPECT_EQ(back.KeyFrames[0].Vertices[2].Position.Y, 2.0f);
    EXPECT_EQ(back.Triangles[1].Vertex[2], 3);
    EXPECT_EQ(back.Materials[0].Power, 8.0f);
}

TEST(NofFile, OtherVersionsReadTheHeaderAlone) {
    for (int32_t version : {100, 120}) {
        NOFFile f = Quad();
        f.Version = version;
        std::string bytes = WriteNOF(f);
        bytes.resize(80);  // nothing after the header is looked at
        const NOFFile back = ReadNOF(bytes, "t");
        EXPECT_EQ(back.Version, version);
        EXPECT_TRUE(back.Triangles.empty());
    }
}

TEST(TextFields, HoldUtf8CutAtACharacterBoundary) {
    BinaryWriter out;
    out.Text("abcdefghijklmno\xC3\xA9", 16);  // "é" would straddle byte 16
    EXPECT_EQ(out.Bytes(), std::string("abcdefghijklmno\0", 16));
    EXPECT_EQ(CutUtf8("\xE2\x82\xAC\xE2\x82\xAC", 4), "\xE2\x82\xAC");
    EXPECT_EQ(CutUtf8("exactly32charactersinthisname.BM", 32).size(), 32u);
}

TEST(Md2File, LaysOutTheSectionsAtTheirOffsets) {
    const std::string bytes = WriteMD2(Md2Quad());
    EXPECT_EQ(bytes.substr(0, 4), "IDP2");
    EXPECT_EQ(Int32At(bytes, 16), 56);   // framesize
    EXPECT_EQ(Int32At(bytes, 36), 0);    // num_glcmds
    EXPECT_EQ(Int32At(bytes, 48), 132);  // ofs_st
    EXPECT_EQ(Int32At(bytes, 52), 148);  // ofs_tris
    EXPECT_EQ(Int32At(bytes, 56), 172);  // ofs_frames
    EXPECT_EQ(Int32At(bytes, 60), 228);  // ofs_glcmds
    EXPECT_EQ(Int32At(bytes, 64), 232);  // ofs_end
    EXPECT_EQ(bytes.size(), 232u);
    const MD2Model back = ReadMD2(bytes, "t");
    EXPECT_EQ(back.skins, std::vector<std::string>{"players/robot/skin.bmp"});
    EXPECT_EQ(back.frames[0].verts[2].v[1], 255);
    EXPECT_EQ(back.frames[0].name, "run1");
    EXPECT_EQ(back.triangles[1].index_xyz[2], 3);
}

TEST(Md2File, TheNormalTableIsThePublishedOne) {
    const auto& n = MD2NormalTable();
    EXPECT_FLOAT_EQ(n[0][0], -0.525731f);
    EXPECT_FLOAT_EQ(n[0][2], 0.850651f);
    EXPECT_FLOAT_EQ(n[5][2], 1.0f);
    EXPECT_FLOAT_EQ(n[52][0], 1.0f);
    EXPECT_FLOAT_EQ(n[161][1], -0.587785f);
}

// Faults the readers name, each in a copy of a good file.
TEST(GameModelReaders, RefuseWhatTheirFilesCannotHold) {
    const std::string nof = WriteNOF(Quad()), md2 = WriteMD2(Md2Quad());
    auto put = [](std::string s, size_t at, int32_t v) {
        std::memcpy(s.data() + at, &v, 4);
        return s;
    };
    const struct {
        const char* name;
        std::string bytes;
        bool isMd2;
    } cases[] = {
        {"nof material count 0", put(nof, 12, 0), false},
        {"nof huge vertex count", put(nof, 20, 0x7fffffff), false},
        {"nof one byte more", nof + "x", false},
        {"nof triangle vertex 4", put(nof, 76 + 32 + 24 + 128 + 12 + 32, 4), false},
        {"nof texture index 1", put(nof, 76 + 32 + 20, 1), false},
        {"nof material index 1", put(nof, 76 + 32 + 24 + 128 + 12 + 32 + 36, 1), false},
        {"nof NaN position", put(nof, 76 + 32 + 24 + 32, 0x7fc00000), false},
        {"md2 ident", "IDP3" + md2.substr(4), true},
        {"md2 version 7", put(md2, 4, 7), true},
        {"md2 no frames", put(md2, 40, 0), true},
        {"md2 frames beyond the end", put(md2, 40, 2), true},
        {"md2 skin width 0", put(md2, 8, 0), true},
        {"md2 negative offset", put(md2, 52, -4), true},
        {"md2 point index 4", put(md2, 148, 4), true},
        {"md2 infinite scale", put(md2, 172, 0x7f800000), true},
        {"md2 huge point count", put(md2, 24, 0x7fffffff), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            if (c.isMd2)
                ReadMD2(c.bytes, "t");
            else
                ReadNOF(c.bytes, "t");
            ADD_FAILURE() << "read";
        } catch (const com::Error& e) {
            EXPECT_EQ(e.Number(), modImport::kInvalidFileFormat);
            EXPECT_NE(e.Description().find("Invalid File Format: "), std::string::npos);
        }
    }
}

TEST(GameModelReaders, CutAndCorruptedCopiesReadOrAreRefused) {
    std::mt19937 random(96);
    for (bool isMd2 : {false, true}) {
        const std::string good = isMd2 ? WriteMD2(Md2Quad()) : WriteNOF(Quad());
        std::vector<std::string> copies;
        for (size_t cut = 0; cut < good.size(); ++cut) copies.push_back(good.substr(0, cut));
        for (int i = 0; i < 2000; ++i) {
            std::string s = good;
            for (int k = 0; k < 3; ++k) s[random() % s.size()] = char(random());
            copies.push_back(s);
        }
        for (const std::string& copy : copies) {
            try {
                if (isMd2)
                    ReadMD2(copy, "t");
                else
                    ReadNOF(copy, "t");
            } catch (const com::Error& e) {
                ASSERT_EQ(e.Number(), modImport::kInvalidFileFormat) << e.Description();
            }
        }
    }
}

}  // namespace
}  // namespace formats::testing

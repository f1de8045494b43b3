/*
 * Turns an in-memory model into the bytes of an MD2 file, and such bytes back into a model.
 * WriteMD2 derives each section's offset from the model's counts, then writes the sections in that
 * order. ReadMD2 checks the header's counts and offsets before following them, and reports bad
 * values through the reader's Fail. Both sides hold the same layout in separate code, so a change
 * to one needs its match in the other.
 */
#include "formats/MD2File.h"

#include "formats/BinaryFields.h"

#include <cmath>
#include <cstring>

namespace formats {

namespace {

// WriteMD2 also has this width as a plain 64 in its offset sum; the two must stay equal.
constexpr size_t kSkinField = 64;
constexpr size_t kFrameName = 16;

// A section of `count` entries of `size` bytes at `offset`, inside the file.
void CheckSection(const BinaryReader& in, int32_t offset, int32_t count, uint64_t size,
                  const char* what) {
    // The offset is tested first, so the subtraction cannot go below zero. A count of 0 passes
    // even with the offset at the very end. The count must not be negative, since the cast would
    // make it huge.
    if (offset < 0 || uint64_t(offset) > in.Size() ||
        uint64_t(count) * size > in.Size() - uint64_t(offset))
        in.Fail(std::string("the ") + what + " lie beyond the end of the file");
}

}  // namespace

std::string WriteMD2(const MD2Model& m) {
    // The first frame speaks for them all: every frame must hold this many vertices, and m.t must
    // be as long as m.s, or the offsets below no longer fit what is written.
    const int32_t points = m.frames.empty() ? 0 : int32_t(m.frames[0].verts.size());
    const int32_t st = int32_t(m.s.size());
    const int32_t tris = int32_t(m.triangles.size());
    const int32_t frames = int32_t(m.frames.size());
    const int32_t skins = int32_t(m.skins.size());
    // 12 bytes of scale, 12 of translation, 16 of name, then 4 a vertex. With 1 skin, 3 texture
    // coordinates, 1 triangle and 1 frame of 3 points, a frame takes 52 bytes and the sections
    // start 0, 64, 76, 88 and 140 bytes after the header.
    const int32_t framesize = 40 + 4 * points;
    const int32_t ofsSkins = int32_t(kMD2HeaderSize);
    const int32_t ofsSt = ofsSkins + 64 * skins;
    const int32_t ofsTris = ofsSt + 4 * st;
    const int32_t ofsFrames = ofsTris + 12 * tris;
    const int32_t ofsGlcmds = ofsFrames + framesize * frames;
    const int32_t ofsEnd = ofsGlcmds + 4;

    BinaryWriter out;
    out.Reserve(size_t(ofsEnd));
    out.Bytes().append("IDP2", 4);
    // The order is the one ReadMD2 picks apart by index as h[0] to h[15].
    for (int32_t v : {kMD2Version, m.skinwidth, m.skinheight, framesize, skins, points, st, tris, 0,
                      frames, ofsSkins, ofsSt, ofsTris, ofsFrames, ofsGlcmds, ofsEnd})
        out.Int32(v);
    for (const std::string& skin : m.skins) out.Text(skin, kSkinField);
    for (size_t i = 0; i < m.s.size(); ++i) {
        out.Int16(m.s[i]);
        out.Int16(m.t[i]);
    }
    for (const MD2Triangle& t : m.triangles) {
        for (uint16_t i : t.index_xyz) out.UInt16(i);
        for (uint16_t i : t.index_st) out.UInt16(i);
    }
    for (const MD2Frame& f : m.frames) {
        for (float v : f.scale) out.Float(v);
        for (float v : f.translate) out.Float(v);
        out.Text(f.name, kFrameName);
        for (const MD2Vertex& v : f.verts) {
            out.Byte(v.v[0]);
            out.Byte(v.v[1]);
            out.Byte(v.v[2]);
            out.Byte(v.lightnormalindex);
        }
    }
    // This lone zero fills the 4 bytes between ofsGlcmds and ofsEnd; the header's command count
    // stays 0.
    out.Int32(0);
    return std::move(out.Bytes());
}

MD2Model ReadMD2(std::string_view bytes, const char* source) {
    BinaryReader in(bytes, source);
    if (bytes.size() < kMD2HeaderSize) in.Fail("the file is shorter than its header");
    if (bytes.substr(0, 4) != "IDP2") in.Fail("the file does not start with IDP2");
    in.Seek(4);
    int32_t h[16];
    for (int32_t& v : h) v = in.Int32();
    const int32_t version = h[0], numSkins = h[4], numXyz = h[5], numSt = h[6], numTris = h[7],
                  numFrames = h[9], ofsSkins = h[10], ofsSt = h[11], ofsTris = h[12],
                  ofsFrames = h[13];
    if (version != kMD2Version) in.Fail("version " + std::to_string(version) + " is not 8");
    MD2Model m;
    m.skinwidth = h[1];
    m.skinheight = h[2];
    // Only the count is kept: the commands are not loaded, and WriteMD2 does not write this value
    // back.
    m.num_glcmds = h[8];
    const struct {
        int32_t count;
        const char* what;
    } counts[] = {{numFrames, "frame"},
                  {numXyz, "point"},
                  {numSt, "texture coordinate"},
                  {numTris, "triangle"}};
    for (const auto& c : counts)
        if (c.count < 1)
            in.Fail(std::string("the ") + c.what + " count is " + std::to_string(c.count));
    // Unlike the counts above, no skins at all is accepted.
    if (numSkins < 0) in.Fail("the skin count is " + std::to_string(numSkins));
    if (m.skinwidth < 1 || m.skinheight < 1)
        in.Fail("the skin is " + std::to_string(m.skinwidth) + " x " +
                std::to_string(m.skinheight) + " pixels");
    CheckSection(in, ofsSkins, numSkins, kSkinField, "skin names");
    CheckSection(in, ofsSt, numSt, 4, "texture coordinates");
    CheckSection(in, ofsTris, numTris, 12, "triangles");
    CheckSection(in, ofsFrames, numFrames, 40 + 4 * uint64_t(numXyz), "frames");

    m.frames.resize(size_t(numFrames));
    for (int32_t i = 0; i < numFrames; ++i) {
        MD2Frame& f = m.frames[size_t(i)];
        // The stride comes from the point count, widened before multiplying to stay clear of
        // 32-bit overflow.
        in.Seek(uint64_t(ofsFrames) + uint64_t(i) * (40 + 4 * uint64_t(numXyz)));
        for (float& v : f.scale) v = in.Float();
        for (float& v : f.translate) v = in.Float();
        // Vertices are bytes, so these floats are the only values in a frame that can be infinite
        // or NaN.
        for (int a = 0; a < 3; ++a)
            if (!std::isfinite(f.scale[a]) || !std::isfinite(f.translate[a]))
                in.Fail("frame " + std::to_string(i + 1) +
                        " has a scale or place that is not finite");
        f.name = in.Text(kFrameName);
        f.verts.resize(size_t(numXyz));
        for (MD2Vertex& v : f.verts) {
            v.v[0] = in.Byte();
            v.v[1] = in.Byte();
            v.v[2] = in.Byte();
            v.lightnormalindex = in.Byte();
        }
    }
    in.Seek(uint64_t(ofsTris));
    m.triangles.resize(size_t(numTris));
    for (MD2Triangle& t : m.triangles) {
        for (uint16_t& i : t.index_xyz) i = in.UInt16();
        for (uint16_t& i : t.index_st) i = in.UInt16();
        for (int c = 0; c < 3; ++c) {
            // Indices count from 0: with 3 points, 2 is the last accepted and 3 is refused.
            if (t.index_xyz[c] >= numXyz)
                in.Fail("a triangle names point " + std::to_string(t.index_xyz[c]) + " of " +
                        std::to_string(numXyz));
            if (t.index_st[c] >= numSt)
                in.Fail("a triangle names texture coordinate " + std::to_string(t.index_st[c]) +
                        " of " + std::to_string(numSt));
        }
    }
    in.Seek(uint64_t(ofsSt));
    m.s.resize(size_t(numSt));
    m.t.resize(size_t(numSt));
    for (int32_t i = 0; i < numSt; ++i) {
        m.s[size_t(i)] = in.Int16();
        m.t[size_t(i)] = in.Int16();
    }
    for (int32_t j = 0; j < numSkins; ++j) {
        // Seeking for each name keeps the 64-byte steps whatever Text consumed.
        in.Seek(uint64_t(ofsSkins) + kSkinField * uint64_t(j));
        m.skins.push_back(in.Text(kSkinField));
    }
    return m;
}

// Rows run from 0 to 161, but a lightnormalindex byte can reach 255 and ReadMD2 keeps it as read,
// so check it before using it as a row.
const float (&MD2NormalTable())[162][3] {
    static const float table[162][3] = {
#include "MD2Normals.inc"
    };
    return table;
}

}  // namespace formats

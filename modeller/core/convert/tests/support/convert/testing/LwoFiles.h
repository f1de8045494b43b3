// LightWave files made for tests: LWO2 and LWOB files of triangles over
// given points, with one surface "Skin" whose colour texture is the given
// projected map of the picture skin.png.
#pragma once

#include <convert/LwoProjection.h>
#include <convert/Model.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace convert::testing {

// The two low bytes of v, high byte first: U2(300) gives the bytes 01 2C. Bits above the sixteenth
// are dropped, so callers keep counts and indexes below 65536.
inline std::string U2(uint32_t v) {
    return {char(v >> 8), char(v)};
}
inline std::string U4(uint32_t v) {
    return U2(v >> 16) + U2(v & 0xFFFF);
}
// Narrows to a 32-bit float first, then writes its bit pattern high byte first; 1.0 becomes 3F 80
// 00 00.
inline std::string F4(double v) {
    const float f = float(v);
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return U4(bits);
}
inline std::string Vec(const Vec3& v) {
    return F4(v[0]) + F4(v[1]) + F4(v[2]);
}
// The closing zero counts towards the even length: "Skin" takes 6 bytes (4 + zero + pad),
// "skin.png" 10 and an empty name 2.
inline std::string S0(const std::string& s) {
    std::string out = s + '\0';
    if (out.size() % 2) out += '\0';
    return out;
}
// The size field counts the data alone; the pad byte that keeps the next chunk on an even offset
// is added but not counted.
inline std::string Chunk(const std::string& id, const std::string& data) {
    return id + U4(uint32_t(data.size())) + data + (data.size() % 2 ? std::string(1, '\0') : "");
}
// Like Chunk, but with a two-byte size, so the data must stay below 65536 bytes.
inline std::string Sub(const std::string& id, const std::string& data) {
    return id + U2(uint32_t(data.size())) + data + (data.size() % 2 ? std::string(1, '\0') : "");
}

// Triangles over consecutive points, each its own face.
inline std::vector<std::array<uint16_t, 3>> Triangles(size_t points) {
    std::vector<std::array<uint16_t, 3>> t;
    // Written as i + 2 < points because points - 2 would wrap for 0 or 1 points. Five points give
    // (0,1,2), (1,2,3) and (2,3,4).
    for (size_t i = 0; i + 2 < points; ++i)
        t.push_back({uint16_t(i), uint16_t(i + 1), uint16_t(i + 2)});
    return t;
}

inline std::string PointsChunk(const std::vector<Vec3>& points) {
    std::string data;
    for (const Vec3& p : points) data += Vec(p);
    return Chunk("PNTS", data);
}

// An LWO2 file: one surface "Skin" with one image block of the map.
inline std::string Lwo2(const std::vector<Vec3>& points, const LwoProjection& map) {
    // Both chunks open with the kind of their records, followed by one record per triangle.
    std::string polygons = "FACE", tags = "SURF";
    const auto triangles = Triangles(points.size());
    for (size_t i = 0; i < triangles.size(); ++i) {
        polygons += U2(3) + U2(triangles[i][0]) + U2(triangles[i][1]) + U2(triangles[i][2]);
        // Pairs polygon i with tag 0, the first name in TAGS, which is "Skin".
        tags += U2(uint32_t(i)) + U2(0);
    }
    const std::string header = Sub("IMAP", S0("\x80") + Sub("CHAN", "COLR") + Sub("ENAB", U2(1)));
    // The U2(0) after each vector is its envelope number, 0 meaning none.
    const std::string tmap =
        Sub("TMAP", Sub("CNTR", Vec(map.centre) + U2(0)) + Sub("SIZE", Vec(map.size) + U2(0)) +
                        Sub("ROTA", Vec(map.rotation) + U2(0)) + Sub("CSYS", U2(0)));
    // IMAG 1 names the picture by the index that the CLIP chunk below gives it; the two must
    // change together.
    const std::string block = header + tmap + Sub("PROJ", U2(uint32_t(map.kind))) +
                              Sub("AXIS", U2(uint32_t(map.axis))) + Sub("IMAG", U2(1)) +
                              Sub("WRAP", U2(1) + U2(1)) + Sub("WRPW", F4(map.wrapWidth) + U2(0)) +
                              Sub("WRPH", F4(map.wrapHeight) + U2(0));
    const std::string surface =
        S0("Skin") + S0("") + Sub("COLR", Vec({1, 1, 1}) + U2(0)) + Sub("BLOK", block);
    const std::string body = "LWO2" + Chunk("TAGS", S0("Skin")) +
                             Chunk("LAYR", U2(0) + U2(0) + Vec({0, 0, 0}) + S0("")) +
                             PointsChunk(points) + Chunk("POLS", polygons) + Chunk("PTAG", tags) +
                             Chunk("CLIP", U4(1) + Sub("STIL", S0("skin.png"))) +
                             Chunk("SURF", surface);
    return Chunk("FORM", body);
}

// An LWOB file: the surface's colour texture and its modifying chunks.
inline std::string Lwob(const std::vector<Vec3>& points, const LwoProjection& map) {
    std::string polygons;
    // The closing 1 is the surface number, which LWOB counts from 1 in the order of SRFS.
    for (const auto& t : Triangles(points.size()))
        polygons += U2(3) + U2(t[0]) + U2(t[1]) + U2(t[2]) + U2(1);
    // Indexed by the projection kind without a check, so the kind's values must be 0 to 2 in this
    // order.
    const char* kinds[] = {"Planar Image Map", "Cylindrical Image Map", "Spherical Image Map"};
    // The colour needs its explicit length of 4, as its last byte is a zero. CTEX comes first
    // because the texture chunks after it modify the texture it opens. TFLG has one bit per axis:
    // axes 0, 1, 2 give 1, 2, 4. The map's rotation is not written here.
    const std::string surface = S0("Skin") + Sub("COLR", std::string("\xff\xff\xff\0", 4)) +
                                Sub("CTEX", S0(kinds[int(map.kind)])) +
                                Sub("TIMG", S0("skin.png")) + Sub("TFLG", U2(1u << map.axis)) +
                                Sub("TSIZ", Vec(map.size)) + Sub("TCTR", Vec(map.centre)) +
                                Sub("TFP0", F4(map.wrapWidth)) + Sub("TFP1", F4(map.wrapHeight));
    const std::string body = "LWOB" + PointsChunk(points) + Chunk("SRFS", S0("Skin")) +
                             Chunk("POLS", polygons) + Chunk("SURF", surface);
    return Chunk("FORM", body);
}

}  // namespace convert::testing

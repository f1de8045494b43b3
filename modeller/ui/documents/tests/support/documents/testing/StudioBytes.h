// A 3D Studio file's bytes for a model, written chunk by chunk: its
// materials (each seen from both sides when asked), and each object as a
// mesh of triangles (polygons cut as fans) with its faces' materials. An
// object takes at most 65,535 points and triangles, as the format does.
#pragma once

#include <convert/Model.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace documents::testing {

namespace studio {

inline std::string U16(size_t v) {
    return {char(v & 0xFF), char((v >> 8) & 0xFF)};
}
inline std::string U32(uint32_t v) {
    return U16(v & 0xFFFF) + U16(v >> 16);
}
inline std::string F32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return U32(bits);
}
// A chunk: id, length counting its six header bytes, then its body.
inline std::string Chunk(uint16_t id, const std::string& body) {
    return U16(id) + U32(uint32_t(body.size() + 6)) + body;
}

inline std::string Object(const convert::Model& model, const convert::Object& o) {
    std::vector<std::array<int32_t, 3>> triangles;
    std::map<int32_t, std::vector<uint16_t>> byMaterial;
    for (const convert::Face& f : o.faces)
        for (size_t i = 2; i < f.points.size(); ++i) {
            if (f.material >= 0) byMaterial[f.material].push_back(uint16_t(triangles.size()));
            triangles.push_back({f.points[0], f.points[i - 1], f.points[i]});
        }
    if (o.points.size() > 65535 || triangles.size() > 65535)
        throw std::length_error("a 3D Studio mesh holds at most 65,535 points and faces");
    std::string points = U16(o.points.size());
    for (const convert::Vec3& p : o.points)
        for (const double v : p) points += F32(float(v));
    std::string faces = U16(triangles.size());
    for (const auto& t : triangles)
        faces += U16(size_t(t[0])) + U16(size_t(t[1])) + U16(size_t(t[2])) + U16(7);
    for (const auto& [material, list] : byMaterial) {
        std::string body = model.materials[size_t(material)].name + '\0' + U16(list.size());
        for (const uint16_t face : list) body += U16(face);
        faces += Chunk(0x4130, body);
    }
    const std::string mesh = Chunk(0x4110, points) + Chunk(0x4120, faces);
    return Chunk(0x4000, o.name + '\0' + Chunk(0x4100, mesh));
}

}  // namespace studio

inline std::string StudioFile(const convert::Model& model, bool twoSided) {
    using namespace studio;
    std::string editor = Chunk(0x3D3E, U32(3));
    for (const convert::Material& m : model.materials) {
        std::string rgb;
        for (const double c : m.diffuse) rgb += char(uint8_t(c * 255 + 0.5));
        std::string body = Chunk(0xA000, m.name + '\0') + Chunk(0xA020, Chunk(0x0011, rgb));
        if (twoSided) body += Chunk(0xA081, "");
        editor += Chunk(0xAFFF, body);
    }
    for (const convert::Object& o : model.objects) editor += Object(model, o);
    return Chunk(0x4D4D, Chunk(0x0002, U32(3)) + Chunk(0x3D3D, editor));
}

}  // namespace documents::testing

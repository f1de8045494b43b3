// The MD2 model file: one skinned mesh with vertex animation, every frame's
// points quantised to bytes inside the frame's own box. Little-endian,
// sections at the offsets the header gives.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace formats {

inline constexpr size_t kMD2HeaderSize = 68;
inline constexpr int32_t kMD2Version = 8;
// The 16-bit unsigned index fields reach 65,536 points.
inline constexpr int32_t kMD2MostPoints = 65536;

struct MD2Triangle {
    uint16_t index_xyz[3]{}, index_st[3]{};
};

struct MD2Vertex {
    uint8_t v[3]{};
    uint8_t lightnormalindex = 0;
};

struct MD2Frame {
    float scale[3]{}, translate[3]{};
    std::string name;  // at most 16 bytes reach the file
    std::vector<MD2Vertex> verts;
};

struct MD2Model {
    int32_t skinwidth = 0, skinheight = 0;
    std::vector<std::string> skins;  // each at most 64 bytes in the file
    std::vector<int16_t> s, t;       // one pair per texture coordinate
    std::vector<MD2Triangle> triangles;
    std::vector<MD2Frame> frames;  // each with the same number of verts
    // As read: the GL command count (never used).
    int32_t num_glcmds = 0;
};

// The whole file, a four-byte empty GL command area after the frames.
std::string WriteMD2(const MD2Model& model);

// Reads and checks the whole file: "IDP2", version 8, every count and
// section inside the file, every triangle's indices inside their tables,
// finite scales and translations, at least one frame, point, texture
// coordinate and triangle, a skin of at least one pixel; else 321 naming
// the fault with `source`. The GL commands are not read.
MD2Model ReadMD2(std::string_view bytes, const char* source);

// The 162 unit normals of the format's vertex normal table.
const float (&MD2NormalTable())[162][3];

}  // namespace formats

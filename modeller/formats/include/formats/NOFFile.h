// The Neutral Object Format file (version 1.1, stored as 110): a triangle
// mesh with texture names, face materials and key-frames of vertex
// positions and normals, all little-endian with no padding.
#pragma once

#include <ZintraSG/ZGXTypes.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace formats {

inline constexpr int32_t kNOFVersion = 110;
inline constexpr size_t kNOFHeaderSize = 76;

struct NOFMaterial {
    float Red = 0, Green = 0, Blue = 0, Alpha = 1, Power = 0;
    int32_t TextureIndex = -1;
};

struct NOFVertex {
    ZintraSG::ZGXVector Position{}, Normal{};
};

struct NOFKeyFrame {
    std::string Name;  // at most 16 bytes reach the file
    std::vector<NOFVertex> Vertices;
};

struct NOFTriangle {
    int32_t Vertex[3]{}, Normal[3]{}, TextureCoordinate[3]{};
    int32_t MaterialIndex = 0;
};

struct NOFFile {
    int32_t Version = kNOFVersion;
    int32_t FramesPerSecond = 15;
    // The header's counts as read; the writer takes the tables' sizes.
    int32_t TextureCount = 0, MaterialCount = 0, KeyFrameCount = 0, VertexCount = 0,
            NormalCount = 0, TextureCoordinateCount = 0, TriangleCount = 0;
    std::vector<std::string> Textures;
    std::vector<NOFMaterial> Materials;
    std::vector<NOFKeyFrame> KeyFrames;
    std::vector<ZintraSG::ZGXVector> Normals;
    std::vector<ZintraSG::ZGXUV> TextureCoordinates;
    std::vector<NOFTriangle> Triangles;
};

// The whole file; every key-frame must hold VertexCount vertices.
std::string WriteNOF(const NOFFile& file);

// Reads and checks the whole file: a Version other than 110 returns the
// header alone; a file whose length is not what its counts make, an index
// outside its table or a number that is not finite raises 321 naming the
// fault with `source`.
NOFFile ReadNOF(std::string_view bytes, const char* source);

}  // namespace formats

// The train-simulator shape while it is exported: shared points, texture
// coordinates and normals, the images, one node per exported group, and per
// distance level an opaque and a translucent sub-object of primitives and
// vertices. The collection fills it; the writers print it and never change
// it. Every index in it names an existing entry.
#pragma once

#include <ZintraSG/ZGXTypes.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace formats::modExportMSTS {

using ZintraSG::ZGXVector;

inline constexpr int32_t kMaxLevels = 6;

// First-match look-up of vectors that agree within 0.0001 in every
// coordinate: candidates come from the quantised cells around the vector,
// and the lowest matching index wins, so the result is the one a search
// from index 0 gives.
class VectorTable {
public:
    // The index of the first entry that matches, appended when none does.
    int32_t FindOrAdd(const ZGXVector& v);
    const std::vector<ZGXVector>& Entries() const { return entries_; }
    int32_t Count() const { return int32_t(entries_.size()); }

private:
    struct Cell {
        int64_t x, y, z;
        bool operator==(const Cell&) const = default;
    };
    struct CellHash {
        size_t operator()(const Cell& c) const noexcept;
    };
    std::vector<ZGXVector> entries_;
    std::unordered_map<Cell, std::vector<int32_t>, CellHash> cells_;
};

struct ShapeVertex {
    int32_t PointIndex = 0, NormalIndex = 0, UVIndex = 0, MatrixIndex = 0;
    bool operator==(const ShapeVertex&) const = default;
};

struct ShapePrimitive {
    std::vector<int32_t> VertexIndices;  // three a triangle
    std::vector<int32_t> NormalIndices;  // one a triangle: its face normal
    int32_t ImageIndex = 0;
    bool AlphaTest = false;
    int32_t ShaderKind = 0;  // 0 Tex, 1 BlendATex, 2 TexDiff, 3 BlendATexDiff
    int32_t AlphaLevel = 0;
    int32_t MatrixIndex = 0;
};

struct ShapeSubObject {
    std::vector<ShapePrimitive> Primitives;
    std::vector<ShapeVertex> Vertices;

    // The primitive of the node with these looks; appended when new.
    int32_t FindOrAddPrimitive(int32_t node, int32_t image, int32_t shader, bool alphaTest,
                               int32_t alphaLevel);
    // The vertex with these four indices; appended when new.
    int32_t FindOrAddVertex(const ShapeVertex& v);

private:
    std::map<std::tuple<int32_t, int32_t, int32_t, bool, int32_t>, int32_t> primitiveAt_;
    struct VertexHash {
        size_t operator()(const ShapeVertex& v) const noexcept;
    };
    std::unordered_map<ShapeVertex, int32_t, VertexHash> vertexAt_;
};

struct ShapeModel {
    std::vector<std::string> Images;        // "name.EXT", in order of first use
    VectorTable Points, UVPoints, Normals;  // uv: x U, y V, z 0
    // [level][kind]: kind 0 opaque, 1 translucent faces.
    std::array<std::array<ShapeSubObject, 2>, kMaxLevels> SubObjects;
    float BoundsCentreX = 0, BoundsCentreY = 0, BoundsCentreZ = 0, BoundsRadius = 0;
    // Per node: its transform relative to its parent node (value 4r + c is
    // row r, column c), its hierarchy name, its faces' summed ambient and
    // specular percentages and their count, its parent (-1 for node 0).
    std::vector<std::array<float, 16>> Matrices;
    std::vector<std::string> MatrixNames;
    std::vector<double> AmbientSums, SpecularSums;
    std::vector<int32_t> FaceCounts, Parents;

    int32_t NodeCount() const { return int32_t(Parents.size()); }
    // The image named like `file` (no folder, no extension, any case);
    // appended as name + "." + extension when new.
    int32_t FindOrAddImage(const std::string& name, const std::string& extension);

private:
    std::unordered_map<std::string, int32_t> imageAt_;
};

}  // namespace formats::modExportMSTS

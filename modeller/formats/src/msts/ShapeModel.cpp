/*
 * Builds the deduplicated lists of a shape: vectors, primitives, vertices and image names get an
 * index at first use, and a repeated request returns that index. Each list is a plain vector in
 * first-use order beside a lookup that holds positions in it, so the indexes stay good only while
 * entries are appended and never moved or removed. Coordinates match within a tolerance, found
 * through a grid of cells, and image names match without regard to case.
 */
#include "formats/ShapeModel.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace formats::modExportMSTS {

namespace {

// Cells ten times as wide as the match distance: a matching coordinate lies
// in the vector's own cell or, when the vector is near a border, in the
// neighbour across it. The scale is a power of two, so cell positions are
// exact.
constexpr double kCellsPerUnit = 1024.0;
constexpr double kBorder = 0.11;  // 0.0001 x 1024 and a margin
// Below the int64_t limit of about 9.2e18, so the cast stays defined for huge coordinates and
// stepping past the last cell cannot overflow.
constexpr double kFarCell = 4.0e18;

struct Axis {
    int64_t cell;
    int64_t low, high;  // the cells to search
};

// 0.25 scales to 256.0, right on a border, so cells 255 and 256 are searched; 0.2505 scales to
// 256.512 and needs only cell 256.
Axis AxisOf(float value) {
    const double scaled = double(value) * kCellsPerUnit;
    const double cell = std::floor(scaled);
    const double within = scaled - cell;
    const auto clamp = [](double c) { return int64_t(std::clamp(c, -kFarCell, kFarCell)); };
    return {clamp(cell), clamp(within < kBorder ? cell - 1 : cell),
            clamp(within > 1 - kBorder ? cell + 1 : cell)};
}

bool Within(float a, float b) {
    return std::fabs(double(a) - double(b)) < double(0.0001f);
}

bool Matches(const ZGXVector& a, const ZGXVector& b) {
    return Within(a.x, b.x) && Within(a.Y, b.Y) && Within(a.Z, b.Z);
}

}  // namespace

size_t VectorTable::CellHash::operator()(const Cell& c) const noexcept {
    uint64_t h = uint64_t(c.x) * 0x9E3779B97F4A7C15ull;
    h = (h ^ (h >> 29)) + uint64_t(c.y) * 0xC2B2AE3D27D4EB4Full;
    h = (h ^ (h >> 31)) + uint64_t(c.z) * 0x165667B19E3779F9ull;
    return size_t(h ^ (h >> 32));
}

size_t ShapeSubObject::VertexHash::operator()(const ShapeVertex& v) const noexcept {
    uint64_t h = uint64_t(uint32_t(v.PointIndex)) * 0x9E3779B97F4A7C15ull;
    h = (h ^ (h >> 29)) + uint64_t(uint32_t(v.NormalIndex)) * 0xC2B2AE3D27D4EB4Full;
    h = (h ^ (h >> 31)) + uint64_t(uint32_t(v.UVIndex)) * 0x165667B19E3779F9ull;
    h = (h ^ (h >> 30)) + uint64_t(uint32_t(v.MatrixIndex));
    return size_t(h ^ (h >> 32));
}

// Returns the lowest index that matches, as a scan from the front would. Matching does not carry
// over: 0, 0.00008 and 0.00016 added in turn on one axis give indexes 0, 0 and 1, so the order of
// calls shapes the table.
int32_t VectorTable::FindOrAdd(const ZGXVector& v) {
    const int32_t added = int32_t(entries_.size());
    // A coordinate that is not a number matches nothing, itself included.
    if (!std::isfinite(v.x) || !std::isfinite(v.Y) || !std::isfinite(v.Z)) {
        // Kept out of the grid, so each call with such a vector adds a new entry.
        entries_.push_back(v);
        return added;
    }
    const Axis ax = AxisOf(v.x), ay = AxisOf(v.Y), az = AxisOf(v.Z);
    int32_t best = added;
    for (int64_t x = ax.low; x <= ax.high; ++x)
        for (int64_t y = ay.low; y <= ay.high; ++y)
            for (int64_t z = az.low; z <= az.high; ++z) {
                const auto found = cells_.find({x, y, z});
                if (found == cells_.end()) continue;
                // Each cell lists its entries in index order.
                for (int32_t i : found->second) {
                    if (i >= best) break;
                    if (Matches(entries_[size_t(i)], v)) {
                        best = i;
                        break;
                    }
                }
            }
    if (best < added) return best;
    entries_.push_back(v);
    // Filed under its own cell only, as the search is what reaches across borders.
    cells_[{ax.cell, ay.cell, az.cell}].push_back(added);
    return added;
}

int32_t ShapeSubObject::FindOrAddPrimitive(int32_t node, int32_t image, int32_t shader,
                                           bool alphaTest, int32_t alphaLevel) {
    const auto [it, added] = primitiveAt_.try_emplace({node, image, shader, alphaTest, alphaLevel},
                                                      int32_t(Primitives.size()));
    if (added) {
        ShapePrimitive p;
        p.MatrixIndex = node;
        p.ImageIndex = image;
        p.ShaderKind = shader;
        p.AlphaTest = alphaTest;
        p.AlphaLevel = alphaLevel;
        Primitives.push_back(std::move(p));
    }
    return it->second;
}

int32_t ShapeSubObject::FindOrAddVertex(const ShapeVertex& v) {
    const auto [it, added] = vertexAt_.try_emplace(v, int32_t(Vertices.size()));
    if (added) Vertices.push_back(v);
    return it->second;
}

// The extension is not part of the key: after Wood with bmp, a request for WOOD with tga returns
// the same index and the list keeps Wood.bmp.
int32_t ShapeModel::FindOrAddImage(const std::string& name, const std::string& extension) {
    std::string key = name;
    for (char& c : key) c = char(std::toupper(static_cast<unsigned char>(c)));
    const auto [it, added] = imageAt_.try_emplace(key, int32_t(Images.size()));
    if (added) Images.push_back(name + "." + extension);
    return it->second;
}

}  // namespace formats::modExportMSTS

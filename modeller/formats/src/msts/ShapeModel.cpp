#include "formats/ShapeModel.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace formats::modExportMSTS {

namespace {

// Cells wider than the match distance: two matching coordinates lie in the
// same or neighbouring cells, however the float differences round.
constexpr double kCellsPerUnit = 4096.0;
constexpr double kFarCell = 4.0e18;

int64_t CellOf(float value) {
    const double cell = std::floor(double(value) * kCellsPerUnit);
    return int64_t(std::clamp(cell, -kFarCell, kFarCell));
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
    h ^= uint64_t(c.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= uint64_t(c.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    return size_t(h);
}

int32_t VectorTable::FindOrAdd(const ZGXVector& v) {
    const int32_t added = int32_t(entries_.size());
    // A coordinate that is not a number matches nothing, itself included.
    if (!std::isfinite(v.x) || !std::isfinite(v.Y) || !std::isfinite(v.Z)) {
        entries_.push_back(v);
        return added;
    }
    const Cell home{CellOf(v.x), CellOf(v.Y), CellOf(v.Z)};
    int32_t best = added;
    for (int64_t dx = -1; dx <= 1; ++dx)
        for (int64_t dy = -1; dy <= 1; ++dy)
            for (int64_t dz = -1; dz <= 1; ++dz) {
                const auto found = cells_.find({home.x + dx, home.y + dy, home.z + dz});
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
    cells_[home].push_back(added);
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

int32_t ShapeModel::FindOrAddImage(const std::string& name, const std::string& extension) {
    std::string key = name;
    for (char& c : key) c = char(std::toupper(static_cast<unsigned char>(c)));
    const auto [it, added] = imageAt_.try_emplace(key, int32_t(Images.size()));
    if (added) Images.push_back(name + "." + extension);
    return it->second;
}

}  // namespace formats::modExportMSTS

#include "meshedit/modSolidify.h"

#include "meshedit/modVector.h"

#include <ZintraSG/ZintraFace2.h>
#include <geometry/modRMGeometry.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

namespace modSolidify {

namespace {

const std::string kSource = "modSolidify";
using meshedit::ZGXVector;

// The faces' directed edges filed by the cell of their start position, to
// answer for many edges whether some face runs from one position to another
// (each coordinate within the tolerance) without a search of every face. A
// face whose data runs past the end stops the filing there, as a search
// would stop at it.
class FaceEdges {
public:
    FaceEdges(const std::vector<ZGXVector>& points, const std::vector<int32_t>& data,
              int32_t stride)
        : points_(points) {
        size_t p = 0;
        while (p + 1 < data.size()) {
            const int32_t n = data[p++];
            for (int32_t c = 0; c < n; ++c) {
                const size_t here = p + size_t(c * stride),
                             next = p + size_t(((c + 1) % n) * stride);
                if (next >= data.size() || here >= data.size()) return;
                const int32_t s = data[here], e = data[next];
                if (s < 0 || e < 0 || size_t(s) >= points.size() || size_t(e) >= points.size())
                    continue;
                if (const auto key = Key(points[size_t(s)])) cells_[*key].push_back({s, e});
            }
            p += size_t(n * stride);
        }
    }

    // Whether some face has an edge from the position of `from` to that of `to`.
    bool Find(const ZGXVector& from, const ZGXVector& to) const {
        const auto key = Key(from);
        if (!key) return false;  // a position that is not finite equals nothing
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy)
                for (int64_t dz = -1; dz <= 1; ++dz) {
                    const auto found =
                        cells_.find(Cell{(*key)[0] + dx, (*key)[1] + dy, (*key)[2] + dz});
                    if (found == cells_.end()) continue;
                    for (const auto& [s, e] : found->second)
                        if (modVector::VectorEquals(points_[size_t(s)], from) &&
                            modVector::VectorEquals(points_[size_t(e)], to))
                            return true;
                }
        return false;
    }

private:
    // Cells twice the tolerance wide: positions within the tolerance of each
    // other lie in the same or neighbouring cells.
    using Cell = std::array<int64_t, 3>;
    struct CellHash {
        size_t operator()(const Cell& c) const {
            return std::hash<int64_t>()(c[0] * 73856093 ^ c[1] * 19349663 ^ c[2] * 83492791);
        }
    };
    static std::optional<Cell> Key(const ZGXVector& v) {
        Cell c{};
        const float coordinates[3] = {v.x, v.Y, v.Z};
        for (int i = 0; i < 3; ++i) {
            if (!std::isfinite(coordinates[i])) return std::nullopt;
            // Far cells are clamped together; the exact test still decides.
            c[size_t(i)] =
                int64_t(std::clamp(std::floor(double(coordinates[i]) / 0.0002), -1e15, 1e15));
        }
        return c;
    }

    const std::vector<ZGXVector>& points_;
    std::unordered_map<Cell, std::vector<std::pair<int32_t, int32_t>>, CellHash> cells_;
};

}  // namespace

void CloseOpenEdges(meshedit::SceneGraph&, meshedit::Mesh& Mesh, std::vector<Edge>& Edges,
                    int32_t& Count) {
    meshedit::Step(kSource, [&] {
        if (Count < 0 || size_t(Count) > Edges.size())
            com::Raise(com::err::SubscriptOutOfRange, kSource);
        Edges.resize(size_t(Count));
        auto [points, normals, uv, data, pointCount, normalCount, uvCount, dataCount] =
            meshedit::ReadMeshGeometry(Mesh);
        auto position = [&](int32_t i) {
            if (i < 0 || size_t(i) >= points.size())
                com::Raise(com::err::SubscriptOutOfRange, kSource);
            return points[size_t(i)];
        };
        const int32_t stride = normalCount > 0 ? 2 : 1;
        const int32_t n0 = Count;
        std::vector<bool> flagged(static_cast<size_t>(n0));
        const FaceEdges faceEdges(points, data, stride);
        for (int32_t e = 0; e < n0; ++e)
            flagged[size_t(e)] =
                Edges[size_t(e)][0] >= 0 &&
                faceEdges.Find(position(Edges[size_t(e)][1]), position(Edges[size_t(e)][0]));
        // An appended edge runs along the triangle that made it, the other way.
        auto usable = [&](int32_t e) {
            return Edges[size_t(e)][0] != -1 && (e >= n0 || flagged[size_t(e)]);
        };
        auto kill = [&](int32_t e) { Edges[size_t(e)] = {-1, -1}; };

        bool secondPhase = false;
        for (;;) {
            const int32_t limit = secondPhase ? Count : n0;
            bool made = false;
            for (int32_t j = 0; j < limit; ++j) {
                if (!usable(j)) continue;
                const int32_t a = Edges[size_t(j)][0], b = Edges[size_t(j)][1];
                for (int32_t i = 0; i < limit; ++i) {
                    if (!usable(i) ||
                        !modVector::VectorEquals(position(Edges[size_t(i)][0]), position(b)))
                        continue;
                    const int32_t c = Edges[size_t(i)][1];
                    const auto pa = position(a), pb = position(b), pc = position(c);
                    if (modVector::VectorEquals(pa, pb) || modVector::VectorEquals(pb, pc) ||
                        modVector::VectorEquals(pa, pc))
                        continue;
                    com::Ref<meshedit::Face> face;
                    Mesh.CreateFace(face);
                    face->SetColor(kNewFaceColor);
                    for (int32_t corner : {a, b, c}) face->AddPointAndNormalIndexed(corner, 0);
                    bool closed = false;
                    for (int32_t k = 0; k < Count && !closed; ++k)
                        if (Edges[size_t(k)][0] == c && Edges[size_t(k)][1] == a)
                            kill(k), closed = true;
                    if (!closed) {
                        Edges.push_back({a, c});
                        ++Count;
                    }
                    kill(j);
                    kill(i);
                    made = true;
                    break;
                }
            }
            if (made) continue;
            if (secondPhase) break;
            secondPhase = true;
        }
        Mesh.SetPerspective(1);
        Edges.clear();
    });
}

}  // namespace modSolidify

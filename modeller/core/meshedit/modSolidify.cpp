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

// Cells twice the tolerance wide: positions within the tolerance of each
// other lie in the same or neighbouring cells.
using Cell = std::array<int64_t, 3>;
struct CellHash {
    size_t operator()(const Cell& c) const {
        return std::hash<int64_t>()(c[0] * 73856093 ^ c[1] * 19349663 ^ c[2] * 83492791);
    }
};
std::optional<Cell> Key(const ZGXVector& v) {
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

// Calls f with the contents of the cells around p's until it returns true;
// whether one did. A position that is not finite has no cells.
template <class Map, class F>
bool AroundCell(const Map& cells, const ZGXVector& p, F&& f) {
    const auto key = Key(p);
    if (!key) return false;
    for (int64_t dx = -1; dx <= 1; ++dx)
        for (int64_t dy = -1; dy <= 1; ++dy)
            for (int64_t dz = -1; dz <= 1; ++dz) {
                const auto found = cells.find(Cell{(*key)[0] + dx, (*key)[1] + dy, (*key)[2] + dz});
                if (found != cells.end() && f(found->second)) return true;
            }
    return false;
}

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
        return AroundCell(cells_, from, [&](const auto& edges) {
            for (const auto& [s, e] : edges)
                if (modVector::VectorEquals(points_[size_t(s)], from) &&
                    modVector::VectorEquals(points_[size_t(e)], to))
                    return true;
            return false;
        });
    }

private:
    const std::vector<ZGXVector>& points_;
    std::unordered_map<Cell, std::vector<std::pair<int32_t, int32_t>>, CellHash> cells_;
};

// The open edges filed by the cell of the position of one of their ends
// (0 the start, 1 the end), so that the edges starting or ending near a
// position are found without a pass over all edges. Edges whose end is no
// point are kept apart and always among those found.
class EdgeEnds {
public:
    EdgeEnds(const std::vector<ZGXVector>& points, const std::vector<Edge>& edges, size_t which)
        : points_(points) {
        for (size_t e = 0; e < edges.size(); ++e)
            if (edges[e][0] != -1) Add(int32_t(e), edges[e][which]);
    }
    void Add(int32_t edge, int32_t start) {
        if (start < 0 || size_t(start) >= points_.size()) {
            bad_.push_back(edge);
            return;
        }
        if (const auto key = Key(points_[size_t(start)])) cells_[*key].push_back(edge);
    }
    // The edges below `limit` whose end may lie within the tolerance of p,
    // in ascending order; every one that does is among them.
    const std::vector<int32_t>& Near(const ZGXVector& p, int32_t limit) {
        found_.clear();
        for (int32_t e : bad_)
            if (e < limit) found_.push_back(e);
        AroundCell(cells_, p, [&](const std::vector<int32_t>& edges) {
            for (int32_t e : edges)
                if (e < limit) found_.push_back(e);
            return false;
        });
        std::sort(found_.begin(), found_.end());
        return found_;
    }

private:
    const std::vector<ZGXVector>& points_;
    std::unordered_map<Cell, std::vector<int32_t>, CellHash> cells_;
    std::vector<int32_t> bad_, found_;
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

        EdgeEnds starts(points, Edges, 0), ends(points, Edges, 1);
        // The first edge from j's end that makes a triangle with it, or -1.
        auto partner = [&](int32_t j, int32_t limit) {
            const int32_t a = Edges[size_t(j)][0], b = Edges[size_t(j)][1];
            auto fits = [&](int32_t i) {
                if (!usable(i) ||
                    !modVector::VectorEquals(position(Edges[size_t(i)][0]), position(b)))
                    return false;
                const int32_t c = Edges[size_t(i)][1];
                const auto pa = position(a), pb = position(b), pc = position(c);
                return !(modVector::VectorEquals(pa, pb) || modVector::VectorEquals(pb, pc) ||
                         modVector::VectorEquals(pa, pc));
            };
            if (b < 0 || size_t(b) >= points.size()) {
                // Fails at the first usable edge, as the search in order does.
                for (int32_t i = 0; i < limit; ++i)
                    if (fits(i)) return i;
                return -1;
            }
            for (int32_t i : starts.Near(points[size_t(b)], limit))
                if (fits(i)) return i;
            return -1;
        };

        // Using edges up gives no edge a partner it had not, so an edge that
        // found none finds none later: the pass goes on after each triangle.
        // An appended edge may partner an earlier edge ending at its start:
        // the pass goes back to the first such.
        bool secondPhase = false;
        int32_t from = 0;
        for (;;) {
            const int32_t limit = secondPhase ? Count : n0;
            bool made = false;
            for (int32_t j = from; j < limit; ++j) {
                if (!usable(j)) continue;
                const int32_t i = partner(j, limit);
                if (i < 0) continue;
                const int32_t a = Edges[size_t(j)][0], b = Edges[size_t(j)][1],
                              c = Edges[size_t(i)][1];
                com::Ref<meshedit::Face> face;
                Mesh.CreateFace(face);
                face->SetColor(kNewFaceColor);
                for (int32_t corner : {a, b, c}) face->AddPointAndNormalIndexed(corner, 0);
                // The first edge from c back to a closes the triangle.
                bool closed = false;
                for (int32_t k : starts.Near(points[size_t(c)], Count))
                    if (Edges[size_t(k)][0] == c && Edges[size_t(k)][1] == a) {
                        kill(k);
                        closed = true;
                        break;
                    }
                kill(j);
                kill(i);
                from = j + 1;
                if (!closed) {
                    Edges.push_back({a, c});
                    starts.Add(Count, a);
                    ends.Add(Count, c);
                    ++Count;
                    if (secondPhase)
                        for (int32_t k : ends.Near(points[size_t(a)], j))
                            if (usable(k)) {
                                from = k;
                                break;
                            }
                }
                made = true;
                break;
            }
            if (made) continue;
            if (secondPhase) break;
            secondPhase = true;
            from = 0;
        }
        Mesh.SetPerspective(1);
        Edges.clear();
    });
}

}  // namespace modSolidify

// Creased vertex normals: each corner takes its point's smooth normal, an
// edge's normal or its face's normal, by which of its two edges bend less
// than the crease angle.
#include "ObjectTrap.h"
#include "ZintraSG/AtOnce.h"
#include "ZintraSG/LargePages.h"
#include "ZintraSG/SGTrap.h"
#include "ZintraSG/ZintraObject2.h"
#include "ZintraSG/ZintraSceneGraph.h"
#include "ZintraSG/modIndex2.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace ZintraSG {

namespace {

// Levels of this many faces and more are creased on several threads.
constexpr size_t kSpreadFrom = 16384;

// The normal a corner takes: its point's where both its edges are smooth,
// else that of its smooth edge, else its face's.
struct CornerNormal {
    enum Kind { kPoint, kEdge, kFace } kind;
    int32_t edge;  // of kEdge
};

template <class Smooth>
CornerNormal NormalOfCorner(Smooth&& smooth, int32_t current, int32_t previous) {
    const bool currentSmooth = smooth(current), previousSmooth = smooth(previous);
    if (currentSmooth && previousSmooth) return {CornerNormal::kPoint, 0};
    if (currentSmooth) return {CornerNormal::kEdge, current};
    if (previousSmooth) return {CornerNormal::kEdge, previous};
    return {CornerNormal::kFace, 0};
}

// Which normal each corner takes, as the corner loop in turn gives them:
// the normals a level's corners take, each once, in the order of their
// first corners, indexed at once; false, with nothing changed, where a
// corner names a point or edge the level lacks (the loop in turn then
// raises where it meets it). smooth tells whether an edge is smooth.
template <class Smooth>
bool IndexCornersAtOnce(ZGXObject& L, Smooth&& smooth, std::vector<ZGXVector>& pointNormals,
                        std::vector<ZGXVector>& edgeNormals,
                        const std::vector<ZGXVector>& faceNormals, ZintraSceneGraph& sg,
                        bool& renumbered) {
    const size_t nf = size_t(L.FaceListCount), np = pointNormals.size(), ne = edgeNormals.size();
    if (nf > L.FaceList.size() || np + ne + nf >= size_t(std::numeric_limits<int32_t>::max()))
        return false;
    // Where each face's corners start among all corners.
    std::vector<uint32_t> firstCorner(nf + 1, 0);
    for (size_t f = 0; f < nf; ++f) {
        const ZGXFace& face = L.FaceList[f];
        const int32_t n = face.PointCount;
        if (n < 0 || size_t(n) > face.PointList.size() ||
            (n > 0 && size_t(n) > face.EdgeList.size()))
            return false;
        if (firstCorner[f] + uint64_t(n) >= std::numeric_limits<uint32_t>::max()) return false;
        firstCorner[f + 1] = firstCorner[f] + uint32_t(n);
    }
    const size_t corners = firstCorner[nf];
    auto each = [](size_t n, auto&& body) { EachAtOnce(n, 1024, body); };
    // Normals numbered points first, then edges, then faces.
    std::vector<int32_t> source(corners);
    std::atomic<bool> lacking{false};
    each(nf, [&](size_t f) {
        const ZGXFace& face = L.FaceList[f];
        const int32_t n = face.PointCount;
        for (int32_t k = 0; k < n; ++k) {
            const int32_t point = face.PointList[size_t(k)].Point;
            const int32_t current = face.EdgeList[size_t(k)];
            const int32_t previous = face.EdgeList[size_t(k > 0 ? k - 1 : n - 1)];
            if (point < 0 || size_t(point) >= np || current < 0 || size_t(current) >= ne ||
                previous < 0 || size_t(previous) >= ne) {
                lacking = true;
                return;
            }
            const CornerNormal taken = NormalOfCorner(smooth, current, previous);
            source[firstCorner[f] + size_t(k)] = taken.kind == CornerNormal::kPoint ? point
                                                 : taken.kind == CornerNormal::kEdge
                                                     ? int32_t(np) + taken.edge
                                                     : int32_t(np + ne + f);
        }
    });
    if (lacking) return false;
    // Each normal's first corner.
    const size_t sources = np + ne + nf;
    std::vector<std::atomic<uint32_t>> firstUse(sources);
    each(sources, [&](size_t s) { firstUse[s].store(UINT32_MAX, std::memory_order_relaxed); });
    each(corners, [&](size_t c) {
        std::atomic<uint32_t>& at = firstUse[size_t(source[c])];
        uint32_t seen = at.load(std::memory_order_relaxed);
        while (uint32_t(c) < seen && !at.compare_exchange_weak(seen, uint32_t(c))) {
        }
    });
    // The normals in the order of their first corners, gathered block by
    // block: each block's count first, then each its own stretch.
    constexpr size_t kBlock = 65536;
    const size_t blocks = (corners + kBlock - 1) / kBlock;
    auto isFirst = [&](size_t c) {
        return firstUse[size_t(source[c])].load(std::memory_order_relaxed) == uint32_t(c);
    };
    std::vector<size_t> blockStart(blocks + 1, 0);
    each(blocks, [&](size_t b) {
        size_t n = 0;
        for (size_t c = b * kBlock; c < std::min(corners, (b + 1) * kBlock); ++c) n += isFirst(c);
        blockStart[b + 1] = n;
    });
    for (size_t b = 0; b < blocks; ++b) blockStart[b + 1] += blockStart[b];
    std::vector<int32_t> order(blockStart[blocks]);
    each(blocks, [&](size_t b) {
        size_t at = blockStart[b];
        for (size_t c = b * kBlock; c < std::min(corners, (b + 1) * kBlock); ++c)
            if (isFirst(c)) order[at++] = source[c];
    });
    // Point and edge normals are made unit at their first use; face normals are.
    std::vector<ZGXVector> values(order.size());
    each(order.size(), [&](size_t i) {
        const auto s = size_t(order[i]);
        if (s < np) {
            values[i] = pointNormals[s];
            sg.VectorNormalize(values[i]);
        } else if (s < np + ne) {
            values[i] = edgeNormals[s - np];
            sg.VectorNormalize(values[i]);
        } else {
            values[i] = faceNormals[s - np - ne];
        }
    });
    std::vector<int32_t> answers;
    modIndex2::IndexNormalsInTurn(values, L.NormalList, L.NormalListCount, L.NormalHashTable,
                                  L.NormalHashTableType, answers);
    std::vector<int32_t> entry(sources, -1);
    each(order.size(), [&](size_t i) { entry[size_t(order[i])] = answers[i]; });
    std::atomic<bool> changed{false};
    each(nf, [&](size_t f) {
        ZGXFace& face = L.FaceList[f];
        bool own = false;
        for (int32_t k = 0; k < face.PointCount; ++k) {
            ZGXFacePoint& corner = face.PointList[size_t(k)];
            const int32_t now = entry[size_t(source[firstCorner[f] + size_t(k)])];
            own = own || corner.Normal != now;
            corner.Normal = now;
        }
        if (own) changed.store(true, std::memory_order_relaxed);
    });
    renumbered = changed;
    return true;
}

}  // namespace

void ZintraObject2::CreaseLevel(ZGXObject& Level, float CreaseAngle) {
    ObjectTrap([&] {
        ZGXObject& L = Level;
        ZintraSceneGraph& sg = Deref(sceneGraph_);
        const float creaseCosine = float(std::cos(double(CreaseAngle / 180.0f * 3.141593f)));

        MakeHashTable(L.NormalHashTable, L.NormalHashTableType, L.PointListCount);
        RoomOnLargePages(L.NormalList, size_t(std::max(L.PointListCount, 0)) + 1);
        L.NormalList.assign(size_t(std::max(L.PointListCount, 0)) + 1, ZGXNormal{});
        L.NormalListCount = 0;
        const size_t nf = size_t(std::max(L.FaceListCount, 0));
        const size_t np = size_t(std::max(L.PointListCount, 0));
        const size_t ne = size_t(std::max(L.EdgeListCount, 0));
        std::vector<ZGXVector> faceNormals(nf), pointNormals(np), edgeNormals(ne);
        std::vector<int32_t> faceIndex(nf), pointIndex(np), edgeIndex(ne);
        std::vector<float> edgeCosines(ne);

        // A large level's passes run on several threads; each step writes
        // its own slot, so the values are those of one thread.
        const bool spread = nf >= kSpreadFrom;
        auto each = [&](size_t n, auto&& body) {
            if (!spread) {
                for (size_t i = 0; i < n; ++i) body(i);
                return;
            }
            EachAtOnce(n, 1024, body);
        };

        each(nf, [&](size_t f) {
            const ZGXFace& face = Used(L.FaceList, L.FaceListCount, int32_t(f));
            if (face.PointCount < 3) return;
            auto P = [&](int32_t c) {
                return Used(L.PointList, L.PointListCount, Element(face.PointList, c).Point).Point;
            };
            const ZGXVector p0 = P(0), p1 = P(1), p2 = P(2);
            ZGXVector& n = faceNormals[f];
            sg.VectorCrossProduct(n, {p1.x - p0.x, p1.Y - p0.Y, p1.Z - p0.Z},
                                  {p2.x - p1.x, p2.Y - p1.Y, p2.Z - p1.Z});
            sg.VectorNormalize(n);
        });

        each(ne, [&](size_t e) {
            const ZGXEdge& edge = Used(L.EdgeList, L.EdgeListCount, int32_t(e));
            if (edge.FaceCount == 1) {
                edgeCosines[e] = -1.0f;
                return;
            }
            const ZGXVector& a = Element(faceNormals, Element(edge.FaceList, 0));
            const ZGXVector& b = Element(faceNormals, Element(edge.FaceList, 1));
            float cosine = sg.VectorDotProduct(a, b);
            // Coplanar faces along an axis give exactly 1: kept as a crease.
            if (cosine == 1.0f) cosine = -1.0f;
            edgeCosines[e] = cosine;
            edgeNormals[e] = {a.x + b.x, a.Y + b.Y, a.Z + b.Z};
        });

        each(np, [&](size_t p) {
            const ZGXPoint& point = L.PointList[p];
            ZGXVector& sum = pointNormals[p];
            for (int32_t j = 0; j < point.FaceCount; ++j) {
                const ZGXVector& n = Element(faceNormals, Element(point.FaceList, j));
                sum = {sum.x + n.x, sum.Y + n.Y, sum.Z + n.Z};
            }
        });

        auto smooth = [&](int32_t e) { return Element(edgeCosines, e) > creaseCosine; };
        bool renumbered = false;
        // Each point, edge and face normal enters the list once, at first use.
        auto inTurn = [&] {
            modIndex2::NormalIndexer normalIndex(L.NormalList, L.NormalListCount, L.NormalHashTable,
                                                 L.NormalHashTableType,
                                                 modIndex2::NormalIndexer::Rule::Chains);
            auto indexOf = [&](std::vector<int32_t>& index, std::vector<ZGXVector>& normals,
                               int32_t i, bool normalise) {
                int32_t& slot = Element(index, i);
                if (slot == 0) {
                    ZGXVector& v = normals[size_t(i)];
                    if (normalise) sg.VectorNormalize(v);
                    slot = 1 + normalIndex.Index({v, 0});
                }
                return slot - 1;
            };
            for (int32_t f = 0; f < L.FaceListCount; ++f) {
                ZGXFace& face = L.FaceList[size_t(f)];
                const int32_t n = face.PointCount;
                for (int32_t k = 0; k < n; ++k) {
                    ZGXFacePoint& corner = Element(face.PointList, k);
                    const int32_t before = corner.Normal;
                    const int32_t current = Element(face.EdgeList, k);
                    const int32_t previous = Element(face.EdgeList, k > 0 ? k - 1 : n - 1);
                    const CornerNormal taken = NormalOfCorner(smooth, current, previous);
                    if (taken.kind == CornerNormal::kPoint)
                        corner.Normal = indexOf(pointIndex, pointNormals, corner.Point, true);
                    else if (taken.kind == CornerNormal::kEdge)
                        corner.Normal = indexOf(edgeIndex, edgeNormals, taken.edge, true);
                    else
                        corner.Normal = indexOf(faceIndex, faceNormals, f, false);
                    renumbered = renumbered || corner.Normal != before;
                }
            }
        };
        if (!spread ||
            !IndexCornersAtOnce(L, smooth, pointNormals, edgeNormals, faceNormals, sg, renumbered))
            inTurn();
        if (renumbered) CornerNormalsEdited(L);
    });
}

}  // namespace ZintraSG

// Which faces make up the result: faces outside the other operand's box
// marked at once, the rest classified by a ray from their centroid, and the
// kept ones copied into the result mesh.
#include "booleans/modCSG.h"

#include "CSGInternal.h"
#include "FaceTree.h"
#include "Parallel.h"

#include <meshedit/modVector.h>
#include <plugmesh/FaceBatch.h>
#include <util/ErrorTrap.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <unordered_map>
#include <vector>

namespace modCSG {

namespace {

// A side of the other operand's box, with what PlaneCrossing works out for
// it once: the ray from a point along the side's normal meets the side's
// plane exactly when the point lies behind it.
struct BoxSide {
    ZGXVector point{}, normal{};
    double denom = 0;
    bool parallel = true;
};

int32_t BoxSides(const IndexedMesh& other, std::array<BoxSide, 6>& sides) {
    int32_t n = 0;
    for (const IndexedFace& side : other.BoxFaceList) {
        if (side.PointList.empty()) continue;
        BoxSide& s = sides.at(size_t(n++));
        s.point = other.BoxPointList.at(size_t(side.PointList[0]));
        s.normal = side.Normal;
        s.denom = Dot(side.Normal, side.Normal);
        const double scale = std::sqrt(s.denom * s.denom);
        s.parallel = !(std::fabs(s.denom) > 1e-6 * scale);
    }
    return n;
}

bool OutsideSides(const std::vector<ZGXVector>& points, const IndexedFace& face,
                  const std::array<BoxSide, 6>& sides, int32_t n) {
    for (int32_t k = 0; k < n; ++k) {
        const BoxSide& side = sides[size_t(k)];
        bool met = false;
        if (!side.parallel)
            for (int32_t p : face.PointList)
                if (Dot(meshedit::Sub(side.point, points.at(size_t(p))), side.normal) /
                        side.denom >=
                    0) {
                    met = true;
                    break;
                }
        if (!met) return true;
    }
    return false;
}

}  // namespace

void MarkFacesOutsideBox(const IndexedMesh& other, IndexedMesh& mesh) {
    util::Trapped(kSource, [&] {
        std::array<BoxSide, 6> sides;
        const int32_t n = BoxSides(other, sides);
        detail::ForEachIndex(
            mesh.FaceList.size(),
            [&](size_t f) {
                IndexedFace& face = mesh.FaceList[f];
                if (!face.Deleted && face.Status == 0 &&
                    OutsideSides(mesh.PointList, face, sides, n))
                    face.Status = 2;
            },
            true, detail::kLightLoopFrom);
    });
}

bool IsFaceOutsideBox(const std::vector<ZGXVector>& points, const IndexedFace& face,
                      const IndexedMesh& other) {
    std::array<BoxSide, 6> sides;
    const int32_t n = BoxSides(other, sides);
    return OutsideSides(points, face, sides, n);
}

ZGXVector GetFaceCentroid(const std::vector<ZGXVector>& points, const IndexedFace& face) {
    if (face.PointList.size() < 3) com::Raise(com::err::SubscriptOutOfRange, kSource);
    const ZGXVector& a = points.at(size_t(face.PointList[0]));
    const ZGXVector& b = points.at(size_t(face.PointList[1]));
    const ZGXVector& c = points.at(size_t(face.PointList[2]));
    return {(a.x + b.x + c.x) / 3, (a.Y + b.Y + c.Y) / 3, (a.Z + b.Z + c.Z) / 3};
}

bool IsPointOutside(const Ray& ray, const IndexedMesh& mesh, bool onSameFacing,
                    bool onOppositeFacing) {
    return util::Trapped(kSource, [&] {
        std::vector<RayHit> hits;
        CastRay(mesh, ray, true, hits, 1.0e14f);
        const RayHit *entering = nullptr, *leaving = nullptr;
        for (const RayHit& h : hits) {
            if (h.Side == 2 && !entering) entering = &h;
            if (h.Side == 1 && !leaving) leaving = &h;
        }
        if (entering && modVector::VectorEquals(entering->Position, ray.Position))
            return onOppositeFacing;
        if (leaving && modVector::VectorEquals(leaving->Position, ray.Position))
            return onSameFacing;
        if (!entering) return !leaving;
        if (!leaving) return true;
        return entering->Distance <= leaving->Distance;
    });
}

namespace {

int32_t ClassifyByRay(const IndexedMesh& other, const IndexedMesh& mesh, const IndexedFace& face,
                      bool onSameFacing, bool onOppositeFacing) {
    Ray ray;
    ray.Position = GetFaceCentroid(mesh.PointList, face);
    ray.Direction = face.Normal;
    if (std::fabs(face.Normal.x) < 0.0001f && std::fabs(face.Normal.Y) < 0.0001f &&
        std::fabs(face.Normal.Z) < 0.0001f)
        ray.Direction = {0, 0, 1};
    return IsPointOutside(ray, other, onSameFacing, onOppositeFacing) ? 2 : 1;
}

// What the classification does with each face: nothing (deleted, or its
// side known), cast its own ray, or take it with its run.
enum Look : char { kDone, kAlone, kClear };

// A face is clear when its box, a little widened, meets no face box of the
// other operand: it touches no part of the other surface, so a run of such
// faces joined edge to edge lies wholly on one side of it. Worked out for
// every face on several threads, so that finding the runs after goes
// through the marks, not through every face again.
std::vector<char> LookAtFaces(const IndexedMesh& other, const IndexedMesh& mesh) {
    std::vector<char> look(mesh.FaceList.size(), kDone);
    detail::FaceTree* tree = detail::TreeOf(other);
    // Each question walks the other's tree: into a large one a few hundred
    // already pay for the threads.
    detail::ForEachIndex(
        mesh.FaceList.size(),
        [&](size_t f) {
            const IndexedFace& face = mesh.FaceList[f];
            if (face.Deleted || face.Status != 0) return;
            look[f] = kAlone;
            if (!tree || face.PointList.size() < 3) return;
            detail::Bounds box;
            for (int32_t p : face.PointList) {
                if (p < 0 || size_t(p) >= mesh.PointList.size()) return;
                const ZGXVector& at = mesh.PointList[size_t(p)];
                if (!std::isfinite(at.x) || !std::isfinite(at.Y) || !std::isfinite(at.Z)) return;
                box.Take(at);
            }
            for (int a = 0; a < 3; ++a) {
                const double slack = 0.001 + 1e-6 * (std::fabs(box.lo[a]) + std::fabs(box.hi[a]));
                box.lo[a] -= slack;
                box.hi[a] += slack;
            }
            if (!tree->AnyInBox(other, box)) look[f] = kClear;
        },
        true,
        other.FaceList.size() >= detail::kParallelFrom ? detail::kRaysSpreadFrom
                                                       : detail::kLightLoopFrom);
    return look;
}

}  // namespace

void ClassifyFaces(const IndexedMesh& other, IndexedMesh& mesh, bool onSameFacing,
                   bool onOppositeFacing) {
    util::Trapped(kSource, [&] {
        if (detail::FaceTree* tree = detail::TreeOf(other)) tree->Prepare(other);
        // Clear faces are taken a connected run at a time: rays from two of
        // its faces decide the run, and only when they disagree (a ray
        // grazing an edge) does each face get its own. The runs are found
        // first and the rays cast after, on several threads; no ray depends
        // on another face's answer.
        std::vector<char> look = LookAtFaces(other, mesh);
        // The runs one after another in runFaces, each from its start on;
        // a face taken into a run is marked done in look.
        std::vector<int32_t> alone, stack, runFaces, runStarts;
        for (size_t f = 0; f < look.size(); ++f) {
            if (look[f] == kAlone) alone.push_back(int32_t(f));
            if (look[f] != kClear) continue;
            runStarts.push_back(int32_t(runFaces.size()));
            stack.assign(1, int32_t(f));
            look[f] = kDone;
            while (!stack.empty()) {
                const int32_t g = stack.back();
                stack.pop_back();
                runFaces.push_back(g);
                const auto& corners = mesh.FaceList[size_t(g)].PointList;
                for (size_t k = 0; k < corners.size(); ++k) {
                    const modZTRMesh::EdgeRef* across =
                        mesh.EdgeIndex.Find(corners[(k + 1) % corners.size()], corners[k]);
                    if (!across) continue;
                    const auto h = size_t(across->Face);
                    if (h >= look.size() || look[h] != kClear) continue;
                    look[h] = kDone;
                    stack.push_back(int32_t(h));
                }
            }
        }
        runStarts.push_back(int32_t(runFaces.size()));
        const size_t runCount = runStarts.size() - 1;
        auto run = [&](size_t r) {
            return std::span<const int32_t>(runFaces.data() + runStarts[r],
                                            size_t(runStarts[r + 1] - runStarts[r]));
        };
        auto rays = [&](const std::vector<int32_t>& faces) {
            std::vector<int32_t> status(faces.size());
            detail::ForEachIndex(
                faces.size(),
                [&](size_t i) {
                    status[i] = ClassifyByRay(other, mesh, mesh.FaceList[size_t(faces[i])],
                                              onSameFacing, onOppositeFacing);
                },
                true, detail::kRaysSpreadFrom, 8);
            return status;
        };
        // Each run's first face and its middle one, then the faces alone.
        std::vector<int32_t> asked;
        for (size_t r = 0; r < runCount; ++r) {
            const auto faces = run(r);
            asked.push_back(faces.front());
            if (faces.size() >= 2) asked.push_back(faces[faces.size() / 2]);
        }
        asked.insert(asked.end(), alone.begin(), alone.end());
        const std::vector<int32_t> answer = rays(asked);
        size_t next = 0;
        std::vector<int32_t> undecided;
        for (size_t r = 0; r < runCount; ++r) {
            const auto faces = run(r);
            const int32_t status = answer[next++];
            const bool agreed = faces.size() < 2 || answer[next++] == status;
            if (!agreed) {
                undecided.insert(undecided.end(), faces.begin(), faces.end());
                continue;
            }
            for (int32_t g : faces) mesh.FaceList[size_t(g)].Status = status;
        }
        for (int32_t f : alone) mesh.FaceList[size_t(f)].Status = answer[next++];
        const std::vector<int32_t> own = rays(undecided);
        for (size_t i = 0; i < undecided.size(); ++i)
            mesh.FaceList[size_t(undecided[i])].Status = own[i];
    });
}

bool PointIndexesDistinct(std::span<const int32_t> indexes) {
    for (size_t i = 0; i < indexes.size(); ++i)
        for (size_t j = i + 1; j < indexes.size(); ++j)
            if (indexes[i] == indexes[j]) return false;
    return true;
}

int32_t AddResultFace(IndexedMesh& result, const IndexedMesh& source, int32_t face, bool reverse) {
    return AddResultFace(result, source, face, reverse, {});
}

int32_t AddResultFace(IndexedMesh& result, const IndexedMesh& source, int32_t face, bool reverse,
                      const std::unordered_map<int32_t, int32_t>& own, const ResultFaceWay& way) {
    return util::Trapped(kSource, [&] {
        std::vector<int32_t>* const known = way.known;
        modZTRMesh::FaceBatch* const batch = way.batch;
        const IndexedFace& from = source.FaceList.at(size_t(face));
        const int32_t status = way.status >= 0 ? way.status : from.Status;
        const auto n = int32_t(from.PointList.size());
        modZTRMesh::CornerList<int32_t> list;
        for (int32_t i = 0; i < n; ++i) {
            const int32_t corner = from.PointList[size_t(reverse ? n - 1 - i : i)];
            int32_t index = known && corner >= 0 && size_t(corner) < known->size()
                                ? (*known)[size_t(corner)]
                                : -1;
            if (index < 0) {
                const ZGXVector& p = source.PointList.at(size_t(corner));
                if (way.unmatched) {
                    // IndexPoint without the look-up that would find
                    // nothing, the filing left to the caller.
                    index = result.PointListCount++;
                    result.PointList.resize(size_t(index));
                    result.PointList.push_back(p);
                } else {
                    index = modIndex::IndexPoint(p, result.PointList, result.PointListCount,
                                                 result.PointHash);
                }
                // A point that is not a number equals none, not even itself.
                if (known && size_t(corner) < known->size() && std::isfinite(p.x) &&
                    std::isfinite(p.Y) && std::isfinite(p.Z))
                    (*known)[size_t(corner)] = index;
            }
            if (!own.empty())
                if (auto copy = own.find(index); copy != own.end()) index = copy->second;
            list.push_back(index);
        }
        const std::span<const int32_t> corners{list.data(), list.size()};
        if (!PointIndexesDistinct(corners)) return -1;
        // Corners are result points, none twice: only too few corners or a
        // held edge make AddFace refuse, and it raises those.
        if (n >= 3 && !modZTRMesh::HoldsAnEdge(result, corners)) {
            if (batch) return batch->Add(corners, from.Color, status);
            return modZTRMesh::AddCheckedFace(result, corners, from.Color, status);
        }
        // AddFace stores the face after those before it.
        if (batch) batch->Flush();
        IndexedFace made;
        modZTRMesh::InitFace(made, n - 1);
        made.Color = from.Color;
        std::copy(corners.begin(), corners.end(), made.PointList.begin());
        const int32_t index = modZTRMesh::AddFace(result, std::move(made), true);
        result.FaceList[size_t(index)].Status = status;
        return index;
    });
}

}  // namespace modCSG

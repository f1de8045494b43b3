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
#include <atomic>
#include <cmath>
#include <span>
#include <unordered_map>
#include <utility>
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
// side known), cast its own ray, take it with its run of clear faces, or
// (once the cut is known complete) take it with the run its edges join it
// to.
enum Look : char { kDone, kAlone, kClear, kOpen };

// Rays a run bounded by the other surface casts besides its first and
// middle faces', spread over it.
constexpr size_t kSpread = 6;

// The runs along the cut are taken for a mesh with at least one face still
// to decide for this many faces of the other. Checking that the cut is
// complete is a light step for each of the other's faces; a ray walks the
// other's tree and tests faces there, costing some hundreds of such steps,
// and without the runs every face near the other surface casts its own: a
// cube cut by a torus, or a torus whose part within a sphere holds a
// quarter of the sphere's faces, cast one for each such face.
constexpr size_t kRunsFrom = 64;

// A face whose side is still to find, with three or more corners, all of
// them points of the mesh at finite places: one whose ray can be cast.
bool Castable(const IndexedMesh& mesh, const IndexedFace& face) {
    if (face.PointList.size() < 3) return false;
    for (int32_t p : face.PointList) {
        if (p < 0 || size_t(p) >= mesh.PointList.size()) return false;
        const ZGXVector& at = mesh.PointList[size_t(p)];
        if (!std::isfinite(at.x) || !std::isfinite(at.Y) || !std::isfinite(at.Z)) return false;
    }
    return true;
}

// A face is clear when its box, a little widened, meets no face box of the
// other operand: it touches no part of the other surface, so a run of such
// faces joined edge to edge lies wholly on one side of it. Worked out for
// the given faces (those still to decide) on several threads, so that
// finding the runs after goes through the marks, not through every face
// again.
void LookAtFaces(const IndexedMesh& other, const IndexedMesh& mesh, std::span<const int32_t> faces,
                 std::vector<char>& look) {
    detail::FaceTree* tree = detail::TreeOf(other);
    // Each question walks the other's tree: into a large one a few hundred
    // already pay for the threads.
    detail::ForEachIndex(
        faces.size(),
        [&](size_t i) {
            const auto f = size_t(faces[i]);
            const IndexedFace& face = mesh.FaceList[f];
            look[f] = kAlone;
            if (!tree || !Castable(mesh, face)) return;
            detail::Bounds box;
            for (int32_t p : face.PointList) box.Take(mesh.PointList[size_t(p)]);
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
}

// Faces joined edge to edge, one run after another in faces, each from its
// start on.
struct Runs {
    std::vector<int32_t> faces, starts;
    size_t Count() const { return starts.empty() ? 0 : starts.size() - 1; }
    std::span<const int32_t> operator[](size_t r) const {
        return {faces.data() + starts[r], size_t(starts[r + 1] - starts[r])};
    }
};

// The face across the edge from corner k of face g, -1 for none.
int32_t FaceAcross(const IndexedMesh& mesh, int32_t g, size_t k) {
    const auto& corners = mesh.FaceList[size_t(g)].PointList;
    const modZTRMesh::EdgeRef* across =
        mesh.EdgeIndex.Find(corners[(k + 1) % corners.size()], corners[k]);
    return across ? across->Face : -1;
}

// The runs of faces marked from in look, grown from each such face g across
// its edges k to the faces across(g, k) gives (-1 for none), when they are
// marked from too; a face taken into a run is marked done. ended() is
// called as each run is complete, its faces the last in runs.
template <class Across, class Ended>
void GrowRuns(const IndexedMesh& mesh, std::vector<char>& look, std::span<const int32_t> faces,
              char from, Runs& runs, Across&& across, Ended&& ended) {
    std::vector<int32_t> stack;
    for (int32_t f : faces) {
        if (look[size_t(f)] != from) continue;
        runs.starts.push_back(int32_t(runs.faces.size()));
        stack.assign(1, f);
        look[size_t(f)] = kDone;
        while (!stack.empty()) {
            const int32_t g = stack.back();
            stack.pop_back();
            runs.faces.push_back(g);
            const size_t corners = mesh.FaceList[size_t(g)].PointList.size();
            for (size_t k = 0; k < corners; ++k) {
                const int32_t h = across(g, k);
                if (h < 0 || size_t(h) >= look.size() || look[size_t(h)] != from) continue;
                look[size_t(h)] = kDone;
                stack.push_back(h);
            }
        }
        ended();
    }
    runs.starts.push_back(int32_t(runs.faces.size()));
}

// Decides the faces: each run by rays from its first face and its middle
// one (and as many more spread over it as asked), each alone face by its
// own. The faces of runs whose rays disagree (a ray grazing an edge, or a
// run that reaches both sides) are left, in undecided.
class Decide {
public:
    Decide(const IndexedMesh& other, IndexedMesh& mesh, bool onSameFacing, bool onOppositeFacing)
        : other_(other), mesh_(mesh), same_(onSameFacing), opposite_(onOppositeFacing) {}

    // The rays are cast after the runs are found, on several threads: no
    // ray depends on another face's answer.
    std::vector<int32_t> Rays(std::span<const int32_t> faces) const {
        std::vector<int32_t> status(faces.size());
        detail::ForEachIndex(
            faces.size(),
            [&](size_t i) {
                status[i] = ClassifyByRay(other_, mesh_, mesh_.FaceList[size_t(faces[i])], same_,
                                          opposite_);
            },
            true, detail::kRaysSpreadFrom, 8);
        return status;
    }

    void Take(const Runs& runs, std::span<const int32_t> alone, std::vector<int32_t>& undecided,
              size_t spread = 0) {
        std::vector<int32_t> asked;
        std::vector<size_t> asks(runs.Count());
        for (size_t r = 0; r < runs.Count(); ++r) {
            const auto faces = runs[r];
            const size_t before = asked.size();
            asked.push_back(faces.front());
            if (faces.size() >= 2) asked.push_back(faces[faces.size() / 2]);
            for (size_t k = 1; k <= spread && k + 2 <= faces.size(); ++k)
                asked.push_back(faces[(2 * k - 1) * faces.size() / (2 * spread + 2)]);
            asks[r] = asked.size() - before;
        }
        asked.insert(asked.end(), alone.begin(), alone.end());
        const std::vector<int32_t> answer = Rays(asked);
        size_t next = 0;
        for (size_t r = 0; r < runs.Count(); ++r) {
            const auto faces = runs[r];
            const auto from = answer.begin() + std::ptrdiff_t(next);
            next += asks[r];
            const int32_t status = *from;
            if (std::any_of(from, from + std::ptrdiff_t(asks[r]),
                            [&](int32_t other) { return other != status; })) {
                undecided.insert(undecided.end(), faces.begin(), faces.end());
                continue;
            }
            for (int32_t g : faces) mesh_.FaceList[size_t(g)].Status = status;
        }
        for (int32_t f : alone) mesh_.FaceList[size_t(f)].Status = answer[next++];
    }

    // The given faces taken a run of clear faces at a time, the rest each
    // by its own ray, and so are those of runs whose rays disagree.
    void ByClearRuns(std::span<const int32_t> faces, std::vector<char>& look) {
        LookAtFaces(other_, mesh_, faces, look);
        std::vector<int32_t> alone, undecided;
        for (int32_t f : faces)
            if (look[size_t(f)] == kAlone) alone.push_back(f);
        Runs runs;
        GrowRuns(
            mesh_, look, faces, kClear, runs,
            [&](int32_t g, size_t k) { return FaceAcross(mesh_, g, k); }, [] {});
        Take(runs, alone, undecided);
        const std::vector<int32_t> own = Rays(undecided);
        for (size_t i = 0; i < undecided.size(); ++i)
            mesh_.FaceList[size_t(undecided[i])].Status = own[i];
    }

private:
    const IndexedMesh& other_;
    IndexedMesh& mesh_;
    bool same_, opposite_;
};

bool AllMarked(const IndexedFace& face) {
    return face.EdgeMarkList.size() >= face.PointList.size() &&
           std::all_of(face.EdgeMarkList.begin(), face.EdgeMarkList.begin() + face.PointList.size(),
                       [](int32_t mark) { return mark == 1; });
}

// Whether the cut went over every face of other it had to: each one not
// deleted has all its edges marked, or lies wholly beyond a side of mesh's
// box, as those the cut passes over (marked outside) do. The other's sides
// are not read: they may be being written meanwhile. A face just touching
// the box counts as within it.
bool CutOver(const IndexedMesh& other, const IndexedMesh& mesh) {
    detail::Bounds box;
    box.Take(mesh.BoxMin);
    box.Take(mesh.BoxMax);
    std::atomic<bool> over = true;
    detail::ForEachIndex(
        other.FaceList.size(),
        [&](size_t f) {
            const IndexedFace& face = other.FaceList[f];
            if (face.Deleted || AllMarked(face)) return;
            detail::Bounds own;
            if (Castable(other, face))
                for (int32_t p : face.PointList) own.Take(other.PointList[size_t(p)]);
            else
                own = box;
            if (own.Overlaps(box)) over.store(false, std::memory_order_relaxed);
        },
        true, detail::kLightLoopFrom);
    return over.load();
}

// Whether the point may lie within 0.001 of the other surface: of a face
// whose bounds reach that far, within that of its plane.
bool NearSurface(const IndexedMesh& other, detail::FaceTree& tree, const ZGXVector& at) {
    constexpr double kNear = 0.001;
    detail::Bounds box;
    box.Take(at);
    for (int a = 0; a < 3; ++a) {
        box.lo[a] -= kNear;
        box.hi[a] += kNear;
    }
    std::vector<int32_t> faces;
    tree.InBox(other, box, faces);
    for (int32_t f : faces) {
        const IndexedFace& face = other.FaceList[size_t(f)];
        if (face.Deleted || face.PointList.empty()) continue;
        const double length = std::sqrt(Dot(face.Normal, face.Normal));
        const ZGXVector& corner = other.PointList[size_t(face.PointList[0])];
        const double off = std::fabs(Dot(meshedit::Sub(at, corner), face.Normal));
        // A face without a normal has no plane to be off.
        if (!(off > kNear * length)) return true;
    }
    return false;
}

// What lies across an edge of a face: the face across, to join it to
// (zero or more); nothing to join (kNone); or the face across an edge
// along the other surface (Beyond).
namespace Edge {
constexpr int32_t kNone = -1;
constexpr int32_t Beyond(int32_t face) {
    return -2 - face;
}
constexpr bool IsBeyond(int32_t code) {
    return code < kNone;
}
constexpr int32_t Face(int32_t code) {
    return -2 - code;
}
}  // namespace Edge

}  // namespace

void ClassifyFaces(const IndexedMesh& other, IndexedMesh& mesh, bool onSameFacing,
                   bool onOppositeFacing) {
    util::Trapped(kSource, [&] {
        detail::FaceTree* tree = detail::TreeOf(other);
        if (tree) tree->Prepare(other);
        // The faces still to decide, and which points to ask the other
        // operand for, on several threads; each face writes its own mark,
        // and its corners' asks are all the same.
        std::vector<char> look(mesh.FaceList.size(), kDone);
        std::vector<int8_t> held(mesh.PointList.size(), 0);
        std::atomic<bool> marked = true;
        detail::ForEachIndex(
            look.size(),
            [&](size_t f) {
                const IndexedFace& face = mesh.FaceList[f];
                if (face.Deleted || face.Status != 0) return;
                if (!AllMarked(face)) marked.store(false, std::memory_order_relaxed);
                look[f] = kAlone;
                if (!Castable(mesh, face)) return;
                look[f] = kOpen;
                for (int32_t p : face.PointList)
                    std::atomic_ref<int8_t>(held[size_t(p)]).store(1, std::memory_order_relaxed);
            },
            true, detail::kLightLoopFrom);
        std::vector<int32_t> open, alone;
        for (size_t f = 0; f < look.size(); ++f) {
            if (look[f] == kOpen) open.push_back(int32_t(f));
            if (look[f] == kAlone) alone.push_back(int32_t(f));
        }
        Decide decide(other, mesh, onSameFacing, onOppositeFacing);
        // Before a complete cut, or without the trees, only faces clear of
        // the other surface are taken by runs. So are those of a mesh far
        // smaller than the other operand: the check that the cut is
        // complete goes over every face of the other, and their runs save
        // few rays.
        if (!tree || !marked.load() || kRunsFrom * open.size() < other.FaceList.size() ||
            !CutOver(other, mesh)) {
            open.insert(open.end(), alone.begin(), alone.end());
            std::sort(open.begin(), open.end());
            decide.ByClearRuns(open, look);
            return;
        }
        // After it no face crosses the other surface but along its edges,
        // and each crossing is a point of both meshes: no edge crosses the
        // other surface between its ends, so the faces across an edge lie
        // on the side its inner points lie on. That is so for an edge
        // neither of whose ends is a point of the other operand too, and
        // for one with a single such end whose other end lies off the other
        // surface. The cut takes no crossing within its tolerance of an
        // edge's end, so an end within it may lie on the other surface
        // unheld by it: an edge from there to a crossing may run along the
        // surface and is a wall. An edge with both ends on the other
        // surface is taken to run along it. A look-up in a point hash or
        // the edge index costs more than a light loop's step: a few hundred
        // pay for the threads.
        detail::ForEachIndex(
            held.size(),
            [&](size_t p) {
                if (held[p])
                    held[p] = int8_t(
                        other.PointHash.Find(mesh.PointList[p], other.PointList) >= 0 ? 2 : 1);
            },
            true, detail::kParallelFrom);
        // Whether a point off the other operand's points lies near its
        // surface, asked once for each point, on several threads at once.
        std::vector<int8_t> near(held.size(), 0);
        auto nearSurface = [&](int32_t p) {
            std::atomic_ref<int8_t> known(near[size_t(p)]);
            int8_t answer = known.load(std::memory_order_relaxed);
            if (answer == 0) {
                answer = NearSurface(other, *tree, mesh.PointList[size_t(p)]) ? 1 : 2;
                known.store(answer, std::memory_order_relaxed);
            }
            return answer == 1;
        };
        auto across = [&](int32_t g, size_t k) {
            const auto& corners = mesh.FaceList[size_t(g)].PointList;
            const int32_t a = corners[k], b = corners[(k + 1) % corners.size()];
            const bool onA = held[size_t(a)] == 2, onB = held[size_t(b)] == 2;
            const int32_t h = FaceAcross(mesh, g, k);
            if (h < 0) return Edge::kNone;
            if (onA != onB) return nearSurface(onA ? b : a) ? Edge::kNone : h;
            return onA ? Edge::Beyond(h) : h;
        };
        // Each face's edges looked up ahead, on several threads, as Edge
        // codes.
        constexpr size_t kKept = 4;
        std::vector<int32_t> kept(kKept * look.size());
        detail::ForEachIndex(
            open.size(),
            [&](size_t i) {
                const auto corners = mesh.FaceList[size_t(open[i])].PointList.size();
                for (size_t k = 0; k < std::min(corners, kKept); ++k)
                    kept[kKept * size_t(open[i]) + k] = across(open[i], k);
            },
            true, detail::kParallelFrom);
        // A run met again across an edge along the other surface has that
        // surface beside it, not around it: a gap in the cut, which joins
        // the sides into one run, or only a touch of the surfaces. Such runs
        // are taken as before the cut.
        std::vector<int32_t> runOf(look.size(), -1), beyond, unsure;
        Runs runs;
        size_t firstFace = 0;
        int32_t run = 0;
        GrowRuns(
            mesh, look, open, kOpen, runs,
            [&](int32_t g, size_t k) {
                const int32_t h = k < kKept ? kept[kKept * size_t(g) + k] : across(g, k);
                if (!Edge::IsBeyond(h)) return h;
                beyond.push_back(Edge::Face(h));
                return Edge::kNone;
            },
            [&] {
                const auto faces = std::span(runs.faces).subspan(firstFace);
                for (int32_t g : faces) runOf[size_t(g)] = run;
                const bool around = std::any_of(beyond.begin(), beyond.end(), [&](int32_t h) {
                    return size_t(h) < runOf.size() && runOf[size_t(h)] == run;
                });
                ++run;
                beyond.clear();
                if (around) {
                    unsure.insert(unsure.end(), faces.begin(), faces.end());
                    runs.faces.resize(firstFace);
                    runs.starts.pop_back();
                }
                firstFace = runs.faces.size();
            });
        // A cut that missed crossings altogether leaves runs with no edge
        // along the other surface between the sides: a few more rays spread
        // over each run find those.
        std::vector<int32_t> undecided;
        decide.Take(runs, alone, undecided, kSpread);
        undecided.insert(undecided.end(), unsure.begin(), unsure.end());
        std::sort(undecided.begin(), undecided.end());
        decide.ByClearRuns(undecided, look);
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

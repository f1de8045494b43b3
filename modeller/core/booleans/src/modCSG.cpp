// The boolean operation driver: copies of both operands in the target's
// coordinates, triangulated and indexed, checked or repaired closed, cut
// along their intersection, classified, selected, repaired, joined back
// into larger faces and built as a new mesh.
#include "booleans/modCSG.h"
#include "booleans/modZTRMeshSolidify.h"

#include "CSGInternal.h"
#include "FaceTree.h"
#include "Parallel.h"
#include "SeamTrim.h"
#include "SliverCut.h"

#include <meshedit/GeometryTrap.h>
#include <meshedit/modTessellate.h>
#include <meshedit/modTransform.h>
#include <plugmesh/FaceBatch.h>
#include <plugmesh/modZTRMeshDetessellate.h>
#include <util/ErrorTrap.h>
#include <util/modProgress.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <unordered_map>

namespace modCSG {

namespace {

constexpr int32_t kPasses = 10;

thread_local LostFaces lost;

bool Kept(int32_t code, int32_t side, bool fromTarget) {
    switch (code) {
        case kIntersection:
            return side != 2;
        case kSubtraction:
            return fromTarget ? side == 2 : side != 2;
        default:
            return side == 2;
    }
}

// Solids that touch along an edge keep two target faces and two tool faces
// on it, which a mesh whose every edge is used once each way cannot hold.
// The tool's faces take their own copies of that edge's points, so the edge
// becomes two, one per solid. Run after the target's faces are in the
// result: the answer maps a result point to the tool's copy of it; at is
// given the result's point equal to each tool point, -1 for none.
std::unordered_map<int32_t, int32_t> ToolCopiesOfSharedEdges(IndexedMesh& result,
                                                             const IndexedMesh& tool, int32_t code,
                                                             std::vector<int32_t>& at) {
    std::unordered_map<int32_t, int32_t> own;
    auto kept = [&](int32_t a, int32_t b) {
        const modZTRMesh::EdgeRef* held = tool.EdgeIndex.Find(a, b);
        if (!held) return false;
        const IndexedFace& f = tool.FaceList.at(size_t(held->Face));
        return !f.Deleted && Kept(code, f.Status, false);
    };
    auto copy = [&](int32_t p) {
        if (own.count(p)) return;
        const ZGXVector at = result.PointList.at(size_t(p));
        result.PointList.resize(size_t(result.PointListCount));
        result.PointList.push_back(at);
        own[p] = result.PointListCount++;
    };
    // The result's point at each tool point, and the tool faces with an
    // edge the target's faces hold both ways, found on several threads:
    // the copies made here are not hashed, so the answers hold through the
    // loop, which then makes the copies in face order.
    at.assign(tool.PointList.size(), -1);
    detail::ForEachIndex(tool.PointList.size(), [&](size_t p) {
        at[p] = result.PointHash.Find(tool.PointList[p], result.PointList);
    });
    auto shared = [&](const IndexedFace& face, size_t k, int32_t& ra, int32_t& rb) {
        const size_t n = face.PointList.size();
        const int32_t a = face.PointList[k], b = face.PointList[(k + 1) % n];
        if (!kept(b, a)) return false;
        ra = at.at(size_t(a));
        rb = at.at(size_t(b));
        if (ra < 0 || rb < 0 || ra == rb) return false;
        return result.EdgeIndex.Contains(ra, rb) && result.EdgeIndex.Contains(rb, ra);
    };
    std::vector<char> sharing(tool.FaceList.size(), 0);
    detail::ForEachIndex(tool.FaceList.size(), [&](size_t f) {
        const IndexedFace& face = tool.FaceList[f];
        if (face.Deleted || !Kept(code, face.Status, false)) return;
        int32_t ra = 0, rb = 0;
        for (size_t k = 0; k < face.PointList.size() && !sharing[f]; ++k)
            sharing[f] = shared(face, k, ra, rb);
    });
    for (size_t f = 0; f < tool.FaceList.size(); ++f) {
        if (!sharing[f]) continue;
        const IndexedFace& face = tool.FaceList[f];
        for (size_t k = 0; k < face.PointList.size(); ++k) {
            int32_t ra = 0, rb = 0;
            if (!shared(face, k, ra, rb)) continue;
            copy(ra);
            copy(rb);
        }
    }
    return own;
}

// Whether every face kept goes into an empty result as it is: three or
// more corners, points of the operand, finite and none twice, and its edges
// its own in the operand, so that no two kept faces share an edge and none
// is refused. kept is given each face's corner count when it is kept, 0
// otherwise.
bool KeptAsTheyAre(const IndexedMesh& source, int32_t code, bool fromTarget,
                   std::vector<int32_t>& kept) {
    std::atomic<bool> plain{true};
    kept.assign(source.FaceList.size(), 0);
    detail::ForEachIndex(
        source.FaceList.size(),
        [&](size_t f) {
            const IndexedFace& face = source.FaceList[f];
            if (face.Deleted || !Kept(code, face.Status, fromTarget)) return;
            const auto& corners = face.PointList;
            kept[f] = int32_t(corners.size());
            bool ok = corners.size() >= 3 && PointIndexesDistinct({corners.data(), corners.size()});
            for (size_t k = 0; k < corners.size() && ok; ++k) {
                const int32_t p = corners[k];
                ok = p >= 0 && size_t(p) < source.PointList.size();
                if (!ok) break;
                const ZGXVector& at = source.PointList[size_t(p)];
                ok = std::isfinite(at.x) && std::isfinite(at.Y) && std::isfinite(at.Z);
            }
            if (!ok || !modZTRMesh::HoldsItsEdges(source, int32_t(f)))
                plain.store(false, std::memory_order_relaxed);
        },
        true, detail::kLightLoopFrom);
    return plain.load();
}

// A spread for loops whose every step is light (a face set up, a point
// looked up).
void LightSpread(size_t n, const std::function<void(size_t)>& body) {
    detail::ForEachIndex(n, body, true, detail::kLightLoopFrom);
}

// Files the result's points from first on in the hash, in their order.
void FilePoints(IndexedMesh& result, int32_t first) {
    // The hash's room was taken long before: each slot is asked for a few
    // points ahead.
    constexpr int32_t ahead = 8;
    for (int32_t i = first; i < result.PointListCount; ++i) {
        if (i + ahead < result.PointListCount)
            result.PointHash.Prefetch(result.PointList[size_t(i + ahead)]);
        result.PointHash.Insert(result.PointList[size_t(i)], i);
    }
}

// What the bulk add tells the repair after it: the result's faces that may
// hold an open edge, in order (a face is sealed when a kept face holds the
// reverse of each of its edges: it has none, whatever the tool adds), and
// what the sliver cut asks of the faces.
struct Bulk {
    std::vector<int32_t> mayBeOpen;
    detail::SliverAhead sliver;
};

// The kept faces into the empty result at once, each corner's point new
// the first time it is met: the points, faces and edges AddResultFace
// would give them one by one, in the same order. Each face's corners are
// copied out on several threads, so that the steps in turn (numbering the
// points, filing them and the edges) read short lists, not the faces.
void AddAsTheyAre(IndexedMesh& result, const IndexedMesh& source, const std::vector<int32_t>& kept,
                  int32_t status, Bulk& bulk) {
    const size_t n = source.FaceList.size();
    // The kept faces in their order in the result, and where the corners
    // of each start.
    std::vector<size_t> order, from;
    size_t corners = 0;
    for (size_t f = 0; f < n; ++f) {
        if (!kept[f]) continue;
        order.push_back(f);
        from.push_back(corners);
        corners += size_t(kept[f]);
    }
    const size_t faces = from.size();
    from.push_back(corners);
    std::vector<int32_t> flat(corners), colors(faces);
    std::vector<char> sealed(faces, 0);
    std::vector<detail::Spans>& spans = bulk.sliver.faces;
    spans.assign(faces, {});
    detail::ForEachIndex(
        faces,
        [&](size_t r) {
            const IndexedFace& face = source.FaceList[order[r]];
            const auto& c = face.PointList;
            std::copy(c.begin(), c.end(), flat.begin() + ptrdiff_t(from[r]));
            colors[r] = face.Color;
            bool closed = true;
            for (size_t k = 0; k < c.size() && closed; ++k) {
                const modZTRMesh::EdgeRef* across =
                    source.EdgeIndex.Find(c[k + 1 == c.size() ? 0 : k + 1], c[k]);
                closed = across && across->Face >= 0 && size_t(across->Face) < n &&
                         kept[size_t(across->Face)] > 0;
            }
            sealed[r] = closed;
            if (c.size() == 3) {
                std::array<std::array<double, 3>, 3> at{};
                for (size_t k = 0; k < 3; ++k) {
                    const ZGXVector& p = source.PointList[size_t(c[k])];
                    at[k] = {p.x, p.Y, p.Z};
                }
                spans[r] = detail::SpansOf(at);
            }
        },
        // Each face asks the edges across it: a few hundred pay for the
        // threads.
        true, detail::kParallelFrom);
    bulk.mayBeOpen.clear();
    for (size_t r = 0; r < faces; ++r)
        if (!sealed[r]) bulk.mayBeOpen.push_back(int32_t(r));
    std::vector<int32_t> known(source.PointList.size(), -1);
    for (int32_t& p : flat) {
        int32_t& at = known[size_t(p)];
        if (at < 0) {
            at = result.PointListCount++;
            result.PointList.push_back(source.PointList[size_t(p)]);
        }
        p = at;
    }
    bulk.sliver.points = result.PointListCount;
    auto cornersOf = [&](size_t r) {
        return std::span<const int32_t>{flat.data() + from[r], from[r + 1] - from[r]};
    };
    // The points filed, the edges filed and the faces stored at once: each
    // touches only its own part of the result.
    const bool many = faces >= detail::kParallelFrom;
    detail::BothAtOnce(
        many, [&] { FilePoints(result, 0); },
        [&] {
            detail::BothAtOnce(
                many,
                [&] {
                    for (size_t r = 0; r < faces; ++r)
                        modZTRMesh::InsertFaceEdges(result, cornersOf(r), int32_t(r));
                },
                [&] {
                    modZTRMesh::GrowInPlace(
                        result.FaceList, faces, LightSpread, [&](size_t r, IndexedFace& face) {
                            modZTRMesh::SetUpFace(result, face, cornersOf(r), colors[r], status);
                        });
                });
        });
}

// The operand's kept faces into the result. The target's, going first into
// an empty result, may all go in as they are, in bulk: then bulk is told
// of them, and the answer is true.
bool SelectFaces(IndexedMesh& result, const IndexedMesh& source, int32_t code, bool fromTarget,
                 Bulk* bulk = nullptr) {
    const bool reverse = !fromTarget && code == kSubtraction;
    const int32_t status = fromTarget ? 2 : 1;
    if (fromTarget && result.PointListCount == 0 && result.PointList.empty() &&
        result.FaceList.empty() && result.EdgeIndex.size() == 0) {
        std::vector<int32_t> kept;
        if (bulk && KeptAsTheyAre(source, code, fromTarget, kept)) {
            AddAsTheyAre(result, source, kept, status, *bulk);
            return true;
        }
    }
    // An operand's points are pairwise apart (each went in through
    // IndexPoint), so the result's point for each is known ahead: the
    // tool's are those the shared edges' search finds, the target's, going
    // first into the result, meet none; the others go in new.
    std::vector<int32_t> known;
    const std::unordered_map<int32_t, int32_t> own =
        fromTarget ? std::unordered_map<int32_t, int32_t>{}
                   : ToolCopiesOfSharedEdges(result, source, code, known);
    if (fromTarget) known.assign(source.PointList.size(), -1);
    const bool unmatched = !fromTarget || result.PointListCount == 0;
    const int32_t firstNew = result.PointListCount;
    // The faces' normals are set as the batch stores them: nothing here
    // reads them.
    modZTRMesh::FaceBatch batch(result, LightSpread);
    const ResultFaceWay way{&known, &batch, unmatched, status};
    for (int32_t f = 0; f < int32_t(source.FaceList.size()); ++f) {
        const IndexedFace& face = source.FaceList[size_t(f)];
        if (face.Deleted || !Kept(code, face.Status, fromTarget)) continue;
        // A face that cannot be added is left out; the repair may close
        // the gap.
        try {
            AddResultFace(result, source, f, reverse, own, way);
        } catch (const com::Error&) {
            ++lost.failedAdds;
        }
    }
    // The new points filed in the order IndexPoint would have filed them,
    // while the faces are stored: the one touches only the hash, the other
    // only the faces.
    detail::BothAtOnce(
        unmatched && result.PointListCount - firstNew >= int32_t(detail::kParallelFrom),
        [&] {
            if (unmatched) FilePoints(result, firstNew);
        },
        [&] { batch.Flush(); });
    return false;
}

}  // namespace

int32_t SplitPasses(IndexedMesh& target, IndexedMesh& tool) {
    size_t previousTarget = 0, previousTool = 0;
    size_t nTarget = target.FaceList.size(), nTool = tool.FaceList.size();
    // Each mesh's faces before these need nothing more: a pass over them ended.
    size_t targetFrom = 0, toolFrom = 0;
    bool stop = false;
    // An "Intersection Failure" ends the passes; any other error of a pass
    // counts the pass as done, its faces to be gone over again.
    auto pass = [&](IndexedMesh& a, IndexedMesh& b, size_t& from) {
        try {
            SplitPass(a, b, from);
        } catch (const com::Error& e) {
            if (e.Number() == modZTRMesh::kIntersectionFailure) stop = true;
        }
        return !stop;
    };
    // Crossings converge: after a pass or two each pass adds fewer faces
    // than the one before. Where the cuts keep cutting each other's pieces
    // (as faces lying in one plane once did, each inner edge crossing the
    // other's), each pass adds more than the one before, over twice as
    // many, until the memory is gone; after two such passes the passes end,
    // as on a failed crossing.
    const size_t start = nTarget + nTool;
    size_t lastGrowth = 0;
    int32_t rising = 0;
    int32_t passes = 0;
    for (; (nTarget != previousTarget || nTool != previousTool) && !stop && passes < kPasses;
         ++passes) {
        previousTarget = nTarget;
        previousTool = nTool;
        if (pass(tool, target, targetFrom) && pass(target, tool, toolFrom)) {
            nTarget = target.FaceList.size();
            nTool = tool.FaceList.size();
        }
        const size_t growth = nTarget + nTool - previousTarget - previousTool;
        rising = passes > 0 && growth > lastGrowth ? rising + 1 : 0;
        if (rising >= 2 && nTarget + nTool > 2 * start + 64) stop = true;
        lastGrowth = growth;
    }
    return passes;
}

namespace {

// A mesh of triangles only: tessellating it would build the same faces
// again.
bool AllTriangles(meshedit::Mesh& mesh, const meshedit::MeshGeometry& g) {
    const auto stride = size_t(g.Stride());
    size_t p = 0;
    int32_t faces = 0;
    while (p + 1 < g.data.size()) {
        if (g.data[p] != 3) return false;
        p += 1 + 3 * stride;
        ++faces;
    }
    return faces == mesh.GetFaceCount();
}

// An open operand is repaired; one the repair closes only by deleting all
// of its faces (an open sheet, a band) is not solid either.
bool ClosedOrRepaired(IndexedMesh& operand) {
    if (IsSolid(operand)) return true;
    if (!modZTRMeshSolidify::MakeSolid(operand, true)) return false;
    return std::any_of(operand.FaceList.begin(), operand.FaceList.end(),
                       [](const IndexedFace& f) { return !f.Deleted; });
}

// Faces left out that a closed result closes over (a face lying on one of
// the other operand, a scrap the repair deleted) took nothing from it; a
// result left open, or cut by a failed split, lost what they held.
void LogLost(int32_t code, bool closed) {
    if (lost.Total() == 0 || (closed && lost.failedSplits == 0)) return;
    std::fprintf(stderr,
                 "modCSG: operation %d lost %d faces (%d in failed splits, %d not added, %d "
                 "deleted by the repair)\n",
                 code, lost.Total(), lost.failedSplits, lost.failedAdds, lost.repairDeleted);
}

}  // namespace

LostFaces& Lost() {
    return lost;
}

LostFaces LastLostFaces() {
    return lost;
}

namespace {

com::Ref<meshedit::Mesh> Apply(const com::Ref<ZintraSG::ZintraGroup2>& targetGroup,
                               const com::Ref<meshedit::Mesh>& target,
                               const com::Ref<ZintraSG::ZintraGroup2>& toolGroup,
                               const com::Ref<meshedit::Mesh>& tool, int32_t operation,
                               float bridgeRange, bool showProgress) {
    lost = {};
    auto step = [&] {
        if (showProgress) modProgress::StepProgress(false);
    };
    // Each step on its own: an error the handler answers "resume" to runs
    // that step once more.
    auto run = [](auto&& body) { return util::Trapped(kSource, body); };
    if (!target || !tool) com::Raise(com::err::ObjectVariableNotSet, kSource);
    if (operation < kUnion || operation > kBridge)
        com::Raise(com::err::InvalidProcedureCall, kSource, "Unknown boolean operation");

    auto& graph = meshedit::SharedSceneGraph();
    // The re-join's loops over faces, on several threads (the builds' light
    // steps go through LightSpread).
    const modZTRMesh::Spread spread = [](size_t n, const std::function<void(size_t)>& body) {
        detail::ForEachIndex(n, body);
    };
    // The operands themselves are only read; one that must change (moved
    // into the target's coordinates, pulled by the bridge, tessellated) is
    // copied first.
    com::Ref<meshedit::Mesh> toolCopy = tool, targetCopy = target;
    auto own = [&](com::Ref<meshedit::Mesh>& copy, const com::Ref<meshedit::Mesh>& operand) {
        if (copy.Get() != operand.Get()) return;
        copy = graph.CreateObject();
        copy->AddObject(operand);
    };
    run([&] {
        if (toolGroup || targetGroup || operation == kBridge) own(toolCopy, tool);
        if (operation == kBridge) own(targetCopy, target);
    });
    run([&] {
        if (toolGroup) modTransform::TransformObject(*toolCopy, *toolGroup);
        if (targetGroup) modTransform::InverseTransformObject(*toolCopy, *targetGroup);
    });
    step();
    if (operation == kBridge) run([&] { BridgeOperands(*targetCopy, *toolCopy, bridgeRange); });
    // An operand of triangles only is built from the geometry read to find
    // that out; a tessellated one is read again.
    std::optional<meshedit::MeshGeometry> targetRead, toolRead;
    run([&] {
        auto triangles = [&](com::Ref<meshedit::Mesh>& copy,
                             const com::Ref<meshedit::Mesh>& operand,
                             std::optional<meshedit::MeshGeometry>& read) {
            read = meshedit::ReadMeshGeometry(*copy);
            if (AllTriangles(*copy, *read)) return;
            read.reset();
            own(copy, operand);
            modTessellate::TessellateMesh(*copy);
        };
        triangles(toolCopy, tool, toolRead);
        triangles(targetCopy, target, targetRead);
    });
    step();
    IndexedMesh targetRecord, toolRecord, result;
    // No ray or point is tested against the result's faces.
    result.EdgePlanes = false;
    run([&] {
        auto build = [&](meshedit::Mesh& copy, const std::optional<meshedit::MeshGeometry>& read,
                         IndexedMesh& record) {
            // Room for the cut's pieces from the start, so that the faces
            // are not moved when the room is taken below.
            record.FaceList.reserve(2 * size_t(std::max(copy.GetFaceCount(), 0)));
            if (read)
                modZTRMesh::BuildFromGeometry(copy, *read, record, true, LightSpread);
            else
                modZTRMesh::BuildFromObject(copy, record, true);
        };
        // At once for two large operands read already: each build reads
        // only its own mesh then.
        const bool both = targetRead && toolRead && targetCopy.Get() != toolCopy.Get() &&
                          std::min(targetCopy->GetFaceCount(), toolCopy->GetFaceCount()) >=
                              int32_t(detail::kParallelFrom);
        detail::BothAtOnce(
            both, [&] { build(*targetCopy, targetRead, targetRecord); },
            [&] { build(*toolCopy, toolRead, toolRecord); });
        targetRead.reset();
        toolRead.reset();
    });
    step();
    run([&] {
        // Both operands at once, each on its own record; the target's
        // failure is raised first, as when it is checked first.
        detail::BothAtOnce(
            std::min(targetRecord.FaceList.size(), toolRecord.FaceList.size()) >=
                detail::kParallelFrom,
            [&] {
                if (!ClosedOrRepaired(targetRecord))
                    com::Raise(kNotSolid, kSource, kTargetNotSolid);
            },
            [&] {
                if (!ClosedOrRepaired(toolRecord)) com::Raise(kNotSolid, kSource, kToolNotSolid);
            });
    });
    step();
    step();
    // Room for the pieces of the cut and for the result's faces, taken now
    // so that the face lists do not move their faces as they grow.
    targetRecord.FaceList.reserve(2 * targetRecord.FaceList.size());
    toolRecord.FaceList.reserve(2 * toolRecord.FaceList.size());
    detail::Trees trees{&targetRecord, &toolRecord};
    {
        // Ahead of the cut's first look. The cut's first pass looks in the
        // tool's tree only, so the target's is built meanwhile.
        detail::TreeOf(targetRecord)->PrepareAhead(targetRecord);
        detail::TreeOf(toolRecord)->Prepare(toolRecord);
    }
    run([&] { MarkFacesOutsideBox(targetRecord, toolRecord); });
    step();
    run([&] { MarkFacesOutsideBox(toolRecord, targetRecord); });
    step();
    SplitPasses(targetRecord, toolRecord);
    step();
    const bool intersection = operation == kIntersection;
    run([&] {
        // Both operands at once: each classification writes only its own
        // faces' sides and reads the other's faces, not their sides. A
        // small operand cut by a large one (a cube's few hundred pieces
        // along a torus) casts about as many rays as the large one; a few
        // faces cast too few to pay for a thread.
        detail::BothAtOnce(
            std::min(targetRecord.FaceList.size(), toolRecord.FaceList.size()) >=
                detail::kRaysSpreadFrom,
            [&] { ClassifyFaces(targetRecord, toolRecord, true, intersection); },
            [&] { ClassifyFaces(toolRecord, targetRecord, false, intersection); });
    });
    step();
    step();
    // Room for the re-join's faces too: each join appends one face for two
    // it deletes, so the faces kept and all their joins fit in twice the
    // faces of both operands, and the list seldom has to move its faces.
    result.FaceList.reserve(2 * (targetRecord.FaceList.size() + toolRecord.FaceList.size()));
    {
        // Room for the points and their edges of both operands at once: the
        // result takes some of each, and growing step by step moves them.
        const auto points = size_t(targetRecord.PointListCount) + size_t(toolRecord.PointListCount);
        result.PointList.reserve(points);
        result.PointHash.Reserve(points);
        result.EdgeIndex.Reserve(int32_t(points));
    }
    // What the repair is told when the target's faces went in in bulk; its
    // first look needs the faces the bulk add gave and every face after.
    Bulk bulk;
    bool inBulk = false;
    run([&] { inBulk = SelectFaces(result, targetRecord, operation, true, &bulk); });
    step();
    const size_t targetFaces = result.FaceList.size();
    run([&] { SelectFaces(result, toolRecord, operation, false); });
    step();
    for (size_t f = targetFaces; inBulk && f < result.FaceList.size(); ++f)
        bulk.mayBeOpen.push_back(int32_t(f));
    // Closed as the repair left it, when it found no open edge last and the
    // sliver cut changed nothing: the check after would find none either.
    bool repairedClosed = false;
    run([&] {
        repairedClosed = false;
        int32_t deleted = 0;
        // What the bulk add told holds on the first try only: one resumed
        // after an error finds the faces as that try left them.
        const bool told = inBulk;
        inBulk = false;
        const bool closed =
            modZTRMeshSolidify::MakeSolid(result, true, &deleted, told ? &bulk.mayBeOpen : nullptr);
        lost.repairDeleted += deleted;
        // The bulk's faces are as it left them while the repair deleted none.
        repairedClosed = detail::CutAtSliverCorners(
                             result, told && deleted == 0 ? &bulk.sliver : nullptr) == 0 &&
                         closed;
    });
    step();
    const bool solid = run([&] { return repairedClosed || IsSolid(result); });
    step();
    if (solid)
        run([&] {
            modZTRMeshDetessellate::Detessellate(graph, result, true, spread);
            modZTRMeshDetessellate::Detessellate(graph, result, false, spread);
        });
    step();
    com::Ref<meshedit::Mesh> made = run([&] {
        auto m = modZTRMesh::BuildObject(graph, result);
        m->SetAppData(11);
        return m;
    });
    step();
    if (operation == kBlend || operation == kBridge)
        run([&] { detail::TrimSeam(*made, targetRecord, toolRecord); });
    step();
    run([&] {
        if (made->GetFaceCount() > 1) made->CreaseApproximate();
    });
    step();
    // The result is its own object now; large records go to be freed on
    // another thread. A few faces are freed sooner than a thread wakes.
    if (targetRecord.FaceList.size() + toolRecord.FaceList.size() >= detail::kParallelFrom) {
        auto scratch = std::make_shared<std::array<IndexedMesh, 3>>(std::array<IndexedMesh, 3>{
            std::move(targetRecord), std::move(toolRecord), std::move(result)});
        detail::ReleaseAside([scratch = std::move(scratch)]() mutable { scratch.reset(); });
    }
    LogLost(operation, solid);
    if (!solid) com::Raise(kNotSolid, kSource, kResultNotSolid);
    return made;
}

}  // namespace

com::Ref<meshedit::Mesh> ApplyObjectOperation(const com::Ref<ZintraSG::ZintraGroup2>& targetGroup,
                                              const com::Ref<meshedit::Mesh>& target,
                                              const com::Ref<ZintraSG::ZintraGroup2>& toolGroup,
                                              const com::Ref<meshedit::Mesh>& tool,
                                              int32_t operation, float bridgeRange,
                                              bool showProgress) {
    const size_t faces = target && tool ? size_t(std::max(target->GetFaceCount(), 0)) +
                                              size_t(std::max(tool->GetFaceCount(), 0))
                                        : 0;
    com::Ref<meshedit::Mesh> made;
    detail::AloneBelowSpread(faces, [&] {
        made = Apply(targetGroup, target, toolGroup, tool, operation, bridgeRange, showProgress);
    });
    return made;
}

}  // namespace modCSG

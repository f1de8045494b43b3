#include "booleans/modZTRMeshSolidify.h"

#include <util/ErrorTrap.h>

#include "Parallel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace modZTRMeshSolidify {

namespace {

const std::string kSource = "modZTRMeshSolidify";
constexpr int32_t kCycles = 50;

void Grow(std::vector<std::vector<int32_t>>& lists, int32_t point) {
    if (point < 0) com::Raise(com::err::SubscriptOutOfRange, kSource);
    if (size_t(point) >= lists.size()) lists.resize(size_t(point) + 1);
}

double Length(const IndexedMesh& mesh, int32_t a, int32_t b) {
    const auto& p = mesh.PointList.at(size_t(a));
    const auto& q = mesh.PointList.at(size_t(b));
    const double dx = double(p.x) - q.x, dy = double(p.Y) - q.Y, dz = double(p.Z) - q.Z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Sides whose faces a first scan joins: a target face with a tool face, or
// either with a triangle added between them.
bool JoinsAcross(int32_t a, int32_t b) {
    return (a == 2 && (b == 1 || b == 0)) || (a == 1 && (b == 2 || b == 0));
}

}  // namespace

void OpenEdges::Add(int32_t start, int32_t end, int32_t face, int32_t corner) {
    Grow(byStart_, start);
    Grow(byEnd_, end);
    const auto index = int32_t(entries_.size());
    entries_.push_back({start, end, face, corner, true});
    byStart_[size_t(start)].push_back(index);
    byEnd_[size_t(end)].push_back(index);
    ++live_;
}

int32_t OpenEdges::Find(int32_t start, int32_t end) const {
    if (start < 0 || size_t(start) >= byStart_.size()) return -1;
    for (int32_t i : byStart_[size_t(start)])
        if (entries_[size_t(i)].end == end) return i;
    return -1;
}

void OpenEdges::Remove(int32_t index) {
    Entry& e = entries_.at(size_t(index));
    if (!e.live) return;
    e.live = false;
    auto drop = [index](std::vector<int32_t>& list) {
        list.erase(std::remove(list.begin(), list.end(), index), list.end());
    };
    drop(byStart_[size_t(e.start)]);
    drop(byEnd_[size_t(e.end)]);
    --live_;
}

std::vector<int32_t> OpenEdges::StartingAt(int32_t point) const {
    if (point < 0 || size_t(point) >= byStart_.size()) return {};
    return byStart_[size_t(point)];
}

std::vector<int32_t> OpenEdges::EndingAt(int32_t point) const {
    if (point < 0 || size_t(point) >= byEnd_.size()) return {};
    return byEnd_[size_t(point)];
}

namespace {

// Whether face f runs along its edge at corner k, held for it there, and no
// face holds the reverse.
bool OpenAt(const IndexedMesh& mesh, int32_t f, int32_t k) {
    std::array<int32_t, 2> e{};
    modZTRMesh::GetFaceEdge(mesh.FaceList[size_t(f)], k, e);
    // The reverse first: nearly every edge has it.
    if (mesh.EdgeIndex.Contains(e[1], e[0])) return false;
    const modZTRMesh::EdgeRef* held = mesh.EdgeIndex.Find(e[0], e[1]);
    return held && held->Face == f && held->Corner == k;
}

// The open edges of live face f, corners in order.
void AddOpenEdgesOf(const IndexedMesh& mesh, int32_t f, OpenEdges& open) {
    const auto& face = mesh.FaceList[size_t(f)];
    if (face.Deleted) return;
    for (int32_t k = 0; k < int32_t(face.PointList.size()); ++k) {
        if (!OpenAt(mesh, f, k)) continue;
        std::array<int32_t, 2> e{};
        modZTRMesh::GetFaceEdge(face, k, e);
        open.Add(e[0], e[1], f, k);
    }
}

// The open edges of the n faces faceAt(0), faceAt(1) ... (ascending), in
// face order, corners in order. The faces with any are found on several
// threads from spreadFrom faces on, their edges then in turn.
template <class FaceAt>
void CollectAmong(const IndexedMesh& mesh, size_t n, FaceAt faceAt, OpenEdges& open,
                  size_t spreadFrom) {
    std::vector<char> any(n, 0);
    modCSG::detail::ForEachIndex(
        n,
        [&](size_t i) {
            const int32_t f = faceAt(i);
            const auto& face = mesh.FaceList[size_t(f)];
            if (face.Deleted) return;
            for (int32_t k = 0; k < int32_t(face.PointList.size()) && !any[i]; ++k)
                any[i] = OpenAt(mesh, f, k);
        },
        true, spreadFrom);
    for (size_t i = 0; i < n; ++i)
        if (any[i]) AddOpenEdgesOf(mesh, faceAt(i), open);
}

}  // namespace

void CollectOpenEdges(const IndexedMesh& mesh, OpenEdges& open) {
    util::Trapped(kSource, [&] {
        // The held edges without their reverse, each where a live face runs
        // along it at the corner held for it, in face order, corners in
        // order: the order the edges were registered in.
        CollectAmong(
            mesh, mesh.FaceList.size(), [](size_t f) { return int32_t(f); }, open,
            modCSG::detail::kLightLoopFrom);
    });
}

int32_t RemoveLooseFaces(IndexedMesh& mesh, const OpenEdges& open) {
    return util::Trapped(kSource, [&] {
        std::vector<int32_t> perFace(mesh.FaceList.size(), 0);
        for (const auto& e : open.Entries())
            if (e.live) ++perFace.at(size_t(e.face));
        int32_t deleted = 0;
        for (const auto& e : open.Entries()) {
            if (!e.live || perFace[size_t(e.face)] < 2 || mesh.FaceList[size_t(e.face)].Deleted)
                continue;
            modZTRMesh::DeleteFace(mesh, e.face);
            ++deleted;
        }
        return deleted;
    });
}

int32_t RemoveOpenFaces(IndexedMesh& mesh, const OpenEdges& open) {
    return util::Trapped(kSource, [&] {
        int32_t deleted = 0;
        for (const auto& e : open.Entries()) {
            if (!e.live || mesh.FaceList.at(size_t(e.face)).Deleted) continue;
            modZTRMesh::DeleteFace(mesh, e.face);
            ++deleted;
        }
        return deleted;
    });
}

void CloseOpenEdges(IndexedMesh& mesh, OpenEdges& open, bool anySide) {
    util::Trapped(kSource, [&] {
        auto sideOf = [&](int32_t face) { return mesh.FaceList.at(size_t(face)).Status; };
        for (bool added = true; added;) {
            added = false;
            for (int32_t a = 0; a < int32_t(open.Entries().size()); ++a) {
                const auto A = open.Entries()[size_t(a)];
                if (!A.live) continue;
                const int32_t sideA = sideOf(A.face);
                auto considered = [&](int32_t b) {
                    const auto& B = open.Entries()[size_t(b)];
                    return b != a && (anySide || JoinsAcross(sideA, sideOf(B.face)));
                };
                // The entries are searched in their order; the search ends
                // once both a previous and a next edge were seen.
                std::vector<int32_t> prevs, nexts;
                for (int32_t b : open.EndingAt(A.start))
                    if (considered(b) && open.Entries()[size_t(b)].start != A.end)
                        prevs.push_back(b);
                for (int32_t b : open.StartingAt(A.end))
                    if (considered(b) && open.Entries()[size_t(b)].end != A.start)
                        nexts.push_back(b);
                if (prevs.empty() && nexts.empty()) continue;
                int32_t stop = std::numeric_limits<int32_t>::max();
                if (!prevs.empty() && !nexts.empty()) stop = std::max(prevs.front(), nexts.front());
                auto lastUpTo = [stop](const std::vector<int32_t>& list) {
                    int32_t chosen = -1;
                    for (int32_t b : list)
                        if (b <= stop) chosen = b;
                    return chosen;
                };
                const int32_t prev = lastUpTo(prevs), next = lastUpTo(nexts);
                bool usePrev = prev >= 0;
                if (prev >= 0 && next >= 0) {
                    const double viaPrev = Length(mesh, open.Entries()[size_t(prev)].start, A.end);
                    const double viaNext = Length(mesh, A.start, open.Entries()[size_t(next)].end);
                    usePrev = viaPrev <= viaNext;
                }
                const int32_t c = usePrev ? prev : next;
                const auto C = open.Entries()[size_t(c)];
                if (C.face == A.face) continue;
                const int32_t third = usePrev ? C.start : C.end;
                modZTRMesh::IndexedFace tri;
                modZTRMesh::InitFace(tri, 2);
                tri.PointList = {A.end, A.start, third};
                const int32_t sideC = sideOf(C.face);
                tri.Status = ((sideA == 2 && sideC == 1) || (sideA == 1 && sideC == 2)) ? 0 : sideA;
                // A triangle the mesh cannot hold is skipped, leaving nothing.
                if (!modZTRMesh::CanAddFace(mesh, tri)) continue;
                int32_t made = -1;
                try {
                    made = modZTRMesh::AddFace(mesh, tri, false);
                } catch (const com::Error&) {
                    continue;
                }
                open.Remove(a);
                open.Remove(c);
                const int32_t nStart = usePrev ? C.start : A.start;
                const int32_t nEnd = usePrev ? A.end : C.end;
                if (int32_t back = open.Find(nEnd, nStart); back >= 0)
                    open.Remove(back);
                else
                    open.Add(nStart, nEnd, made, usePrev ? 2 : 1);
                added = true;
            }
        }
    });
}

bool MakeSolid(IndexedMesh& mesh, bool removeLooseFaces, int32_t* deleted,
               const std::vector<int32_t>* mayBeOpen) {
    return util::Trapped(kSource, [&] {
        int32_t removed = 0;
        auto report = [&](bool closed) {
            if (deleted) *deleted = removed;
            return closed;
        };
        // After the first collection, an open edge can only be found at a
        // face that had one then, a face added since, or a face across an
        // edge of a face deleted since: faces are only added and deleted
        // here, a live face keeps the edges it holds, and an add takes no
        // edge that is held. Those faces alone are looked at again, in
        // order, which finds what a look at every face would.
        std::vector<int32_t> watched;
        size_t watchedUpTo = 0;
        auto collect = [&](OpenEdges& open) {
            if (watchedUpTo == 0 && mayBeOpen) {
                for (int32_t f : *mayBeOpen)
                    if (f < 0 || size_t(f) >= mesh.FaceList.size())
                        com::Raise(com::err::SubscriptOutOfRange, kSource);
                // Faces picked out of many lie apart in memory: fewer of
                // them pay for the threads than of a run of all.
                CollectAmong(
                    mesh, mayBeOpen->size(), [&](size_t i) { return (*mayBeOpen)[i]; }, open,
                    modCSG::detail::kLightLoopFrom / 2);
            } else if (watchedUpTo == 0) {
                CollectOpenEdges(mesh, open);
            } else {
                for (size_t f = watchedUpTo; f < mesh.FaceList.size(); ++f)
                    watched.push_back(int32_t(f));
                std::sort(watched.begin(), watched.end());
                watched.erase(std::unique(watched.begin(), watched.end()), watched.end());
                for (int32_t f : watched) AddOpenEdgesOf(mesh, f, open);
            }
            watched.clear();
            for (const auto& e : open.Entries()) watched.push_back(e.face);
            watchedUpTo = mesh.FaceList.size();
        };
        // The faces across the edges of those the open edges' faces that
        // the step just deleted.
        auto watchAcross = [&](const OpenEdges& open) {
            for (const auto& e : open.Entries()) {
                const auto& face = mesh.FaceList[size_t(e.face)];
                if (!face.Deleted) continue;
                const auto& p = face.PointList;
                for (size_t k = 0; k < p.size(); ++k)
                    if (const auto* held = mesh.EdgeIndex.Find(p[(k + 1) % p.size()], p[k]))
                        watched.push_back(held->Face);
            }
        };
        // The first cycle starts from the edges found here when no loose
        // face went: the mesh is as it was.
        std::optional<OpenEdges> unchanged;
        {
            OpenEdges open;
            collect(open);
            if (open.Count() == 0) return report(true);
            const int32_t loose = removeLooseFaces ? RemoveLooseFaces(mesh, open) : 0;
            removed += loose;
            watchAcross(open);
            if (loose == 0) unchanged = std::move(open);
        }
        for (int32_t cycle = 0; cycle < kCycles; ++cycle) {
            OpenEdges open;
            if (unchanged) {
                open = std::move(*unchanged);
                unchanged.reset();
            } else {
                collect(open);
            }
            if (open.Count() == 0) return report(true);
            int32_t before = open.Count();
            CloseOpenEdges(mesh, open, false);
            if (open.Count() != before) continue;
            before = open.Count();
            CloseOpenEdges(mesh, open, true);
            if (open.Count() != before) continue;
            removed += RemoveOpenFaces(mesh, open);
            watchAcross(open);
        }
        return report(false);
    });
}

}  // namespace modZTRMeshSolidify

#include "FaceTree.h"

#include "Parallel.h"

#include "booleans/modCSG.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <map>
#include <memory>
#include <numeric>
#include <system_error>
#include <utility>

namespace modCSG::detail {

namespace {

// Faces count as met within the point tolerance of their edges.
constexpr double kReach = 2e-4;
constexpr int32_t kLeafFaces = 4;
// Appended faces looked at one by one before they get a tree.
constexpr size_t kTailFaces = 32;
// A first lot of faces from which PrepareAhead builds their tree on a
// thread of its own: fewer take less time than starting the thread.
constexpr size_t kBuildAheadFrom = 2048;
// Steps of a face centre's place along each axis in its sort key.
constexpr int kPlaceBits = 10;

// The walks hold a node's children on a stack of 64 (FaceTree::Visit): parts
// are joined under a new root only while they stay this shallow.
constexpr int kJoinDepth = 56;

using TreeMap = std::map<const modZTRMesh::IndexedMesh*, std::unique_ptr<FaceTree>>;

// Each thread runs its own operations with its own trees; a worker of a
// parallel loop uses those of the thread that started the loop.
thread_local const TreeMap* borrowed = nullptr;

TreeMap& OwnRegistry() {
    thread_local TreeMap trees;
    return trees;
}

Bounds FaceBounds(const modZTRMesh::IndexedMesh& mesh, const modZTRMesh::IndexedFace& face) {
    Bounds b;
    for (int32_t p : face.PointList)
        if (p >= 0 && size_t(p) < mesh.PointList.size()) b.Take(mesh.PointList[size_t(p)]);
    for (int a = 0; a < 3; ++a) {
        b.lo[a] -= kReach;
        b.hi[a] += kReach;
    }
    return b;
}

// The bits of each step spread to every third place.
constexpr std::array<uint32_t, 1u << kPlaceBits> kSpread = [] {
    std::array<uint32_t, 1u << kPlaceBits> spread{};
    for (uint32_t v = 0; v < spread.size(); ++v)
        for (int bit = 0; bit < kPlaceBits; ++bit) spread[v] |= ((v >> bit) & 1u) << (3 * bit);
    return spread;
}();

// Sorts faces by their place codes (rising), faces of one code kept in
// their order, a byte of the code at a time.
void SortByCode(std::vector<uint32_t>& codes, std::vector<int32_t>& faces,
                std::vector<uint32_t>& codesScratch, std::vector<int32_t>& facesScratch) {
    const size_t n = codes.size();
    codesScratch.resize(n);
    facesScratch.resize(n);
    for (int shift = 0; shift < 3 * kPlaceBits; shift += 8) {
        std::array<size_t, 257> start{};
        for (uint32_t c : codes) ++start[((c >> shift) & 0xFF) + 1];
        // One byte value for all: the pass would only copy.
        if (std::any_of(start.begin(), start.end(), [&](size_t k) { return k == n; })) continue;
        for (size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
        for (size_t i = 0; i < n; ++i) {
            const size_t at = start[(codes[i] >> shift) & 0xFF]++;
            codesScratch[at] = codes[i];
            facesScratch[at] = faces[i];
        }
        codes.swap(codesScratch);
        faces.swap(facesScratch);
    }
}

}  // namespace

Segment::Segment(const meshedit::ZGXVector& origin, const meshedit::ZGXVector& dir, double length)
    : o{origin.x, origin.Y, origin.Z}, d{dir.x, dir.Y, dir.Z}, inv{}, length(length), flat{} {
    for (int a = 0; a < 3; ++a) {
        flat[a] = d[a] == 0;
        inv[a] = flat[a] ? 0 : 1 / d[a];
    }
}

Bounds Segment::Box() const {
    Bounds b;
    for (int a = 0; a < 3; ++a) {
        const double end = o[a] + d[a] * length;
        const double slack = 1e-9 * (1 + std::fabs(o[a]) + std::fabs(end));
        b.lo[a] = std::min(o[a], end) - slack;
        b.hi[a] = std::max(o[a], end) + slack;
    }
    return b;
}

FaceTree::~FaceTree() {
    if (building_.joinable()) building_.join();
}

void FaceTree::PrepareAhead(const modZTRMesh::IndexedMesh& mesh) {
    Finish();
    const size_t n = mesh.FaceList.size();
    if (!faceBounds_.empty() || n < kBuildAheadFrom) return Refresh(mesh);
    TakeBounds(mesh);
    parts_.push_back({0, n, {}, {}, {}, 0});
    Part* part = &parts_.back();
    TakeFaces(mesh, *part);
    // From here on the build reads only what the tree holds. Without a
    // thread to spare it is built now.
    if (Workers() < 2) return BuildFromOrder(*part);
    try {
        building_ = std::thread([this, part] {
            try {
                BuildFromOrder(*part);
            } catch (...) {
                failed_ = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        BuildFromOrder(*part);
    }
}

void FaceTree::Finish() {
    if (!building_.joinable()) return;
    building_.join();
    if (failed_) std::rethrow_exception(std::exchange(failed_, nullptr));
}

void FaceTree::TakeBounds(const modZTRMesh::IndexedMesh& mesh) {
    const size_t n = mesh.FaceList.size();
    const size_t known = faceBounds_.size();
    faceBounds_.resize(n);
    proper_.resize(n, -1);
    ForEachIndex(n - known, [&](size_t i) {
        faceBounds_[known + i] = FaceBounds(mesh, mesh.FaceList[known + i]);
    });
}

void FaceTree::Refresh(const modZTRMesh::IndexedMesh& mesh) {
    Finish();
    const size_t n = mesh.FaceList.size();
    // Most queries come with no face appended since the last one.
    if (n == faceBounds_.size()) return;
    TakeBounds(mesh);
    const size_t covered = parts_.empty() ? 0 : parts_.back().end;
    if (n - covered < kTailFaces) return;
    parts_.push_back({covered, n, {}, {}, {}, 0});
    BuildPart(mesh, parts_.back());
    // Like a binary counter: a part joins the one before it once it is half
    // that one's size, so there are few parts. Joined under a new root, the
    // trees are not built again: a cut appends a few faces at a time, and
    // building the parts again as they join built each face over and over.
    // Too deep a join builds the two again as one.
    bool rebuild = false;
    while (parts_.size() >= 2) {
        Part& last = parts_.back();
        Part& before = parts_[parts_.size() - 2];
        if ((last.end - last.begin) * 2 < before.end - before.begin) break;
        if (std::max(before.depth, last.depth) >= kJoinDepth) {
            before.end = last.end;
            rebuild = true;
        } else if (!rebuild) {
            JoinParts(before, last);
        } else {
            before.end = last.end;
        }
        parts_.pop_back();
    }
    if (rebuild) BuildPart(mesh, parts_.back());
}

void FaceTree::JoinParts(Part& before, Part& after) {
    before.end = after.end;
    if (after.nodes.empty()) return;
    if (before.nodes.empty()) {
        const size_t begin = before.begin;
        before = std::move(after);
        before.begin = begin;
        return;
    }
    const auto left = int32_t(1), right = int32_t(1 + before.nodes.size());
    const auto faces = int32_t(before.order.size());
    std::vector<Node> nodes;
    nodes.reserve(before.nodes.size() + after.nodes.size() + 1);
    Node root;
    root.box = before.nodes[0].box;
    root.box.Take(after.nodes[0].box);
    root.left = left;
    root.right = right;
    nodes.push_back(root);
    for (Node node : before.nodes) {
        if (node.left >= 0) {
            node.left += left;
            node.right += left;
        }
        nodes.push_back(node);
    }
    for (Node node : after.nodes) {
        if (node.left >= 0) {
            node.left += right;
            node.right += right;
        } else {
            node.first += faces;
        }
        nodes.push_back(node);
    }
    before.nodes = std::move(nodes);
    before.order.insert(before.order.end(), after.order.begin(), after.order.end());
    before.bounds.insert(before.bounds.end(), after.bounds.begin(), after.bounds.end());
    before.depth = 1 + std::max(before.depth, after.depth);
}

void FaceTree::BuildPart(const modZTRMesh::IndexedMesh& mesh, Part& part) {
    TakeFaces(mesh, part);
    BuildFromOrder(part);
}

void FaceTree::TakeFaces(const modZTRMesh::IndexedMesh& mesh, Part& part) {
    part.order.clear();
    part.nodes.clear();
    part.bounds.clear();
    part.depth = 0;
    for (size_t f = part.begin; f < part.end; ++f)
        if (!mesh.FaceList[f].Deleted) part.order.push_back(int32_t(f));
}

void FaceTree::BuildFromOrder(Part& part) {
    if (part.order.empty()) return;
    // The faces in the order of their centres along a curve that visits
    // space cell by cell, each cell's in turn: a few passes over the faces
    // instead of a median search on every level. One scale for the three
    // axes keeps the cells cubes. A centre that is not a finite number
    // goes to the first cell.
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    auto centre = [&](int32_t f, int a) {
        const Bounds& b = faceBounds_[size_t(f)];
        return (b.lo[a] + b.hi[a]) / 2;
    };
    for (int32_t f : part.order)
        for (int a = 0; a < 3; ++a) {
            const double c = centre(f, a);
            if (!std::isfinite(c)) continue;
            lo[a] = std::min(lo[a], c);
            hi[a] = std::max(hi[a], c);
        }
    double extent = 0;
    for (int a = 0; a < 3; ++a) extent = std::max(extent, hi[a] - lo[a]);
    const double top = double((1u << kPlaceBits) - 1);
    const double scale = extent > 0 && std::isfinite(extent) ? top / extent : 0;
    codes_.resize(part.order.size());
    for (size_t i = 0; i < part.order.size(); ++i) {
        uint32_t code = 0;
        for (int a = 0; a < 3; ++a) {
            const double q = (centre(part.order[i], a) - lo[a]) * scale;
            code |= kSpread[q >= 0 ? size_t(std::min(q, top)) : 0] << (2 - a);
        }
        codes_[i] = code;
    }
    SortByCode(codes_, part.order, codesScratch_, facesScratch_);

    part.bounds.resize(part.order.size());
    for (size_t i = 0; i < part.order.size(); ++i)
        part.bounds[i] = faceBounds_[size_t(part.order[i])];
    part.nodes.reserve(part.order.size());
    part.depth = Build(part, 0, int32_t(part.order.size()), 0);
}

int FaceTree::Build(Part& part, int32_t first, int32_t count, int depth) {
    const auto index = int32_t(part.nodes.size());
    part.nodes.emplace_back();
    if (count <= kLeafFaces || depth > 60) {
        Bounds box;
        for (int32_t i = first; i < first + count; ++i) box.Take(part.bounds[size_t(i)]);
        Node& leaf = part.nodes[size_t(index)];
        leaf.box = box;
        leaf.first = first;
        leaf.count = count;
        return 1;
    }
    // Split where the codes' highest differing bit turns on: the two
    // halves lie in the two halves of a cell. Faces of one code are halved.
    const uint32_t firstCode = codes_[size_t(first)], lastCode = codes_[size_t(first + count - 1)];
    int32_t half = count / 2;
    if (firstCode != lastCode) {
        const uint32_t bit = 1u << (31 - std::countl_zero(firstCode ^ lastCode));
        const auto begin = codes_.begin() + first;
        half = int32_t(
            std::partition_point(begin, begin + count, [&](uint32_t c) { return (c & bit) == 0; }) -
            begin);
    }
    const int leftDepth = Build(part, first, half, depth + 1);
    const auto right = int32_t(part.nodes.size());
    const int rightDepth = Build(part, first + half, count - half, depth + 1);
    Node& node = part.nodes[size_t(index)];
    node.left = index + 1;
    node.right = right;
    node.box = part.nodes[size_t(index + 1)].box;
    node.box.Take(part.nodes[size_t(right)].box);
    return 1 + std::max(leftDepth, rightDepth);
}

template <class Test, class Take>
bool FaceTree::Visit(const modZTRMesh::IndexedMesh& mesh, Test&& test, Take&& take, bool refresh,
                     size_t from) {
    if (refresh) Refresh(mesh);
    for (const Part& part : parts_) {
        if (part.nodes.empty() || part.end <= from) continue;
        // Depth stays under 62, so the walk holds at most 63 nodes at once.
        // Only nodes whose box passes go on the stack: most children fail.
        std::array<int32_t, 64> stack;
        size_t held = 0;
        if (test(part.nodes[0].box)) stack[held++] = 0;
        while (held > 0) {
            const Node& node = part.nodes[size_t(stack[--held])];
            if (node.left < 0) {
                for (int32_t i = node.first; i < node.first + node.count; ++i) {
                    if (!test(part.bounds[size_t(i)])) continue;
                    const int32_t f = part.order[size_t(i)];
                    if (size_t(f) >= from && !mesh.FaceList[size_t(f)].Deleted && !take(f))
                        return false;
                }
            } else {
                if (test(part.nodes[size_t(node.left)].box)) stack[held++] = node.left;
                if (test(part.nodes[size_t(node.right)].box)) stack[held++] = node.right;
            }
        }
        if (!take(-1)) return false;
    }
    const size_t upTo = refresh ? mesh.FaceList.size() : faceBounds_.size();
    for (size_t f = std::max(from, parts_.empty() ? 0 : parts_.back().end); f < upTo; ++f)
        if (test(faceBounds_[f]) && !mesh.FaceList[f].Deleted && !take(int32_t(f))) return false;
    return true;
}

template <class Test>
void FaceTree::Collect(const modZTRMesh::IndexedMesh& mesh, Test&& test, std::vector<int32_t>& out,
                       bool refresh, size_t from) {
    size_t sorted = out.size();
    // -1 ends a part: its faces are sorted, as the parts follow in face order.
    Visit(
        mesh, test,
        [&](int32_t f) {
            if (f >= 0) {
                out.push_back(f);
            } else {
                std::sort(out.begin() + std::ptrdiff_t(sorted), out.end());
                sorted = out.size();
            }
            return true;
        },
        refresh, from);
}

void FaceTree::AlongRay(const modZTRMesh::IndexedMesh& mesh, const meshedit::ZGXVector& origin,
                        const meshedit::ZGXVector& dir, double length, std::vector<int32_t>& out) {
    const Segment s(origin, dir, length);
    out.clear();
    Collect(
        mesh, [&](const Bounds& b) { return s.Meets(b); }, out);
}

void FaceTree::InBox(const modZTRMesh::IndexedMesh& mesh, const Bounds& box,
                     std::vector<int32_t>& out) {
    out.clear();
    Collect(
        mesh, [&](const Bounds& b) { return b.Overlaps(box); }, out);
}

void FaceTree::AppendInBoxFrom(const modZTRMesh::IndexedMesh& mesh, const Bounds& box, size_t from,
                               std::vector<int32_t>& out) {
    Collect(
        mesh, [&](const Bounds& b) { return b.Overlaps(box); }, out, true, from);
}

void FaceTree::InBoxAsPrepared(const modZTRMesh::IndexedMesh& mesh, const Bounds& box,
                               std::vector<int32_t>& out) {
    out.clear();
    Collect(
        mesh, [&](const Bounds& b) { return b.Overlaps(box); }, out, false);
}

bool FaceTree::AnyInBox(const modZTRMesh::IndexedMesh& mesh, const Bounds& box) {
    return !Visit(
        mesh, [&](const Bounds& b) { return b.Overlaps(box); }, [](int32_t f) { return f < 0; });
}

bool FaceTree::IsProper(const modZTRMesh::IndexedMesh& mesh, int32_t face) {
    const auto& f = mesh.FaceList[size_t(face)];
    if (size_t(face) >= proper_.size()) return IsFaceProper(mesh.PointList, f);
    // Threads that ask at once work out the same answer.
    std::atomic_ref<int8_t> known(proper_[size_t(face)]);
    int8_t answer = known.load(std::memory_order_relaxed);
    if (answer < 0) {
        answer = IsFaceProper(mesh.PointList, f) ? 1 : 0;
        known.store(answer, std::memory_order_relaxed);
    }
    return answer == 1;
}

FaceTree* TreeOf(const modZTRMesh::IndexedMesh& mesh) {
    const TreeMap& trees = borrowed ? *borrowed : OwnRegistry();
    auto it = trees.find(&mesh);
    return it == trees.end() ? nullptr : it->second.get();
}

TreesLent LendTrees() {
    return borrowed ? borrowed : &OwnRegistry();
}

BorrowTrees::BorrowTrees(TreesLent lent) : before_(borrowed) {
    borrowed = static_cast<const TreeMap*>(lent);
}

BorrowTrees::~BorrowTrees() {
    borrowed = static_cast<const TreeMap*>(before_);
}

Trees::Trees(std::initializer_list<const modZTRMesh::IndexedMesh*> meshes) : meshes_(meshes) {
    for (const auto* m : meshes_) OwnRegistry()[m] = std::make_unique<FaceTree>();
}

Trees::~Trees() {
    for (const auto* m : meshes_) OwnRegistry().erase(m);
}

}  // namespace modCSG::detail

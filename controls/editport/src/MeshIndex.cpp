#include "MeshIndex.h"

#include <ZintraFace2.h>
#include <meshobject/ZintraObject2.h>
#include <modVector.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace ZintraEditport {

namespace {

// Cells ten tolerances wide, centred on round coordinates, so that most
// points lie well inside theirs and a neighbour is probed only along an
// axis where the point comes within two tolerances of the cell's side.
constexpr double kCell = 0.001, kNear = 0.0002;

struct Cell {
    int64_t x, y, z;
    bool operator==(const Cell&) const = default;
};

uint64_t Mix(uint64_t h) {
    h ^= h >> 30;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBull;
    return h ^ (h >> 31);
}

struct CellHash {
    size_t operator()(const Cell& c) const {
        return size_t(Mix(Mix(Mix(uint64_t(c.x)) ^ uint64_t(c.y)) ^ uint64_t(c.z)));
    }
};

double Scaled(float v) {
    return double(v) / kCell + 0.5;
}

Cell CellOf(const ZintraSG::ZGXVector& p) {
    return {int64_t(std::floor(Scaled(p.x))), int64_t(std::floor(Scaled(p.Y))),
            int64_t(std::floor(Scaled(p.Z)))};
}

// The cells along one axis that may hold a point equal to v.
std::pair<int64_t, int64_t> Reach(float v) {
    const double at = Scaled(v), cell = std::floor(at), inside = (at - cell) * kCell;
    return {int64_t(cell) - (inside < kNear ? 1 : 0),
            int64_t(cell) + (inside > kCell - kNear ? 1 : 0)};
}

// Compressed lists: start offsets and the entries behind them.
void Compress(const std::vector<std::vector<int32_t>>& lists, std::vector<int32_t>& start,
              std::vector<int32_t>& entries) {
    start.assign(lists.size() + 1, 0);
    for (size_t i = 0; i < lists.size(); ++i) start[i + 1] = start[i] + int32_t(lists[i].size());
    entries.clear();
    entries.reserve(size_t(start.back()));
    for (const auto& l : lists) entries.insert(entries.end(), l.begin(), l.end());
}

}  // namespace

MeshIndex::MeshIndex(ZintraSG::ZintraObject2& mesh) {
    int32_t count = mesh.GetPointCount();
    if (count > 0) mesh.GetPoints(0, count, points_);
    points_.resize(size_t(std::max(count, 0)));

    const int32_t faces = mesh.GetFaceCount();
    faceStart_.assign(1, 0);
    faceStart_.reserve(size_t(faces) + 1);
    com::Ref<ZintraSG::ZintraFace2> face;
    for (int32_t f = 0; f < faces; ++f) {
        mesh.GetFace(f, face);
        const int32_t n = face->GetPointCount();
        for (int32_t j = 0; j < n; ++j) corners_.push_back(face->GetPointIndex(j));
        faceStart_.push_back(int32_t(corners_.size()));
    }

    // Points by cell, then for each point the equal ones in the cells it
    // may reach.
    std::unordered_map<Cell, std::vector<int32_t>, CellHash> cells;
    cells.reserve(points_.size());
    for (size_t i = 0; i < points_.size(); ++i) cells[CellOf(points_[i])].push_back(int32_t(i));
    std::vector<std::vector<int32_t>> same(points_.size());
    for (size_t i = 0; i < points_.size(); ++i) {
        const ZintraSG::ZGXVector& p = points_[i];
        const auto [x0, x1] = Reach(p.x);
        const auto [y0, y1] = Reach(p.Y);
        const auto [z0, z1] = Reach(p.Z);
        for (int64_t x = x0; x <= x1; ++x)
            for (int64_t y = y0; y <= y1; ++y)
                for (int64_t z = z0; z <= z1; ++z) {
                    auto it = cells.find({x, y, z});
                    if (it == cells.end()) continue;
                    for (int32_t q : it->second)
                        if (modVector::VectorEquals(p, points_[size_t(q)])) same[i].push_back(q);
                }
        std::sort(same[i].begin(), same[i].end());
    }
    Compress(same, sameStart_, same_);

    std::vector<std::vector<int32_t>> around(points_.size());
    for (int32_t f = 0; f < faces; ++f)
        for (int32_t k = faceStart_[size_t(f)]; k < faceStart_[size_t(f) + 1]; ++k) {
            const int32_t p = corners_[size_t(k)];
            if (p >= 0 && size_t(p) < around.size() &&
                (around[size_t(p)].empty() || around[size_t(p)].back() != f))
                around[size_t(p)].push_back(f);
        }
    Compress(around, pointFacesStart_, pointFaces_);
}

int32_t MeshIndex::CornerCount(int32_t face) const {
    if (face < 0 || face >= FaceCount()) com::Raise(com::err::SubscriptOutOfRange, "Editport");
    return faceStart_[size_t(face) + 1] - faceStart_[size_t(face)];
}

int32_t MeshIndex::CornerPoint(int32_t face, int32_t corner) const {
    const int32_t n = CornerCount(face);
    if (n < 1 || corner < 0) com::Raise(com::err::SubscriptOutOfRange, "Editport");
    const int32_t p = corners_[size_t(faceStart_[size_t(face)] + corner % n)];
    if (p < 0 || p >= PointCount()) com::Raise(com::err::SubscriptOutOfRange, "Editport");
    return p;
}

bool MeshIndex::Equal(int32_t a, int32_t b) const {
    return a == b || modVector::VectorEquals(points_.at(size_t(a)), points_.at(size_t(b)));
}

std::vector<int32_t> MeshIndex::FacesAround(int32_t point) const {
    std::vector<int32_t> faces;
    for (const int32_t* q = SameBegin(point); q != SameEnd(point); ++q)
        faces.insert(faces.end(), pointFaces_.begin() + pointFacesStart_[size_t(*q)],
                     pointFaces_.begin() + pointFacesStart_[size_t(*q) + 1]);
    std::sort(faces.begin(), faces.end());
    faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
    return faces;
}

std::vector<int32_t> MeshIndex::AffectedPoints(const ZintraSG::ZGXSelection& s) const {
    std::vector<char> marked(points_.size(), 0);
    auto mark = [&](int32_t point) {
        for (const int32_t* q = SameBegin(point); q != SameEnd(point); ++q) marked[size_t(*q)] = 1;
    };
    switch (s.SelectionType) {
        case ZintraSG::ZGXSelectPoint:
            for (int32_t i = 0; i < s.ActivePointsCount; ++i) {
                const int32_t p = s.ActivePoints.at(size_t(i));
                if (p >= 0 && p < PointCount()) mark(p);
            }
            break;
        case ZintraSG::ZGXSelectFace:
            for (int32_t i = 0; i < s.ActiveFacesCount; ++i) {
                const int32_t f = s.ActiveFaces.at(size_t(i));
                for (int32_t j = 0; j < CornerCount(f); ++j) mark(CornerPoint(f, j));
            }
            break;
        case ZintraSG::ZGXSelectEdge:
            for (int32_t i = 0; i < s.ActiveEdgesCount; ++i) {
                const int32_t f = s.ActiveEdgesFaces.at(size_t(i));
                if (CornerCount(f) < 1) continue;
                const int32_t j = s.ActiveEdgesPoints.at(size_t(i));
                mark(CornerPoint(f, j));
                mark(CornerPoint(f, j + 1));
            }
            break;
        default:
            break;
    }
    std::vector<int32_t> affected;
    for (size_t i = 0; i < marked.size(); ++i)
        if (marked[i]) affected.push_back(int32_t(i));
    return affected;
}

EdgeSet::EdgeSet(const MeshIndex& index) : index_(index), head_(size_t(index.PointCount()), -1) {}

bool EdgeSet::Contains(int32_t a, int32_t b) const {
    // A known edge (s, e) matches when s is at a and e at b, or s at b and
    // e at a; its start s is then among the points equal to a or to b.
    for (int pass = 0; pass < 2; ++pass) {
        const int32_t from = pass == 0 ? a : b, to = pass == 0 ? b : a;
        for (const int32_t* q = index_.SameBegin(from); q != index_.SameEnd(from); ++q)
            for (int32_t e = head_[size_t(*q)]; e >= 0; e = next_[size_t(e)])
                if (index_.Equal(ends_[size_t(e)], to)) return true;
    }
    return false;
}

void EdgeSet::Add(int32_t a, int32_t b) {
    next_.push_back(head_[size_t(a)]);
    head_[size_t(a)] = int32_t(ends_.size());
    ends_.push_back(b);
}

}  // namespace ZintraEditport

#include "MeshIndex.h"

#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/ZintraObject2.h>
#include <meshedit/modVector.h>

#include <algorithm>

namespace ZintraEditport {

namespace {

// Compressed lists: start offsets and the entries behind them.
void Compress(const std::vector<std::vector<int32_t>>& lists, std::vector<int32_t>& start,
              std::vector<int32_t>& entries) {
    start.assign(lists.size() + 1, 0);
    for (size_t i = 0; i < lists.size(); ++i) start[i + 1] = start[i] + int32_t(lists[i].size());
    entries.clear();
    entries.reserve(size_t(start.back()));
    for (const auto& l : lists) entries.insert(entries.end(), l.begin(), l.end());
}

std::vector<ZintraSG::ZGXVector> PointsOf(ZintraSG::ZintraObject2& mesh) {
    int32_t count = mesh.GetPointCount();
    std::vector<ZintraSG::ZGXVector> points;
    if (count > 0) mesh.GetPoints(0, count, points);
    points.resize(size_t(std::max(count, 0)));
    return points;
}

}  // namespace

MeshIndex::MeshIndex(ZintraSG::ZintraObject2& mesh) : positions_(PointsOf(mesh)) {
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

    const std::vector<ZintraSG::ZGXVector>& points = positions_.Points();
    std::vector<std::vector<int32_t>> same(points.size());
    for (size_t i = 0; i < points.size(); ++i) same[i] = positions_.At(points[i]);
    Compress(same, sameStart_, same_);

    std::vector<std::vector<int32_t>> around(points.size());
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
    return a == b || modVector::VectorEquals(Position(a), Position(b));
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
    std::vector<char> marked(size_t(PointCount()), 0);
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

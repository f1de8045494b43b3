/*
 * Smooths a mesh, either whole or only at the points a selection affects. For a partial selection
 * the whole mesh is still smoothed, and the points away from the selection are then put back. The
 * selection is carried across as positions instead of indices, since the mesh is optimised in
 * between. A small hashed grid answers whether a point lies at one of those positions.
 */
#include "plugsmoothing/SoftenCore.h"

#include "plugsmoothing/SmoothingKit.h"

#include <meshedit/modAffectedVertices.h>
#include <plugframe/SelectionRecord.h>
#include <plugmesh/modOptimizeGeometry.h>
#include <plugmesh/modSmoothDivide.h>

#include <cmath>
#include <unordered_set>

namespace soften {

namespace {

// The tolerance on each axis by itself, and also the side of a grid cell.
constexpr float kSamePlace = 0.0001f;

// Places as cells of the tolerance, each looked up with its neighbours.
class PlaceSet {
public:
    void Add(const meshedit::ZGXVector& p) {
        cells_.insert(Key(Cell(p.x), Cell(p.Y), Cell(p.Z)));
        places_.push_back(p);
    }
    // Two places within the tolerance can fall in adjoining cells: 0.00019 is in cell 1 and
    // 0.00021 in cell 2. So the 27 cells around the point are tried. The first hit settles the
    // answer, because Exact goes through all the places and not just those of that cell.
    bool Near(const meshedit::ZGXVector& p) const {
        const int64_t cx = Cell(p.x), cy = Cell(p.Y), cz = Cell(p.Z);
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy)
                for (int64_t dz = -1; dz <= 1; ++dz)
                    if (cells_.count(Key(cx + dx, cy + dy, cz + dz))) return Exact(p);
        return false;
    }

private:
    // Rounds down, not towards zero, so that the cells on both sides of zero keep the same width:
    // -0.00005 falls in cell -1.
    static int64_t Cell(float v) { return int64_t(std::floor(double(v) / kSamePlace)); }
    // The unsigned casts let the products wrap around, which is defined for negative cells too.
    static uint64_t Key(int64_t x, int64_t y, int64_t z) {
        return uint64_t(x) * 0x9E3779B97F4A7C15ull ^ uint64_t(y) * 0xC2B2AE3D27D4EB4Full ^
               uint64_t(z) * 0x165667B19E3779F9ull;
    }
    // A cell hit is confirmed against the places themselves (hash keys may
    // collide); only reached near a selected place.
    bool Exact(const meshedit::ZGXVector& p) const {
        for (const auto& q : places_)
            if (std::fabs(p.x - q.x) < kSamePlace && std::fabs(p.Y - q.Y) < kSamePlace &&
                std::fabs(p.Z - q.Z) < kSamePlace)
                return true;
        return false;
    }
    std::unordered_set<uint64_t> cells_;
    std::vector<meshedit::ZGXVector> places_;
};

std::vector<meshedit::ZGXVector> AllPoints(meshedit::Mesh& mesh) {
    int32_t count = mesh.GetPointCount();
    std::vector<meshedit::ZGXVector> points;
    if (count > 0) mesh.GetPoints(0, count, points);
    return points;
}

// The places of the points the selection affects, on the mesh as it came.
PlaceSet SelectedPlaces(meshedit::Mesh& mesh, int32_t type, const std::vector<int32_t>& data) {
    ZintraSG::ZGXSelection record;
    // Selected points are taken as listed; faces and edges are first widened to the points they
    // affect.
    if (type == ZintraSG::ZGXSelectPoint) {
        record = plugframe::PointRecord(data);
    } else {
        record = type == ZintraSG::ZGXSelectFace ? plugframe::FaceRecord(data)
                                                 : smoothkit::EdgeRecord(type, data);
        modAffectedVertices::DetermineAffectedVertices(mesh, record);
    }
    PlaceSet places;
    const int32_t count = mesh.GetPointCount();
    for (int32_t i = 0; i < record.AffectedPointsCount; ++i) {
        const int32_t p = record.AffectedPoints[size_t(i)];
        if (p < 0 || p >= count) com::Raise(com::err::SubscriptOutOfRange, "");
        meshedit::ZGXVector v;
        mesh.GetPoint(p, v);
        places.Add(v);
    }
    return places;
}

}  // namespace

void SoftenSelection(meshedit::SceneGraph& sg, meshedit::Mesh& mesh, int32_t type,
                     const std::vector<int32_t>& selection, const Values& v) {
    if (type == ZintraSG::ZGXSelectObject) {
        modSmoothDivide::SmoothDivide(sg, mesh, v.Condition, v.Angle, v.Level, true, v.Balance, 0);
        return;
    }
    // Must come before the optimisation, because the selection's indices belong to the mesh as it
    // came.
    const PlaceSet places = SelectedPlaces(mesh, type, selection);
    // The smoothing's own optimisation, run first so that the points before
    // and after the smoothing pair by index.
    modOptimizeGeometry::OptimizeMesh(sg, mesh, true);
    auto before = AllPoints(mesh);
    modSmoothDivide::SmoothDivide(sg, mesh, v.Condition, v.Angle, v.Level, true, v.Balance, 0);
    auto after = AllPoints(mesh);
    // Pairing by index means nothing once the counts differ.
    if (after.size() != before.size()) com::Raise(com::err::SubscriptOutOfRange, "");
    // Here before becomes the result: points at a selected place take their smoothed position and
    // the others keep the old one. Points doubled at one place are all matched, even if the
    // selection named just one of them.
    for (size_t i = 0; i < before.size(); ++i)
        if (places.Near(before[i])) before[i] = after[i];
    // Writes back the full list, which also undoes the smoothing of the unselected points.
    if (!before.empty()) mesh.SetPoints(0, int32_t(before.size()), before);
}

}  // namespace soften

// A read-only index of one mesh for the selection commands: its points, its
// faces' corners, which faces use each point, and for each point every
// point at the same position (each coordinate within 0.0001), found through
// a position index instead of by a scan of the whole mesh; every result is
// the one the plain scans give, in the same order.
#pragma once

#include "ZintraEditport/EditportHost.h"

#include <meshedit/modPositionIndex.h>

#include <cstdint>
#include <vector>

namespace ZintraEditport {

class MeshIndex {
public:
    explicit MeshIndex(ZintraSG::ZintraObject2& mesh);

    int32_t PointCount() const { return positions_.Count(); }
    int32_t FaceCount() const { return int32_t(faceStart_.size()) - 1; }
    // Raises Subscript out of range for a face the mesh lacks.
    int32_t CornerCount(int32_t face) const;
    // The point a face corner uses; corners from 0 wrap.
    int32_t CornerPoint(int32_t face, int32_t corner) const;
    const ZintraSG::ZGXVector& Position(int32_t point) const {
        return positions_.Points().at(size_t(point));
    }
    // Every point at the position of `point`, itself included, ascending.
    const int32_t* SameBegin(int32_t point) const {
        return same_.data() + sameStart_.at(size_t(point));
    }
    const int32_t* SameEnd(int32_t point) const {
        return same_.data() + sameStart_.at(size_t(point) + 1);
    }
    bool Equal(int32_t a, int32_t b) const;
    // The faces that have a corner at the position of `point`, ascending.
    std::vector<int32_t> FacesAround(int32_t point) const;

    // The points a selection affects: every point at the position of a
    // selected corner, edge end or point, ascending.
    std::vector<int32_t> AffectedPoints(const ZintraSG::ZGXSelection& s) const;

private:
    modPositionIndex::PositionIndex positions_;
    std::vector<int32_t> faceStart_, corners_;
    std::vector<int32_t> sameStart_, same_;
    std::vector<int32_t> pointFacesStart_, pointFaces_;
};

// Edges known by their two end positions, in either direction.
class EdgeSet {
public:
    explicit EdgeSet(const MeshIndex& index);
    bool Contains(int32_t a, int32_t b) const;
    void Add(int32_t a, int32_t b);

private:
    const MeshIndex& index_;
    std::vector<int32_t> head_;         // per point: the first edge starting there
    std::vector<int32_t> next_, ends_;  // per edge
};

}  // namespace ZintraEditport

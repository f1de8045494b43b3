// What the scale and shift modules share: the selection record their front
// ends build from Modify's arguments, the working space of the edit frame
// they measure in, and the write-back that keeps unaffected points and snaps
// the affected ones.
#pragma once

#include <ZintraSG/ZintraGroup2.h>
#include <plugmesh/PlugMesh.h>

#include <meshedit/modVector.h>
#include <plugmesh/modIndex.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace transform {

using meshedit::ZGXVector;
using ZintraSG::ZGXSelection;

// Raises error 9 when v holds fewer than n entries.
template <class T>
void NeedEntries(const std::vector<T>& v, int64_t n) {
    if (n < 0 || int64_t(v.size()) < n) com::Raise(com::err::SubscriptOutOfRange, "");
}

// Positions by hash cell, answering which entries lie within 0.0001 of a
// position (modVector::VectorEquals), smallest id first.
class PositionIndex {
public:
    void Add(const ZGXVector& v, int32_t id) { cells_[modIndex::CellKey(v)].push_back({v, id}); }
    // Calls f(id) for each entry equal to v; f must not use this index.
    template <class F>
    void ForEachEqual(const ZGXVector& v, F&& f) const {
        matches_.clear();
        modIndex::ForEachNearCell(v, [&](uint64_t key) {
            auto it = cells_.find(key);
            if (it == cells_.end()) return;
            for (const auto& e : it->second)
                if (modVector::VectorEquals(e.first, v)) matches_.push_back(e.second);
        });
        std::sort(matches_.begin(), matches_.end());
        for (int32_t id : matches_) f(id);
    }
    // The smallest id equal to v, or -1.
    int32_t First(const ZGXVector& v) const {
        int32_t first = -1;
        ForEachEqual(v, [&](int32_t id) {
            if (first < 0) first = id;
        });
        return first;
    }

private:
    std::unordered_map<uint64_t, std::vector<std::pair<ZGXVector, int32_t>>> cells_;
    mutable std::vector<int32_t> matches_;
};

// The record of a face, point or edge selection (with its affected points)
// or of the object, carrying the coordinate mode and the 34 entries of the
// edit coordinate data. Empty selection data (other than for the object),
// an incomplete edge pair or fewer than 34 coordinate entries raise error 9.
ZGXSelection MakeSelection(meshedit::Mesh& Object, int32_t SelectionType,
                           const std::vector<int32_t>& SelectionData, int32_t CoordinateMode,
                           const std::vector<float>& EditCoordinateData);

// The space the workers measure in: the frame's own coordinates in object
// mode, else the scene's turned about the frame's position so that the edit
// frame's direction lies along +Z and its up vector along +Y.
class EditSpace {
public:
    EditSpace(ZintraSG::ZintraGroup2& ObjectFrame, const ZGXSelection& Selection);
    // The mesh's points into the space (written to the mesh); with
    // SkipConversion they are taken as scene coordinates already.
    std::vector<ZGXVector> Enter(meshedit::Mesh& Object, bool SkipConversion);
    // Every point back into the frame's coordinates.
    void Leave(meshedit::Mesh& Object);

private:
    // Turns points about the frame's position from one orientation of the
    // edit frame to the other.
    void Turn(std::vector<ZGXVector>& points, bool intoSpace);

    ZintraSG::ZintraGroup2& frame_;
    com::Ref<ZintraSG::ZintraGroup2> scene_;
    ZGXVector position_, dir_, up_;
    bool objectMode_, identity_ = true;
};

// The box of the affected points (the mesh's box for the object selection);
// an empty list gives (1E+14, -1E+14) on each axis.
ZintraSG::ZGXBox SelectionBounds(meshedit::Mesh& Object, const ZGXSelection& Selection,
                                 const std::vector<ZGXVector>& Points);

// For a selection other than the object: the affected points keep their
// present positions (snapped to the interval when SnapFlag is 1 and the
// interval is not 0), every other point gets back its position in Before.
void KeepAffected(meshedit::Mesh& Object, const ZGXSelection& Selection,
                  const std::vector<ZGXVector>& Before, int32_t SnapFlag, float SnapInterval);

}  // namespace transform

/*
 * Turns raw edit arguments into a checked selection record and carries a mesh's points into an
 * editing space and back. EditSpace takes its orientation from the record: Enter gives the points
 * in that space and Leave takes them out again, so the two belong in pairs. Positions handed to
 * SelectionBounds and KeepAffected must be in the space the mesh holds at that moment.
 */
#include "transform/XformCommon.h"

#include <meshedit/modAffectedVertices.h>
#include <meshedit/modAlignment.h>
#include <meshedit/modVector.h>

#include <cmath>

namespace transform {

ZGXSelection MakeSelection(meshedit::Mesh& Object, int32_t SelectionType,
                           const std::vector<int32_t>& SelectionData, int32_t CoordinateMode,
                           const std::vector<float>& EditCoordinateData) {
    ZGXSelection s;
    if (SelectionType != ZintraSG::ZGXSelectObject) {
        NeedEntries(SelectionData, 1);
        s.SelectionType = ZintraSG::ZGXSelectionType(SelectionType);
        const auto n = int32_t(SelectionData.size());
        if (SelectionType == ZintraSG::ZGXSelectFace) {
            s.ActiveFaces = SelectionData;
            s.ActiveFacesCount = n;
            modAffectedVertices::DetermineAffectedVertices(Object, s);
        } else if (SelectionType == ZintraSG::ZGXSelectPoint) {
            const int32_t points = Object.GetPointCount();
            // Point indexes are copied as they come, without passing through
            // DetermineAffectedVertices, so each is checked here before later code uses it on the
            // point list.
            for (int32_t p : SelectionData)
                if (p < 0 || p >= points) com::Raise(com::err::SubscriptOutOfRange, "");
            s.AffectedPoints = SelectionData;
            s.AffectedPointsCount = n;
        } else {
            // Pairs of face and corner; an incomplete last pair is out of range.
            if (n % 2 != 0) com::Raise(com::err::SubscriptOutOfRange, "");
            // Data {4, 0, 7, 2} gives a count of 2, faces {4, 7} and corners {0, 2}.
            s.ActiveEdgesCount = n / 2;
            for (int32_t i = 0; i < n; i += 2) {
                s.ActiveEdgesFaces.push_back(SelectionData[size_t(i)]);
                s.ActiveEdgesPoints.push_back(SelectionData[size_t(i) + 1]);
            }
            modAffectedVertices::DetermineAffectedVertices(Object, s);
        }
    }
    s.CoordinateMode = ZintraSG::ZGXCoordinateMode(CoordinateMode);
    NeedEntries(EditCoordinateData, 34);
    for (size_t i = 0; i < 34; ++i) s.CoordinateData[i] = EditCoordinateData[i];
    return s;
}

// The record is only read here, its vectors being copied, but the frame is kept by reference and
// must outlive this object.
EditSpace::EditSpace(ZintraSG::ZintraGroup2& ObjectFrame, const ZGXSelection& Selection)
    : frame_(ObjectFrame), objectMode_(Selection.CoordinateMode == ZintraSG::ZGXCoordinateObject) {
    scene_ = frame_.GetScene();
    frame_.GetPosition(scene_, position_);
    const float* c = Selection.CoordinateData;
    dir_ = {c[ZintraSG::ZGXWorldAffectDirX], c[ZintraSG::ZGXWorldAffectDirY],
            c[ZintraSG::ZGXWorldAffectDirZ]};
    up_ = {c[ZintraSG::ZGXWorldAffectUpX], c[ZintraSG::ZGXWorldAffectUpY],
           c[ZintraSG::ZGXWorldAffectUpZ]};
    // A frame already along +Z and +Y needs no turn, so Enter and Leave skip the temporary groups.
    identity_ = modVector::VectorEqualsXYZ(dir_.x, dir_.Y, dir_.Z, 0, 0, 1) &&
                modVector::VectorEqualsXYZ(up_.x, up_.Y, up_.Z, 0, 1, 0);
}

void EditSpace::Turn(std::vector<ZGXVector>& points, bool intoSpace) {
    auto& sg = meshedit::SharedSceneGraph();
    auto root = sg.CreateGroup(com::Nothing);
    auto f = sg.CreateGroup(root);
    const auto n = int32_t(points.size());
    f->SetPosition(root, position_.x, position_.Y, position_.Z);
    const ZGXVector& d1 = intoSpace ? dir_ : ZGXVector{0, 0, 1};
    const ZGXVector& u1 = intoSpace ? up_ : ZGXVector{0, 1, 0};
    const ZGXVector& d2 = intoSpace ? ZGXVector{0, 0, 1} : dir_;
    const ZGXVector& u2 = intoSpace ? ZGXVector{0, 1, 0} : up_;
    f->SetOrientation(root, d1.x, d1.Y, d1.Z, u1.x, u1.Y, u1.Z);
    // The points become local to the first orientation, then are read back under the second. Going
    // into the space with a direction of +X, a point 2 units along X from the position is (0, 0,
    // 2) locally and ends 2 units along Z from it.
    f->InverseTransformVectors(scene_, n, points, points);
    f->SetOrientation(root, d2.x, d2.Y, d2.Z, u2.x, u2.Y, u2.Z);
    f->TransformVectors(scene_, n, points, points);
    root->DeleteChild(f);
}

std::vector<ZGXVector> EditSpace::Enter(meshedit::Mesh& Object, bool SkipConversion) {
    int32_t count = Object.GetPointCount();
    std::vector<ZGXVector> p;
    if (count <= 0) return p;
    Object.GetPoints(0, count, p);
    // Nothing is written in object mode, since the mesh already holds the frame's coordinates;
    // Leave returns early for the same reason.
    if (objectMode_) return p;
    if (!SkipConversion) frame_.TransformVectors(scene_, count, p, p);
    if (!identity_) Turn(p, true);
    Object.SetPoints(0, count, p);
    return p;
}

void EditSpace::Leave(meshedit::Mesh& Object) {
    if (objectMode_) return;
    int32_t count = Object.GetPointCount();
    if (count <= 0) return;
    std::vector<ZGXVector> p;
    Object.GetPoints(0, count, p);
    // The reverse order of Enter. The step back to the frame runs even when Enter skipped the
    // conversion, as the mesh held scene coordinates then too.
    if (!identity_) Turn(p, false);
    frame_.InverseTransformVectors(scene_, count, p, p);
    Object.SetPoints(0, count, p);
}

ZintraSG::ZGXBox SelectionBounds(meshedit::Mesh& Object, const ZGXSelection& Selection,
                                 const std::vector<ZGXVector>& Points) {
    ZintraSG::ZGXBox box;
    if (Selection.SelectionType == ZintraSG::ZGXSelectObject) {
        Object.GetBox(box);
        return box;
    }
    // Inverted limits, so the first point replaces both: a lone point at x = 5 gives Min.x = Max.x
    // = 5.
    box.Min = {1E+14f, 1E+14f, 1E+14f};
    box.Max = {-1E+14f, -1E+14f, -1E+14f};
    for (int32_t i = 0; i < Selection.AffectedPointsCount; ++i) {
        const int32_t k = Selection.AffectedPoints.at(size_t(i));
        if (k < 0 || size_t(k) >= Points.size()) com::Raise(com::err::SubscriptOutOfRange, "");
        const auto& p = Points[size_t(k)];
        if (p.x < box.Min.x) box.Min.x = p.x;
        if (p.x > box.Max.x) box.Max.x = p.x;
        if (p.Y < box.Min.Y) box.Min.Y = p.Y;
        if (p.Y > box.Max.Y) box.Max.Y = p.Y;
        if (p.Z < box.Min.Z) box.Min.Z = p.Z;
        if (p.Z > box.Max.Z) box.Max.Z = p.Z;
    }
    return box;
}

void KeepAffected(meshedit::Mesh& Object, const ZGXSelection& Selection,
                  const std::vector<ZGXVector>& Before, int32_t SnapFlag, float SnapInterval) {
    if (Selection.SelectionType == ZintraSG::ZGXSelectObject) return;
    int32_t count = Object.GetPointCount();
    if (count <= 0) return;
    std::vector<ZGXVector> now;
    Object.GetPoints(0, count, now);
    // Starting from Before restores every point that the loop does not overwrite. Before needs an
    // entry for each affected index, as at throws otherwise.
    std::vector<ZGXVector> p = Before;
    // A zero interval has no grid: the points stay unsnapped.
    const bool snap = SnapFlag == 1 && SnapInterval != 0;
    for (int32_t i = 0; i < Selection.AffectedPointsCount; ++i) {
        const auto k = size_t(Selection.AffectedPoints.at(size_t(i)));
        p.at(k) = snap ? modAlignment::SnapVectorToInterval(now.at(k), SnapInterval) : now.at(k);
    }
    Object.SetPoints(0, count, p);
}

}  // namespace transform

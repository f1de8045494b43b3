#include "transform/modShift.h"

#include "transform/XformCommon.h"

#include <meshedit/modTransform.h>
#include <meshedit/modVector.h>

namespace modShift {

namespace {

const std::string kSource = "modShift";

bool NearZero(const meshedit::ZGXVector& v) {
    return modVector::VectorEqualsXYZ(v.x, v.Y, v.Z, 0, 0, 0);
}

}  // namespace

void ShiftSelection(meshedit::Mesh& Object, ZintraSG::ZintraGroup2& ObjectFrame,
                    int32_t SelectionType, const std::vector<int32_t>& SelectionData,
                    int32_t CoordinateMode, const std::vector<float>& EditCoordinateData,
                    float ShiftX, float ShiftY, float ShiftZ, float RotateX, float RotateY,
                    float RotateZ, int32_t LockX, int32_t LockY, int32_t LockZ, int32_t SnapFlag,
                    float SnapInterval, bool SkipConversion) {
    const auto selection = meshedit::Step(kSource, [&] {
        return transform::MakeSelection(Object, SelectionType, SelectionData, CoordinateMode,
                                        EditCoordinateData);
    });
    ShiftAndRotateSelection(Object, ObjectFrame, selection, ShiftX, ShiftY, ShiftZ, RotateX,
                            RotateY, RotateZ, LockX, LockY, LockZ, SnapFlag, SnapInterval,
                            SkipConversion);
}

void ShiftAndRotateSelection(meshedit::Mesh& Object, ZintraSG::ZintraGroup2& ObjectFrame,
                             const ZintraSG::ZGXSelection& Selection, float ShiftX, float ShiftY,
                             float ShiftZ, float RotateX, float RotateY, float RotateZ,
                             int32_t LockX, int32_t LockY, int32_t LockZ, int32_t SnapFlag,
                             float SnapInterval, bool SkipConversion) {
    const meshedit::ZGXVector shift{LockX == 1 ? 0 : ShiftX, LockY == 1 ? 0 : ShiftY,
                                    LockZ == 1 ? 0 : ShiftZ};
    // Not retried on "resume": part of the mesh may have moved already, and
    // the same arithmetic would fail the same way.
    // Nothing to move: the way into the edit frame and back would still
    // round every point by a few ulps, enough to change which points weld.
    if (shift.x == 0 && shift.Y == 0 && shift.Z == 0 && RotateX == 0 && RotateY == 0 &&
        RotateZ == 0 && SnapFlag == 0)
        return;
    plugmesh::Changing(kSource, [&] {
        transform::EditSpace space(ObjectFrame, Selection);
        const auto before = space.Enter(Object, SkipConversion);
        const auto box = transform::SelectionBounds(Object, Selection, before);
        const meshedit::ZGXVector offset{(box.Min.x + box.Max.x) / -2, (box.Min.Y + box.Max.Y) / -2,
                                         (box.Min.Z + box.Max.Z) / -2};
        const bool centred = !NearZero(offset);
        if (centred) Object.Translate(offset.x, offset.Y, offset.Z);
        if (RotateX != 0 || RotateY != 0 || RotateZ != 0) {
            auto& sg = meshedit::SharedSceneGraph();
            auto root = sg.CreateGroup(com::Nothing);
            auto f = sg.CreateGroup(root);
            if (RotateX != 0) f->AddRotation(ZintraSG::ZGXCombineAfter, 1, 0, 0, RotateX);
            if (RotateY != 0) f->AddRotation(ZintraSG::ZGXCombineAfter, 0, 1, 0, RotateY);
            if (RotateZ != 0) f->AddRotation(ZintraSG::ZGXCombineAfter, 0, 0, 1, RotateZ);
            modTransform::TransformObject(Object, *f);
            root->DeleteChild(f);
        }
        if (shift.x != 0 || shift.Y != 0 || shift.Z != 0)
            Object.Translate(shift.x, shift.Y, shift.Z);
        if (centred) Object.Translate(-offset.x, -offset.Y, -offset.Z);
        transform::KeepAffected(Object, Selection, before, SnapFlag, SnapInterval);
        space.Leave(Object);
    });
}

}  // namespace modShift

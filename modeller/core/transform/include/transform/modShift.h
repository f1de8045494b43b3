// Moving and turning the selected points, faces or edges of a mesh, or the
// whole object, along the axes of the edit frame the editing view recorded,
// about the centre of the selection's box; moved points can be snapped to a
// grid of that frame. Errors follow the module convention with the source
// "modShift"; the mesh keeps whatever points the last write gave it.
#pragma once

#include <ZintraSG/ZintraGroup2.h>
#include <plugmesh/PlugMesh.h>

#include <vector>

namespace modShift {

// Builds the selection record from Modify's arguments (see
// transform::MakeSelection) and calls ShiftAndRotateSelection. Angles in
// radians, applied about X, then Y, then Z; a lock flag of 1 cancels the
// shift on its axis; SkipConversion takes the points as scene coordinates.
void ShiftSelection(meshedit::Mesh& Object, ZintraSG::ZintraGroup2& ObjectFrame,
                    int32_t SelectionType, const std::vector<int32_t>& SelectionData,
                    int32_t CoordinateMode, const std::vector<float>& EditCoordinateData,
                    float ShiftX, float ShiftY, float ShiftZ, float RotateX, float RotateY,
                    float RotateZ, int32_t LockX, int32_t LockY, int32_t LockZ, int32_t SnapFlag,
                    float SnapInterval, bool SkipConversion);

void ShiftAndRotateSelection(meshedit::Mesh& Object, ZintraSG::ZintraGroup2& ObjectFrame,
                             const ZintraSG::ZGXSelection& Selection, float ShiftX, float ShiftY,
                             float ShiftZ, float RotateX, float RotateY, float RotateZ,
                             int32_t LockX, int32_t LockY, int32_t LockZ, int32_t SnapFlag,
                             float SnapInterval, bool SkipConversion);

}  // namespace modShift

// Scaling the selected points, faces or edges of a mesh, or the whole
// object, along the axes of the recorded edit frame about the centre of the
// selection's box, by factors (type Scale, 0) or to sizes (Scale To, any
// other type); and sliding the corners of a selected face region along the
// edges that leave it. Errors follow the module convention with the source
// "modScale"; the mesh keeps whatever points the last write gave it.
#pragma once

#include <ZintraSG/ZintraGroup2.h>
#include <plugmesh/PlugMesh.h>

#include <vector>

namespace modScale {

// Front ends over Modify's arguments (see transform::MakeSelection). Type is
// not read by ChamferSelection.
void ScaleSelection(meshedit::Mesh& Object, ZintraSG::ZintraGroup2& ObjectFrame,
                    int32_t SelectionType, const std::vector<int32_t>& SelectionData, int32_t Type,
                    int32_t CoordinateMode, const std::vector<float>& EditCoordinateData, float& X,
                    float& Y, float& Z, int32_t LockX, int32_t LockY, int32_t LockZ,
                    int32_t SnapFlag, float SnapInterval, bool SkipConversion);
void ChamferSelection(meshedit::Mesh& Object, ZintraSG::ZintraGroup2& ObjectFrame,
                      int32_t SelectionType, const std::vector<int32_t>& SelectionData,
                      int32_t Type, int32_t CoordinateMode,
                      const std::vector<float>& EditCoordinateData, float& X, float& Y, float& Z,
                      int32_t LockX, int32_t LockY, int32_t LockZ, int32_t SnapFlag,
                      float SnapInterval, bool SkipConversion);

// Type Scale applies X, Y, Z (1 where the lock flag is 1) about the centre
// of the selection's box. Scale To makes the whole mesh's box X by Y by Z
// (an axis on which it is flat stays flat); a target of 0 is taken as 1 and
// the 1 written back.
void ScaleSelectedPoints(meshedit::Mesh& Object, ZintraSG::ZintraGroup2& ObjectFrame,
                         const ZintraSG::ZGXSelection& Selection, int32_t Type, float& X, float& Y,
                         float& Z, int32_t LockX, int32_t LockY, int32_t LockZ, int32_t SnapFlag,
                         float SnapInterval, bool SkipConversion);

// Slides each corner of the ActiveFaces region by (mean of X, Y, Z) - 1
// along the unit direction of every mesh edge that leaves it; a corner no
// edge leaves slides along the sum of the unit directions of the boundary
// edges starting there. Locks and snapping are not read.
void ChamferSelectedPoints(meshedit::Mesh& Object, ZintraSG::ZintraGroup2& ObjectFrame,
                           const ZintraSG::ZGXSelection& Selection, float X, float Y, float Z,
                           int32_t LockX, int32_t LockY, int32_t LockZ, int32_t SnapFlag,
                           float SnapInterval, bool SkipConversion);

// The names other parts of the suite know the edge-sliding front end by.
inline constexpr auto& SlideSelectionAlongEdges = ChamferSelection;
inline constexpr auto& SlideSelectionBorder = ChamferSelection;

}  // namespace modScale

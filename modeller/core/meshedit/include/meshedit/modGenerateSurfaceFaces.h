// Faces over a grid of points stored row after row (point of row r, column c
// at r x Columns + c): one quad per cell, or two triangles per cell for the
// terrain. All points and faces go to the mesh in one AddFaces call. Errors
// leave at once with the source "modGenerateSurfaceFaces".
#pragma once

#include <meshedit/GeometryTrap.h>

#include <span>
#include <vector>

namespace modGenerateSurfaceFaces {

using meshedit::ZGXVector;

// The face data of the grid's quads, each corner with normal index 0.
// Flip (not 0) reverses every face; Wrap adds the cells from the last row
// back to the first; Merge drops consecutive repeated corners and leaves out
// cells that keep fewer than three.
std::vector<int32_t> GridFaceData(std::span<const ZGXVector> Points, int32_t Columns, int32_t Rows,
                                  int32_t Flip, bool Wrap, bool Merge);
void GenerateGridFaces(meshedit::Mesh& Mesh, const std::vector<ZGXVector>& Points, int32_t Columns,
                       int32_t Rows, int32_t Flip, bool Wrap, bool Merge);

// Two triangles per cell, point indexes only.
std::vector<int32_t> TerrainFaceData(int32_t Columns, int32_t Rows, int32_t Flip, bool Wrap);
void GenerateTerrainFaces(meshedit::Mesh& Mesh, const std::vector<ZGXVector>& Points,
                          int32_t Columns, int32_t Rows, int32_t Flip, bool Wrap);

// Appends one quad (corners in winding order) with consecutive repeats dropped.
void AddQuadFaceData(std::span<const ZGXVector> Points, const int32_t (&Corners)[4],
                     std::vector<int32_t>& FaceData);

}  // namespace modGenerateSurfaceFaces

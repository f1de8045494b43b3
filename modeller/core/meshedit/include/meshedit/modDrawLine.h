// Lines shown as thin rectangles in one of the principal planes: front (XY),
// side (YZ) and top (XZ). The mesh procedures add a face at once; the data
// procedures append four points and one face (corner count, four point
// indexes) to the caller's arrays, which end at the last element written. A
// segment whose ends coincide has no direction and gives no face. Errors
// follow the module convention with the source "modDrawLine".
#pragma once

#include <meshedit/GeometryTrap.h>

#include <vector>

namespace modDrawLine {

using meshedit::ZGXVector;

void AddLineFaceFront(float x1, float y1, float x2, float y2, float Width, meshedit::Mesh& Mesh);
void AddLineFaceSide(float y1, float z1, float y2, float z2, float Width, meshedit::Mesh& Mesh);
void AddLineFaceTop(float x1, float z1, float x2, float z2, float Width, meshedit::Mesh& Mesh);

void AddLineFaceDataFront(std::vector<ZGXVector>& Points, int32_t& NextPoint,
                          std::vector<int32_t>& FaceData, int32_t& NextData, float x1, float y1,
                          float x2, float y2, float Width);
void AddLineFaceDataSide(std::vector<ZGXVector>& Points, int32_t& NextPoint,
                         std::vector<int32_t>& FaceData, int32_t& NextData, float y1, float z1,
                         float y2, float z2, float Width);
void AddLineFaceDataTop(std::vector<ZGXVector>& Points, int32_t& NextPoint,
                        std::vector<int32_t>& FaceData, int32_t& NextData, float x1, float z1,
                        float x2, float z2, float Width);

}  // namespace modDrawLine

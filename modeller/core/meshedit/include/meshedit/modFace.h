// Corner neighbours, corner angles and the point-in-polygon test. Errors
// follow the module convention with the source "modFace".
#pragma once

#include <meshedit/GeometryTrap.h>

#include <span>

namespace modFace {

using meshedit::ZGXVector;

// Corner(0..2) = the elements before, at and after Index, the list closing
// on itself. Error 9 for an empty list or a Corner of fewer than 3 elements.
void GetCornerPoints(std::span<const ZGXVector> Points, int32_t Index, std::span<ZGXVector> Corner);
void GetCornerIndices(std::span<const int32_t> List, int32_t Index, std::span<int32_t> Corner);

// The angle at point 1 between the directions to points 2 and 0, 0 to pi.
float GetCornerAngle(meshedit::SceneGraph& SceneGraph, std::span<const ZGXVector> Points);

// The angles the polygon's edges subtend at Point add up to a full turn
// (within 0.1). With ExcludeCorners a point equal to one of the first three
// polygon points is outside.
bool IsPointInPolygon(meshedit::SceneGraph& SceneGraph, std::span<const ZGXVector> Points,
                      const ZGXVector& Point, bool ExcludeCorners);

}  // namespace modFace

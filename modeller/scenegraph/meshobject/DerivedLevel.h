// What the division, mirroring and capture passes share (not part of the
// library's interface).
#pragma once

#include "ZintraSG/ZGXTypes.h"

#include <cstdint>

namespace ZintraSG {

// A level with an edge table sized by the source's faces and empty point,
// normal and texture-coordinate tables of the source's size and type.
ZGXObject StartDerivedLevel(const ZGXObject& source);

// Copies the source's hash tables, its normals and texture coordinates
// (whole) and its points (position and hash link only) into result, each
// list with room for factor times the source's count. A source without
// normals or texture coordinates raises error 9.
void CopyIndexedLists(const ZGXObject& source, ZGXObject& result, int32_t factor);

// Points of equal position are one point, so a face with a corner on its
// neighbour (a zero-length edge), or whose corners were welded together,
// meets a point twice: its corners follow KeepCorners (CornerLoop.h), false
// when the face is not made.
bool DropRepeatedCorners(ZGXFace& face);

}  // namespace ZintraSG

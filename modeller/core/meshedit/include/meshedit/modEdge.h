// The end points of one side of a face. Errors follow the module convention
// with the source "modEdge".
#pragma once

#include <meshedit/GeometryTrap.h>

namespace modEdge {

using meshedit::ZGXVector;

// EndPoints(0) = the face's point at Position, EndPoints(1) = the next one;
// the last position closes the loop back to point 0.
void GetEdgeEndPoints(meshedit::Face& Face, int32_t Position, ZGXVector (&EndPoints)[2]);

}  // namespace modEdge

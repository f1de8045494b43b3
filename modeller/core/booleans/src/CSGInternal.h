// What the boolean modules share among themselves.
#pragma once

#include "booleans/modCSG.h"

#include <string>
#include <unordered_map>

namespace modCSG {

inline const std::string kSource = "modCSG";

inline double Dot(const ZGXVector& a, const ZGXVector& b) {
    return double(a.x) * b.x + double(a.Y) * b.Y + double(a.Z) * b.Z;
}
inline ZGXVector Cross(const ZGXVector& a, const ZGXVector& b) {
    return {a.Y * b.Z - a.Z * b.Y, a.Z * b.x - a.x * b.Z, a.x * b.Y - a.Y * b.x};
}
float Length(const ZGXVector& v);
// Scaled to length 1; the zero vector stays zero.
ZGXVector Unit(const ZGXVector& v);

// AddResultFace, with the result's points in own's keys replaced by their
// values: the copies of points the tool keeps for itself.
int32_t AddResultFace(IndexedMesh& result, const IndexedMesh& source, int32_t face, bool reverse,
                      const std::unordered_map<int32_t, int32_t>& own);

// The faces lost by the operation under way.
LostFaces& Lost();

}  // namespace modCSG

// A boolean's working mesh as the thin-face mends read it: points in
// double, and the faces they may look at.
#pragma once

#include "Exact3.h"

#include <plugmesh/modZTRMesh.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace modCSG::detail {

inline Vec3d At(const modZTRMesh::IndexedMesh& mesh, int32_t p) {
    return ToDouble(mesh.PointList[size_t(p)]);
}

// A live triangle whose corners are all points of the mesh.
inline bool LiveTriangle(const modZTRMesh::IndexedMesh& mesh, const modZTRMesh::IndexedFace& f) {
    return !f.Deleted && f.PointList.size() == 3 &&
           std::all_of(f.PointList.begin(), f.PointList.end(),
                       [&](int32_t p) { return p >= 0 && size_t(p) < mesh.PointList.size(); });
}

inline std::array<Vec3d, 3> CornersOf(const modZTRMesh::IndexedMesh& mesh,
                                      const modZTRMesh::IndexedFace& f) {
    return {At(mesh, f.PointList[0]), At(mesh, f.PointList[1]), At(mesh, f.PointList[2])};
}

}  // namespace modCSG::detail

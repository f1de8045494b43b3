// A mesh's faces held aside while an operation rebuilds some of them, so
// that the mesh is rebuilt once at the end: each record names the face of
// the mesh it came from, its corners, and (once rebuilt) its own texture
// coordinates, a normal 0 at every corner and no copied coordinates.
#pragma once

#include "plugmesh/PlugMesh.h"

#include <vector>

namespace plugmesh {

struct FaceRecord {
    int32_t origin = 0;
    std::vector<int32_t> corners;
    std::vector<int32_t> normals;
    std::vector<std::pair<float, float>> uv;
    bool rebuilt = false;
};

struct FaceRecords {
    meshedit::MeshGeometry geometry;
    std::vector<FaceRecord> faces;
};

// Every face of mesh as a record, in face order.
FaceRecords ReadFaceRecords(meshedit::Mesh& mesh);
// Marks record r rebuilt, reading its texture coordinates first.
void BeginRebuild(meshedit::Mesh& mesh, FaceRecord& r);
// A new mesh of points, the mesh's normals ((0, 1, 0) when it has none) and
// the listed records in order, each with its origin's attributes.
com::Ref<meshedit::Mesh> BuildFromRecords(meshedit::SceneGraph& sg, meshedit::Mesh& mesh,
                                          const std::vector<ZGXVector>& points,
                                          const FaceRecords& records,
                                          const std::vector<int32_t>& order);

}  // namespace plugmesh

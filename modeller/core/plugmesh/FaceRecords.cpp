/*
 * Takes a mesh apart into one record per face and builds a new mesh from a chosen sequence of
 * records. Between the two steps a caller may change a record, calling BeginRebuild first if its
 * corners will no longer match the original face. The original mesh must keep its faces until the
 * build is done, since attributes are copied from it through origin.
 */
#include "FaceRecords.h"

namespace plugmesh {

FaceRecords ReadFaceRecords(meshedit::Mesh& mesh) {
    FaceRecords out;
    out.geometry = meshedit::ReadMeshGeometry(mesh);
    const auto& g = out.geometry;
    const int32_t faceCount = g.pointCount ? mesh.GetFaceCount() : 0;
    const size_t stride = size_t(g.Stride());
    size_t p = 0;
    for (int32_t f = 0; f < faceCount; ++f) {
        FaceRecord r;
        r.origin = f;
        // The checked access throws when the list ends before the promised corners.
        const int32_t n = g.data.at(p++);
        for (int32_t k = 0; k < n; ++k, p += stride) {
            r.corners.push_back(g.data.at(p));
            r.normals.push_back(stride == 2 ? g.data.at(p + 1) : 0);
        }
        out.faces.push_back(std::move(r));
    }
    return out;
}

// Call it before changing corners, because the coordinates are fetched by corner number from the
// original face. A second call returns at once and so keeps edited values.
void BeginRebuild(meshedit::Mesh& mesh, FaceRecord& r) {
    if (r.rebuilt) return;
    com::Ref<meshedit::Face> face;
    mesh.GetFace(r.origin, face);
    r.uv.resize(r.corners.size());
    for (size_t c = 0; c < r.corners.size(); ++c)
        face->GetTextureCoordinates(int32_t(c), r.uv[c].first, r.uv[c].second);
    r.normals.assign(r.corners.size(), 0);
    r.rebuilt = true;
}

com::Ref<meshedit::Mesh> BuildFromRecords(meshedit::SceneGraph& sg, meshedit::Mesh& mesh,
                                          const std::vector<ZGXVector>& points,
                                          const FaceRecords& records,
                                          const std::vector<int32_t>& order) {
    const auto& g = records.geometry;
    std::vector<int32_t> data;
    for (int32_t id : order) {
        const FaceRecord& r = records.faces[size_t(id)];
        data.push_back(int32_t(r.corners.size()));
        for (size_t c = 0; c < r.corners.size(); ++c) {
            data.push_back(r.corners[c]);
            data.push_back(r.normals[c]);
        }
    }
    data.push_back(0);
    auto made = sg.CreateObject();
    if (points.empty()) return made;
    std::vector<ZGXVector> normals(g.normals.begin(), g.normals.begin() + g.normalCount);
    // The data names normal 0 even when the mesh has none, so one must exist.
    if (normals.empty()) normals.push_back({0, 1, 0});
    com::Ref<ZintraSG::ZintraFaceArray> added;
    made->AddFaces(int32_t(points.size()), points, int32_t(normals.size()), normals, data, added);
    for (size_t i = 0; i < order.size(); ++i) {
        const FaceRecord& r = records.faces[size_t(order[i])];
        com::Ref<meshedit::Face> from;
        mesh.GetFace(r.origin, from);
        auto to = added->GetElement(int32_t(i));
        // Face i of the new mesh comes from order[i]. An unrebuilt record normally has no uv,
        // which leaves the loop below idle.
        meshedit::CopyFaceAttributes(*from, *to, !r.rebuilt);
        for (size_t c = 0; c < r.uv.size(); ++c)
            to->SetTextureCoordinates(int32_t(c), r.uv[c].first, r.uv[c].second);
    }
    return made;
}

}  // namespace plugmesh

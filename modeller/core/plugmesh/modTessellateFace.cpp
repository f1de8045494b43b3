#include "modTessellateFace.h"

#include "modRMFace.h"

namespace modTessellate {

void TessellateFace(geometry::SceneGraph& SceneGraph, int32_t FaceIndex, geometry::Mesh& Object,
                    bool RemoveSplitFace) {
    const std::string source = "modTessellate";
    com::Ref<geometry::Face> face;
    std::vector<int32_t> corners;
    geometry::Step(source, [&] {
        Object.GetFace(FaceIndex, face);
        const int32_t n = face->GetPointCount();
        for (int32_t k = 0; k < n; ++k) corners.push_back(face->GetPointIndex(k));
    });
    plugmesh::Changing(source, [&] {
        for (size_t i = 0; i + 2 < corners.size(); ++i) {
            com::Ref<geometry::Face> made;
            Object.CreateFace(made);
            for (size_t k : {size_t(0), i + 1, i + 2})
                made->AddPointAndNormalIndexed(corners[k], 0);
            geometry::CopyFaceAttributes(*face, *made, false);
        }
        if (RemoveSplitFace) modRMFace::DeleteFaces(SceneGraph, Object, {FaceIndex}, false);
    });
}

}  // namespace modTessellate

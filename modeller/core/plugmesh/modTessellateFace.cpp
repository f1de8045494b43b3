/*
 * Splits a face into a fan of triangles around its first corner, adds them to the mesh with the
 * face's attributes, and can then delete the face.
 */
#include "plugmesh/modTessellateFace.h"

#include "plugmesh/modRMFace.h"

namespace plugmesh::modTessellate {

void TessellateFace(meshedit::SceneGraph& SceneGraph, int32_t FaceIndex, meshedit::Mesh& Object,
                    bool RemoveSplitFace) {
    const std::string source = "modTessellate";
    com::Ref<meshedit::Face> face;
    std::vector<int32_t> corners;
    meshedit::Step(source, [&] {
        Object.GetFace(FaceIndex, face);
        const int32_t n = face->GetPointCount();
        for (int32_t k = 0; k < n; ++k) corners.push_back(face->GetPointIndex(k));
    });
    plugmesh::Changing(source, [&] {
        // Five corners give the triangles 0 1 2, 0 2 3 and 0 3 4; fewer than three give none, and
        // the test cannot wrap below zero.
        for (size_t i = 0; i + 2 < corners.size(); ++i) {
            com::Ref<meshedit::Face> made;
            Object.CreateFace(made);
            for (size_t k : {size_t(0), i + 1, i + 2})
                made->AddPointAndNormalIndexed(corners[k], 0);
            meshedit::CopyFaceAttributes(*face, *made, false);
        }
        if (RemoveSplitFace) modRMFace::DeleteFaces(SceneGraph, Object, {FaceIndex}, false);
    });
}

}  // namespace plugmesh::modTessellate

/*
 * Rebuilds a mesh from an indexed model of its own geometry, joining faces on the way if asked,
 * and swaps the result in once it is built.
 */
#include "plugmesh/modOptimizeGeometry.h"

#include "plugmesh/modZTRMeshDetessellate.h"

namespace modOptimizeGeometry {

void OptimizeMesh(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Mesh, bool Join) {
    const std::string source = "modOptimizeGeometry";
    auto rebuilt = meshedit::Step(source, [&] {
        modZTRMesh::IndexedMesh model;
        modZTRMesh::BuildFromObject(Mesh, model, false);
        if (Join) {
            // A com::Error from the join is dropped, and the model is built as it then stands.
            try {
                modZTRMeshDetessellate::Detessellate(SceneGraph, model, false);
            } catch (const com::Error&) {
            }
        }
        return modZTRMesh::BuildObject(SceneGraph, model);
    });
    plugmesh::Changing(source, [&] { plugmesh::ReplaceContent(Mesh, rebuilt); });
}

}  // namespace modOptimizeGeometry

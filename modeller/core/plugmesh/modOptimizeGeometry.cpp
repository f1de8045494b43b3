#include "modOptimizeGeometry.h"

#include "modZTRMeshDetessellate.h"

namespace modOptimizeGeometry {

void OptimizeMesh(geometry::SceneGraph& SceneGraph, geometry::Mesh& Mesh, bool Join) {
    const std::string source = "modOptimizeGeometry";
    auto rebuilt = geometry::Step(source, [&] {
        modZTRMesh::IndexedMesh model;
        modZTRMesh::BuildFromObject(Mesh, model, false);
        if (Join) {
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

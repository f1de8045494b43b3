#include "GeometryTrap.h"

#include <ZintraMaterialTwo.h>
#include <ZintraTexture2.h>
#include <modRMGeometry.h>

#include <algorithm>

namespace geometry {

SceneGraph& SharedSceneGraph() {
    // Never destroyed: the scene graph's own program-wide data may be gone by
    // the time static objects are torn down at exit.
    static auto* shared = new com::Ref<SceneGraph>(com::New<SceneGraph>());
    return **shared;
}

MeshGeometry ReadMeshGeometry(Mesh& mesh) {
    MeshGeometry g;
    modRMGeometry::GetMeshGeometry(mesh, g.points, g.pointCount, g.normals, g.normalCount, g.uv,
                                   g.uvCount, g.data, g.dataCount);
    return g;
}

void CopyFaceAttributes(Face& source, Face& target, bool copyTextureCoordinates) {
    target.SetTexture(source.GetTexture());
    // Asking a face without material for one would give it a new one.
    if (source.RMFace() && source.RMFace()->GetMaterial()) target.SetMaterial(source.GetMaterial());
    target.SetColor(source.GetColor());
    int32_t u = 0, v = 0;
    source.GetTextureTopology(u, v);
    target.SetTextureTopology(u, v);
    if (!copyTextureCoordinates) return;
    const int32_t corners = std::min(source.GetPointCount(), target.GetPointCount());
    for (int32_t i = 0; i < corners; ++i) {
        float tu = 0, tv = 0;
        source.GetTextureCoordinates(i, tu, tv);
        target.SetTextureCoordinates(i, tu, tv);
    }
}

}  // namespace geometry

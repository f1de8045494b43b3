#include "meshedit/GeometryTrap.h"

#include <ZintraSG/ZintraMaterialTwo.h>
#include <ZintraSG/ZintraTexture2.h>
#include <geometry/modRMGeometry.h>

#include <algorithm>
#include <limits>

namespace meshedit {

SceneGraph& SharedSceneGraph() {
    // Never destroyed: the scene graph's own program-wide data may be gone by
    // the time static objects are torn down at exit.
    static auto* shared = new com::Ref<SceneGraph>(com::New<SceneGraph>());
    return **shared;
}

MeshGeometry ReadMeshGeometry(Mesh& mesh) {
    MeshGeometry g;
    // The scene graph's read sizes the face data itself: one read.
    modRMGeometry::GetMeshGeometry(mesh, g.points, g.pointCount, g.normals, g.normalCount, g.uv,
                                   g.uvCount, g.data, g.dataCount,
                                   std::numeric_limits<int32_t>::max());
    return g;
}

// Texture coordinates live on the builder's vertices: a corner's are its
// vertex's.
void CopyFaceAttributes(const rm::Face& source, rm::Face& target, bool copyTextureCoordinates,
                        std::span<const float> uv) {
    target.SetTexture(source.GetTexture().Get());
    // A face without material keeps the one it has.
    if (source.GetMaterial()) target.SetMaterial(source.GetMaterial().Get());
    target.SetColor(source.GetColor());
    bool u = false, v = false;
    source.GetTextureTopology(u, v);
    target.SetTextureTopology(u, v);
    if (!copyTextureCoordinates) return;
    const int32_t corners = std::min(source.GetVertexCount(), target.GetVertexCount());
    for (int32_t i = 0; i < corners; ++i) {
        float tu = 0, tv = 0;
        if (uv.empty()) {
            source.GetTextureCoordinates(i, tu, tv);
        } else {
            const size_t at = 2 * size_t(source.GetVertexIndex(i));
            if (at + 1 >= uv.size()) com::Raise(com::err::SubscriptOutOfRange, "rm");
            tu = uv[at], tv = uv[at + 1];
        }
        target.SetTextureCoordinates(i, tu, tv);
    }
}

namespace {
rm::Face& RMFaceOf(const Face& face) {
    if (!face.RMFace()) com::Raise(com::err::ObjectVariableNotSet, "ZintraFace2");
    return *face.RMFace();
}
}  // namespace

void CopyFaceAttributes(Face& source, Face& target, bool copyTextureCoordinates) {
    rm::Face &from = RMFaceOf(source), &to = RMFaceOf(target);
    if (target.Owner()) target.Owner()->ResetBuildFlags();
    CopyFaceAttributes(from, to, copyTextureCoordinates);
}

void CopyFaceAttributes(Mesh& source, std::span<const int32_t> sourceFaces, Mesh& target,
                        const ZintraSG::ZintraFaceArray& targets, bool copyTextureCoordinates) {
    if (sourceFaces.empty()) return;
    const auto& to = targets.RMFaceArray();
    if (sourceFaces.size() > to.size()) com::Raise(com::err::SubscriptOutOfRange, "rm");
    const auto& builder = source.CurrentMeshBuilder();
    if (!builder) com::Raise(com::err::ObjectVariableNotSet, "ZintraObject2");
    target.ResetBuildFlags();
    for (size_t k = 0; k < sourceFaces.size(); ++k)
        CopyFaceAttributes(*builder->GetFace(sourceFaces[k]), *to[k], copyTextureCoordinates);
}

}  // namespace meshedit

#include "ObjectModel.h"

#include "Zintra6/ZintraFace.h"

#include <rm/Face.h>

#include <limits>

#include <scene/clsSceneDataBase.h>
#include <util/modFile.h>

namespace Zintra6 {

scene::clsSceneDataBase& OpenScene() {
    auto* scene = Host().OpenScene();
    if (!scene) RaiseNotSet();
    return *scene;
}

com::Variant AddedCount(int32_t count) {
    if (count == 0) return {};
    if (count <= std::numeric_limits<int16_t>::max()) return com::Variant(int16_t(count));
    return com::Variant(count);
}

com::Variant WrapFace(ZintraSG::ZintraObject2& mesh, int32_t index) {
    com::Ref<ZintraSG::ZintraFace2> found;
    mesh.GetFace(index, found);
    auto face = com::New<ZintraFace>();
    face->SetInternalObject(found);
    // The face's own corners name their normals: no walk over the mesh's
    // whole face data.
    const auto& corners = found->RMFace();
    std::vector<int32_t> normals(size_t(corners->GetVertexCount()));
    for (size_t c = 0; c < normals.size(); ++c) normals[c] = corners->GetNormalIndex(int32_t(c));
    face->InternalNormalIndices(normals);
    return com::Variant(com::Ref<com::Object>(face));
}

std::string ReportedFileName(const std::string& path) {
    return path.empty() ? std::string() : modFile::GetFileName(path);
}

}  // namespace Zintra6

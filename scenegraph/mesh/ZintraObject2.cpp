/*
 * Loads mesh data into the builder that the update mode makes current, and marks the model as out
 * of date afterwards. Both load methods raise ObjectVariableNotSet while that builder is not set,
 * and they clear modelCurrent_ only once the load has gone through.
 */
#include "mesh/ZintraObject2.h"

#include "ZintraSceneGraph.h"

#include <com/Error.h>

namespace ZintraSG {

namespace {
const std::string kObjectSource = "ZintraObject2";
}

ZintraObject2::ZintraObject2() = default;
ZintraObject2::~ZintraObject2() = default;

const com::Ref<rm::MeshBuilder>& ZintraObject2::CurrentMeshBuilder() const {
    return updateMode_ != ZGXStandard ? render_ : standard_;
}

void ZintraObject2::Load(const std::string& FileName) {
    com::WithSource(kObjectSource, [&] {
        const auto& mb = CurrentMeshBuilder();
        if (!mb) com::Raise(com::err::ObjectVariableNotSet, kObjectSource);
        std::vector<std::string> paths;
        // Without a scene graph the load still goes ahead, with no search paths.
        if (sceneGraph_) paths = sceneGraph_->Engine().GetSearchPaths();
        mb->Load(FileName, paths);
        modelCurrent_ = false;
    });
}

void ZintraObject2::LoadMesh(const rm::MeshBuilder& mesh) {
    com::WithSource(kObjectSource, [&] {
        const auto& mb = CurrentMeshBuilder();
        if (!mb) com::Raise(com::err::ObjectVariableNotSet, kObjectSource);
        // Emptied first, so that the added mesh replaces the old content instead of joining it.
        mb->Empty();
        mb->AddMeshBuilder(mesh);
        modelCurrent_ = false;
    });
}

void ZintraObject2::SetSceneGraph(const com::Ref<ZintraSceneGraph>& sceneGraph) {
    sceneGraph_ = sceneGraph;
}

void ZintraObject2::ResetBuildFlags() {
    modelCurrent_ = false;
    materialListCurrent_ = false;
}

}  // namespace ZintraSG

// The mesh object: three engine mesh builders (standard, render, visual),
// the root object that made it and the flags that keep its model in step
// with the current mesh builder.
//
// This is the part that frames, faces, wraps, shadows and picks use; the
// polygon model, its passes and the rest of the public members come with
// the mesh subsystem.
#pragma once

#include "SGForward.h"
#include "ZGXTypes.h"

#include <com/Ref.h>
#include <rm/MeshBuilder.h>

#include <string>

namespace ZintraSG {

class ZintraObject2 : public com::Object {
public:
    ZintraObject2();
    ~ZintraObject2() override;

    // Replaces the current mesh builder's content with the first mesh of a
    // .x file; textures are looked for along the root's search paths.
    void Load(const std::string& FileName);

    // ---- library-internal ----
    const com::Ref<rm::MeshBuilder>& StandardMeshBuilder() const { return standard_; }
    void SetStandardMeshBuilder(const com::Ref<rm::MeshBuilder>& mb) { standard_ = mb; }
    const com::Ref<rm::MeshBuilder>& RenderMeshBuilder() const { return render_; }
    void SetRenderMeshBuilder(const com::Ref<rm::MeshBuilder>& mb) { render_ = mb; }
    const com::Ref<rm::MeshBuilder>& VisualMeshBuilder() const { return visual_; }
    void SetVisualMeshBuilder(const com::Ref<rm::MeshBuilder>& mb) { visual_ = mb; }
    // The render mesh builder unless UpdateMode is ZGXStandard.
    const com::Ref<rm::MeshBuilder>& CurrentMeshBuilder() const;
    const com::Ref<ZintraSceneGraph>& SceneGraph() const { return sceneGraph_; }
    void SetSceneGraph(const com::Ref<ZintraSceneGraph>& sceneGraph);

    ZGXObjectMode UpdateModeValue() const { return updateMode_; }
    void SetUpdateModeValue(ZGXObjectMode mode) { updateMode_ = mode; }

    // Replaces the current mesh builder's content with a copy of mesh, as
    // Load does with a file's mesh.
    void LoadMesh(const rm::MeshBuilder& mesh);

    bool ModelCurrent() const { return modelCurrent_; }
    bool MaterialListCurrent() const { return materialListCurrent_; }
    bool RMDataCurrent() const { return rmDataCurrent_; }
    void SetModelCurrent(bool v) { modelCurrent_ = v; }
    void SetMaterialListCurrent(bool v) { materialListCurrent_ = v; }
    // The model and the face material list are out of date.
    void ResetBuildFlags();

private:
    com::Ref<rm::MeshBuilder> standard_, render_, visual_;
    com::Ref<ZintraSceneGraph> sceneGraph_;
    ZGXObjectMode updateMode_ = ZGXStandard;
    bool modelCurrent_ = false;
    bool materialListCurrent_ = false;
    bool rmDataCurrent_ = true;
};

}  // namespace ZintraSG

// Helpers the layer store's sources share.
#pragma once

#include "scene/LayerRecord.h"
#include "scene/LayerStore.h"
#include "scene/RecordKeys.h"
#include "scene/clsMeshBuilder.h"

#include <util/ErrorTrap.h>

#include <string>

namespace scene::modDataBase::internal {

inline constexpr const char* kSource = "modDataBase";

template <class F>
decltype(auto) Trapped(F&& step) {
    return util::Trapped(kSource, std::forward<F>(step));
}

inline int32_t MeshIdOf(Mesh& mesh) {
    return LayerRecord::RecordIdOf(mesh.GetAppData());
}
using scene::FrameKey;
using scene::MeshKey;

// The mesh's record, or Nothing.
inline com::Ref<scene::clsMeshBuilder> RecordOf(clsSceneDataBase& scene, int32_t meshID) {
    return scene.colMeshBuilders().Find(MeshKey(meshID));
}

// Reloads the loaded list of the mesh's record, when it has one.
inline void ReloadLayers(clsSceneDataBase& scene, int32_t meshID, int32_t mode) {
    if (auto record = RecordOf(scene, meshID)) record->LoadLayerList(scene, mode);
}

inline int32_t LongOr(const dao::Value& v, int32_t ifNull) {
    return v.IsNull() ? ifNull : v.AsLong();
}

// The number of the mesh's live snapshot rows of a layer.
int32_t SnapshotRows(dao::Database& db, int32_t layerID);

// The layer's loaded record, or for a layer not loaded (an operand's, while
// it is detached) one read from its rows for this use only.
com::Ref<scene::clsState> StateOf(clsSceneDataBase& scene, int32_t layerID);

// The mesh's layers of the mode as the document lists them (a detached
// operand has no record to hold them).
scene::LayerList LoadedLayers(clsSceneDataBase& scene, Mesh& mesh, int32_t mode);

// Replaces the mesh's geometry with the primitive of its Mesh row's kind
// (9 to 13) and source values, clamped to the kind's parameter ranges. False,
// with the mesh untouched, for any other kind or a missing row.
bool RebuildPrimitiveFromRow(clsSceneDataBase& scene, Mesh& mesh);

// The primitive of a kind (9 to 13) from its source values, clamped to the
// kind's parameter ranges; none for another kind.
com::Ref<Mesh> BuildPrimitive(int32_t kind, int32_t latitude, int32_t longitude, int32_t r);
}  // namespace scene::modDataBase::internal

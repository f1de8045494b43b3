// What the Object Layers section's files share: the state of the program a
// command reads when it starts, and the layer store's calls in that state.
#pragma once

#include "operations/ObjectLayers.h"
#include "operations/frmOperations.h"

#include <scene/LayerListing.h>
#include <scene/LayerStore.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>

#include <com/Error.h>
#include <dao/Dao.h>
#include <util/ErrorTrap.h>

#include <exception>

namespace operations {

// A palette run's operation data and material files, as its layers record them.
inline void SetLayerMaterialData(scene::modDataBase::NewLayer& layer, const MaterialData& data) {
    layer.DataSingles = data.DataSingles;
    layer.DataLongs = data.DataLongs;
    layer.TextureFile = data.TextureFile;
    layer.OverlayFile = data.OverlayFile;
    layer.OverlayTransparency = data.OverlayTransparency;
    layer.BumpMapFile = data.BumpMapFile;
    layer.AlphaMapFile = data.AlphaMapFile;
}

struct ObjectLayers::Context {
    scene::clsSceneDataBase* scene = nullptr;
    OperationsPanelHost* program = nullptr;
    scene::HierarchyTree* tree = nullptr;
    int32_t mode = 0;
    float time = 0;
    com::Ref<ZintraSG::ZintraObject2> mesh;
    com::Ref<ZintraSG::ZintraGroup2> group;
    int32_t meshID = 0;
    scene::modDataBase::RunContext run;

    int32_t Active() const { return scene::GetActiveLayer(*scene, mode, meshID); }
    scene::LayerList Ascending() const { return scene::ListLayers(*scene, mode, meshID); }
    void SetActive(int32_t position) const;
    // The layer's values at the current time; false when it is not loaded.
    bool Values(int32_t layerID, scene::LayerValues& values) const;
    void PushUndo() const;
};

// The mesh's layers newest first, as the grid lists them.
struct DescendingLayers {
    std::vector<int32_t> ids, operandMeshIDs, classes, orderIDs, versions, animationStyles,
        selectionTypes;
    std::vector<std::string> sources;
    std::vector<bool> actives;
    DescendingLayers(scene::clsSceneDataBase& scene, int32_t mode, int32_t meshID);
    int32_t Rows() const { return static_cast<int32_t>(ids.size()); }
};

// A command's errors go to the application handler with the panel's caption,
// shown and not fatal, and the command ends with what it did so far. It is
// not run again on "resume": its earlier steps (an undo entry, rewritten
// records) would be repeated.
template <class F>
void Command(F&& body) {
    try {
        body();
    } catch (const com::Error& e) {
        util::AskApplicationHandler(e, kCaption, false, true);
    } catch (const std::exception& e) {
        util::AskApplicationHandler(com::Error(5, e.what(), kCaption), kCaption, false, true);
    }
}

// A Long field, or the fallback when it is Null or no number.
int32_t LongOr(const dao::Value& v, int32_t fallback);

}  // namespace operations

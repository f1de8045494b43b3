#include "scene/clsMeshBuilder.h"
#include "scene/LayerListing.h"
#include "scene/RecordKeys.h"

#include "scene/HierarchyTree.h"
#include "scene/clsSceneDataBase.h"

#include <util/ErrorTrap.h>

namespace scene {

LayerList ListLayers(clsSceneDataBase& scene, int32_t mode, int32_t meshID) {
    LayerList list;
    scene::modDataBase::ListLayers(*scene.dbsScene(), mode, meshID, list.ids, list.operandMeshIDs,
                                   list.sources, list.classes, list.orderIDs, list.active,
                                   list.versions, list.animationStyles, list.selectionTypes, false);
    return list;
}

int32_t GetActiveLayer(clsSceneDataBase& scene, int32_t mode, int32_t meshID) {
    return scene::modDataBase::GetActiveLayer(*scene.dbsScene(), mode, meshID);
}

clsMeshBuilder::~clsMeshBuilder() {
    keptPoints_.clear();
    try {
        if (rmfShadowFrame) {
            if (auto parent = rmfShadowFrame->GetParent()) parent->DeleteChild(rmfShadowFrame);
        }
    } catch (const com::Error&) {
        // A scene graph already torn down leaves nothing to detach from.
    }
    rmfShadowFrame = nullptr;
    rmmbMeshBuilder = nullptr;
    rmmbAnimationSource = nullptr;
}

void clsMeshBuilder::Clear() {
    rmmbMeshBuilder = nullptr;
    rmmbAnimationSource = nullptr;
    rmfShadowFrame = nullptr;
}

int32_t clsMeshBuilder::MeshID() const {
    if (!rmmbMeshBuilder) com::Raise(com::err::ObjectVariableNotSet, kMeshBuilderSource);
    return rmmbMeshBuilder->GetAppData() / 100;
}

void clsMeshBuilder::SetSubType(int32_t subType, HierarchyTree* tree) {
    subType_ = subType;
    if (tree == nullptr || !rmmbMeshBuilder) return;
    tree->SetImage(NodeKey(rmmbMeshBuilder->GetAppData()), subType == 1   ? 9
                                                           : subType == 3 ? 10
                                                                          : 1);
}

void clsMeshBuilder::StorePoints(ZintraSG::ZintraObject2& mesh) {
    util::Trapped(kMeshBuilderSource, [&] {
        keptPoints_.clear();
        int32_t count = mesh.GetPointCount();
        keptPoints_.resize(count);
        if (count > 0) mesh.GetPoints(0, count, keptPoints_);
    });
}

void clsMeshBuilder::RestorePoints() {
    util::Trapped(kMeshBuilderSource, [&] {
        auto count = static_cast<int32_t>(keptPoints_.size());
        if (!rmmbMeshBuilder || rmmbMeshBuilder->GetPointCount() != count || count == 0) return;
        rmmbMeshBuilder->SetPoints(0, count, keptPoints_);
    });
}

void clsMeshBuilder::LoadLayerList(clsSceneDataBase& scene, int32_t mode) {
    util::Trapped(kMeshBuilderSource, [&] {
        int32_t meshID = MeshID();
        activeState_ = GetActiveLayer(scene, mode, meshID);
        layers_ = ListLayers(scene, mode, meshID);
    });
}

void clsMeshBuilder::SetLayerList(int32_t activeState, LayerList layers) {
    activeState_ = activeState;
    layers_ = std::move(layers);
}

void clsMeshBuilder::GetLayer(int32_t index, int32_t& id, std::string& source, int32_t& layerClass,
                              bool& active, int32_t& version, int32_t& animationStyle) const {
    util::Trapped(kMeshBuilderSource, [&] {
        if (index < 0 || index >= lngOperationStateCount())
            com::Raise(com::err::SubscriptOutOfRange, kMeshBuilderSource);
        id = layers_.ids[index];
        source = layers_.sources[index];
        layerClass = layers_.classes[index];
        active = layers_.active[index];
        version = layers_.versions[index];
        animationStyle = layers_.animationStyles[index];
    });
}

void clsMeshBuilder::UpdateSubType(clsSceneDataBase& scene, HierarchyTree* tree) {
    util::Trapped(kMeshBuilderSource, [&] {
        int32_t meshID = MeshID();
        SetSubType(0, tree);
        for (const auto& [key, bone] : scene.colSkeletal()) {
            if (bone->lngMeshID == meshID) {
                SetSubType(1, tree);
                break;
            }
        }
    });
}

ScriptSite clsMeshBuilder::SiteOf(clsSceneDataBase& scene, HierarchyTree* tree, bool named) {
    std::string name;
    if (named && tree && rmmbMeshBuilder)
        name = tree->Item(NodeKey(rmmbMeshBuilder->GetAppData())).text;
    com::Ref<ZintraSG::ZintraGroup2> frame;
    if (auto record = scene.colFrames().Find(FrameKey(lngFrameID))) frame = record->rmfFrame;
    auto mesh = rmmbMeshBuilder;
    return {scene,
            scene.Scripts(),
            scene.Undo(),
            scene.ClockValues(),
            false,
            name,
            mesh,
            frame,
            [&scripts = scene.Scripts(), mesh] { return scripts.ObjectWrapper(mesh); },
            [&scene, mesh] { scene.SaveDBMesh(mesh); }};
}

bool clsMeshBuilder::LoadScript(clsSceneDataBase& scene, HierarchyTree* tree,
                                const std::string& text, bool showErrors) {
    return util::Trapped(kMeshBuilderSource, [&] {
        return script_.Load(SiteOf(scene, tree, showErrors), text, showErrors);
    });
}

void clsMeshBuilder::RunAnimationScript(clsSceneDataBase& scene, HierarchyTree* tree) {
    util::Trapped(kMeshBuilderSource, [&] {
        if (GetScript().empty()) return;
        script_.Run(SiteOf(scene, tree, true));
    });
}

}  // namespace scene

#include "zscene/clsMeshBuilder.h"

#include "zscene/HierarchyTree.h"
#include "zscene/clsSceneDataBase.h"

#include <zutil/ErrorTrap.h>

namespace zscene {

LayerList ListLayers(clsSceneDataBase& scene, int32_t mode, int32_t meshID) {
    LayerList list;
    auto add = [&](int32_t id, int32_t operand, const std::string& source, int32_t layerClass,
                   int32_t order, bool active, int32_t version, int32_t style, int32_t selection) {
        list.ids.push_back(id);
        list.operandMeshIDs.push_back(operand);
        list.sources.push_back(source);
        list.classes.push_back(layerClass);
        list.orderIDs.push_back(order);
        list.active.push_back(active);
        list.versions.push_back(version);
        list.animationStyles.push_back(style);
        list.selectionTypes.push_back(selection);
    };
    if (mode == 1) add(-1, 0, "Modelling", 0, 0, true, 100, 1, 0);
    auto rs = scene.dbsScene()->OpenRecordset(
        "SELECT ID, OperandMeshID, Source, Class, OrderID, Active, Version, AnimationStyle, "
        "SelectionType FROM State WHERE MeshID = ? AND Mode = ? ORDER BY OrderID",
        {dao::Value(meshID), dao::Value(mode)});
    auto longOf = [&](const char* name) {
        dao::Value v = rs->Collect(name);
        return v.IsNull() ? 0 : v.AsLong();
    };
    for (; !rs->Eof(); rs->MoveNext()) {
        dao::Value source = rs->Collect("Source");
        dao::Value active = rs->Collect("Active");
        add(longOf("ID"), longOf("OperandMeshID"), source.IsNull() ? "" : source.AsText(),
            longOf("Class"), longOf("OrderID"), !active.IsNull() && active.AsBoolean(),
            longOf("Version"), longOf("AnimationStyle"), longOf("SelectionType"));
    }
    rs->Close();
    return list;
}

int32_t GetActiveLayer(clsSceneDataBase& scene, int32_t mode, int32_t meshID) {
    const char* field = mode == 1 ? "ActiveAnimatingState" : "ActiveModellingState";
    auto rs = scene.dbsScene()->OpenRecordset(
        std::string("SELECT ") + field + " FROM Mesh WHERE ID = ?", {dao::Value(meshID)});
    int32_t position = 0;
    if (!rs->Eof()) {
        dao::Value v = rs->Collect(field);
        position = !v.IsNull() ? v.AsLong() : mode == 1 ? 0 : -1;
    }
    rs->Close();
    return position;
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
    zutil::Trapped(kMeshBuilderSource, [&] {
        keptPoints_.clear();
        int32_t count = mesh.GetPointCount();
        keptPoints_.resize(count);
        if (count > 0) mesh.GetPoints(0, count, keptPoints_);
    });
}

void clsMeshBuilder::RestorePoints() {
    zutil::Trapped(kMeshBuilderSource, [&] {
        auto count = static_cast<int32_t>(keptPoints_.size());
        if (!rmmbMeshBuilder || rmmbMeshBuilder->GetPointCount() != count || count == 0) return;
        rmmbMeshBuilder->SetPoints(0, count, keptPoints_);
    });
}

void clsMeshBuilder::LoadLayerList(clsSceneDataBase& scene, int32_t mode) {
    zutil::Trapped(kMeshBuilderSource, [&] {
        int32_t meshID = MeshID();
        activeState_ = GetActiveLayer(scene, mode, meshID);
        layers_ = ListLayers(scene, mode, meshID);
    });
}

void clsMeshBuilder::GetLayer(int32_t index, int32_t& id, std::string& source, int32_t& layerClass,
                              bool& active, int32_t& version, int32_t& animationStyle) const {
    zutil::Trapped(kMeshBuilderSource, [&] {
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
    zutil::Trapped(kMeshBuilderSource, [&] {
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
    if (auto record = scene.colFrames().Find(KeyOf(lngFrameID * 100 + 10)))
        frame = record->rmfFrame;
    auto mesh = rmmbMeshBuilder;
    return {scene.Host(), false, name, mesh, frame, [mesh] {
                auto item = com::New<ZintraObject>();
                item->InternalObject = mesh;
                return com::Ref<com::Object>(item);
            }};
}

bool clsMeshBuilder::LoadScript(clsSceneDataBase& scene, HierarchyTree* tree,
                                const std::string& text, bool showErrors) {
    return zutil::Trapped(kMeshBuilderSource, [&] {
        return script_.Load(SiteOf(scene, tree, showErrors), text, showErrors);
    });
}

void clsMeshBuilder::RunAnimationScript(clsSceneDataBase& scene, HierarchyTree* tree) {
    zutil::Trapped(kMeshBuilderSource, [&] {
        if (GetScript().empty()) return;
        script_.Run(SiteOf(scene, tree, true));
    });
}

}  // namespace zscene

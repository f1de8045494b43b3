// Deleting a mesh with what hangs on it: its bones are freed first (their
// rows stay), the layers that use it as their operand go, then the operand
// meshes of its own active layers, then its entry, node and row. The
// document's cascades take its layers and their snapshots.
#include "SceneInternal.h"
#include "scene/LayerListing.h"
#include "scene/RecordKeys.h"
#include "scene/clsSceneDataBase.h"

#include <util/ErrorTrap.h>

#include <algorithm>
#include <set>

namespace scene {

using internal::Quietly;

void clsSceneDataBase::DeleteMeshRecords(HierarchyTree* tree, int32_t mode, int32_t meshID) {
    // A mesh that is, directly or through others, an operand of its own
    // layers would otherwise be deleted without end.
    auto& busy = meshesBeingDeleted_;
    if (std::find(busy.begin(), busy.end(), meshID) != busy.end()) return;
    busy.push_back(meshID);
    try {
        util::Trapped(kSceneSource, [&] { DeleteMeshRecordsOnce(tree, mode, meshID); });
    } catch (...) {
        busy.erase(std::find(busy.begin(), busy.end(), meshID));
        throw;
    }
    busy.erase(std::find(busy.begin(), busy.end(), meshID));
}

void clsSceneDataBase::DeleteMeshRecordsOnce(HierarchyTree* tree, int32_t mode, int32_t meshID) {
    dao::Database& db = *dbsScene_;
    auto meshRow = db.OpenRecordset("Mesh", dao::dbOpenTable);
    meshRow->SetIndex("ID");
    meshRow->Seek("=", {dao::Value(meshID)});
    if (meshRow->NoMatch()) {
        meshRow->Close();
        return;
    }

    // Free the bones: their rows must no longer name the mesh before its row
    // goes, or the cascade would take them too.
    for (const auto& [key, bone] : *colSkeletal_) {
        if (bone->lngMeshID != meshID) continue;
        bone->lngMeshID = 0;
        SaveDBSkeletal(bone->rmmbMeshBuilder);
        com::Ref<Mesh> plain =
            CreateBoneMesh(bone->lngType, bone->sngSize, 0, 0, 0, true, 0, 0, 0, false, 0, 0, 0, 0);
        bone->rmmbMeshBuilder->Clear();
        bone->rmmbMeshBuilder->AddObject(plain);
        bone->rmmbMeshBuilder->Enable(Settings().VisibleSkeletal ? 3 : 0);
    }

    // Every layer that uses the mesh as its operand, each read afresh, since
    // a layer deletion renumbers the layers after it.
    std::set<int32_t> handled;
    for (;;) {
        int32_t layerID = 0, ownerID = 0, orderID = 0;
        {
            auto rs = db.OpenRecordset(
                "SELECT ID, MeshID, OrderID FROM State WHERE OperandMeshID = ? ORDER BY ID",
                {dao::Value(meshID)});
            for (; !rs->Eof(); rs->MoveNext()) {
                int32_t id = rs->Collect("ID").AsLong();
                if (handled.count(id) != 0) continue;
                layerID = id;
                ownerID = rs->Collect("MeshID").AsLong();
                orderID = rs->Collect("OrderID").AsLong();
                break;
            }
            rs->Close();
        }
        if (layerID == 0) break;
        handled.insert(layerID);
        auto owner = db.OpenRecordset("Mesh", dao::dbOpenTable);
        owner->SetIndex("ID");
        owner->Seek("=", {dao::Value(ownerID)});
        if (!owner->NoMatch()) {
            // An owner outside the scene (no entry or group) fails here and
            // ends the deletion with the mesh's row kept.
            dao::Value ownerFrame = owner->Collect("FrameID");
            com::Ref<Mesh> ownerMesh = colMeshBuilders_->Item(MeshKey(ownerID))->rmmbMeshBuilder;
            com::Ref<Group> ownerGroup =
                colFrames_->Item(FrameKey(ownerFrame.IsNull() ? 0 : ownerFrame.AsLong()))->rmfFrame;
            bool restored = false;
            DeleteLayer(tree, ClockValues().mode, ClockValues().time, orderID, ownerMesh,
                        ownerGroup, SceneCameraGroup(), Settings().SnapToMode,
                        Settings().SnapToInterval, Settings().SnapToIntervalVertex, false,
                        restored);
        }
        owner->Close();
    }

    // The operand meshes of its own switched-on layers of the mode, the
    // highest layer first.
    LayerList layers;
    scene::modDataBase::ListLayers(db, mode, meshID, layers.ids, layers.operandMeshIDs,
                                   layers.sources, layers.classes, layers.orderIDs, layers.active,
                                   layers.versions, layers.animationStyles, layers.selectionTypes,
                                   true);
    for (size_t i = 0; i < layers.ids.size(); ++i) {
        if (layers.operandMeshIDs[i] == 0 || !layers.active[i]) continue;
        Quietly([&] { DeleteMeshRecords(tree, mode, layers.operandMeshIDs[i]); });
    }

    std::string key = MeshKey(meshID);
    Quietly([&] {
        if (auto item = colMeshBuilders_->Find(key)) {
            if (item->rmfShadowFrame && item->rmfShadowFrame->GetParent())
                item->rmfShadowFrame->GetParent()->DeleteChild(item->rmfShadowFrame);
            item->Clear();
            colMeshBuilders_->Remove(key);
        }
        if (tree && tree->Exists(NodeKey(MeshCode(meshID))))
            tree->Remove(NodeKey(MeshCode(meshID)));
    });
    Quietly([&] { meshRow->Close(); });
    Quietly([&] { db.Execute("DELETE FROM Mesh WHERE ID = ?", {dao::Value(meshID)}); });
}

}  // namespace scene

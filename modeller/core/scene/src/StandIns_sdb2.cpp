// Stand-ins for members that other work builds: the layer store's AddLayer,
// ReapplyLayers and clsState::Load, and the write-back's SaveDBSkeletal and
// DeleteLayer. Each does the least the mesh loading and record deletion rely
// on; this file goes when the real members land.
#include "zscene/clsSceneDataBase.h"
#include "zscene/modDataBaseLayers.h"

#include "SceneInternal.h"

#include <zutil/ErrorTrap.h>

namespace modDataBase {

int32_t AddLayer(zscene::clsSceneDataBase& scene, zscene::HierarchyTree*,
                 const com::Ref<ZintraSG::ZintraObject2>& mesh,
                 const com::Ref<ZintraSG::ZintraGroup2>&, int32_t selectionType,
                 const std::vector<int32_t>& selectionData, int32_t facesBefore,
                 int32_t pointsBefore, const com::Ref<ZintraSG::ZintraObject2>&,
                 const com::Ref<ZintraSG::ZintraGroup2>&, const com::Ref<ZintraSG::ZintraGroup2>&,
                 int32_t, float, float, int32_t mode, float, const std::string& source,
                 int32_t version, int32_t layerClass, const std::vector<float>&,
                 const std::vector<int32_t>&, const std::string&, const std::string&, int32_t,
                 const std::string&, const std::string&, bool, int32_t, int32_t coordinateMode,
                 const std::vector<float>&) {
    dao::Database& db = *scene.dbsScene();
    int32_t meshID = mesh->GetAppData() / 100;
    auto meshRow = db.OpenRecordset("Mesh", dao::dbOpenTable);
    meshRow->SetIndex("ID");
    meshRow->Seek("=", {dao::Value(meshID)});
    if (meshRow->NoMatch()) return 0;
    const char* activeField = mode == 0 ? "ActiveModellingState" : "ActiveAnimatingState";
    dao::Value active = meshRow->Collect(activeField);
    int32_t orderID = (active.IsNull() ? (mode == 0 ? -1 : 0) : active.AsLong()) + 1;
    db.Execute(
        "UPDATE State SET OrderID = OrderID + 1 WHERE MeshID = ? AND Mode = ? AND "
        "OrderID >= ?",
        {dao::Value(meshID), dao::Value(mode), dao::Value(orderID)});
    auto rs = db.OpenRecordset("State", dao::dbOpenTable);
    rs->AddNew();
    rs->SetCollect("MeshID", meshID);
    rs->SetCollect("Source", source);
    rs->SetCollect("Version", version);
    rs->SetCollect("Mode", mode);
    rs->SetCollect("OrderID", orderID);
    rs->SetCollect("Active", true);
    rs->SetCollect("Class", layerClass);
    rs->SetCollect("AnimationStyle", 1);
    rs->SetCollect("TextureID", 0);
    rs->SetCollect("SelectionType", selectionType);
    if (!selectionData.empty())
        modDataBase::PutLongsChunk(selectionData, *rs->Fields("SelectionDataLongs"));
    rs->SetCollect("SelectionOriginalObjectFaces", facesBefore);
    rs->SetCollect("SelectionOriginalObjectVertices", pointsBefore);
    rs->SetCollect("CoordinateMode", coordinateMode);
    rs->Update();
    rs->SetBookmark(rs->LastModified());
    int32_t id = rs->Collect("ID").AsLong();
    rs->Close();
    meshRow->Edit();
    meshRow->SetCollect(activeField, orderID);
    meshRow->Update();
    meshRow->Close();
    scene.colStates().Add(zscene::KeyOf(id), com::New<zscene::clsState>());
    return id;
}

void ReapplyLayers(zscene::clsSceneDataBase&, zscene::HierarchyTree*, int32_t, float,
                   const com::Ref<ZintraSG::ZintraObject2>& mesh,
                   const com::Ref<ZintraSG::ZintraGroup2>&, const com::Ref<ZintraSG::ZintraGroup2>&,
                   int32_t, float, float, int32_t, bool, bool, bool) {
    mesh->SetPerspective(1);
}

}  // namespace modDataBase

namespace zscene {

void clsState::Load(clsSceneDataBase&, int32_t, const std::vector<int32_t>&, int32_t, int32_t,
                    float, const std::vector<float>&, const std::vector<int32_t>&,
                    const std::string&, const std::string&, int32_t, const std::string&,
                    const std::string&, int32_t, bool, int32_t, const std::vector<float>&) {}

void clsSceneDataBase::SaveDBSkeletal(const com::Ref<Mesh>& boneMesh) {
    int32_t code = boneMesh->GetAppData();
    int32_t meshID = colSkeletal_->Item(KeyOf(code))->lngMeshID;
    dbsScene_->Execute("UPDATE Skeletal SET MeshID = ? WHERE ID = ?",
                       {meshID == 0 ? dao::Value() : dao::Value(meshID), dao::Value(code / 100)});
}

void clsSceneDataBase::DeleteLayer(HierarchyTree* tree, int32_t mode, float, int32_t orderID,
                                   const com::Ref<Mesh>& mesh, const com::Ref<Group>&,
                                   const com::Ref<Group>&, int32_t, float, float, bool restore,
                                   bool&) {
    zutil::Trapped(kSceneSource, [&] {
        int32_t meshID = mesh->GetAppData() / 100;
        auto rs = dbsScene_->OpenRecordset(
            "SELECT * FROM State WHERE MeshID = ? AND Mode = ? AND OrderID = ?",
            {dao::Value(meshID), dao::Value(mode), dao::Value(orderID)});
        if (rs->Eof()) return;
        dao::Value operand = rs->Collect("OperandMeshID");
        bool active = !rs->Collect("Active").IsNull() && rs->Collect("Active").AsBoolean();
        rs->Delete();
        rs->Close();
        if (!operand.IsNull() && operand.AsLong() != 0 && active && !restore) {
            try {
                DeleteMeshRecords(tree, mode, operand.AsLong());
            } catch (const com::Error&) {
            }
        }
    });
}

}  // namespace zscene

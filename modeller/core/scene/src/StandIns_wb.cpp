// Stand-ins for members that other work builds; this file goes when they land.
#include "zscene/LayerStore.h"
#include "zscene/SceneObjects.h"
#include "zscene/clsSceneDataBase.h"

#include "zscene/LayerListing.h"

#include <zdocument/modDataBase.h>
#include <zutil/ErrorTrap.h>

namespace modDataBase {

namespace {
int32_t MeshIdOf(const LayerMesh& mesh) {
    return mesh->GetAppData() / 100;
}
}  // namespace

int32_t AddLayer(zscene::clsSceneDataBase& scene, zscene::HierarchyTree* tree,
                 const LayerMesh& mesh, const LayerGroup& group, int32_t selectionType,
                 const std::vector<int32_t>& selectionData, int32_t facesBefore,
                 int32_t pointsBefore, const LayerMesh& operandMesh, const LayerGroup& operandGroup,
                 const LayerGroup&, int32_t, float, float, int32_t mode, float time,
                 const std::string& source, int32_t version, int32_t layerClass,
                 const std::vector<float>& dataSingles, const std::vector<int32_t>& dataLongs,
                 const std::string&, const std::string&, int32_t, const std::string&,
                 const std::string&, bool, int32_t, int32_t coordinateMode,
                 const std::vector<float>& coordinateData) {
    auto& db = *scene.dbsScene();
    const int32_t meshID = MeshIdOf(mesh);
    auto row = db.OpenRecordset("SELECT ID FROM Mesh WHERE ID = ?", {dao::Value(meshID)});
    const bool found = !row->Eof();
    row->Close();
    if (!found) return 0;
    const int32_t active = GetActiveLayer(db, mode, meshID);
    db.Execute(
        "UPDATE State SET OrderID = OrderID + 1 WHERE MeshID = ? AND Mode = ? AND OrderID > ?",
        {dao::Value(meshID), dao::Value(mode), dao::Value(active)});
    auto rs = db.OpenRecordset("State", dao::dbOpenTable);
    rs->AddNew();
    rs->SetCollect("MeshID", meshID);
    rs->SetCollect("Source", source);
    rs->SetCollect("Version", version);
    rs->SetCollect("Mode", mode);
    rs->SetCollect("OrderID", active + 1);
    rs->SetCollect("Active", true);
    rs->SetCollect("Class", layerClass);
    rs->SetCollect("AnimationStyle", 1);
    rs->SetCollect("TextureID", 0);
    rs->SetCollect("SelectionType", selectionType);
    if (!selectionData.empty()) PutLongsChunk(selectionData, *rs->Fields("SelectionDataLongs"));
    rs->SetCollect("SelectionOriginalObjectFaces", facesBefore);
    rs->SetCollect("SelectionOriginalObjectVertices", pointsBefore);
    rs->SetCollect("CoordinateMode", coordinateMode);
    if (operandMesh) {
        rs->SetCollect("OperandMeshID", MeshIdOf(operandMesh));
        ZintraSG::ZGXVector p{0, 0, 0}, d{0, 0, 1}, u{0, 1, 0};
        if (operandGroup != group) {
            operandGroup->GetPosition(group, p);
            operandGroup->GetOrientation(group, d, u);
        }
        rs->SetCollect("OperandFramePositionX", p.x);
        rs->SetCollect("OperandFramePositionY", p.Y);
        rs->SetCollect("OperandFramePositionZ", p.Z);
        rs->SetCollect("OperandFrameOrientationDirX", d.x);
        rs->SetCollect("OperandFrameOrientationDirY", d.Y);
        rs->SetCollect("OperandFrameOrientationDirZ", d.Z);
        rs->SetCollect("OperandFrameOrientationUpX", u.x);
        rs->SetCollect("OperandFrameOrientationUpY", u.Y);
        rs->SetCollect("OperandFrameOrientationUpZ", u.Z);
    }
    rs->Update();
    rs->SetBookmark(rs->LastModified());
    const int32_t id = rs->Collect("ID").AsLong();
    rs->Close();
    auto key = db.OpenRecordset("StateTemporal", dao::dbOpenTable);
    key->AddNew();
    key->SetCollect("StateID", id);
    key->SetCollect("Time", time);
    if (!dataSingles.empty()) PutSinglesChunk(dataSingles, *key->Fields("DataSingles"));
    if (!dataLongs.empty()) PutLongsChunk(dataLongs, *key->Fields("DataLongs"));
    if (!coordinateData.empty()) PutSinglesChunk(coordinateData, *key->Fields("CoordinateData"));
    key->Update();
    key->Close();
    auto state = com::New<zscene::clsState>();
    state->lngStateID = id;
    scene.colStates().Add(zscene::KeyOf(id), state);
    db.Execute(mode == 0 ? "UPDATE Mesh SET ActiveModellingState = ? WHERE ID = ?"
                         : "UPDATE Mesh SET ActiveAnimatingState = ? WHERE ID = ?",
               {dao::Value(active + 1), dao::Value(meshID)});
    if (operandMesh) {
        db.Execute("UPDATE Mesh SET FrameID = NULL WHERE ID = ?",
                   {dao::Value(MeshIdOf(operandMesh))});
        const std::string operandKey = zscene::KeyOf(operandMesh->GetAppData());
        operandGroup->DeleteObject(operandMesh);
        if (scene.colMeshBuilders().Contains(operandKey))
            scene.colMeshBuilders().Remove(operandKey);
        if (tree && tree->Exists(zscene::NodeKey(operandMesh->GetAppData())))
            tree->Remove(zscene::NodeKey(operandMesh->GetAppData()));
    }
    if (auto builder = scene.colMeshBuilders().Find(zscene::KeyOf(mesh->GetAppData())))
        builder->LoadLayerList(scene, mode);
    return id;
}

void UpdateLayer(zscene::clsSceneDataBase& scene, int32_t mode, float time, int32_t layerID,
                 int32_t version, const std::string&, const LayerMesh& mesh, const LayerGroup&,
                 int32_t, const std::vector<int32_t>&, int32_t, int32_t, const LayerGroup&, int32_t,
                 float, float, int32_t orderID, bool active, int32_t animationStyle,
                 const std::vector<float>&, const std::vector<int32_t>&, int32_t textureID, bool,
                 bool, bool, bool, int32_t, const std::vector<float>&) {
    auto& db = *scene.dbsScene();
    db.Execute(
        "UPDATE State SET Version = ?, Active = ?, OrderID = ?, AnimationStyle = ?, Texture = "
        "NULL, "
        "TextureID = ? WHERE ID = ?",
        {dao::Value(version), dao::Value(active), dao::Value(orderID), dao::Value(animationStyle),
         dao::Value(textureID), dao::Value(layerID)});
    db.Execute("DELETE FROM StateTemporal WHERE StateID = ? AND SequenceName IS NULL AND Time = ?",
               {dao::Value(layerID), dao::Value(time)});
    if (auto builder = scene.colMeshBuilders().Find(zscene::KeyOf(mesh->GetAppData())))
        builder->LoadLayerList(scene, mode);
}

void ReapplyLayers(zscene::clsSceneDataBase&, zscene::HierarchyTree*, int32_t, float,
                   const LayerMesh&, const LayerGroup&, const LayerGroup&, int32_t, float, float,
                   int32_t, bool, bool, bool) {}

void ClearLayerSnapshotsFrom(zscene::clsSceneDataBase&, int32_t, const LayerMesh&, int32_t) {}

void SwitchLayerActive(zscene::clsSceneDataBase& scene, int32_t mode, float, zscene::HierarchyTree*,
                       int32_t orderID, const LayerMesh& mesh, const LayerGroup& group,
                       const LayerGroup&, int32_t, float, float, bool& operandRestored,
                       bool& operandHidden) {
    operandRestored = operandHidden = false;
    auto& db = *scene.dbsScene();
    auto rs = db.OpenRecordset("SELECT * FROM State WHERE MeshID = ? AND OrderID = ? AND Mode = ?",
                               {dao::Value(MeshIdOf(mesh)), dao::Value(orderID), dao::Value(mode)},
                               dao::dbOpenDynaset);
    if (!rs->Eof()) {
        const bool on = rs->Collect("Active").AsBoolean();
        dao::Value operand = rs->Collect("OperandMeshID");
        rs->Edit();
        rs->SetCollect("Active", !on);
        rs->Update();
        if (on && !operand.IsNull() && operand.AsLong() != 0) {
            db.Execute("UPDATE Mesh SET FrameID = ? WHERE ID = ?",
                       {dao::Value(group->GetAppData() / 100), operand});
            operandRestored = true;
        }
    }
    rs->Close();
}

void SetLayerOrder(zscene::clsSceneDataBase& scene, int32_t, int32_t layerID, int32_t orderID) {
    scene.dbsScene()->Execute("UPDATE State SET OrderID = ? WHERE ID = ?",
                              {dao::Value(orderID), dao::Value(layerID)});
}

void UpdateLayersAfterEdit(zscene::clsSceneDataBase&, int32_t, float, zscene::HierarchyTree*,
                           int32_t, const LayerMesh&, const LayerGroup&, const LayerGroup&, int32_t,
                           float, float) {}

bool ConfirmReapplyFromActive(zscene::clsSceneDataBase&, int32_t, int32_t) {
    return true;
}

bool ConfirmDestructiveChangeFromActive(zscene::clsSceneDataBase&, int32_t, const std::string&,
                                        int32_t) {
    return true;
}

}  // namespace modDataBase

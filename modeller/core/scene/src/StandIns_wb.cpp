// Stand-ins for the layer store's procedures that the write-back and the
// mesh loading call; each does the least their tests rely on. This file goes
// when the layer store lands.
#include "zscene/LayerListing.h"
#include "zscene/LayerStore.h"
#include "zscene/SceneObjects.h"
#include "zscene/clsSceneDataBase.h"
#include "zscene/modDataBaseLayers.h"

#include <zdocument/modDataBase.h>
#include <zutil/ErrorTrap.h>

namespace modDataBase {

using LayerMesh = com::Ref<ZintraSG::ZintraObject2>;
using LayerGroup = com::Ref<ZintraSG::ZintraGroup2>;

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

int32_t AddLayer(zscene::clsSceneDataBase& scene, const RunContext& run, Mesh& mesh, int32_t mode,
                 float time, const NewLayer& layer) {
    return AddLayer(scene, run.tree, LayerMesh(&mesh), run.frame, layer.SelectionType,
                    layer.SelectionData, layer.SelectionOriginalObjectFaces,
                    layer.SelectionOriginalObjectVertices, layer.OperandMesh, layer.OperandFrame,
                    run.camera, run.snapMode, run.snapToObject, run.snapToVertex, mode, time,
                    layer.OperationName, layer.Version, layer.Class, layer.DataSingles,
                    layer.DataLongs, layer.TextureFile, layer.OverlayFile,
                    layer.OverlayTransparency, layer.BumpMapFile, layer.AlphaMapFile,
                    layer.PushUndo, layer.UndoID, layer.CoordinateMode, layer.CoordinateData);
}

void UpdateLayer(zscene::clsSceneDataBase& scene, int32_t mode, float time, int32_t layerID,
                 const std::string&, Mesh& mesh, const LayerKey& key, bool, bool, bool) {
    auto& db = *scene.dbsScene();
    db.Execute(
        "UPDATE State SET Version = ?, Active = ?, OrderID = ?, AnimationStyle = ?, Texture = "
        "NULL, TextureID = ? WHERE ID = ?",
        {dao::Value(key.Version), dao::Value(key.Active), dao::Value(key.OrderID),
         dao::Value(key.AnimationStyle), dao::Value(key.TextureID), dao::Value(layerID)});
    db.Execute("DELETE FROM StateTemporal WHERE StateID = ? AND SequenceName IS NULL AND Time = ?",
               {dao::Value(layerID), dao::Value(time)});
    if (auto builder = scene.colMeshBuilders().Find(zscene::KeyOf(mesh.GetAppData())))
        builder->LoadLayerList(scene, mode);
}

void ReapplyLayers(zscene::clsSceneDataBase&, zscene::HierarchyTree*, int32_t, float,
                   const LayerMesh&, const LayerGroup&, const LayerGroup&, int32_t, float, float,
                   int32_t, bool, bool, bool) {}

void ReapplyLayers(zscene::clsSceneDataBase&, const RunContext&, int32_t, float, Mesh&, int32_t,
                   bool, bool, bool) {}

void ClearLayerSnapshotsFrom(zscene::clsSceneDataBase&, int32_t, Mesh&, int32_t) {}

void SwitchLayerActive(zscene::clsSceneDataBase& scene, int32_t mode, zscene::HierarchyTree*,
                       int32_t orderID, Mesh& mesh, bool& restored, bool& takenIn) {
    restored = takenIn = false;
    auto& db = *scene.dbsScene();
    const int32_t meshID = mesh.GetAppData() / 100;
    auto rs = db.OpenRecordset("SELECT * FROM State WHERE MeshID = ? AND OrderID = ? AND Mode = ?",
                               {dao::Value(meshID), dao::Value(orderID), dao::Value(mode)},
                               dao::dbOpenDynaset);
    if (!rs->Eof()) {
        const bool on = rs->Collect("Active").AsBoolean();
        dao::Value operand = rs->Collect("OperandMeshID");
        rs->Edit();
        rs->SetCollect("Active", !on);
        rs->Update();
        if (on && !operand.IsNull() && operand.AsLong() != 0) {
            db.Execute(
                "UPDATE Mesh SET FrameID = (SELECT FrameID FROM Mesh WHERE ID = ?) WHERE "
                "ID = ?",
                {dao::Value(meshID), operand});
            restored = true;
        }
    }
    rs->Close();
}

void SetLayerOrder(zscene::clsSceneDataBase& scene, int32_t, int32_t layerID, int32_t orderID) {
    scene.dbsScene()->Execute("UPDATE State SET OrderID = ? WHERE ID = ?",
                              {dao::Value(orderID), dao::Value(layerID)});
}

void UpdateLayersAfterEdit(zscene::clsSceneDataBase&, int32_t, float, const RunContext&, int32_t,
                           Mesh&) {}

bool ConfirmReapplyFromActive(zscene::clsSceneDataBase&, int32_t, int32_t) {
    return true;
}

bool ConfirmDestructiveChangeFromActive(zscene::clsSceneDataBase&, int32_t, const std::string&,
                                        int32_t) {
    return true;
}

}  // namespace modDataBase

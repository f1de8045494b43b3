// Members that another change builds; these bodies stand in until it lands.
#include <ZintraMaterialTwo.h>
#include <modMaterial.h>

namespace modMaterial {

namespace {
void Components(int32_t color, float& r, float& g, float& b) {
    const auto c = static_cast<uint32_t>(color);
    r = float((c >> 16) & 0xFF) / 255.0f;
    g = float((c >> 8) & 0xFF) / 255.0f;
    b = float(c & 0xFF) / 255.0f;
}
}  // namespace

void SetDiffusePercent(ZintraSG::ZintraMaterialTwo& material, int32_t percent, int32_t color) {
    if (percent == 0) return;
    float r, g, b;
    Components(color, r, g, b);
    material.SetAmbient(r * percent / 100.0f, g * percent / 100.0f, b * percent / 100.0f);
}

void SetAmbientPercent(ZintraSG::ZintraMaterialTwo& material, int32_t percent, int32_t color) {
    float r, g, b;
    Components(color, r, g, b);
    material.SetEmissive(r * percent / 100.0f, g * percent / 100.0f, b * percent / 100.0f);
}

void SetSpecularPercent(ZintraSG::ZintraMaterialTwo& material, int32_t percent) {
    if (percent != 0) material.SetPower(250.0f - 2.49f * percent);
}

}  // namespace modMaterial

#include "zscene/LayerRecord.h"
#include "zscene/LayerStore.h"
#include "zscene/clsSceneDataBase.h"

namespace zscene {

void clsSceneDataBase::DeleteLayer(HierarchyTree* tree, int32_t mode, float /*time*/,
                                   int32_t orderID, const com::Ref<Mesh>& mesh,
                                   const com::Ref<Group>& /*frame*/,
                                   const com::Ref<Group>& /*camera*/, int32_t /*snapMode*/,
                                   float /*snapToObject*/, float /*snapToVertex*/, bool keep,
                                   bool& switchedOff) {
    auto& db = *dbsScene_;
    const int32_t meshID = LayerRecord::RecordIdOf(mesh->GetAppData());
    auto rs = db.OpenRecordset("SELECT * FROM State WHERE MeshID = ? AND OrderID = ? AND Mode = ?",
                               {dao::Value(meshID), dao::Value(orderID), dao::Value(mode)});
    if (rs->Eof()) {
        rs->Close();
        return;
    }
    const int32_t id = rs->Collect("ID").AsLong();
    const bool active = !rs->Collect("Active").IsNull() && rs->Collect("Active").AsBoolean();
    rs->Close();
    if (active && keep) {
        bool restored = false, takenIn = false;
        modDataBase::SwitchLayerActive(*this, mode, tree, orderID, *mesh, restored, takenIn);
    }
    switchedOff = !active || keep;
    if (colStates_->Contains(std::to_string(id))) colStates_->Remove(std::to_string(id));
    db.Execute("DELETE FROM StateTemporal WHERE StateID = ?", {dao::Value(id)});
    db.Execute("DELETE FROM State WHERE ID = ?", {dao::Value(id)});
    auto later = db.OpenRecordset(
        "SELECT ID, OrderID FROM State WHERE MeshID = ? AND Mode = ? AND OrderID > ? ORDER BY "
        "OrderID",
        {dao::Value(meshID), dao::Value(mode), dao::Value(orderID)});
    std::vector<std::pair<int32_t, int32_t>> moves;
    for (; !later->Eof(); later->MoveNext())
        moves.emplace_back(later->Collect("ID").AsLong(), later->Collect("OrderID").AsLong());
    later->Close();
    for (auto [layer, order] : moves) modDataBase::SetLayerOrder(*this, mode, layer, order - 1);
    if (auto record = colMeshBuilders_->Find(std::to_string(mesh->GetAppData())))
        record->LoadLayerList(*this, mode);
}

void clsSceneDataBase::SaveGroup(const com::Ref<Group>& group, float /*time*/, bool /*flag*/,
                                 int32_t animationStyle, bool /*message*/) {
    auto parent = group->GetParent();
    ZintraSG::ZGXVector position, direction, up;
    group->GetPosition(parent, position);
    group->GetOrientation(parent, direction, up);
    dbsScene_->Execute(
        "UPDATE Frame SET PositionX = ?, PositionY = ?, PositionZ = ?, OrientationDirX = ?, "
        "OrientationDirY = ?, OrientationDirZ = ?, OrientationUpX = ?, OrientationUpY = ?, "
        "OrientationUpZ = ?, AnimationStyle = ? WHERE ID = ?",
        {dao::Value(position.x), dao::Value(position.Y), dao::Value(position.Z),
         dao::Value(direction.x), dao::Value(direction.Y), dao::Value(direction.Z),
         dao::Value(up.x), dao::Value(up.Y), dao::Value(up.Z), dao::Value(animationStyle),
         dao::Value(LayerRecord::RecordIdOf(group->GetAppData()))});
}

}  // namespace zscene

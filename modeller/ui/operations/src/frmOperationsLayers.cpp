// The Object Layers grid, the group operations, the layer commands and the
// parameter controls.
#include "zoperations/frmOperations.h"

void frmOperations::ApplyOperationToGroup(int16_t, MaterialData&, int32_t, int32_t) {}
void frmOperations::ApplyOperationToGroupObjects(int16_t, MaterialData&, int32_t, int32_t) {}
int32_t frmOperations::CountGroupMeshes() {
    return 0;
}

void frmOperations::LoadObjectLayers(int32_t& row, bool) {
    row = 0;
}
void frmOperations::HighlightLayerRow(int32_t) {}
void frmOperations::SelectLayer(int32_t&, int32_t) {}
void frmOperations::msgLayers_Click() {}
void frmOperations::msgLayers_KeyPress(int16_t&) {}
void frmOperations::msgLayers_MouseDown(int32_t, int32_t, float, float) {}

void frmOperations::cmdUp_Click() {}
void frmOperations::cmdDown_Click() {}
void frmOperations::cmdDelete_Click() {}
void frmOperations::cmdCompact_Click() {}
void frmOperations::CompactMeshBuilder(const ObjectRef&, const GroupRef&, bool) {}
void frmOperations::OptimizeMeshBuilder(const ObjectRef&, const GroupRef&, bool) {}

void frmOperations::cmdUpdate_Click() {}
void frmOperations::cmdRemember_Click() {}
void frmOperations::cmdResetUser_Click() {
    ResetLayerParameters(true);
}
void frmOperations::cmdReset_Click() {
    ResetLayerParameters(false);
}
void frmOperations::ResetLayerParameters(bool) {}

void frmOperations::ReapplyLayerParameter(float, int32_t) {}
bool frmOperations::RegeneratePrimitiveSource(float, int32_t, float&) {
    return false;
}
void frmOperations::sldParameter_Change(int32_t) {}
void frmOperations::cboParameter_Click(int32_t) {}
void frmOperations::chkParameter_Click(int32_t) {}
void frmOperations::updParameter_UpClick(int32_t) {}
void frmOperations::updParameter_DownClick(int32_t) {}
void frmOperations::txtParameter_KeyPress(int32_t, int16_t&) {}
void frmOperations::txtParameter_LostFocus(int32_t) {}
void frmOperations::ResetParameterControls() {}
void frmOperations::BuildParameterControls(int32_t) {}

// The tool option dialogs the main window opens: the deform tool's and the
// clone's from a right press on their buttons, Operation Parameters for a
// palette operation with parameters, the primitive options for a primitive's
// source.
#include "shell/frmMain.h"

#include <modes/Modes.h>
#include <program/ApplicationSettings.h>
#include <scene/LayerHost.h>
#include <tooloptions/frmOptionsDeformTool.h>
#include <tooloptions/frmOptionsDuplicate.h>
#include <tooloptions/frmOptionsOperations.h>
#include <tooloptions/frmOptionsPrimitives.h>
#include <win/Modal.h>

void frmMain::ConnectToolOptions() {
    Modes().showDeformToolOptions = [this] {
        tooloptions::frmOptionsDeformTool dialog(this, Panel("Tabs"),
                                                 program::ApplicationSettings(),
                                                 [this] { ApplyDeformToolRange(); });
        win::RunModal(dialog);
    };
    interactive_.ShowCloneOptions = [this] {
        tooloptions::frmOptionsDuplicate dialog(this, Panel("Tabs"),
                                                program::ApplicationSettings());
        win::RunModal(dialog);
    };
}

void frmMain::ShowOperationParameters(const std::string& operation) {
    tooloptions::OperationParameterSource source;
    source.operations = &scene::Layers().Operations();  // as the palette's
    source.selectionType = [this] { return int32_t(views_->ActiveSelection().SelectionType); };
    source.objectActive = [this] { return bool(ActiveMeshBuilder()); };
    tooloptions::frmOptionsOperations dialog(this, std::move(source), operation);
    win::RunModal(dialog);
}

bool frmMain::EditPrimitive(scene::PrimitiveDialogValues& values) {
    if (!frmOptionsPrimitives_)
        frmOptionsPrimitives_ = new tooloptions::frmOptionsPrimitives(this, Panel("Tabs"));
    return tooloptions::EditPrimitive(*frmOptionsPrimitives_, values);
}

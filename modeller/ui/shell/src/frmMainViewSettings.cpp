// What every edit view shows and how it is driven: the edit tool, rendering,
// the edit controls, the active view's highlight and coordinate data, the
// mouse buttons, navigation and snapping.
#include <modes/Modes.h>
#include "shell/EditTools.h"
#include "shell/ModuleServices.h"

#include <program/ApplicationSettings.h>
#include "shell/frmMain.h"
#include "shell/modMain.h"

#include <ZintraEditport/Editport.h>
#include <com/Error.h>
#include <editviews/ViewEvents.h>
#include <editviews/ViewsState.h>
#include <editviews/frmViewMulti.h>
#include <scene/clsSceneDataBase.h>
#include <util/ErrorTrap.h>

using ZintraEditport::Editport;

namespace {

constexpr int32_t kButtonLeft = 1, kButtonCenter = 4;  // ztrMouseButton
constexpr int32_t kWalk = 0;                           // ztrNavigationMode

// The module way, statement by statement.
template <class F>
void Step(F&& statement) {
    util::Trapped(program::modMain::kSource, statement);
}

frmMain* Window() {
    return modMain::MainWindow();
}

shell::ModuleServices& Installed() {
    shell::ModuleServices* s = modMain::Services();
    if (!s) com::Raise(91, program::modMain::kSource, "The main window is not loaded.");
    return *s;
}

bool ViewsCreated(frmMain& w) {
    return w.ViewMulti() && w.ViewMulti()->EventsHost().blnViewsInitialized;
}

}  // namespace

namespace modMain {

void ApplyEditTool() {
    Installed().editTools().ApplyEditTool();
}

void ApplyAlternateSelectionMode() {
    Installed().editTools().ApplyAlternateSelectionMode();
}

void RenderViews(bool correctTranslucency) {
    if (frmMain* w = Window()) w->RenderViews(correctTranslucency);
}

void SetEditControls(bool move, bool scale, bool rotate) {
    frmMain* w = Window();
    if (!w || !ViewsCreated(*w)) return;
    bool* last = Installed().modes.editControls;
    if (last[0] == move && last[1] == scale && last[2] == rotate) return;
    for (Editport* view : w->plexeView) {
        Step([&] { view->SetEditControlMove(move); });
        Step([&] { view->SetEditControlScale(scale); });
        Step([&] { view->SetEditControlRotate(rotate); });
    }
    Step([] { RenderViews(true); });
    last[0] = move;
    last[1] = scale;
    last[2] = rotate;
}

void RefreshBoundingBox(bool fast) {
    if (Window()) Step([&] { Installed().views.RefreshBoundingBox(fast); });
}

void UpdateEditCoordinateData() {
    frmMain* w = Window();
    if (!w) return;
    Step([&] { Installed().views.UpdateEditCoordinateData(); });
}

void ApplyMouseButtonMode() {
    frmMain* w = Window();
    if (!w || !ViewsCreated(*w)) return;
    if (Installed().modes.lngMouseButtonMode != 2) return;
    for (Editport* view : w->plexeView) {
        Step([&] { view->SetEditMouseButton(kButtonLeft); });
        Step([&] { view->SetNavMouseButton(kButtonCenter); });
        Step([&] { view->SetMousePointer(0); });
    }
}

void StopNavigation() {
    frmMain* w = Window();
    if (!w) return;
    for (Editport* view : w->plexeView) {
        Step([&] { view->SetMouseNavigationMode(kWalk); });
        Step([&] { view->SetNavControlGlideMode(kWalk); });
        Step([&] { view->SetNavControlAdvanceMode(kWalk); });
    }
}

}  // namespace modMain

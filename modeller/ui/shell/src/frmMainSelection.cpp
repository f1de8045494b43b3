// The main window's active selection: keeping the record a view reports and
// releasing it before a command acts.
#include "shell/frmMain.h"

#include <ZintraEditport/Editport.h>
#include <com/Error.h>
#include <editviews/ViewEvents.h>
#include <editviews/ViewsShell.h>
#include <editviews/frmViewMulti.h>
#include <util/ErrorTrap.h>
#include <util/modGenerallyUseful.h>

namespace {
constexpr int32_t kSubscriptOutOfRange = 9;
}

int16_t frmMain::intActiveView() const {
    return viewMulti_ ? static_cast<int16_t>(viewMulti_->EventsHost().lngActiveView) : 0;
}

int32_t frmMain::lngStateChangeView() const {
    return viewMulti_ ? viewMulti_->EventsHost().lngStateChangeView : 0;
}

void frmMain::ReleaseSelection(bool clearSelection, bool disableCommands) {
    util::EventSteps step(windowTitle().toStdString());
    ZintraEditport::Editport* active = nullptr;
    if (!step([&] {
            const int16_t index = intActiveView();
            if (index < 0 || size_t(index) >= plexeView.size())
                com::Raise(kSubscriptOutOfRange, "frmMain", "Subscript out of range");
            active = plexeView[size_t(index)];
        }))
        return;
    if (!step([&] { active->ReleaseActive(); })) return;
    if (!step([&] { active->ReleaseDynamicHighlight(); })) return;
    if (clearSelection) {
        if (!step([&] { modGenerallyUseful::ClearSelection(udtActiveSelection); })) return;
        for (ZintraEditport::Editport* view : plexeView)
            if (!step([&] { view->SetActiveSelection(udtActiveSelection); })) return;
    }
    // The component commands' enabling answers through the views' shell.
    if (disableCommands) step([&] { viewMulti_->Shell().EnableComponentCommands(false); });
}

void frmMain::StoreActiveSelection(const ZintraSG::ZGXSelection& selection) {
    util::TrappedEvent(windowTitle().toStdString(), [&] { udtActiveSelection = selection; });
}

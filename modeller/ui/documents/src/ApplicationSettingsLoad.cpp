// The start-up's calls into the main window.
#include "zshell/ApplicationSettings.h"
#include "zshell/frmMain.h"
#include "zshell/modMain.h"

#include <zutil/ErrorTrap.h>

namespace modMain {

void LoadApplicationSettings() {
    zshell::ReadApplicationSettings(zshell::ApplicationSettings());
    if (frmMain* w = MainWindow()) zutil::Trapped(kSource, [w] { w->ApplyApplicationSettings(); });
}

}  // namespace modMain

// Reading the user's working preferences again and bringing the main window
// in line with them.
#include "documents/DocumentWindow.h"
#include "documents/modMainDocument.h"

#include <program/ApplicationSettings.h>
#include <program/ProgramState.h>
#include <util/ErrorTrap.h>

namespace modMain {

void LoadApplicationSettings() {
    program::ReadApplicationSettings(program::ApplicationSettings());
    if (documents::DocumentWindow* w = documents::DocumentsWindow())
        util::Trapped(kSource, [w] { w->ApplyApplicationSettings(); });
}

}  // namespace modMain

// Reading the user's working preferences again and bringing the main window
// in line with them.
#include "documents/DocumentSession.h"
#include "documents/DocumentWindow.h"

#include <program/ApplicationSettings.h>
#include <program/ProgramState.h>
#include <util/ErrorTrap.h>

namespace documents {

void DocumentSession::LoadApplicationSettings() {
    program::ReadApplicationSettings(program::ApplicationSettings());
    util::Trapped(program::modMain::kSource, [this] { host_.ApplyApplicationSettings(); });
}

}  // namespace documents

// The window's role adapters.
#include "ShellServices.h"
#include "shell/frmMain.h"

std::shared_ptr<shell::WindowServices> frmMain::MakeServices(frmMain& window) {
    return std::make_shared<shell::WindowServices>(window);
}

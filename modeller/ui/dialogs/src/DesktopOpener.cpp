/*
 * Makes win::OpenWithDesktop the opener that modGenerallyUseful uses for URLs.
 */
#include "dialogs/Modal.h"

#include <util/modGenerallyUseful.h>
#include <win/Help.h>

namespace dialogs {

void InstallDesktopOpener() {
    modGenerallyUseful::SetUrlOpener(win::OpenWithDesktop);
}

}  // namespace dialogs

#include "dialogs/Modal.h"

#include <util/modGenerallyUseful.h>

#include <QDesktopServices>
#include <QUrl>

namespace dialogs {

void InstallDesktopOpener() {
    modGenerallyUseful::SetUrlOpener([](const std::string& url) {
        return QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
    });
}

}  // namespace dialogs

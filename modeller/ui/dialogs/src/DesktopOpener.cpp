#include "zui/Modal.h"

#include <zutil/modGenerallyUseful.h>

#include <QDesktopServices>
#include <QUrl>

namespace zui {

void InstallDesktopOpener() {
    modGenerallyUseful::SetUrlOpener([](const std::string& url) {
        return QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
    });
}

}  // namespace zui

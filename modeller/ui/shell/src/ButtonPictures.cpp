#include "ButtonPictures.h"

#include <platformui/SvgIcon.h>

#include <QAction>

namespace shell {

// Most of the window's pictures (hidden bands, menus) are not shown at the
// start, and none is before the window is: each is drawn when first shown,
// once for all the buttons that show it.
QIcon ButtonPicture(const std::string& key) {
    return platformui::SvgIconDrawnWhenAsked(
        QString::fromStdString(":/shell/icons/" + key + ".svg"));
}

void SetButtonImage(QAction* button, const std::string& key) {
    button->setData(QString::fromStdString(key));
    button->setIcon(ButtonPicture(key));
}

}  // namespace shell

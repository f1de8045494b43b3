#include "ButtonPictures.h"

#include <platformui/SvgIcon.h>

#include <QAction>

namespace shell {

QIcon ButtonPicture(const std::string& key) {
    return platformui::SvgIcon(QString::fromStdString(":/shell/icons/" + key + ".svg"));
}

void SetButtonImage(QAction* button, const std::string& key) {
    button->setData(QString::fromStdString(key));
    button->setIcon(ButtonPicture(key));
}

}  // namespace shell

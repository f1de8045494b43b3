#include "DialogPlace.h"

#include <program/SettingValues.h>
#include <util/VbNumber.h>

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <string>

namespace options {

void PlaceDialog(QDialog& dialog, const char* leftKey, const char* topKey, QPoint fallback) {
    QPoint at = fallback;
    if (auto left = vb::ParseLong(program::GetAppSetting(leftKey, ""))) at.setX(Px(*left));
    if (auto top = vb::ParseLong(program::GetAppSetting(topKey, ""))) at.setY(Px(*top));
    QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - 40)));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - 40)));
    }
    dialog.move(at);
}

void StorePlace(const QDialog& dialog, const char* leftKey, const char* topKey) {
    program::SaveAppSetting(leftKey, std::to_string(dialog.x() * 15));
    program::SaveAppSetting(topKey, std::to_string(dialog.y() * 15));
}

}  // namespace options

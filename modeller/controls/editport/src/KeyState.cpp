#include "ZintraEditport/KeyState.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

namespace ZintraEditport {

QtKeyStateService::QtKeyStateService() {
    if (auto* app = QCoreApplication::instance()) app->installEventFilter(this);
}

QtKeyStateService::~QtKeyStateService() {
    if (auto* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool QtKeyStateService::IsDown(int32_t VirtualKey) {
    return down_.count(VirtualKey) != 0;
}

bool QtKeyStateService::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            // Qt's letter keys carry the capital's code, as the virtual keys do.
            const int code = key->key();
            if (code >= Qt::Key_A && code <= Qt::Key_Z && !key->isAutoRepeat()) {
                if (event->type() == QEvent::KeyPress)
                    down_.insert(code);
                else
                    down_.erase(code);
            }
            break;
        }
        case QEvent::ApplicationStateChange:
            if (QGuiApplication::applicationState() != Qt::ApplicationActive) down_.clear();
            break;
        case QEvent::ApplicationDeactivate:
            down_.clear();
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace ZintraEditport

/*
 * Reads, moves and hides the mouse pointer through Qt, for the whole program, by way of one shared
 * object. Since its users share the hide count too, each Show(false) needs its own Show(true).
 */
#include "ztrcommon/CursorService.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace ztrcommon {

namespace {

class QtCursor : public CursorService {
public:
    QPoint Pos() override { return QCursor::pos(); }

    bool Warp(const QPoint& pos) override {
        // These platforms ignore a program's move of the pointer.
        const QString platform = QGuiApplication::platformName();
        if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal") ||
            platform.startsWith(QLatin1String("wayland")))
            return false;
        // Qt reports no outcome here, so true means only that the move was requested.
        QCursor::setPos(pos);
        return true;
    }

    void Show(bool show) override {
        if (show) {
            // The override is lifted when the last hide is undone; a surplus Show(true) at zero
            // changes nothing.
            if (hidden_ > 0 && --hidden_ == 0) QGuiApplication::restoreOverrideCursor();
        } else if (hidden_++ == 0) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
        }
    }

    QSize ScreenSize() override {
        QScreen* screen = QGuiApplication::primaryScreen();
        // A stand-by size when Qt has no primary screen.
        return screen ? screen->size() : QSize(1024, 768);
    }

private:
    int hidden_ = 0;
};

}  // namespace

std::shared_ptr<CursorService> QtCursorService() {
    static std::shared_ptr<CursorService> cursor = std::make_shared<QtCursor>();
    return cursor;
}

}  // namespace ztrcommon

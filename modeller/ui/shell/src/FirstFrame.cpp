#include "FirstFrame.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace shell {

namespace {

// Notes a paint of any widget of the window.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget& window) : window_(window) {}
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == &window_)
            painted = true;
        return false;
    }

private:
    QWidget& window_;
};

}  // namespace

void ShowFirstFrame(QWidget& window, std::chrono::milliseconds within) {
    if (!window.isVisible() || window.isMinimized()) return;
    PaintWatch watch(window);
    QCoreApplication::instance()->installEventFilter(&watch);
    const QDeadlineTimer deadline(within);
    // Wakes the wait below while nothing else arrives.
    QTimer tick;
    tick.start(5);
    const auto flags = QEventLoop::ExcludeUserInputEvents;
    while (!watch.painted && !deadline.hasExpired())
        QCoreApplication::processEvents(flags | QEventLoop::WaitForMoreEvents);
    QCoreApplication::instance()->removeEventFilter(&watch);
    // The painted picture is flushed to the display as the loop goes round.
    if (watch.painted) QCoreApplication::processEvents(flags);
}

}  // namespace shell

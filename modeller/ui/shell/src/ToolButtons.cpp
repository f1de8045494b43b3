/*
 * Finds the toolbar button that shows an action, and lets a right press on it run a step of the
 * caller's.
 */
#include "ToolButtons.h"

#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>

#include <utility>

namespace shell {

namespace {

class RightPress : public QObject {
public:
    // The target is also the parent, so Qt deletes the filter together with the button.
    RightPress(QWidget* target, std::function<void()> action)
        : QObject(target), action_(std::move(action)) {
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::RightButton &&
            static_cast<QWidget*>(watched)->isEnabled()) {
            action_();
            // Returning true stops the press from reaching the button; a disabled button's press
            // passes on unhandled.
            return true;
        }
        return false;
    }

private:
    std::function<void()> action_;
};

}  // namespace

QToolButton* ToolButtonOf(QWidget* root, QAction* action) {
    for (QToolBar* bar : root->findChildren<QToolBar*>())
        if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(action))) return b;
    return nullptr;
}

void OnRightPress(QToolButton* button, std::function<void()> step) {
    if (button) new RightPress(button, std::move(step));
}

}  // namespace shell

// The percentage boxes' helpers: the up-down arrows beside a box, and the
// filter that lets only digits and editing keys into the box and reports
// when the box loses the focus.
#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

namespace material_editor {

class UpDown : public QWidget {
public:
    // `change` gets +1 for the upper arrow and -1 for the lower one.
    UpDown(QWidget* parent, std::function<void(int)> change)
        : QWidget(parent), change_(std::move(change)) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        for (int direction : {1, -1}) {
            auto* arrow = new QToolButton(this);
            arrow->setArrowType(direction > 0 ? Qt::UpArrow : Qt::DownArrow);
            arrow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            // No tab stop: Tab goes from the box to the next control.
            arrow->setFocusPolicy(Qt::NoFocus);
            layout->addWidget(arrow);
            connect(arrow, &QToolButton::clicked, this, [this, direction] { change_(direction); });
        }
    }
    void Click(int direction) { change_(direction); }

private:
    std::function<void(int)> change_;
};

class BoxKeys : public QObject {
public:
    BoxKeys(QObject* parent, std::function<void()> lostFocus)
        : QObject(parent), lostFocus_(std::move(lostFocus)) {}
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> lostFocus_;
};

}  // namespace material_editor

#include "buildercommon/ParameterControls.h"

#include "buildercommon/Twips.h"

#include <QKeyEvent>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace buildercommon {

QWidget* NewUpDown(QWidget* parent, const QString& tip, std::function<void()> up,
                   std::function<void()> down) {
    auto* box = new QWidget(parent);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    for (const bool isUp : {true, false}) {
        auto* b = new QToolButton(box);
        b->setArrowType(isUp ? Qt::UpArrow : Qt::DownArrow);
        b->setFixedSize(Pixels(240), Pixels(315) / 2);
        b->setToolTip(tip);
        b->setObjectName(isUp ? "up" : "down");
        // No tab stop: Tab goes from the box to the next control.
        b->setFocusPolicy(Qt::NoFocus);
        QObject::connect(b, &QToolButton::clicked, box, isUp ? up : down);
        v->addWidget(b);
    }
    return box;
}

QSlider* NewQualitySlider(QWidget* parent) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setRange(1, 10);
    slider->setPageStep(5);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(1);
    slider->setToolTip("Quality");
    return slider;
}

int KeyCodeOf(const QKeyEvent& key) {
    if (key.key() == Qt::Key_Backspace) return 8;
    if (key.key() == Qt::Key_Tab) return 9;
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) return 13;
    return key.text().isEmpty() ? 0 : key.text().at(0).unicode();
}

}  // namespace buildercommon

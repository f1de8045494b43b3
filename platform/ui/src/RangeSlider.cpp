#include "platformui/RangeSlider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>

namespace platformui {

RangeSlider::RangeSlider(Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent) {
    setTickPosition(QSlider::TicksBelow);
}

void RangeSlider::SetSelStart(int start) {
    selStart_ = start;
    update();
}

void RangeSlider::SetSelLength(int length) {
    selLength_ = length < 0 ? 0 : length;
    update();
}

void RangeSlider::SetSelectRange(bool on) {
    selectRange_ = on;
    update();
}

void RangeSlider::paintEvent(QPaintEvent* event) {
    QSlider::paintEvent(event);
    if (!selectRange_ || maximum() <= minimum()) return;
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    const QRect groove =
        style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
    const QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
    const int span = groove.width() - handle.width();
    auto at = [&](int v) {
        return groove.left() + handle.width() / 2 +
               QStyle::sliderPositionFromValue(minimum(), maximum(), v, span);
    };
    const int x0 = at(std::max(minimum(), selStart_));
    const int x1 = at(std::min(maximum(), selStart_ + selLength_));
    QPainter p(this);
    p.fillRect(QRect(QPoint(x0, groove.center().y() - 2), QPoint(x1, groove.center().y() + 1)),
               palette().highlight());
}

void RangeSlider::mousePressEvent(QMouseEvent* event) {
    emit MousePressed(event->button(), event->modifiers());
    QSlider::mousePressEvent(event);
}

void RangeSlider::mouseReleaseEvent(QMouseEvent* event) {
    QSlider::mouseReleaseEvent(event);
    emit MouseReleased(event->button(), event->modifiers());
}

}  // namespace platformui

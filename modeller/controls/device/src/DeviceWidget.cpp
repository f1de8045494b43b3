#include "ZintraDevice/DeviceWidget.h"

#include <ztrcommon/Twips.h>

#include <QPainter>

namespace ZintraDevice {

DeviceWidget::DeviceWidget(QWidget* parent) : QWidget(parent) {
    const int side = Device::kSizeTwips / ztrcommon::kTwips.twipsPerPixel;
    setFixedSize(side, side);
}

void DeviceWidget::resizeEvent(QResizeEvent* event) {
    core_.Resize(ztrcommon::kTwips.ToTwips(width()), ztrcommon::kTwips.ToTwips(height()));
    QWidget::resizeEvent(event);
}

// The fixed face: a monitor outline on a grey ground.
void DeviceWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(192, 192, 192));
    p.setPen(Qt::black);
    p.drawRect(5, 6, 19, 14);
    p.fillRect(7, 8, 16, 11, QColor(0, 128, 128));
    p.drawLine(11, 23, 18, 23);
}

}  // namespace ZintraDevice

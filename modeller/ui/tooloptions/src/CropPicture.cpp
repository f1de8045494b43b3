#include "CropPicture.h"

#include <QMouseEvent>
#include <QPainter>

namespace tooloptions {

CropPicture::CropPicture(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
}

void CropPicture::SetPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

QRectF CropOutline(const CropTexts& crop, int width, int height) {
    const float w = float(width - 2), h = float(height - 2);
    const float x1 = CropValue(crop.OriginLeft) * w, y1 = CropValue(crop.OriginTop) * h;
    return QRectF(x1, y1, CropValue(crop.ScaleWidth) * w, CropValue(crop.ScaleHeight) * h);
}

void CropPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (!picture_.isNull()) p.drawImage(rect().adjusted(1, 1, -1, -1), picture_);
    p.setPen(QPen(palette().windowText().color(), 1));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (!crop) return;
    p.setPen(QPen(QColor(255, 0, 0), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(CropOutline(crop(), width(), height()));
}

void CropPicture::mousePressEvent(QMouseEvent* event) {
    if (pressed) pressed(float(event->position().x()), float(event->position().y()));
}

void CropPicture::mouseMoveEvent(QMouseEvent* event) {
    if (moved) moved(float(event->position().x()), float(event->position().y()));
}

void CropPicture::mouseReleaseEvent(QMouseEvent*) {
    if (released) released();
}

}  // namespace tooloptions

// The texture cropping dialog's picture: the texture stretched over the
// square with a one-pixel border, and the crop outlined in red over it.
#pragma once

#include "tooloptions/TextureCropRules.h"

#include <QImage>
#include <QWidget>

#include <functional>

namespace tooloptions {

class CropPicture : public QWidget {
    Q_OBJECT
public:
    explicit CropPicture(QWidget* parent);
    void SetPicture(const QImage& picture);
    // The crop to outline, read at each paint.
    std::function<CropTexts()> crop;
    std::function<void(float x, float y)> pressed, moved;
    std::function<void()> released;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage picture_;
};

// The outline's corners in the picture's pixels: the origin and size times
// the picture's width and height less its border.
QRectF CropOutline(const CropTexts& crop, int width, int height);

}  // namespace tooloptions

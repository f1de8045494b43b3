#include "platformui/SvgIcon.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace platformui {

QIcon SvgIcon(const QString& file) {
    QSvgRenderer renderer(file);
    if (!renderer.isValid()) return {};
    // Drawn at each size rather than scaled, so that thin lines stay sharp.
    QIcon icon;
    for (int size : {16, 20, 24, 32, 48}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

}  // namespace platformui

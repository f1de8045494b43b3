#include "PrimitivePicture.h"

#include <QPainter>

#include <algorithm>

namespace material_editor {

QPixmap PrimitivePicture(int32_t primitive, QSize size, const QColor& ink) {
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter paint(&picture);
    paint.setRenderHint(QPainter::Antialiasing);
    paint.setPen(QPen(ink, 1.2));
    const QRectF r = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(2, 2, -2, -2);
    const qreal w = r.width(), h = r.height(), cap = h / 4;
    switch (primitive) {
        case 0: {  // two squares joined at their corners
            const qreal d = w / 4;
            const QRectF front(r.left(), r.top() + d, w - d, h - d);
            paint.drawRect(front);
            paint.drawRect(front.translated(d, -d));
            for (const QPointF& c :
                 {front.topLeft(), front.topRight(), front.bottomRight(), front.bottomLeft()})
                paint.drawLine(c, c + QPointF(d, -d));
            break;
        }
        case 1:  // two ellipses and their sides
            paint.drawEllipse(QRectF(r.left(), r.top(), w, cap));
            paint.drawEllipse(QRectF(r.left(), r.bottom() - cap, w, cap));
            paint.drawLine(QPointF(r.left(), r.top() + cap / 2),
                           QPointF(r.left(), r.bottom() - cap / 2));
            paint.drawLine(QPointF(r.right(), r.top() + cap / 2),
                           QPointF(r.right(), r.bottom() - cap / 2));
            break;
        case 2: {  // a circle with its equator
            const qreal d = std::min(w, h);
            const QRectF ball(r.center().x() - d / 2, r.center().y() - d / 2, d, d);
            paint.drawEllipse(ball);
            paint.drawEllipse(QRectF(ball.left(), ball.center().y() - d / 8, d, d / 4));
            break;
        }
        case 3:  // a ring seen from above and aslant
            paint.drawEllipse(r.adjusted(0, h / 6, 0, -h / 6));
            paint.drawEllipse(
                QRectF(r.center().x() - w / 5, r.center().y() - h / 10, w * 2 / 5, h / 5));
            break;
        default: {  // a point over an elliptic base
            const QRectF base(r.left(), r.bottom() - cap, w, cap);
            paint.drawEllipse(base);
            paint.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.left(), base.center().y()));
            paint.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.right(), base.center().y()));
            break;
        }
    }
    return picture;
}

}  // namespace material_editor

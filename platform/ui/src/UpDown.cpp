#include "platformui/UpDown.h"

#include <QLineEdit>

namespace platformui {

UpDown::UpDown(QWidget* parent) : QAbstractSpinBox(parent) {
    lineEdit()->setReadOnly(true);
    lineEdit()->setFixedWidth(0);
    setFocusPolicy(Qt::NoFocus);
}

void UpDown::stepBy(int steps) {
    for (int i = 0; i < steps; ++i) emit UpClick();
    for (int i = 0; i > steps; --i) emit DownClick();
}

QSize UpDown::sizeHint() const {
    QSize s = QAbstractSpinBox::sizeHint();
    s.setWidth(18);
    return s;
}

}  // namespace platformui

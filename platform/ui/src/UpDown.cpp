/*
 * Steps the number shown in an attached text box: each step reads the box afresh, clamps to the
 * range, writes back and emits the result, so no number is stored here.
 */
#include "platformui/UpDown.h"

#include <QLineEdit>

#include <algorithm>

namespace platformui {

UpDown::UpDown(QWidget* parent) : QAbstractSpinBox(parent) {
    lineEdit()->setReadOnly(true);
    lineEdit()->setFixedWidth(0);
    lineEdit()->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::NoFocus);
}

void UpDown::Attach(QLineEdit* box, Reader read, Writer write) {
    box_ = box;
    read_ = std::move(read);
    write_ = std::move(write);
}

void UpDown::SetRange(int low, int high) {
    low_ = low;
    // Keeps low_ <= high_, which std::clamp requires: 9 and 3 give the range 9 to 9.
    high_ = std::max(low, high);
}

int UpDown::Value() const {
    const std::optional<int> shown = box_ && read_ ? read_(box_->text()) : std::nullopt;
    return shown ? std::clamp(*shown, low_, high_) : low_;
}

void UpDown::stepBy(int steps) {
    if (!box_) {
        // One signal per step; the sign of steps lets at most one loop run.
        for (int i = 0; i < steps; ++i) emit UpClick();
        for (int i = 0; i > steps; --i) emit DownClick();
        return;
    }
    // In a wide type: a step past the ends of int lands on the range's end.
    const long long next = (long long)Value() + (long long)steps * step_;
    // Value() is already clamped, so 500 in 0 to 100 stepped by -10 gives 90.
    const int value = int(std::clamp<long long>(next, low_, high_));
    if (write_) box_->setText(write_(value));
    emit Stepped(value);
}

QSize UpDown::sizeHint() const {
    QSize s = QAbstractSpinBox::sizeHint();
    s.setWidth(18);
    return s;
}

}  // namespace platformui

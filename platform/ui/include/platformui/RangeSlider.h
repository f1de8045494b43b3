// A slider with a selected sub-range drawn over its track, as the common
// controls' slider has. Setting the value from code that changes it emits
// valueChanged before the set returns, exactly as a user move does.
#pragma once

#include <QSlider>

namespace platformui {

class RangeSlider : public QSlider {
    Q_OBJECT
public:
    explicit RangeSlider(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

    int SelStart() const { return selStart_; }
    int SelLength() const { return selLength_; }
    void SetSelStart(int start);
    void SetSelLength(int length);
    // Whether the sub-range is drawn.
    bool SelectRange() const { return selectRange_; }
    void SetSelectRange(bool on);

signals:
    // A mouse press or release on the slider with its keyboard modifiers.
    void MousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void MouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int selStart_ = 0, selLength_ = 0;
    bool selectRange_ = true;
};

}  // namespace platformui

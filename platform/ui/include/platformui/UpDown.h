// An up-down control: two arrow buttons and nothing to type into, and never a
// tab stop: Tab goes from the box beside it to the next control.
//
// Free-standing, it reports each click and keeps no value of its own.
// Attached to a box, each click reads the number the box shows at that
// moment, steps it within the control's range and writes it into the box:
// the box alone holds the number, so what the box shows is what its dialog
// reads, and a number the control saw before is never written back.
#pragma once

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPointer>

#include <functional>
#include <optional>

namespace platformui {

class UpDown : public QAbstractSpinBox {
    Q_OBJECT
public:
    // How the attached box's text reads as a number (none where it holds
    // none) and how a number is written into it.
    using Reader = std::function<std::optional<int>(const QString&)>;
    using Writer = std::function<QString(int)>;

    explicit UpDown(QWidget* parent = nullptr);

    // From here on each click steps the number `box` shows.
    void Attach(QLineEdit* box, Reader read, Writer write);
    QLineEdit* Box() const { return box_; }
    // The range of the attached box's number; a `high` below `low` is `low`.
    void SetRange(int low, int high);
    void SetStep(int step) { step_ = step; }
    int Low() const { return low_; }
    int High() const { return high_; }
    int Step() const { return step_; }
    // The number the attached box shows, brought within the range; the low
    // end where it shows none.
    int Value() const;

    void stepBy(int steps) override;
    QSize sizeHint() const override;

signals:
    // Free-standing: a click on the upper or the lower arrow.
    void UpClick();
    void DownClick();
    // Attached: a click wrote `value` into the box (at an end of the range
    // the number it already showed).
    void Stepped(int value);

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

private:
    QPointer<QLineEdit> box_;
    Reader read_;
    Writer write_;
    int low_ = 0, high_ = 99, step_ = 1;
};

}  // namespace platformui

// An up-down control: two arrow buttons and nothing to type into. Each
// click is reported; the control keeps no value of its own.
#pragma once

#include <QAbstractSpinBox>

namespace platformui {

class UpDown : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit UpDown(QWidget* parent = nullptr);
    void stepBy(int steps) override;
    QSize sizeHint() const override;

signals:
    void UpClick();
    void DownClick();

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
};

}  // namespace platformui

// Dialog 174 "Encoding": the window over EncodeRun's texts.
#pragma once

#include <QDialog>

#include "vireosp/run/EncodeRun.h"

class QLabel;
class QPushButton;
class QProgressBar;

namespace vireosp {

class EncodeDialog : public QDialog {
    Q_OBJECT
public:
    EncodeDialog(EncodeRun& run, QWidget* parent = nullptr);
    QPushButton* cancel_button() const { return cancel_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void refresh();
    EncodeRun& run_;
    QPushButton* cancel_ = nullptr;
    QProgressBar *pass_ = nullptr, *total_ = nullptr;
    QLabel* values_[15] = {};
};

}  // namespace vireosp

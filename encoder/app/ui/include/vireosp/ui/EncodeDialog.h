// Dialog 174 "Encoding": the window over EncodeRun's texts, and the one way
// the windows run a job through it. Cancel and the close box stop the run;
// the dialog stays until its owner closes it after the run.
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
    QProgressBar* total_bar() const { return total_; }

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

// Runs one job with every window of the program blocked: "Outputting" while
// an uncompressed audio file is written, then the "Encoding" dialog over
// `owner` until the run ends. The main window (the top of the owner chain)
// shows the percentage as its title meanwhile. `stopped` as encode_dialog_run.
run_outcome encode_in_dialog(QWidget* owner, sources::job& j, bool* stopped);

}  // namespace vireosp

// While a write to a pipe waits for the program that reads it, a small window
// says so and offers to stop. It alone takes input meanwhile, as the other
// jobs' progress windows do, so that no command of the scene runs in the
// middle of the write; the program's windows keep painting.
#pragma once

#include <outfile/PipeWait.h>

#include <QDialog>

#include <string>

class QLabel;
class QPushButton;

namespace shell {

class frmPipeWait : public QDialog {
    Q_OBJECT
public:
    explicit frmPipeWait(QWidget* owner = nullptr);

    QLabel* lblWaiting;
    QPushButton* cmdCancel;

    // "Waiting for the program that reads NAME…".
    void ShowName(const std::string& name);
    // Cancel, Escape or the close box was used.
    bool Stopped() const noexcept { return stopped_; }

    void reject() override;

private:
    std::string name_;
    bool stopped_ = false;
};

// The waiter of the program's interface thread: the window shows from the
// first call of a wait until the writes stop asking, and the answer is false
// once the user stopped it.
outfile::PipeWaiter WindowPipeWaiter();

}  // namespace shell

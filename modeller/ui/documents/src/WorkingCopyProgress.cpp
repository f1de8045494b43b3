#include "WorkingCopyProgress.h"

#include "documents/BusyPointer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QString>
#include <QWindow>

namespace documents {

namespace {

// How long a step waits at most for the window system to show the box (ms).
constexpr qint64 kShowWithin = 500;

}  // namespace

RecoveryProgress::RecoveryProgress(int steps) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    pointer_ = std::make_unique<BusyPointer>();
    box_ = new QProgressDialog;
    // Not the program's own title: the message boxes bear that one.
    box_->setWindowTitle("Zintra Recovery");
    box_->setCancelButton(nullptr);
    box_->setRange(0, steps);
    box_->setMinimumDuration(0);
    box_->setMinimumWidth(360);
    box_->setAutoClose(false);
    box_->setAutoReset(false);
}

RecoveryProgress::~RecoveryProgress() {
    delete box_;
}

void RecoveryProgress::Step(const std::string& what) {
    if (!box_) return;
    box_->setLabelText(QString::fromStdString(what));
    box_->setValue(done_++);
    box_->show();
    // The box draws once the window system has shown it, and the windows
    // beneath redraw where the question was: events are taken, the user's
    // input left for later, for a moment at most.
    QElapsedTimer shown;
    shown.start();
    do {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    } while (!(box_->windowHandle() && box_->windowHandle()->isExposed()) &&
             shown.elapsed() < kShowWithin);
    box_->repaint();
}

}  // namespace documents

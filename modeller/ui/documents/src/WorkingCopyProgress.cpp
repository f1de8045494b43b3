#include "WorkingCopyProgress.h"

#include "documents/BusyPointer.h"

#include <QApplication>
#include <QProgressDialog>
#include <QString>

namespace documents {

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
    box_->repaint();
}

}  // namespace documents

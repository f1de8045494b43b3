/*
 * Shows a bar and a Cancel button, and clears modProgress::blnProgressActive whenever the window
 * goes away. The window does not stop the job itself; the job must look at the flag.
 */
#include "dialogs/frmProgress.h"

#include "dialogs/Modal.h"

#include <util/ErrorTrap.h>
#include <util/modProgress.h>

#include <QCloseEvent>
#include <QProgressBar>
#include <QPushButton>

namespace dialogs {

frmProgress::frmProgress(QWidget* owner) : QDialog(owner) {
    MakeFixedDialog(*this, "Progress", 4680, 1050);
    prgProgress = new QProgressBar(this);
    prgProgress->setObjectName("prgProgress");
    prgProgress->setTextVisible(false);
    prgProgress->setGeometry(TwipsRect(158, 120, 4365, 345));
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setGeometry(TwipsRect(3600, 600, 945, 315));
    // The title is read at the click, since the job may have changed it after construction.
    connect(cmdCancel, &QPushButton::clicked, this,
            [this] { util::TrappedEvent(windowTitle().toStdString(), [this] { close(); }); });
}

frmProgress::~frmProgress() {
    // Covers a window destroyed without having been closed.
    Form_Unload();
}

void frmProgress::Form_Unload() {
    util::TrappedEvent(windowTitle().toStdString(), [] { modProgress::blnProgressActive = false; });
}

// Cancel, the close box, Escape and the job's own close all end here.
void frmProgress::closeEvent(QCloseEvent* event) {
    Form_Unload();
    QDialog::closeEvent(event);
}

void frmProgress::done(int result) {
    // Escape arrives here through reject. Clearing the flag more than once does no harm.
    Form_Unload();
    QDialog::done(result);
}

}  // namespace dialogs

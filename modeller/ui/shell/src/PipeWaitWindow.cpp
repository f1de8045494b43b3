#include "shell/PipeWaitWindow.h"

#include "shell/frmMain.h"
#include "shell/modMain.h"

#include <com/MessageText.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace shell {

frmPipeWait::frmPipeWait(QWidget* owner) : QDialog(owner) {
    setObjectName("frmPipeWait");
    setWindowTitle("Waiting");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // Input goes to this window alone: the write holds the program's thread.
    setWindowModality(Qt::ApplicationModal);
    lblWaiting = new QLabel(this);
    lblWaiting->setObjectName("lblWaiting");
    lblWaiting->setWordWrap(true);
    lblWaiting->setFixedWidth(320);
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    connect(cmdCancel, &QPushButton::clicked, this, &frmPipeWait::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblWaiting);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void frmPipeWait::ShowName(const std::string& name) {
    if (name == name_ && !lblWaiting->text().isEmpty()) return;
    name_ = name;
    lblWaiting->setText(QString::fromStdString("Waiting for the program that reads " +
                                               com::DisplayPath(name) + "\u2026"));
}

// Cancel, Escape and the close box all end here.
void frmPipeWait::reject() {
    stopped_ = true;
    QDialog::reject();
}

outfile::PipeWaiter WindowPipeWaiter() {
    struct Waiting {
        QPointer<frmPipeWait> window;
        // Runs out once the writes have stopped asking: the wait is over.
        QTimer over;
    };
    auto waiting = std::make_shared<Waiting>();
    waiting->over.setSingleShot(true);
    QObject::connect(&waiting->over, &QTimer::timeout, &waiting->over,
                     [w = waiting.get()] { delete w->window; });
    return [waiting](const std::string& name) {
        if (!QCoreApplication::instance()) return true;
        // Not while this call takes the events: a long repaint is no end of the wait.
        waiting->over.stop();
        if (!waiting->window) {
            waiting->window = new frmPipeWait(modMain::MainWindow());
            waiting->window->ShowName(name);
            waiting->window->show();
        }
        waiting->window->ShowName(name);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!waiting->window || waiting->window->Stopped()) {
            delete waiting->window;
            return false;
        }
        waiting->over.start(500);
        return true;
    };
}

}  // namespace shell

/*
 * Shows help pages and turns help requests in a dialog into callbacks with a control's id.
 * OpenHelp hands a page to the opener set by SetHelpOpener, or else to xdg-open, and reports a
 * page that xdg-open could not show. WatchContextHelp puts an event filter on a dialog, which
 * answers F1 and What's This clicks by walking up from the control to the nearest positive numeric
 * object name.
 */
#include "win/Help.h"

#include "win/PageReport.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QProcess>
#include <QWhatsThis>
#include <QWidget>

namespace win {

namespace {

HelpOpener& OpenerSlot() {
    static HelpOpener opener;
    return opener;
}

// The id of `w` or of its nearest parent inside `top` that has one.
int ControlId(QWidget* w, const QWidget* top) {
    for (; w && w != top; w = w->parentWidget()) {
        bool ok = false;
        const int id = w->objectName().toInt(&ok);
        if (ok && id > 0) return id;
    }
    return 0;
}

class ContextHelpFilter : public QObject {
public:
    ContextHelpFilter(QWidget* dialog, ContextHelp on_help)
        : QObject(dialog), dialog_(dialog), on_help_(std::move(on_help)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != dialog_) return false;
        switch (event->type()) {
            case QEvent::KeyPress: {
                const auto* key = static_cast<QKeyEvent*>(event);
                if (key->key() != Qt::Key_F1) return false;
                if (key->modifiers() == Qt::ShiftModifier) {
                    QWhatsThis::enterWhatsThisMode();
                    return true;
                }
                if (key->modifiers() != Qt::NoModifier) return false;
                // Without a focused control this is null, for which ControlId gives 0.
                QWidget* focus = dialog_->focusWidget();
                on_help_(ControlId(focus, dialog_));
                return true;
            }
            case QEvent::QueryWhatsThis:
                // Accepting tells Qt that there is help here, so that a click goes on to arrive as
                // WhatsThis.
                event->accept();
                return true;
            case QEvent::WhatsThis: {
                // The event reaches the dialog from the control under the pointer.
                const auto* help = static_cast<QHelpEvent*>(event);
                QWidget* under = dialog_->childAt(dialog_->mapFromGlobal(help->globalPos()));
                on_help_(ControlId(under, dialog_));
                return true;
            }
            default:
                return false;
        }
    }

private:
    QWidget* dialog_;
    ContextHelp on_help_;
};

}  // namespace

// Returns the opener it replaces, so that a caller can put it back; an empty one brings back
// xdg-open.
HelpOpener SetHelpOpener(HelpOpener opener) {
    HelpOpener previous = std::move(OpenerSlot());
    OpenerSlot() = std::move(opener);
    return previous;
}

bool OpenWithDesktop(const std::string& url) {
    // xdg-open may become the viewer itself: it runs on after the program
    // ends, so the process object is only deleted once it has finished.
    auto* process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(process, &QProcess::finished, process,
                     [process, url](int code, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || code != 0) ReportPageNotShown(url);
                         // Not a plain delete, because this runs inside a signal of the process
                         // itself.
                         process->deleteLater();
                     });
    process->start("xdg-open", {QString::fromStdString(url)});
    // True means that xdg-open started, not that the page showed; a later failure is reported by
    // the handler above.
    if (process->waitForStarted(5000)) return true;
    delete process;
    return false;
}

void OpenHelp(const std::string& url) {
    if (auto& opener = OpenerSlot()) return opener(url);
    if (!OpenWithDesktop(url)) ReportPageNotShown(url);
}

void WatchContextHelp(QWidget* dialog, ContextHelp on_help) {
    // Qt hides a visible window when its flags change, so this belongs before the dialog is shown.
    dialog->setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    dialog->installEventFilter(new ContextHelpFilter(dialog, std::move(on_help)));
}

}  // namespace win

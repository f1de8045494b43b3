#include "dialogs/Modal.h"

#include <util/modGenerallyUseful.h>

#include <QProcess>

namespace dialogs {

void InstallDesktopOpener() {
    modGenerallyUseful::SetUrlOpener([](const std::string& url) {
        // xdg-open may become the viewer itself: it runs on after the program
        // ends, so the process object is only deleted once it has finished.
        auto* process = new QProcess;
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        QObject::connect(process, &QProcess::finished, process,
                         [process, url](int code, QProcess::ExitStatus status) {
                             if (status != QProcess::NormalExit || code != 0)
                                 modGenerallyUseful::ReportPageNotShown(url);
                             process->deleteLater();
                         });
        process->start("xdg-open", {QString::fromStdString(url)});
        if (process->waitForStarted(5000)) return true;
        delete process;
        return false;
    });
}

}  // namespace dialogs

#include "animation/modFilters.h"

#include <com/Error.h>
#include <dialogs/frmProgress.h>
#include <program/SettingValues.h>
#include <util/modFile.h>
#include <util/modShell.h>
#include <win/Files.h>

#include <QCoreApplication>
#include <QProgressBar>
#include <QPushButton>

#include <memory>

namespace modFilters {

media::FilterRunner& Runner() {
    static media::FilterRunner runner;
    return runner;
}

media::FilterHost MakeHost(const std::string& path) {
    media::FilterHost host;
    host.Path = path;
    host.Runner = Runner();
    if (!host.Runner.cancel) host.Runner.cancel = &modShell::blnShellAndWaitCancel;
    if (!host.Runner.whileWaiting)
        host.Runner.whileWaiting = [] {
            // Draws and closes windows, but takes no clicks that could start
            // another filter while this one runs.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
    return host;
}

std::string DefaultFilterPath() {
    return win::JoinPath(modFile::ApplicationFolder(), "Filters") + "/";
}

std::string StoredFilterPath() {
    return program::GetAppSetting("FilterPath", DefaultFilterPath());
}

void ApplyFilterLayers(QImage& picture, const std::string& path, bool showProgress,
                       QWidget* owner) {
    const int32_t count = program::GetAppLong("FilterLayerCount", 0);
    if (count < 1) return;
    std::unique_ptr<dialogs::frmProgress> progress;
    if (showProgress) {
        progress = std::make_unique<dialogs::frmProgress>(owner);
        progress->setWindowTitle("Applying Filters");
        progress->cmdCancel->setVisible(false);
        progress->prgProgress->setMinimum(1);
        progress->prgProgress->setMaximum(count == 1 ? 2 : count);
        progress->prgProgress->setValue(1);
        progress->show();
        progress->repaint();
    }
    // A close of the recording window before this run asked to stop an
    // earlier program, not these filters.
    modShell::blnShellAndWaitCancel = false;
    const media::FilterHost host = MakeHost(path);
    for (int32_t i = 0; i < count; ++i) {
        if (progress) {
            progress->prgProgress->setValue(i + 1);
            progress->repaint();
        }
        const std::string index = std::to_string(i);
        const std::string name = program::GetAppSetting("FilterLayer" + index, "Error");
        // A failing layer leaves the picture as it was; the next one runs.
        com::ResumeNext([&] {
            auto filter = host.GetFilter(name);
            filter->Silent = true;
            const std::string script = program::GetAppSetting("FilterLayerScript" + index, "Error");
            if (script.size() > 8) filter->TextScript = script;
            filter->Image.Picture = &picture;
            filter->DoIt();
        });
        if (modShell::blnShellAndWaitCancel) break;  // the recording window closed
    }
    if (progress) {
        progress->cmdCancel->setVisible(true);
        progress->close();
    }
}

}  // namespace modFilters

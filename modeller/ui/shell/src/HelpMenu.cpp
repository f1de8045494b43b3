#include "shell/HelpMenu.h"

#include "shell/frmAbout.h"
#include "shell/frmTip.h"

#include <program/SettingValues.h>
#include <util/ErrorTrap.h>
#include <util/modGenerallyUseful.h>
#include <win/Modal.h>

#include <QAction>
#include <QMenu>
#include <QUrl>
#include <QWidget>

namespace shell {

namespace {

// The forum is a stored address: only an https page with a host is opened.
std::string SupportForumAddress() {
    const std::string stored = program::GetAppSetting(
        "SupportForumAddress", modGenerallyUseful::MakerPageUrl("forums.htm"));
    const QUrl url(QString::fromStdString(stored), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != "https" || url.host().isEmpty()) return {};
    return url.toString(QUrl::FullyEncoded).toStdString();
}

}  // namespace

void BuildHelpMenu(QMenu& menu, QWidget& window,
                   const std::function<void(const std::string&, QAction*)>& bind) {
    auto item = [&](const char* id, const char* text, std::function<void()> step) {
        QAction* a = menu.addAction(text);
        QObject::connect(a, &QAction::triggered, &window, [owner = &window, step] {
            util::TrappedEvent(owner->windowTitle().toStdString(), step);
        });
        bind(id, a);
        return a;
    };
    item("Help.Contents", "&Contents", [] {
        modGenerallyUseful::ShowHelpContents();
    })->setShortcut(QKeySequence("F1"));
    item("Help.Search", "&Search For Help On ...", [] { modGenerallyUseful::ShowHelpSearch(); });
    item("Help.Tutorials", "&Tutorials on the Web",
         [] { modGenerallyUseful::OpenMakerTutorialsPage(); });
    menu.addSeparator();
    item("Help.TipOfTheDay", "T&ip of the Day", [] {
        frmTip tip(nullptr);
        win::RunModal(tip);
    });
    menu.addSeparator();
    item("Help.SupportForums", "&Support Forums", [] {
        const std::string url = SupportForumAddress();
        if (!url.empty()) modGenerallyUseful::OpenWebPage(url);
    });
    item("Help.HomePage", "Korvane Software on the &Web",
         [] { modGenerallyUseful::OpenMakerHomePage(); });
    item("Help.Downloads", "&Models and Textures on the Web",
         [] { modGenerallyUseful::OpenMakerDownloadsPage(); });
    menu.addSeparator();
    item("Help.About", "&About Zintra", [owner = &window] {
        frmAbout about(owner);
        win::RunModal(about);
    });
}

}  // namespace shell

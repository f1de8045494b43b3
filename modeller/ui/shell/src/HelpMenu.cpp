/*
 * Defines the Help menu as one table and turns it into menu places and click handlers.
 * PlaceHelpItems hands ids and places to the command registry; ConnectHelpItems later looks up the
 * action made for each id and ties it to the table's step. The order matters, since the lookup can
 * only find actions already built from those places.
 */
#include "shell/HelpMenu.h"

#include "shell/frmAbout.h"
#include "shell/frmTip.h"

#include <program/CommandRegistry.h>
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
    // An http address, or one that strict parsing rejects, gives an empty string, and the
    // Help.SupportForums step then opens nothing. The default page goes through the same check as
    // a stored one.
    if (!url.isValid() || url.scheme() != "https" || url.host().isEmpty()) return {};
    return url.toString(QUrl::FullyEncoded).toStdString();
}

}  // namespace

namespace {

struct HelpItem {
    // The same id serves the registry, the action lookup and the binding, so it must be unique in
    // the table.
    const char* id;
    program::CommandRegistry::MenuPlace place;
    void (*step)(QWidget& window);
};

const HelpItem kHelpItems[] = {
    {"Help.Contents",
     {"Help", 100, "&Contents", "F1"},
     [](QWidget&) { modGenerallyUseful::ShowHelpContents(); }},
    {"Help.Search",
     {"Help", 110, "&Search For Help On ...", ""},
     [](QWidget&) { modGenerallyUseful::ShowHelpSearch(); }},
    {"Help.Tutorials",
     {"Help", 120, "&Tutorials on the Web", ""},
     [](QWidget&) { modGenerallyUseful::OpenMakerTutorialsPage(); }},
    {"Help.TipOfTheDay",
     {"Help", 200, "T&ip of the Day", ""},
     [](QWidget&) {
         frmTip tip(nullptr);
         win::RunModal(tip);
     }},
    {"Help.SupportForums",
     {"Help", 300, "&Support Forums", ""},
     [](QWidget&) {
         const std::string url = SupportForumAddress();
         if (!url.empty()) modGenerallyUseful::OpenWebPage(url);
     }},
    {"Help.HomePage",
     {"Help", 310, "Korvane Software on the &Web", ""},
     [](QWidget&) { modGenerallyUseful::OpenMakerHomePage(); }},
    {"Help.Downloads",
     {"Help", 320, "&Models and Textures on the Web", ""},
     [](QWidget&) { modGenerallyUseful::OpenMakerDownloadsPage(); }},
    {"Help.About",
     {"Help", 400, "&About Zintra", ""},
     [](QWidget& window) {
         frmAbout about(&window);
         win::RunModal(about);
     }},
};

}  // namespace

void PlaceHelpItems(program::CommandRegistry& commands) {
    for (const HelpItem& h : kHelpItems) commands.SetMenuPlace(h.id, h.place);
}

void ConnectHelpItems(QWidget& window, const std::function<QAction*(const std::string&)>& item,
                      const std::function<void(const std::string&, QAction*)>& bind) {
    for (const HelpItem& h : kHelpItems) {
        QAction* a = item(h.id);
        // The lambda copies the window pointer and the step, because the loop's reference is gone
        // by the time of a click. The window as context ends the connection with it.
        QObject::connect(a, &QAction::triggered, &window, [owner = &window, step = h.step] {
            util::TrappedEvent(owner->windowTitle().toStdString(), [&] { step(*owner); });
        });
        bind(h.id, a);
    }
}

}  // namespace shell

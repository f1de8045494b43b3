/*
 * Builds file URLs for local HTML help pages and opens them, either for a dialog's context help or
 * for the contents page. The page name lives in a property on the dialog and is read when help is
 * asked for.
 */
#include "vireosp/dialogs/Help.h"

#include <QCoreApplication>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include "win/Help.h"

namespace vireosp {

namespace {

constexpr const char* kPageProperty = "vireo_help_page";

std::string& folder_slot() {
    static std::string folder;
    return folder;
}

}  // namespace

void set_help_folder(std::string folder) {
    folder_slot() = std::move(folder);
}

// Falls back to "help" beside the program when no folder, or an empty one, was set.
const std::string& help_folder() {
    if (folder_slot().empty())
        folder_slot() = (QCoreApplication::applicationDirPath() + "/help").toStdString();
    return folder_slot();
}

// Page "index" with topic 12 ends in index.html#topic-12; topic 0 adds no fragment.
std::string help_url(const std::string& page, int32_t topic) {
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(help_folder() + "/" + page + ".html"));
    if (topic != 0) url.setFragment("topic-" + QString::number(topic));
    return url.toString(QUrl::FullyEncoded).toStdString();
}

// A second call on the same dialog changes the page without adding a second handler.
void watch_help(QWidget* dialog, const char* page) {
    const bool watched = dialog->property(kPageProperty).isValid();
    dialog->setProperty(kPageProperty, QString::fromUtf8(page));
    if (watched) return;
    win::WatchContextHelp(dialog, [dialog](int id) {
        const std::string name = dialog->property(kPageProperty).toString().toStdString();
        win::OpenHelp(help_url(name, id ? kPopupTopicBase + id : 0));
    });
}

void open_help_contents() {
    win::OpenHelp(help_url("index"));
}

}  // namespace vireosp

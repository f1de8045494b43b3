/*
 * Ties the File actions of a document window to one set of file commands and shows the recent
 * files above the menu's last action. The constructor builds a Writer over the window's session;
 * the FileCommands inside it does the work and calls back into the Writer to name, write and
 * switch documents. Menu clicks and the registered commands reach that same object. The recent
 * entries start hidden until captions arrive.
 */
#include "documents/FileMenu.h"

#include "documents/BusyPointer.h"
#include "documents/DocumentFiles.h"
#include "documents/DocumentSession.h"
#include "documents/DocumentWindow.h"

#include <program/CommandRegistry.h>
#include <util/ErrorTrap.h>

#include <QAction>
#include <QMenu>

namespace documents {

// The File commands' naming, writing and switching, over the session.
class FileMenu::Writer final : public FileCommandWindow {
public:
    // `commands` is declared first and so is built before `session_` and `switch_`: its
    // constructor may keep the reference to this object but must not call back through it.
    Writer(DocumentSession& session, std::function<void(const std::string&)> switchDocument)
        : commands(session, *this), session_(session), switch_(std::move(switchDocument)) {}

    // The scene name is set either way; `scene` decides only whether `file` becomes the session's
    // own file name or just the file to read.
    void NameDocument(const std::string& file, const std::string& name, bool scene) override {
        if (scene)
            session_.SetFileName(file);
        else
            session_.NameFileToRead(file);
        session_.SetSceneName(name);
    }
    bool WriteDocument(const std::string& file) override {
        const BusyPointer pointer;
        return SaveWorkingCopy(session_, file);
    }
    void AddRecentFile(const std::string& file) override { session_.AddRecentFile(file); }
    void SwitchDocument(const std::string& mode) override { switch_(mode); }

    FileCommands commands;

private:
    // Held by reference, so the session has to outlive the Writer and whoever shares it.
    DocumentSession& session_;
    std::function<void(const std::string&)> switch_;
};

FileMenu::FileMenu(DocumentWindow& window, QMenu& menu,
                   std::function<void(const std::string&)> switchDocument)
    : window_(window),
      writer_(std::make_shared<Writer>(window.Documents(), std::move(switchDocument))) {
    QMenu* file = &menu;
    // The title is read when the action fires, not when it is connected. The handlers capture
    // `this`, so this object must last as long as they can fire.
    auto event = [this](auto step) {
        return [this, step] { util::TrappedEvent(window_.windowTitle().toStdString(), step); };
    };
    FileCommands& commands = writer_->commands;
    QObject::connect(window.Action("File.New"), &QAction::triggered, &window,
                     event([&commands] { commands.New(); }));
    QObject::connect(window.Action("File.Open"), &QAction::triggered, &window,
                     event([&commands] { commands.Open(); }));
    QObject::connect(window.Action("File.Save"), &QAction::triggered, &window,
                     [&commands] { commands.Save(); });
    QObject::connect(window.Action("File.SaveAs"), &QAction::triggered, &window,
                     event([&commands] { commands.SaveAs(); }));

    // The menu must already be filled: its last action is taken for Exit, and the one before it is
    // examined below.
    QAction* exit = file->actions().back();
    recentBar_ = new QAction(file);
    recentBar_->setSeparator(true);
    recentBar_->setVisible(false);
    file->insertAction(exit, recentBar_);
    for (int i = 0; i < kRecentSlots; ++i) {
        recent_[size_t(i)] = new QAction(file);
        recent_[size_t(i)]->setVisible(false);
        file->insertAction(exit, recent_[size_t(i)]);
        QObject::connect(recent_[size_t(i)], &QAction::triggered, &window,
                         event([&commands, i] { commands.OpenRecent(i); }));
    }
    // The separator before Exit stays last above it.
    QAction* bar = file->actions().at(file->actions().indexOf(recentBar_) - 1);
    // With Properties, separator, Exit, the insertions give Properties, separator, recent entries,
    // Exit; the move turns that into Properties, recent entries, separator, Exit.
    if (bar->isSeparator()) {
        file->removeAction(bar);
        file->insertAction(exit, bar);
    }
}

FileMenu::~FileMenu() = default;

void FileMenu::PlaceMenuItems(program::CommandRegistry& commands) {
    const std::pair<const char*, program::CommandRegistry::MenuPlace> items[] = {
        {"File.New", {"File", 100, "&New", "Ctrl+N"}},
        {"File.Open", {"File", 110, "&Open", "Ctrl+O"}},
        {"File.Save", {"File", 200, "&Save", "Ctrl+S"}},
        {"File.SaveAs", {"File", 210, "Save &As...", ""}},
        {"File.Export", {"File", 300, "&Export", "", true}},
        {"File.Import", {"File", 310, "&Import", "", true}},
        {"File.Optimize", {"File", 400, "Optimi&ze", ""}},
        {"File.CompactAll", {"File", 410, "&Compact All", ""}},
        {"File.Compress", {"File", 420, "Co&mpress", ""}},
        {"File.Properties", {"File", 500, "&Properties", ""}},
        {"File.Exit", {"File", 600, "E&xit", ""}},
    };
    for (const auto& [id, place] : items) commands.SetMenuPlace(id, place);
}

void FileMenu::RegisterCommands(program::CommandRegistry& commands) {
    // The pointer leads to the member but shares ownership of the whole Writer, so the callbacks
    // stay valid for as long as a copy is held.
    RegisterDocumentCommands(commands, std::shared_ptr<FileCommands>(writer_, &writer_->commands));
}

FileCommands& FileMenu::Commands() {
    return writer_->commands;
}

void FileMenu::ShowRecentFiles(const std::array<std::string, kRecentSlots>& captions) {
    for (int i = 0; i < kRecentSlots; ++i) {
        // An empty caption leaves its slot as it stands, and the separator appears only once some
        // slot has text.
        if (captions[size_t(i)].empty()) continue;
        recentBar_->setVisible(true);
        recent_[size_t(i)]->setText(QString::fromStdString(captions[size_t(i)]));
        recent_[size_t(i)]->setVisible(true);
    }
}

}  // namespace documents

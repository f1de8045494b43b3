// The File menu's document items: New, Open, Save and Save As run the File
// commands, and the recently used files stand above Exit under their own
// separator. The items are the window's menu items of the commands' ids.
#pragma once

#include "documents/FileCommands.h"
#include "documents/RecentFiles.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QMenu;

namespace program {
class CommandRegistry;
}

namespace documents {

class DocumentWindow;

class FileMenu {
public:
    // Adds the recently used files' items to the window's File menu `file`,
    // which ends with Exit. switchDocument is the tail of New, Open and a recent
    // file: the open document replaced by a new one ("New") or the named file.
    FileMenu(DocumentWindow& window, QMenu& file,
             std::function<void(const std::string&)> switchDocument);
    ~FileMenu();
    FileMenu(const FileMenu&) = delete;
    FileMenu& operator=(const FileMenu&) = delete;

    // The File menu's items as the registry places them; the format
    // commands fill Export and Import, and the recently used files stand
    // above Exit.
    static void PlaceMenuItems(program::CommandRegistry& commands);
    // "File.New", "File.Open", "File.Save", "File.SaveAs" and the recent
    // files' ids, shown by their items.
    void RegisterCommands(program::CommandRegistry& commands);
    FileCommands& Commands();
    // The recently used files' menu captions ("" for a free slot).
    void ShowRecentFiles(const std::array<std::string, kRecentSlots>& captions);
    // The separator above the recently used files, and a slot's item.
    QAction* RecentFilesBar() const { return recentBar_; }
    QAction* RecentItem(int slot) const { return recent_.at(size_t(slot)); }

private:
    class Writer;
    DocumentWindow& window_;
    // shared: the registered commands keep it.
    std::shared_ptr<Writer> writer_;
    QAction* recentBar_ = nullptr;
    std::array<QAction*, kRecentSlots> recent_{};
};

}  // namespace documents

// The Tools menu's Run Script, Edit Script and Delete Script submenus: three
// parallel entry arrays whose entry n has the same caption and visibility in
// all three. Entry 0 exists from the start ("None Available") and is never
// hidden; entries are made on demand, never removed, surplus ones hidden.
#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace scripting {

inline constexpr const char* kNoneAvailable = "None Available";

class ScriptMenus : public QObject {
    Q_OBJECT
public:
    enum Kind { Run = 0, Edit = 1, Delete = 2 };
    // The three submenus; a click on entry k of one calls onClick(kind, k).
    ScriptMenus(QMenu* run, QMenu* edit, QMenu* del, std::function<void(Kind, int)> onClick);

    // Lists the folders' enabled scripts in name order, each name once.
    void RefreshScriptMenus(const std::vector<std::string>& folders);

    // The caption of entry k (read from the Delete array).
    std::string Caption(int k) const;
    const std::vector<QAction*>& Entries(Kind kind) const { return entries_[kind]; }

private:
    void AddEntry();

    QMenu* menus_[3];
    std::vector<QAction*> entries_[3];
    std::function<void(Kind, int)> onClick_;
};

// Create Script: the editor on an empty text, then the Save dialog in the
// given Scripts folder (made when missing) until a ".zs" name is chosen. Cancelling the dialog
// raises the cancel error (32755). True when a file was written. The editor's calling protocol
// (EditScript of frmScript.h for the program).
using ScriptEditor = std::function<std::optional<std::string>(
    const std::string& title, const std::string& text, int32_t line, int32_t column)>;
bool CreateScript(const ScriptEditor& edit, const std::string& scriptsFolder);
// Edit Script of the named script, read from `path` and written to
// `savePath` (the user's own copy of a shipped script); a failed write
// offers Create Script's Save dialog with the edited text.
void EditScriptFile(const ScriptEditor& edit, const std::string& name, const std::string& path,
                    const std::string& savePath, const std::string& scriptsFolder);
// Delete Script after the question; a failure is reported. True when the
// user confirmed.
bool DeleteScript(const std::string& path);

}  // namespace scripting

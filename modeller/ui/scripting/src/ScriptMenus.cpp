/*
 * Keeps three parallel menus (run, edit, delete) filled with the enabled scripts and holds the
 * create, edit and delete steps behind them. A click passes on the menu's kind and the entry's
 * index, and Caption turns that index back into a script name, so index n must stand for the same
 * script in all three menus. Entries are reused: a refresh hides and retitles them and adds more
 * when the list has outgrown them. Create and edit get their text from the editor callback and
 * write nothing when it returns none.
 */
#include "scripting/ScriptMenus.h"

#include <com/Error.h>
#include <scene/modScripting.h>
#include <win/Files.h>
#include <win/Prompt.h>

#include <QAction>
#include <QMenu>

#include <filesystem>

namespace scripting {

namespace {

constexpr int32_t kSaveFlags = 34830;

// The user's Scripts folder may not be there yet; a folder that cannot be
// made shows in the dialog or the write that follows.
void MakeFolder(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
}

// The Save dialog until the name's extension is "zs" in any case; the
// cancel error when the user cancels.
std::string ChooseScriptFile(const std::string& scriptsFolder, std::string proposed) {
    MakeFolder(scriptsFolder);
    win::FileDialogRequest request;
    request.filter = "Zintra Script (*.ZS)|*.ZS";
    request.defaultExt = "ZS";
    request.flags = kSaveFlags;
    request.initialFolder = scriptsFolder;
    // With no proposal, as from SaveAs, the name field starts as the pattern "*.zs" inside the
    // scripts folder.
    request.fileName = proposed.empty() ? win::JoinPath(scriptsFolder, "*.zs") : proposed;
    for (;;) {
        std::string chosen = win::ShowSave(request);
        if (chosen.empty()) com::Raise(com::err::CancelError, "frmMain", "Cancel was selected.");
        if (win::HasExtension(chosen, "zs")) return chosen;
        win::MsgBox("File Type not Correct.", win::vbExclamation);
        // The dialog reopens on the rejected name, so the user corrects it instead of typing it
        // again.
        request.fileName = chosen;
    }
}

void SaveAs(const std::string& scriptsFolder, const std::string& text) {
    const std::string path = ChooseScriptFile(scriptsFolder, {});
    modScripting::WriteScriptFile(path, text);
}

}  // namespace

// The run menu is the QObject parent, so Qt deletes this object with that menu. Entry 0 is made
// here because RefreshScriptMenus uses array[0] without a check.
ScriptMenus::ScriptMenus(QMenu* run, QMenu* edit, QMenu* del,
                         std::function<void(Kind, int)> onClick)
    : QObject(run), menus_{run, edit, del}, onClick_(std::move(onClick)) {
    AddEntry();
}

void ScriptMenus::AddEntry() {
    static const char* const kNames[] = {"mnuToolsScriptsRunSpecific",
                                         "mnuToolsScriptsEditSpecific",
                                         "mnuToolsScriptsDeleteSpecific"};
    // Taken before the loop, whose first pass already lengthens entries_[0]. With two entries
    // present the new index is 2 in all three menus, and the run action is named
    // "mnuToolsScriptsRunSpecific_2".
    const int index = static_cast<int>(entries_[0].size());
    for (int kind = 0; kind < 3; ++kind) {
        QAction* a = menus_[kind]->addAction(kNoneAvailable);
        a->setObjectName(QString("%1_%2").arg(kNames[kind]).arg(index));
        connect(a, &QAction::triggered, this,
                [this, kind, index] { onClick_(static_cast<Kind>(kind), index); });
        entries_[kind].push_back(a);
    }
}

// The names are read before any entry changes, so an error while listing leaves the menus as they
// were. With no scripts, entry 0 stays visible with the placeholder text and the others are
// hidden.
void ScriptMenus::RefreshScriptMenus(const std::vector<std::string>& folders) {
    const std::vector<std::string> names = modScripting::ListEnabledScripts(folders);
    for (auto& array : entries_) {
        array[0]->setText(kNoneAvailable);
        array[0]->setVisible(true);
        for (size_t i = 1; i < array.size(); ++i) array[i]->setVisible(false);
    }
    for (size_t n = 0; n < names.size(); ++n) {
        // One new entry is enough because n rises by one: with one entry and three names, n = 1
        // adds the second and n = 2 the third.
        if (n >= entries_[0].size()) AddEntry();
        for (auto& array : entries_) {
            array[n]->setText(QString::fromStdString(names[n]));
            array[n]->setVisible(true);
        }
    }
}

// The three menus carry the same text, so the delete menu answers for all. An index out of range
// gives the placeholder, which callers treat as no script.
std::string ScriptMenus::Caption(int k) const {
    if (k < 0 || k >= static_cast<int>(entries_[Delete].size())) return kNoneAvailable;
    return entries_[Delete][k]->text().toStdString();
}

// Returns true only once the file is written. Cancelling the Save dialog leaves by the cancel
// error, not by returning false.
bool CreateScript(const ScriptEditor& edit, const std::string& scriptsFolder) {
    const auto text = edit("New Script", "", 1, 0);
    if (!text) return false;
    SaveAs(scriptsFolder, *text);
    return true;
}

// Reads from path but writes to savePath, which may lie in another folder. If that write fails,
// SaveAs asks for a new place, and a failure there goes on to the caller.
void EditScriptFile(const ScriptEditor& edit, const std::string& name, const std::string& path,
                    const std::string& savePath, const std::string& scriptsFolder) {
    const std::string old = modScripting::ReadScriptFile(path);
    const auto text = edit(name, old, 1, 0);
    if (!text) return;
    if (com::ResumeNext([&] {
            MakeFolder(win::FolderOf(savePath));
            modScripting::WriteScriptFile(savePath, *text);
        })) {
        // The edits are not lost: they may go to another file.
        win::MsgBox("Unable to save script. File may be in use or read-only.", win::vbExclamation);
        SaveAs(scriptsFolder, *text);
    }
}

// False means the user declined. A failed deletion is reported and still returns true, so the
// caller lists the scripts afresh.
bool DeleteScript(const std::string& path) {
    if (win::MsgBox("A Script that has been deleted can not be recovered. Continue?",
                    win::vbYesNo) != win::vbYes)
        return false;
    if (auto e = com::ResumeNext([&] { modScripting::DeleteScriptFile(path); }))
        win::MsgBox(e->Description(), win::vbExclamation);
    return true;
}

}  // namespace scripting

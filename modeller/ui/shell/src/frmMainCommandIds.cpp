// The window's commands by id. Each menu item and button that runs a
// command is bound to its id; running the id runs the item's handler, so
// menus, toolbars, later parts of the program and tests run one and the same
// command. A command without a handler of its own runs as a click on its item.
#include "shell/AnimationBands.h"
#include "shell/ComponentCommands.h"
#include "shell/EditTools.h"
#include "shell/frmMain.h"

#include <animation/AnimationCommands.h>
#include <documents/EditCommands.h>
#include <documents/FileCommands.h>
#include <documents/UndoCommands.h>
#include <documents/FileMenu.h>
#include <scripting/ToolsScripts.h>

#include <platformui/CoolBar.h>

#include <QAction>
#include <QMenu>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

void frmMain::BindCommand(const std::string& id, QAction* item, std::function<void()> handler) {
    if (!item) return;
    if (!handler) handler = [item] { item->trigger(); };
    commands_.Register(id, std::move(handler));
    ShowCommand(id, item);
}

void frmMain::ShowCommand(const std::string& id, QAction* item) {
    if (!item) return;
    commandItems_[id] = item;
    commands_.SetEnabledTest(id, [item] { return item->isEnabled(); });
    commands_.SetEnabler(id, [item](bool enabled) { item->setEnabled(enabled); });
}

QAction* frmMain::Action(const std::string& id) const {
    const auto it = commandItems_.find(id);
    return it == commandItems_.end() ? nullptr : it->second;
}

void frmMain::RegisterCommands() {
    struct Bound {
        const char* id;
        QAction* item;
        std::function<void()> handler;
    };
    const Bound items[] = {
        {"File.Optimize", Action("File.Optimize"), {}},
        {"File.CompactAll", Action("File.CompactAll"), {}},
        {"File.Compress", Action("File.Compress"), {}},
        {"File.Properties", Action("File.Properties"), {}},
        {"Edit.Undo", mnuEditUndo, [this] { Undo().UndoStep(); }},
        {"Edit.Redo", mnuEditRedo, [this] { Undo().RedoStep(); }},
        {"Edit.Cut", mnuEditCut, [this] { editCommands_->Cut(); }},
        {"Edit.Copy", mnuEditCopy, [this] { editCommands_->Copy(); }},
        {"Edit.Paste", mnuEditPaste, [this] { editCommands_->Paste(); }},
        {"Edit.Delete", mnuEditDelete, [this] { editCommands_->Delete(); }},
        {"View.Selection", mnuViewSelection, [this] { mnuViewSelection_Click(); }},
        {"View.ConstructionPanels", mnuViewConstructionPanels, {}},
        {"View.PrimaryToolbar", mnuViewPrimaryToolbar, {}},
        {"View.EditToolbar", mnuViewEditToolbar, {}},
        {"View.AnimationToolbar", mnuViewAnimationToolbar, {}},
        {"View.StatusBar", mnuViewStatusBar, {}},
        {"Tools.Options", mnuToolsOptions, [this] { mnuToolsOptions_Click(); }},
        {"Component.ResetFrameOrientation", components_->ResetFrameOrientation(),
         [this] { cmdResetFrameOrientation_Click(); }},
        {"Component.Duplicate", cmdDuplicate, [this] { editCommands_->Clone(); }},
        {"Component.Skin", components_->Skin(), [this] { components_->SkinClick(); }},
        {"Component.ToggleSkeletal", components_->ToggleSkeletal(),
         [this] { components_->ToggleSkeletalClick(); }},
        {"Component.Relax", components_->Relax(), [this] { components_->RelaxClick(); }},
        {"Timeline.CopyToNewFrame", dropChoice_->CopyItem(), {}},
        {"Timeline.MoveToNewFrame", dropChoice_->MoveItem(), {}},
    };
    for (const Bound& b : items) BindCommand(b.id, b.item, b.handler);
    toolsScripts_->RegisterCommands(commands_);
    ShowCommand("Tools.CreateScript", toolsScripts_->CreateScriptItem());
    for (size_t i = 0; i < optEditTool.size(); ++i)
        BindCommand("EditTool." + std::to_string(i), optEditTool[i],
                    [this, i] { editTools_->Click(int(i)); });
    // The animation feature's commands, shown by the band's buttons.
    animationBands_->RegisterCommands();
    for (const animation::BandCommand& command : animation::kBandCommands)
        ShowCommand(command.id, Action(command.id));
    // What a run of the play loop holds besides the band's commands.
    BindCommand("Animation.AutoRepeat", Action("Animation.AutoRepeat"), {});
    BindCommand("Animation.Timeline", Action("Animation.Timeline"), {});
    BindCommand("Animation.Snapshot", Button("tbMiscellaneous", "Snapshot"), {});
    // The documents feature's File commands, shown by the File menu's items.
    fileMenu_->RegisterCommands(commands_);
    for (const char* id : {"File.New", "File.Open", "File.Save", "File.SaveAs"})
        ShowCommand(id, Action(id));
    for (int i = 0; i < documents::kRecentSlots; ++i)
        ShowCommand(documents::RecentCommandId(i), fileMenu_->RecentItem(i));
}

namespace {

// The widget a name stands for in a table of names; null for another name.
template <class Widget>
Widget* Named(std::initializer_list<std::pair<const char*, Widget*>> table,
              const std::string& name) {
    for (const auto& [key, widget] : table)
        if (name == key) return widget;
    return nullptr;
}

}  // namespace

QMenu* frmMain::Menu(const std::string& name) const {
    if (QMenu* tools = toolsScripts_->Menu(name)) return tools;
    return Named<QMenu>(
        {{"Edit", mnuEdit}, {"View", mnuView}, {"Tools", mnuTools}, {"Help", mnuHelp}}, name);
}

platformui::CoolBar* frmMain::Band(const std::string& name) const {
    return Named<platformui::CoolBar>(
        {{"Main", cbMain}, {"Edit", cbEdit}, {"Animation", cbAnimation}, {"Timeline", cbTimeline}},
        name);
}

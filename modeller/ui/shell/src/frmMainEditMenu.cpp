// The Edit menu's item commands (Cut, Copy, Paste, Delete) behind their
// shared gate, and the key-frame drop choice popup.
#include "WindowInternals.h"
#include "shell/frmMain.h"
#include "shell/modMain.h"

#include <ZintraEditport/Editport.h>
#include <clipboard/modClipboard.h>
#include <modes/HierarchyCommands.h>
#include <scene/SceneObjects.h>
#include <scene/clsCamera.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
#include <util/ErrorTrap.h>
#include <util/modProgress.h>
#include <util/modUndoID.h>
#include <win/Prompt.h>
#include "shell/ActiveItem.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

using GroupRef = ZintraEditport::GroupRef;
using ObjectRef = ZintraEditport::ObjectRef;
using scene::KeyOf;

constexpr const char* kSwitchMode = "Switch to Modelling Mode and Continue?";
constexpr const char* kNoObject = "No Object Selected";
constexpr const char* kClipboardEmpty = "Clipboard Empty";

enum class TextAction { Copy, Cut, Delete, Paste };

// The text box of a panel that holds the window's focus: a one-line or a
// multi-line box; other controls do not count.
class FocusedTextBox {
public:
    explicit FocusedTextBox(QWidget* focus)
        : line_(qobject_cast<QLineEdit*>(focus)),
          rich_(qobject_cast<QTextEdit*>(focus)),
          plain_(qobject_cast<QPlainTextEdit*>(focus)) {}
    explicit operator bool() const { return line_ || rich_ || plain_; }

    QString SelText() const {
        if (line_) return line_->selectedText();
        QTextCursor c = rich_ ? rich_->textCursor() : plain_->textCursor();
        // The document's paragraph marks become the clipboard's line breaks.
        return c.selectedText().replace(QChar::ParagraphSeparator, '\n');
    }
    void SetSelText(const QString& text) {
        if (line_) {
            line_->insert(text);
            return;
        }
        QTextCursor c = rich_ ? rich_->textCursor() : plain_->textCursor();
        c.insertText(text);
        if (rich_)
            rich_->setTextCursor(c);
        else
            plain_->setTextCursor(c);
    }

private:
    QLineEdit* line_;
    QTextEdit* rich_;
    QPlainTextEdit* plain_;
};

void RunTextAction(FocusedTextBox& box, TextAction action) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    switch (action) {
        case TextAction::Copy:
        case TextAction::Cut:
            clipboard->clear();
            clipboard->setText(box.SelText());
            if (action == TextAction::Cut) box.SetSelText({});
            break;
        case TextAction::Delete:
            box.SetSelText({});
            break;
        case TextAction::Paste:
            box.SetSelText(clipboard->text());
            break;
    }
}

// A right-button press on a button runs its own command instead of a click.
class RightPress : public QObject {
public:
    RightPress(QObject* parent, std::function<void()> press)
        : QObject(parent), press_(std::move(press)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress ||
            static_cast<QMouseEvent*>(event)->button() != Qt::RightButton)
            return false;
        press_();
        return true;
    }

private:
    std::function<void()> press_;
};

bool IsFaceTool(const std::string& tool) {
    return tool == "SelectFace" || tool == "SelectFaceGroup";
}

// The mesh of an item code in the collection its kind keeps it in; none for
// a group or a code the scene does not hold.
ObjectRef MeshOfCode(scene::clsSceneDataBase& scene, int32_t code) {
    const std::string key = KeyOf(code);
    const int32_t kind = code % 100;
    if (kind == 11)
        return scene.colMeshBuilders().Contains(key)
                   ? scene.colMeshBuilders().Item(key)->rmmbMeshBuilder
                   : nullptr;
    if (kind == 16) {
        auto bone = scene.colSkeletal().Item(key);
        return bone ? bone->rmmbMeshBuilder : nullptr;
    }
    if (kind == 80)
        return scene.colCameras().Contains(key) ? scene.colCameras().Item(key)->rmmbMeshBuilder
                                                : nullptr;
    if (kind >= 60 && kind <= 69) {
        auto light = scene.colLights().Item(key);
        return light ? light->rmmbMeshBuilder : nullptr;
    }
    return nullptr;
}

GroupRef GroupOfCode(scene::clsSceneDataBase& scene, int32_t code) {
    const std::string key = KeyOf(code);
    return scene.colFrames().Contains(key) ? scene.colFrames().Item(key)->rmfFrame : nullptr;
}

// The gate's verdict for the command.
enum class Gate { Ended, NoItem, Go };

// The checks every item command of the Edit menu begins with: a focused
// text box takes the command as a text action; in animation mode the user
// may switch to modelling mode (the active item selected again) or stop;
// without an active item "No Object Selected" unless the command is Paste.
Gate RunGate(frmMain& w, TextAction action) {
    FocusedTextBox box(w.focusWidget());
    if (box) {
        RunTextAction(box, action);
        return Gate::Ended;
    }
    if (w.lngMode == 1) {
        if (win::MsgBox(kSwitchMode, win::vbYesNo) == win::vbNo) return Gate::Ended;
        shell::Inside(w).SwitchToModellingKeepingActive();
    }
    if (action == TextAction::Paste) return Gate::Go;
    if (!w.ActiveMeshBuilder()) {
        win::MsgBox(kNoObject, win::vbExclamation);
        return Gate::NoItem;
    }
    return Gate::Go;
}

// The hierarchy selected with the alternate selection goes first, then a
// face tool's faces, else the active item.
int32_t CopyModeOf(frmMain& w) {
    if (w.rmmbBranchMeshBuilder()) return 2;
    return IsFaceTool(shell::Inside(w).strCurrentEditTool) ? 0 : 1;
}

void CopyOrCut(frmMain& w, TextAction action) {
    const bool cut = action == TextAction::Cut;
    if (RunGate(w, action) == Gate::Go) {
        modProgress::StartProgress(cut ? "Cut" : "Copy", 1, true);
        const ZintraSG::ZGXSelection selection = w.ActiveSelection();
        modClipboard::SceneClipboard& clipboard = shell::Inside(w).SceneClipboard();
        if (cut)
            clipboard.Cut(selection, w.ActiveMeshBuilder(), w.ActiveFrame(), CopyModeOf(w));
        else
            clipboard.Copy(selection, w.ActiveMeshBuilder(), w.ActiveFrame(), CopyModeOf(w));
        modProgress::StepProgress(false);
        modProgress::EndProgress();
        w.ReleaseSelection(true, false);
    }
    w.RenderViews();
}

}  // namespace

void frmMain::mnuEditCopy_Click() {
    CopyOrCut(*this, TextAction::Copy);
}

void frmMain::mnuEditCut_Click() {
    CopyOrCut(*this, TextAction::Cut);
}

void frmMain::mnuEditPaste_Click() {
    if (RunGate(*this, TextAction::Paste) == Gate::Ended) return;
    if (clipboard_.Contents() == 0) {
        win::MsgBox(kClipboardEmpty, win::vbExclamation);
        RenderViews();
        return;
    }
    modProgress::StartProgress("Paste", 1, true);
    clipboard_.Paste(ActiveFrame(), ActiveMeshBuilder(), true);
    // A pasted hierarchy has recorded its own entries; a paste that added
    // nothing records nothing, so that Undo cannot take away what it did
    // not add.
    if (clipboard_.Record().lngStorage != 2) {
        auto& scene = *Scene();
        if (GroupRef group = GroupOfCode(scene, clipboard_.LastAddedFrameCode()))
            PushUndoEntry(2, MeshOfCode(scene, clipboard_.LastAddedItemCode()), group,
                          util::NextUndoID(), 0, -1);
    }
    modProgress::StepProgress(false);
    modProgress::EndProgress();
    ReleaseSelection(true, false);
    RenderViews();
}

void frmMain::mnuEditDelete_Click() {
    const Gate gate = RunGate(*this, TextAction::Delete);
    if (gate == Gate::Ended) return;
    if (gate == Gate::Go) {
        modProgress::StartProgress("Delete", 1, true);
        const ObjectRef mesh = ActiveMeshBuilder();
        GroupRef group = ActiveFrame();
        const int32_t kind = modMain::GetItemType(mesh);
        if (IsFaceTool(strCurrentEditTool)) {
            // The face removal joins this entry's step with what it records.
            PushUndoEntry(4, mesh, group, util::NextUndoID(), 0, -1);
            ZintraSG::ZGXSelection selection = ActiveSelection();
            documents_.DeleteSelectedFaces(selection, mesh, group);
        } else if (views_->Modes().alternate != 0 && (kind == 11 || kind == 16)) {
            hierarchy_->DeleteHierarchyComponents(*Scene(), group, views_->Modes().alternate);
        } else {
            PushUndoEntry(3, mesh, group, util::NextUndoID(), 1, -1);
            Scene()->DeleteActiveItem(HierarchyTree());
        }
        ReleaseSelection(true, false);
        modProgress::StepProgress(false);
        modProgress::EndProgress();
    }
    EnableComponentCommands(false);
    ApplyDisplayMode(Scene(), true);
}

void frmMain::ConnectEditCommands() {
    auto event = [this](auto step) {
        return [this, step] { util::TrappedEvent(windowTitle().toStdString(), step); };
    };
    const auto copy = event([this] { mnuEditCopy_Click(); });
    const auto cut = event([this] { mnuEditCut_Click(); });
    const auto paste = event([this] { mnuEditPaste_Click(); });
    const auto remove = event([this] { mnuEditDelete_Click(); });
    connect(mnuEditCopy, &QAction::triggered, this, copy);
    connect(mnuEditCut, &QAction::triggered, this, cut);
    connect(mnuEditPaste, &QAction::triggered, this, paste);
    connect(mnuEditDelete, &QAction::triggered, this, remove);
    mnuEditCut->setShortcut(QKeySequence("Ctrl+X"));
    mnuEditCopy->setShortcut(QKeySequence("Ctrl+C"));
    mnuEditPaste->setShortcut(QKeySequence("Ctrl+V"));
    mnuEditDelete->setShortcut(QKeySequence(Qt::Key_Delete));
    const std::pair<const char*, QAction*> buttons[] = {{"Cut", mnuEditCut},
                                                        {"Copy", mnuEditCopy},
                                                        {"Paste", mnuEditPaste},
                                                        {"Delete", mnuEditDelete}};
    for (const auto& [key, item] : buttons)
        if (QAction* b = Button("tbFileEdit", key))
            connect(b, &QAction::triggered, item, &QAction::trigger);
    // The edit views' context menu reaches the same commands through the
    // edit-view window's handlers, whatever state the menu items are in.

    // The Object Clone button of the edit band: a right press opens its options.
    if (cmdDuplicate) {
        cmdDuplicate->setObjectName("cmdDuplicate");
        cmdDuplicate->setToolTip("Object Clone");
        connect(cmdDuplicate, &QAction::triggered, this, event([this] { cmdDuplicate_Click(); }));
        auto* press = new RightPress(this, event([this] { cmdDuplicate_MouseDown(2); }));
        for (QObject* button : cmdDuplicate->associatedObjects())
            if (button->isWidgetType()) button->installEventFilter(press);
    }

    dropChoice_ = std::make_unique<timeline::DropChoiceMenu>(this);
}

void frmMain::SwitchToModellingKeepingActive() {
    int32_t groupCode = 0, itemCode = 0;
    const ObjectRef active = ActiveMeshBuilder();
    if (active) {
        groupCode = ActiveFrame()->GetAppData();
        itemCode = active->GetAppData();
    }
    ClearAnimateBox();
    if (active && Scene())
        SelectObject(GroupOfCode(*Scene(), groupCode), MeshOfCode(*Scene(), itemCode));
}

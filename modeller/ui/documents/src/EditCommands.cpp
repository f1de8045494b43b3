#include "documents/EditCommands.h"

#include "documents/DocumentSession.h"
#include "documents/DocumentWindow.h"
#include "documents/UndoCommands.h"

#include <clipboard/SceneClipboard.h>
#include <editviews/ViewsState.h>
#include <program/CommandRegistry.h>
#include <scene/SceneObjects.h>
#include <scene/clsCamera.h>
#include <scene/clsMeshBuilder.h>
#include <scene/clsSceneDataBase.h>
#include <util/ErrorTrap.h>
#include <util/modProgress.h>
#include <util/modUndoID.h>
#include <win/Prompt.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace documents {
namespace {

using GroupRef = EditCommands::GroupRef;
using ObjectRef = EditCommands::ObjectRef;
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
Gate RunGate(EditCommands& commands, DocumentWindow& w, editviews::ViewsState& views,
             TextAction action) {
    FocusedTextBox box(w.focusWidget());
    if (box) {
        RunTextAction(box, action);
        return Gate::Ended;
    }
    if (w.lngMode == 1) {
        if (win::MsgBox(kSwitchMode, win::vbYesNo) == win::vbNo) return Gate::Ended;
        commands.SwitchToModellingKeepingActive();
    }
    if (action == TextAction::Paste) return Gate::Go;
    if (!views.ActiveMeshBuilder()) {
        win::MsgBox(kNoObject, win::vbExclamation);
        return Gate::NoItem;
    }
    return Gate::Go;
}

// The hierarchy selected with the alternate selection goes first, then a
// face tool's faces, else the active item.
int32_t CopyModeOf(editviews::ViewsState& views, const EditCommands::Ports& ports) {
    if (views.rmmbBranchMeshBuilder()) return 2;
    return IsFaceTool(ports.currentTool()) ? 0 : 1;
}

void CopyOrCut(EditCommands& commands, DocumentWindow& w, editviews::ViewsState& views,
               modClipboard::SceneClipboard& clipboard, const EditCommands::Ports& ports,
               TextAction action) {
    const bool cut = action == TextAction::Cut;
    if (RunGate(commands, w, views, action) == Gate::Go) {
        modProgress::StartProgress(cut ? "Cut" : "Copy", 1, true);
        const ZintraSG::ZGXSelection selection = views.ActiveSelection();
        if (cut)
            clipboard.Cut(selection, views.ActiveMeshBuilder(), views.ActiveFrame(),
                          CopyModeOf(views, ports));
        else
            clipboard.Copy(selection, views.ActiveMeshBuilder(), views.ActiveFrame(),
                           CopyModeOf(views, ports));
        modProgress::StepProgress(false);
        modProgress::EndProgress();
        views.ReleaseSelection(true, false);
    }
    views.RenderViews(true);
}

}  // namespace

EditCommands::EditCommands(DocumentWindow& window, editviews::ViewsState& views,
                           modClipboard::SceneClipboard& clipboard, UndoCommands& undo, Items items,
                           Ports ports)
    : window_(window),
      views_(views),
      clipboard_(clipboard),
      undo_(undo),
      items_(items),
      ports_(std::move(ports)) {
    auto event = [this](auto step) {
        return [this, step] { util::TrappedEvent(window_.windowTitle().toStdString(), step); };
    };
    QObject::connect(items.copy, &QAction::triggered, &window_, event([this] { Copy(); }));
    QObject::connect(items.cut, &QAction::triggered, &window_, event([this] { Cut(); }));
    QObject::connect(items.paste, &QAction::triggered, &window_, event([this] { Paste(); }));
    QObject::connect(items.remove, &QAction::triggered, &window_, event([this] { Delete(); }));
    const std::pair<const char*, QAction*> buttons[] = {
        {"Cut", items.cut}, {"Copy", items.copy}, {"Paste", items.paste}, {"Delete", items.remove}};
    for (const auto& [key, item] : buttons)
        if (QAction* b = ports_.editButton(key))
            QObject::connect(b, &QAction::triggered, item, &QAction::trigger);
    // The edit views' context menu reaches the same commands through the
    // edit-view window's handlers, whatever state the menu items are in.

    // The Object Clone button of the edit band: a right press opens its options.
    if (QAction* duplicate = items.duplicate) {
        duplicate->setObjectName("cmdDuplicate");
        duplicate->setToolTip("Object Clone");
        QObject::connect(duplicate, &QAction::triggered, &window_, event([this] { Clone(); }));
        auto* press = new RightPress(&window_, event([this] { ports_.showCloneOptions(); }));
        for (QObject* button : duplicate->associatedObjects())
            if (button->isWidgetType()) button->installEventFilter(press);
    }
}

void EditCommands::PlaceMenuItems(program::CommandRegistry& commands) {
    commands.SetMenuPlace("Edit.Cut", {"Edit", 200, "Cu&t", "Ctrl+X"});
    commands.SetMenuPlace("Edit.Copy", {"Edit", 210, "&Copy", "Ctrl+C"});
    commands.SetMenuPlace("Edit.Paste", {"Edit", 220, "&Paste", "Ctrl+V"});
    commands.SetMenuPlace("Edit.Delete", {"Edit", 230, "&Delete", "Del"});
}

void EditCommands::RegisterCommands(const program::CommandBind& bind) {
    bind("Edit.Cut", items_.cut, [this] { Cut(); });
    bind("Edit.Copy", items_.copy, [this] { Copy(); });
    bind("Edit.Paste", items_.paste, [this] { Paste(); });
    bind("Edit.Delete", items_.remove, [this] { Delete(); });
    bind("Component.Duplicate", items_.duplicate, [this] { Clone(); });
}

void EditCommands::Copy() {
    CopyOrCut(*this, window_, views_, clipboard_, ports_, TextAction::Copy);
}

void EditCommands::Cut() {
    CopyOrCut(*this, window_, views_, clipboard_, ports_, TextAction::Cut);
}

void EditCommands::Paste() {
    if (RunGate(*this, window_, views_, TextAction::Paste) == Gate::Ended) return;
    if (clipboard_.Contents() == 0) {
        win::MsgBox(kClipboardEmpty, win::vbExclamation);
        views_.RenderViews(true);
        return;
    }
    modProgress::StartProgress("Paste", 1, true);
    clipboard_.Paste(views_.ActiveFrame(), views_.ActiveMeshBuilder(), true);
    // A pasted hierarchy has recorded its own entries; a paste that added
    // nothing records nothing, so that Undo cannot take away what it did
    // not add.
    if (clipboard_.Record().lngStorage != 2) {
        auto& scene = *window_.Scene();
        if (GroupRef group = GroupOfCode(scene, clipboard_.LastAddedFrameCode()))
            undo_.PushUndoEntry(2, MeshOfCode(scene, clipboard_.LastAddedItemCode()), group,
                                util::NextUndoID(), 0, -1);
    }
    modProgress::StepProgress(false);
    modProgress::EndProgress();
    views_.ReleaseSelection(true, false);
    views_.RenderViews(true);
}

void EditCommands::Delete() {
    const Gate gate = RunGate(*this, window_, views_, TextAction::Delete);
    if (gate == Gate::Ended) return;
    if (gate == Gate::Go) {
        modProgress::StartProgress("Delete", 1, true);
        const ObjectRef mesh = views_.ActiveMeshBuilder();
        GroupRef group = views_.ActiveFrame();
        const int32_t kind = ports_.itemKind(mesh);
        if (IsFaceTool(ports_.currentTool())) {
            // The face removal joins this entry's step with what it records.
            undo_.PushUndoEntry(4, mesh, group, util::NextUndoID(), 0, -1);
            ZintraSG::ZGXSelection selection = views_.ActiveSelection();
            window_.Documents().DeleteSelectedFaces(selection, mesh, group);
        } else if (views_.Modes().alternate != 0 && (kind == 11 || kind == 16)) {
            ports_.deleteHierarchy(*window_.Scene(), group, views_.Modes().alternate);
        } else {
            modClipboard::PushDeletionEntries(window_.Clipboard(), mesh, group, util::NextUndoID());
            window_.Scene()->DeleteActiveItem(window_.HierarchyTree());
        }
        views_.ReleaseSelection(true, false);
        modProgress::StepProgress(false);
        modProgress::EndProgress();
    }
    ports_.enableComponentCommands(false);
    window_.ApplyDisplayMode(window_.Scene(), true);
}

void EditCommands::SwitchToModellingKeepingActive() {
    int32_t groupCode = 0, itemCode = 0;
    const ObjectRef active = views_.ActiveMeshBuilder();
    if (active) {
        groupCode = views_.ActiveFrame()->GetAppData();
        itemCode = active->GetAppData();
    }
    ports_.clearAnimateBox();
    if (active && window_.Scene())
        views_.SelectObject(GroupOfCode(*window_.Scene(), groupCode),
                            MeshOfCode(*window_.Scene(), itemCode));
}

}  // namespace documents

/*
 * Turns a press on an edit tool button into the current tool's name, and brings that name onto the
 * views and the second band. Click stores the button's data string in the modes state and the
 * application settings, clears the selection unless both tools pick faces, and then calls
 * modMain::ApplyEditTool. EditTools::ApplyEditTool works from the stored name, so the name has to
 * be set before it runs. For "Select" it first lets ApplyAlternateSelectionMode lay out the band
 * and settle the pressed object operation, because the plan made for each view reads that button.
 */
#include "shell/EditTools.h"

#include "ToolButtons.h"

#include "shell/modMain.h"

#include <ZintraEditport/Editport.h>
#include <com/Error.h>
#include <com/MessageText.h>
#include <editviews/ViewEvents.h>
#include <editviews/ViewsShell.h>
#include <editviews/ViewsState.h>
#include <editviews/frmViewMulti.h>
#include <modes/EditBand.h>
#include <modes/Modes.h>
#include <program/ApplicationSettings.h>
#include <program/ProgramState.h>
#include <util/ErrorTrap.h>
#include <util/modGenerallyUseful.h>
#include <win/Files.h>

#include <QAction>
#include <QFileInfo>
#include <QImageReader>
#include <QSignalBlocker>
#include <QWidget>

using ZintraEditport::Editport;

namespace shell {

namespace {

using modes::kObjectOperationCount;

constexpr int32_t kFileNotFound = 53, kInvalidPicture = 481;

// Runs one statement under util::Trapped and hands no result back. Unlike the util::EventSteps
// sequences in Click, a caller therefore cannot choose to stop after a failed statement.
template <class F>
void Step(F&& statement) {
    util::Trapped(program::modMain::kSource, statement);
}

// Sets an option button from code: its Click handler does not run.
void SetValue(QAction* button, bool value) {
    // Holds back all signals of the action until the function returns, so listeners to its toggled
    // signal hear nothing either.
    const QSignalBlocker quiet(button);
    button->setChecked(value);
}

// A picture object from <program>/System.
QImage LoadCursor(const char* file) {
    const std::string path = win::JoinPath(win::JoinPath(win::ProgramFolder(), "System"), file);
    QImageReader reader(QString::fromStdString(path));
    QImage image = reader.read();
    // Existence is looked at only after the read has failed: a missing path raises 53, a file that
    // is there but cannot be decoded raises 481.
    if (image.isNull()) {
        if (!QFileInfo::exists(QString::fromStdString(path)))
            com::Raise(kFileNotFound, program::modMain::kSource,
                       "File not found: " + com::DisplayPath(path));
        com::Raise(kInvalidPicture, program::modMain::kSource,
                   "Invalid picture: " + com::DisplayPath(path));
    }
    return image;
}

}  // namespace

EditTools::EditTools(QWidget& window, std::vector<Editport*>& views, editviews::ViewsState& state,
                     const int32_t& mode, Window hooks)
    : window_(window), views_(views), state_(state), mode_(mode), hooks_(std::move(hooks)) {}

std::string EditTools::Title() const {
    return window_.windowTitle().toStdString();
}

// The handlers keep a button's index, not the action, and Click looks the index up again, so the
// order of toolButtons() must not change once this has run. They also hold `this` for as long as
// the window lives.
void EditTools::ConnectButtons() {
    const std::vector<QAction*>& tools = hooks_.toolButtons();
    for (size_t i = 0; i < tools.size(); ++i)
        QObject::connect(tools[i], &QAction::triggered, &window_,
                         [this, i] { util::TrappedEvent(Title(), [this, i] { Click(int(i)); }); });
    // No index is passed: Qt changes a checkable action's state before it emits triggered, so
    // PressedObjectOperation already finds the new choice.
    for (QAction* operation : hooks_.objectOperations())
        QObject::connect(operation, &QAction::triggered, &window_,
                         [this] { util::TrappedEvent(Title(), [] { modMain::ApplyEditTool(); }); });
}

// The multi view can exist before its views are initialised, so both are tested.
bool EditTools::ViewsCreated() const {
    frmViewMulti* multi = hooks_.viewMulti();
    return multi && multi->EventsHost().blnViewsInitialized;
}

void EditTools::ReleaseObjectOperations() {
    for (QAction* button : hooks_.objectOperations()) Step([&] { SetValue(button, false); });
}

// Gives the index of the first checked button, or -1. The list must already hold
// kObjectOperationCount buttons, as at() throws on a shorter one; ObjectOperation tests for that
// first.
int EditTools::PressedObjectOperation() const {
    const std::vector<QAction*>& buttons = hooks_.objectOperations();
    for (int k = 0; k < kObjectOperationCount; ++k)
        if (buttons.at(size_t(k))->isChecked()) return k;
    return -1;
}

int32_t EditTools::ObjectOperation() const {
    // Before the edit band exists no button is pressed.
    if (hooks_.objectOperations().size() < size_t(kObjectOperationCount)) return -1;
    return PressedObjectOperation();
}

// The second band's layout brought onto its buttons.
void EditTools::ShowBand2() {
    // Only visibility is written here; which operation is checked stays as it was.
    const modes::Band2Buttons shown = modes::ShownButtons(hooks_.modes().band2);
    hooks_.action("Component.ResetFrameOrientation")->setVisible(shown.resetFrameOrientation);
    hooks_.action("Component.Relax")->setVisible(shown.relax);
    hooks_.action("Component.ToggleSkeletal")->setVisible(shown.toggleSkeletal);
    hooks_.action("Component.Skin")->setVisible(shown.skin);
    hooks_.action("Component.Duplicate")->setVisible(shown.duplicate);
    const std::vector<QAction*>& operations = hooks_.objectOperations();
    for (int k = 0; k < kObjectOperationCount; ++k)
        operations.at(size_t(k))->setVisible(shown.objectOperations[k]);
}

// The layout state is changed first, since ShowBand2 derives the visible buttons from it.
void EditTools::LayoutEditToolbar(bool show) {
    util::EventSteps step(Title());
    modes::LayOutBand2(hooks_.modes().band2, show, mode_ != 0);
    step([&] { ShowBand2(); });
}

void EditTools::Click(int index) {
    util::EventSteps step(Title());
    // A reference, so the assignment below changes the shared modes state; the old name is copied
    // out first for the face tool comparison.
    std::string& current = hooks_.modes().currentEditTool;
    std::string old;
    if (!step([&] {
            old = current;
            current = hooks_.toolButtons().at(size_t(index))->data().toString().toStdString();
            program::ApplicationSettings().CurrentToolTag = current;
        }))
        return;
    // Switching between the two face tools keeps the face selection.
    auto faceTool = [](const std::string& t) {
        return t == "SelectFace" || t == "SelectFaceGroup";
    };
    // From "SelectFace" to "SelectFaceGroup" both names pass and the selection stays; from
    // "Select" to "SelectFace" the old name fails and it is cleared.
    if (!(faceTool(old) && faceTool(current))) {
        if (!step([&] { modGenerallyUseful::ClearSelection(state_.MutableSelection()); })) return;
        for (Editport* view : views_)
            if (!step([&] { view->SetActiveSelection(state_.MutableSelection()); })) return;
    }
    if (!step([] { modMain::ApplyEditTool(); })) return;
    // The status strip's position depends on the tool: a kept selection
    // shows what the new tool shows for it, an object's dimensions stay.
    if (ViewsCreated() && !step([&] { hooks_.viewMulti()->RefreshStatusDimensions(); })) return;
    step([] { modMain::RenderViews(true); });
}

// Button 2 is what ConnectRightPresses passes for a right press. Any other button or tool is
// ignored.
void EditTools::MouseDown(int index, int button) {
    util::TrappedEvent(Title(), [&] {
        if (button != 2 ||
            hooks_.toolButtons().at(size_t(index))->data().toString() != "DeformTool")
            return;
        modes::ModesState& m = hooks_.modes();
        if (m.showDeformToolOptions) m.showDeformToolOptions();
    });
}

void EditTools::ApplyEditTool() {
    // A copy, so the name stays the same through all the steps below.
    const std::string tool = hooks_.modes().currentEditTool;
    Step([&] {
        // The alternate mode is zeroed before ApplyAlternateSelectionMode reads it, so a call from
        // here takes the branch that shows the toolbar.
        state_.Modes().alternate = 0;
        if (frmViewMulti* multi = hooks_.viewMulti()) {
            auto& events = multi->EventsHost();
            events.lngAlternateSelectionMode = 0;
            events.blnAdjustAlternateSelect = false;
        }
    });
    if (tool == "Select") {
        ApplyAlternateSelectionMode();
    } else {
        Step([&] { LayoutEditToolbar(false); });
        ReleaseObjectOperations();
    }
    if (program::ApplicationSettings().MouseButtonMode == "3-Button")
        Step([&] { hooks_.setMouseButtonMode(2); });
    if (!ViewsCreated()) return;
    for (Editport* view : views_) {
        // The plan is made afresh for each view: a selection released for one view is already gone
        // when the next one is planned.
        const modes::ViewToolPlan plan = modes::PlanEditTool(
            tool, PressedObjectOperation(), bool(state_.ActiveMeshBuilder()),
            state_.MutableSelection().SelectionType == ZintraSG::ZGXSelectObject);
        if (!plan.applies) continue;
        if (plan.release) Step([&] { state_.ReleaseSelection(true, true); });
        Step([&] { view->SetEditMode(plan.editMode); });
        // A failed load raises before SetMouseIcon is reached, and the pointer is set in a step of
        // its own.
        if (plan.cursor) Step([&] { view->SetMouseIcon(LoadCursor(plan.cursor)); });
        Step([&] { view->SetMousePointer(plan.mousePointer); });
    }
    Step([] { modMain::RenderViews(true); });
}

void EditTools::ApplyAlternateSelectionMode() {
    const int32_t mode = state_.Modes().alternate;
    if (mode != 0) {
        Step([&] { LayoutEditToolbar(false); });
        ReleaseObjectOperations();
        if (mode_ == 0)
            Step([&] {
                // This has to follow LayoutEditToolbar(false), which lays out the same band: the
                // duplicate button is put back on a band otherwise hidden, in mode 0 only.
                modes::Placement& duplicate = hooks_.modes().band2.fraDuplicate;
                duplicate.top = 0;
                duplicate.visible = true;
                ShowBand2();
            });
    } else {
        Step([&] { LayoutEditToolbar(true); });
        // Read before the component commands are disabled, so the button to press again is known
        // whatever disabling does to it.
        const int k = PressedObjectOperation();
        if (k >= 0) {
            // The chosen operation stays pressed while the commands go off.
            Step([&] { hooks_.viewMulti()->Shell().EnableComponentCommands(false); });
            Step([&] { SetValue(hooks_.objectOperations().at(size_t(k)), true); });
        } else {
            ReleaseObjectOperations();
        }
    }
    if (ViewsCreated())
        for (Editport* view : views_) Step([&] { view->SetlngLastModeAlternate(mode); });
}

// A QAction reports no right presses, so they are caught on the band's widget for each action.
void EditTools::ConnectRightPresses(QWidget& band) {
    const std::vector<QAction*>& tools = hooks_.toolButtons();
    for (size_t i = 0; i < tools.size(); ++i)
        OnRightPress(ToolButtonOf(&band, tools[i]), [this, i] {
            util::TrappedEvent(Title(), [this, i] { MouseDown(int(i), 2); });
        });
}

// Commands are named by position, "EditTool.0", "EditTool.1" and so on, so reordering the buttons
// changes which tool a name calls.
void EditTools::RegisterCommands(const program::CommandBind& bind) {
    const std::vector<QAction*>& tools = hooks_.toolButtons();
    for (size_t i = 0; i < tools.size(); ++i)
        bind("EditTool." + std::to_string(i), tools[i], [this, i] { Click(int(i)); });
}

}  // namespace shell

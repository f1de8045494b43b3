// The edit tools: the current tool applied to the edit band and every view,
// the alternate-selection mode, the second band's layout and the tool
// buttons' handlers.
#include <modes/Modes.h>
#include "WindowInternals.h"

#include <program/ApplicationSettings.h>
#include "shell/frmMain.h"
#include "shell/modMain.h"

#include <ZintraEditport/Editport.h>
#include <com/Error.h>
#include <editviews/ViewEvents.h>
#include <editviews/ViewsShell.h>
#include <editviews/frmViewMulti.h>
#include <util/ErrorTrap.h>
#include <util/modGenerallyUseful.h>
#include <win/Files.h>

#include <QAction>
#include <QFileInfo>
#include <QImageReader>
#include <QSignalBlocker>

using ZintraEditport::Editport;

namespace {

using modes::kEditTools;
using modes::kObjectOperationCount;
using modes::kOutOfSight;

constexpr int32_t kFileNotFound = 53, kInvalidPicture = 481;
constexpr int32_t kToolOperationObjectUnion = 10, kMeshEditing = 0;

template <class F>
void Step(F&& statement) {
    util::Trapped(modMain::kSource, statement);
}

frmMain& Window() {
    frmMain* w = modMain::MainWindow();
    if (!w) com::Raise(91, modMain::kSource, "The main window is not loaded.");
    return *w;
}

bool ViewsCreated(frmMain& w) {
    return w.ViewMulti() && w.ViewMulti()->EventsHost().blnViewsInitialized;
}

// Sets an option button from code: its Click handler does not run.
void SetValue(QAction* button, bool value) {
    const QSignalBlocker quiet(button);
    button->setChecked(value);
}

void ReleaseObjectOperations(frmMain& w) {
    for (QAction* button : w.ObjectOperationButtons()) Step([&] { SetValue(button, false); });
}

int PressedObjectOperation(frmMain& w) {
    for (int k = 0; k < kObjectOperationCount; ++k)
        if (w.ObjectOperationButton(k)->isChecked()) return k;
    return -1;
}

void EnableComponentCommands(frmMain& w, bool enable) {
    w.ViewMulti()->Shell().EnableComponentCommands(enable);
}

// A picture object from <program>/System.
QImage LoadCursor(const char* file) {
    const std::string path = win::JoinPath(win::JoinPath(win::ProgramFolder(), "System"), file);
    QImageReader reader(QString::fromStdString(path));
    QImage image = reader.read();
    if (image.isNull()) {
        if (!QFileInfo::exists(QString::fromStdString(path)))
            com::Raise(kFileNotFound, modMain::kSource, "File not found: " + path);
        com::Raise(kInvalidPicture, modMain::kSource, "Invalid picture: " + path);
    }
    return image;
}

// The second band's Visible and Top brought onto its buttons: a button
// shows while it and its frame are visible and the frame is on the band.
void ShowBand2(frmMain& w) {
    const modes::EditBand2& b = shell::Inside(w).Modes().band2;
    auto shown = [](const modes::Placement& frame, bool visible) {
        return visible && frame.visible && frame.top < kOutOfSight;
    };
    w.Action("Component.ResetFrameOrientation")
        ->setVisible(shown(b.cmdResetFrameOrientation, true));
    w.Action("Component.Relax")->setVisible(shown(b.fraSkin, b.cmdRelax.visible));
    w.Action("Component.ToggleSkeletal")->setVisible(shown(b.fraSkin, b.chkToggleSkeletal.visible));
    w.Action("Component.Skin")->setVisible(shown(b.fraSkin, b.chkSkin.visible));
    w.Action("Component.Duplicate")->setVisible(shown(b.fraDuplicate, b.cmdDuplicate.visible));
    for (int k = 0; k < kObjectOperationCount; ++k)
        w.ObjectOperationButton(k)->setVisible(shown(b.fraBoolean, b.optBoolean[k].visible));
}

}  // namespace

modes::ModesState& frmMain::Modes() {
    if (!modes_) modes_ = std::make_shared<modes::ModesState>();
    return *modes_;
}

int32_t frmMain::ObjectOperation() {
    // Before the edit band exists no button is pressed.
    if (optBoolean.size() < size_t(kObjectOperationCount)) return -1;
    return PressedObjectOperation(*this);
}

void frmMain::LayoutEditToolbar(bool show) {
    util::EventSteps step(windowTitle().toStdString());
    modes::EditBand2& b = Modes().band2;
    auto& op = b.optBoolean;
    if (!step([&] { op[5].top = op[7].top + op[7].height + 90; })) return;
    for (int i = 0; i <= 4; ++i)
        if (!step([&] { op[i].top = op[5].top + op[5].height + float(i) * op[5].height; })) return;
    if (!step([&] { b.fraBoolean.height = op[4].top + op[4].height; })) return;
    // In animation mode a showing call places the frames and leaves what is
    // visible as it was.
    if (!(show && lngMode != 0)) {
        for (modes::Placement* p : {&op[0], &op[1], &op[2], &op[3], &op[4], &b.fraDuplicate, &op[5],
                                    &op[7], &b.chkSkin, &b.chkToggleSkeletal})
            if (!step([&] { p->visible = show; })) return;
        if (!step([&] {
                b.fraSkin.height =
                    b.chkSkin.visible ? b.chkSkin.top + b.chkSkin.height : b.chkToggleSkeletal.top;
            }))
            return;
    }
    if (show) {
        if (!step([&] {
                b.cmdResetFrameOrientation.top = 0;
                b.fraSkin.top = 420;
                b.fraBoolean.top =
                    b.fraSkin.top +
                    (b.chkSkin.visible ? b.chkSkin.top + b.chkSkin.height : b.cmdRelax.height) + 90;
                b.fraDuplicate.top = b.fraBoolean.top + b.fraBoolean.height + 90;
            }))
            return;
    } else {
        for (modes::Placement* p :
             {&b.cmdResetFrameOrientation, &b.fraSkin, &b.fraDuplicate, &b.fraBoolean})
            if (!step([&] { p->top = kOutOfSight; })) return;
    }
    step([&] { ShowBand2(*this); });
}

void frmMain::optEditTool_Click(int index) {
    util::EventSteps step(windowTitle().toStdString());
    std::string old;
    if (!step([&] {
            old = strCurrentEditTool;
            strCurrentEditTool = optEditTool.at(size_t(index))->data().toString().toStdString();
            program::ApplicationSettings().CurrentToolTag = strCurrentEditTool;
        }))
        return;
    // Switching between the two face tools keeps the face selection.
    auto faceTool = [](const std::string& t) {
        return t == "SelectFace" || t == "SelectFaceGroup";
    };
    if (!(faceTool(old) && faceTool(strCurrentEditTool))) {
        if (!step([&] { modGenerallyUseful::ClearSelection(udtActiveSelection); })) return;
        for (Editport* view : plexeView)
            if (!step([&] { view->SetActiveSelection(udtActiveSelection); })) return;
    }
    if (!step([] { modMain::ApplyEditTool(); })) return;
    step([] { modMain::RenderViews(true); });
}

void frmMain::optEditTool_MouseDown(int index, int button) {
    util::TrappedEvent(windowTitle().toStdString(), [&] {
        if (button != 2 || optEditTool.at(size_t(index))->data().toString() != "DeformTool") return;
        if (Modes().showDeformToolOptions) Modes().showDeformToolOptions();
    });
}

namespace modMain {

void ApplyEditTool() {
    frmMain& w = Window();
    const std::string tool = shell::Inside(w).strCurrentEditTool;
    Step([&] {
        shell::Inside(w).lngAlternateSelectionMode = 0;
        if (w.ViewMulti()) {
            auto& events = w.ViewMulti()->EventsHost();
            events.lngAlternateSelectionMode = 0;
            events.blnAdjustAlternateSelect = false;
        }
    });
    if (tool == "Select") {
        ApplyAlternateSelectionMode();
    } else {
        Step([&] { shell::Inside(w).LayoutEditToolbar(false); });
        ReleaseObjectOperations(w);
    }
    if (program::ApplicationSettings().MouseButtonMode == "3-Button")
        Step([&] { shell::Inside(w).SetMouseButtonMode(2); });
    if (!ViewsCreated(w)) return;
    const int index = modes::EditToolIndex(tool);
    const modes::EditTool* t = index >= 0 ? &kEditTools[index] : nullptr;
    for (Editport* view : w.plexeView) {
        if (!t || t->release < 0) continue;  // no such tool: the view stays as it is
        if (t->release == 0) {
            const int k = PressedObjectOperation(w);
            if (k >= 0) {
                Step([&] { view->SetEditMode(kToolOperationObjectUnion + k); });
                Step([&] { view->SetMousePointer(2); });
            } else {
                Step([&] { w.ReleaseSelection(true, true); });
                Step([&] { view->SetEditMode(kMeshEditing); });
                Step([&] { view->SetMousePointer(0); });
            }
            continue;
        }
        const bool release =
            t->release == 2 || !w.ActiveMeshBuilder() ||
            shell::Inside(w).udtActiveSelection.SelectionType == ZintraSG::ZGXSelectObject;
        if (release) Step([&] { w.ReleaseSelection(true, true); });
        Step([&] { view->SetEditMode(t->editMode); });
        Step([&] { view->SetMouseIcon(LoadCursor(t->cursor)); });
        Step([&] { view->SetMousePointer(99); });
    }
    Step([] { RenderViews(true); });
}

void ApplyAlternateSelectionMode() {
    frmMain& w = Window();
    const int32_t mode = shell::Inside(w).lngAlternateSelectionMode;
    if (mode != 0) {
        Step([&] { shell::Inside(w).LayoutEditToolbar(false); });
        ReleaseObjectOperations(w);
        if (w.lngMode == 0)
            Step([&] {
                modes::Placement& duplicate = shell::Inside(w).Modes().band2.fraDuplicate;
                duplicate.top = 0;
                duplicate.visible = true;
                ShowBand2(w);
            });
    } else {
        Step([&] { shell::Inside(w).LayoutEditToolbar(true); });
        const int k = PressedObjectOperation(w);
        if (k >= 0) {
            // The chosen operation stays pressed while the commands go off.
            Step([&] { EnableComponentCommands(w, false); });
            Step([&] { SetValue(w.ObjectOperationButton(k), true); });
        } else {
            ReleaseObjectOperations(w);
        }
    }
    if (ViewsCreated(w))
        for (Editport* view : w.plexeView) Step([&] { view->SetlngLastModeAlternate(mode); });
}

}  // namespace modMain

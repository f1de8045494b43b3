// The main window as the program's later parts see it: builders, importers,
// exporters and the raytrace view reach the open document, the views, undo,
// the status line, the animation state and the window's commands through
// this, never the window itself. The main window implements it and
// registers itself while it exists.
#pragma once

#include "program/AnimationClock.h"
#include "program/CommandRegistry.h"
#include "program/DocumentSession.h"
#include "program/ViewsService.h"

#include <cstdint>
#include <string>
#include <vector>

class QWidget;
namespace ZintraEditport {
class Editport;
}
namespace scene {
class clsSceneDataBase;
class HierarchyTree;
}  // namespace scene

namespace program {

class ShellContext {
public:
    virtual ~ShellContext() = default;

    // ---- the window ----
    // The owner of the dialogs the callers show, and of the busy pointer.
    virtual QWidget* Window() = 0;
    virtual CommandRegistry& Commands() = 0;

    // ---- the role services features are handed ----
    virtual DocumentSession& Document() = 0;
    virtual ViewsService& Views() = 0;
    virtual AnimationClock& Clock() = 0;

    // ---- the open document ----
    virtual scene::clsSceneDataBase* Scene() const = 0;
    virtual scene::HierarchyTree* HierarchyTree() = 0;
    virtual bool blnSceneChanged() const = 0;
    virtual void SetblnSceneChanged(bool changed) = 0;
    virtual const std::string& strSceneFileName() const = 0;
    virtual const std::string& strSceneName() const = 0;
    virtual void SaveSceneProperties() = 0;
    virtual void ClearUndoStacks() = 0;
    // The texture picture picker over the window; "" when cancelled.
    virtual std::string SelectTextureFile() = 0;
    // The material panel and its texture library file ("" without a panel).
    virtual QWidget* MaterialPanelWidget() = 0;
    virtual std::string TextureLibraryFileName() = 0;

    // ---- the edit views ----
    // The main window's edit views in their order; none before they exist.
    virtual std::vector<ZintraEditport::Editport*> MainViews() = 0;
    virtual void RenderViews(bool correctTranslucency) = 0;
    virtual void ApplyDisplayMode(scene::clsSceneDataBase* scene, bool refreshBox) = 0;
    virtual void ApplySnapToMode() = 0;
    // The Select tool checked and in use.
    virtual void SelectEditTool() = 0;
    virtual void ReleaseSelection(bool clearSelection, bool disableCommands) = 0;
    // The status line's message cell.
    virtual void ShowStatusText(const std::string& text) = 0;

    // ---- the program mode and the animation ----
    // 0 modelling, 1 animating, as the Animate check box shows it.
    virtual int32_t ProgramMode() = 0;
    // Ticks the Animate check box to match and switches the mode.
    virtual void SetProgramMode(int32_t mode) = 0;
    virtual bool& AnimationRunningFlag() = 0;
    virtual float CurrentTime() const = 0;
    virtual void SetCurrentTime(float time) = 0;
    virtual void ApplyAnimationAtTime(bool showProgress, bool clearMarkers) = 0;
    // The animation bar's time box.
    virtual void ShowAnimationTime(const std::string& seconds) = 0;
    // The time slider's value (the program's slider record without the
    // widget), and its selection over the whole range.
    virtual void SetSliderValue(int32_t slot) = 0;
    virtual void SelectWholeSliderRange() = 0;
    // The slider shows the program's slider record again (range, ticks,
    // value) after a caller changed the record; the time does not move.
    virtual void ShowTimeSlider() = 0;

    // ---- recording and raytracing ----
    // Set by the record and export option dialogs when they are cancelled.
    virtual bool& RecordCancelFlag() = 0;
    virtual bool& RecordingFlag() = 0;
    // Whether the chosen raytracer can be used; helps the user get one.
    virtual bool CheckRaytracerAvailable() = 0;
};

// The main window while it exists; none before and after.
ShellContext* Shell();
void SetShell(ShellContext* shell);

}  // namespace program

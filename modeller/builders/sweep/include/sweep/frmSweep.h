// The lathe and extrude building tool window: the profile drawn in one view,
// the path in two (extrude only), the solid previewed in the main scene, the
// parameters under the views and an undo history of its own. Shown modally
// on one builder document; on closing the object may be written back.
#pragma once

#include "sweep/CurveWindow.h"
#include "sweep/SweepEditing.h"
#include "sweep/SweepState.h"

#include <buildercommon/SnapshotStack.h>

#include <array>
#include <string>

namespace sweep {

// Twips of the parameter strip in each layout.
struct StripLayout {
    int32_t fraRightWidth = 0, fraRightSweepLeft = 0;
};
StripLayout StripLayoutOf(int32_t sweepType);

class frmSweep : public CurveWindowOver<SweepState, SweepSnapshot> {
    Q_OBJECT
public:
    frmSweep(const buildercommon::BuilderContext& context, int32_t sweepType,
             QWidget* parent = nullptr);
    ~frmSweep() override {
        DisconnectEntryBoxes();
        Release();
    }

    int32_t SweepType() const { return state_.sweepType; }

    // Resets, then loads the builder document ("Invalid File" and the reset
    // state when it is not one of this sweep type).
    void LoadSweepObject(const std::string& path);
    // Into the main window's active object; false when nothing was written.
    bool SaveSweepObject();
    void BuildSweepObject(bool forSave);

    // ---- parameters ----
    void SetQuality(int32_t value) override;

    // ---- editing, as the views report it ----
    // A left press at a world point of the profile (view 0) or a path view
    // (1 side, 2 top) into empty space.
    void AppendAt(int32_t view, Position world) override;
    // A click on handle `appData` with the pressed button and Shift mask.
    void ItemSelect(int32_t view, int32_t appData, int16_t button, int16_t shift,
                    Position handle) override;
    void DragStep(int32_t view, int32_t appData, Position handle) override;
    void DragEnd(int32_t view, int32_t appData, Position handle) override;

    // ---- what tests and the layout read ----
    ZintraEditport::Editport& Source() { return plexeSource->Core(); }
    ZintraEditport::Editport& Path(int i) { return plexePath[size_t(i)]->Core(); }
    const com::Ref<ZintraSG::ZintraObject2>& Object() const { return rmmbObject; }
    const com::Ref<ZintraSG::ZintraGroup2>& SourceHandles() const { return rmfSourceHandles; }
    const com::Ref<ZintraSG::ZintraGroup2>& PathHandles() const { return rmfPathHandles; }
    QWidget* RightStrip() const { return fraRight; }
    platformui::SplitterFrame* TopSplitter() const { return xfmVerticalTop; }
    void ArrangeWindow() override;
    void SaveSplitterPositions() override;

protected:
    // ---- commands (menus and toolbar) ----
    void SaveCommand() override;
    void ResetCommand() override;
    void SideViewCommand();
    void WireframeCommand();

    void SaveObject() override { SaveSweepObject(); }
    void Closing() override;
    void CurveParameterChanged() override;

private:
    void BuildControls() override;
    void ConfigureViews() override;
    void PrepareViewScenes() override;
    void ApplySettings() override;
    PointList& ListOf(int32_t view) { return view == 0 ? state_.source : state_.path; }
    const com::Ref<ZintraSG::ZintraGroup2>& HandleFrame(int32_t view) const override;
    const PointList& PointsOf(int32_t view) const override {
        return view == 0 ? state_.source : state_.path;
    }
    float PressDepth(int32_t view) const override { return view == 0 ? 1.0f : 0.0f; }
    void PointSelectionChanged(int32_t view) override;
    void RenderPointViews(int32_t view) override;
    void DrawSourceCurve();
    void DrawPathCurves();
    void RebuildSourceHandles();
    void RebuildPathHandles();
    void RenderViews() override;
    void Refresh(int32_t view, bool status = true);
    void ShowStatus(int32_t view);
    void ClearCurves();
    void ResetToDefaults();
    // Handles, curves, views and the preview object redrawn from the state.
    void RedrawFromState();
    void RestoreSnapshot(const SweepSnapshot& s) override;
    void ShowParameters();
    void SetSideViewImage(const std::string& file);
    void ResetSideViewImage();
    void Release();

    ZintraEditport::EditportWidget* plexeSource = nullptr;
    std::array<ZintraEditport::EditportWidget*, 2> plexePath{};
    platformui::SplitterFrame* xfmVerticalTop = nullptr;
    // The strip right of the quality slider; its part for the sweep's
    // rotation and curve type.
    QWidget* fraRight = nullptr;
    QWidget* fraRightSweep = nullptr;

    com::Ref<ZintraSG::ZintraObject2> rmmbHandle, rmmbObject;
    com::Ref<ZintraSG::ZintraGroup2> rmfSourceHandles, rmfPathHandles;
    com::Ref<ZintraSG::ZintraObject2> rmmbSourceControl, rmmbSourceCurve;
    com::Ref<ZintraSG::ZintraObject2> rmmbPathControlSide, rmmbPathCurveSide;
    com::Ref<ZintraSG::ZintraObject2> rmmbPathControlTop, rmmbPathCurveTop;

    bool blnMoving = false;
    std::array<uint32_t, 2> lngLastUpdateTime{};
};

// Opens the window modally for the program's builder registry.
void RunSweepBuilder(const buildercommon::BuilderContext& context, int32_t sweepType,
                     const std::string& path, QWidget* parent);

}  // namespace sweep

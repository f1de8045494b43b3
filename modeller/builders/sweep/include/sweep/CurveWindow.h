// What the lathe, extrude and text windows share over the builder window:
// the rotation, scale and curve type boxes, the splitters of their views,
// the boxes' key filter, the undo history of their points' snapshots, and
// the layout redone when shown or resized.
#pragma once

#include "sweep/CurveParameters.h"

#include <ZintraEditport/EditportWidget.h>
#include <buildercommon/BuilderViewHost.h>
#include <buildercommon/BuilderWindow.h>
#include <buildercommon/SnapshotStack.h>
#include <platformui/SplitterFrame.h>

#include <QComboBox>
#include <QLineEdit>

#include <functional>

namespace sweep {

class CurveWindow : public buildercommon::BuilderWindow {
public:
    using BuilderWindow::BuilderWindow;
    ~CurveWindow() override { DetachViews(); }

    QLineEdit* txtSourceRotate = nullptr;
    QLineEdit* txtSourceScale = nullptr;
    QComboBox* cboCurveType = nullptr;
    platformui::SplitterFrame* xfmHorizontal = nullptr;
    platformui::SplitterFrame* xfmVerticalBottom = nullptr;

    ZintraEditport::Editport& Preview() { return plexeObjectPreview->Core(); }

    // Empties the points and the history and draws the reset state.
    virtual void mnuEditReset_Click() = 0;

    // ---- the undo history ----
    void mnuEditUndo_Click() override;
    void mnuEditRedo_Click() override;
    // The state's snapshot pushed; the history emptied.
    void UndoStackPushItem();
    void StackClearAll();
    // The splitters' places as percentages of the window.
    virtual void SaveSplitterPositions() = 0;

protected:
    // The window's making, in this order, from the end of its constructor:
    // controls, views, stored settings, the views' scenes, the layout, then
    // the reset state, unchanged.
    void Open();
    virtual void BuildControls() = 0;
    virtual void ConfigureViews() = 0;
    virtual void ApplySettings() = 0;
    virtual void PrepareViewScenes() = 0;

    // The history is `stack` of the state's snapshots; a step back or
    // forward hands the snapshot to `restore`.
    template <class Snapshot, class State, class Restore>
    void KeepHistory(buildercommon::SnapshotStack<Snapshot>& stack, State& state, Restore restore);
    // A box that takes what the scale box takes.
    virtual bool TakesScaleKeys(const QObject* box) const { return box == txtSourceScale; }
    // The state's quality, curve type, rotation and scale shown, without
    // the boxes' change handling.
    template <class State>
    void ShowCurveParameters(const State& state);

    void Shown() override { ArrangeWindow(); }
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Placement and splitters stored.
    void SaveWindowSettings();
    // Once: the drawing views let go of their active items and the
    // previewed object leaves the scene.
    void Release(std::initializer_list<ZintraEditport::Editport*> views,
                 const com::Ref<ZintraSG::ZintraObject2>& previewed);

    buildercommon::BuilderViewHost host_;
    ZintraEditport::EditportWidget* plexeObjectPreview = nullptr;
    // The scene group the previewed object stands in.
    com::Ref<ZintraSG::ZintraGroup2> previewFrame_;
    bool showingParameters_ = false;

private:
    void UpdateUndoCommands();

    struct History {
        std::function<bool()> canUndo, canRedo;
        std::function<void()> push, clear, undo, redo;
    } history_;
    bool released_ = false;
};

}  // namespace sweep

template <class Snapshot, class State, class Restore>
void sweep::CurveWindow::KeepHistory(buildercommon::SnapshotStack<Snapshot>& stack, State& state,
                                     Restore restore) {
    history_ = {[&stack] { return stack.CanUndo(); },
                [&stack] { return stack.CanRedo(); },
                [&stack, &state] { stack.Push(state.Snapshot()); },
                [&stack] { stack.Clear(); },
                [&stack, &state, restore] {
                    const Snapshot s = stack.Undo(state.Snapshot());
                    restore(s);
                },
                [&stack, restore] { restore(stack.Redo()); }};
}

template <class State>
void sweep::CurveWindow::ShowCurveParameters(const State& state) {
    sweep::ShowCurveParameters(state, *sldQuality, *cboCurveType, *txtSourceRotate,
                               *txtSourceScale);
}

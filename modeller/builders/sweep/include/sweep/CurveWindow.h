// What the lathe, extrude and text windows share over the builder window:
// the rotation, scale and curve type boxes, the splitters of their views,
// the boxes' key filter, the undo history of their points' snapshots, and
// the layout redone when shown or resized.
#pragma once

#include "sweep/CurveParameters.h"
#include "sweep/SweepEditing.h"

#include <ZintraEditport/EditportWidget.h>
#include <buildercommon/BuilderViewHost.h>
#include <buildercommon/BuilderWindow.h>
#include <buildercommon/SnapshotStack.h>
#include <platformui/SplitterFrame.h>

#include <QComboBox>
#include <QLineEdit>

#include <functional>
#include <optional>
#include <string>

class QHBoxLayout;
class QMenu;

namespace sweep {

class CurveWindow : public buildercommon::BuilderWindow {
public:
    using BuilderWindow::BuilderWindow;
    ~CurveWindow() override { DetachViews(); }

    // ---- what tests and the layout read ----
    ZintraEditport::Editport& Preview() { return plexeObjectPreview->Core(); }
    QLineEdit* RotateBox() const { return txtSourceRotate; }
    QLineEdit* ScaleBox() const { return txtSourceScale; }
    QComboBox* CurveTypeBox() const { return cboCurveType; }
    platformui::SplitterFrame* HorizontalSplitter() const { return xfmHorizontal; }
    platformui::SplitterFrame* BottomSplitter() const { return xfmVerticalBottom; }

    // ---- the curve strip: each box checked or stepped into the state ----
    virtual void SetQuality(int32_t value) = 0;
    void SetCurveType(int32_t index);
    void RotateFocusLost();
    void ScaleFocusLost();
    void RotateArrow(bool up);
    void ScaleArrow(bool up);

    // ---- the undo history ----
    // The state's snapshot pushed; the history emptied.
    void UndoStackPushItem();
    void StackClearAll();
    // The splitters' places as percentages of the window.
    virtual void SaveSplitterPositions() = 0;

protected:
    void UndoCommand() override;
    void RedoCommand() override;
    // Empties the points and the history and draws the reset state.
    virtual void ResetCommand() = 0;
    // The Reset entry after the Edit menu's own, and the toolbar's Reset,
    // Undo, Redo buttons; `caption` as the menu shows it.
    void AddResetEntry(QMenu* edit, const char* caption);
    void AddResetAndUndoButtons(bool separated);

    // The window's making, in this order, from the end of its constructor:
    // controls, views, stored settings, the views' scenes, the layout, then
    // the reset state, unchanged.
    void Open();
    virtual void BuildControls() = 0;
    virtual void ConfigureViews() = 0;
    virtual void ApplySettings() = 0;
    virtual void PrepareViewScenes() = 0;

    // The state the strip edits; its history is `stack` of the state's
    // snapshots, and a step back or forward hands the snapshot to `restore`.
    template <class Snapshot, class State, class Restore>
    void KeepState(buildercommon::SnapshotStack<Snapshot>& stack, State& state, Restore restore);
    // A strip box changed the state: the object follows.
    virtual void CurveParameterChanged() = 0;
    // ---- views whose points are placed and dragged ----
    // The view's presses, handle clicks and drags reach the hooks below with
    // `view` handed back.
    void ConnectPointView(int32_t view, ZintraEditport::Editport& v);
    // The frame the view's handles stand in, and the points they show.
    virtual const com::Ref<ZintraSG::ZintraGroup2>& HandleFrame(int32_t view) const = 0;
    virtual const PointList& PointsOf(int32_t view) const = 0;
    // The depth a press into empty space places its point at.
    virtual float PressDepth(int32_t) const { return 0.0f; }
    virtual void PointPressed() {}
    // A plain left press into empty space, at that world point.
    virtual void AppendAt(int32_t view, Position world) = 0;
    // A click on handle `appData` with the pressed button and Shift mask.
    virtual void ItemSelect(int32_t view, int32_t appData, int16_t button, int16_t shift,
                            Position handle) = 0;
    virtual void DragStep(int32_t view, int32_t appData, Position handle) = 0;
    virtual void DragEnd(int32_t view, int32_t appData, Position handle) = 0;
    virtual void PointSelectionChanged(int32_t view) = 0;
    virtual void RenderPointViews(int32_t view) = 0;
    // Where the active handle stood at the last press.
    Position pressStart_;

    // The quality slider into `row`; the scale box into `scaleRow`, the
    // rotation and curve type boxes into `rotateRow`, each box's changes
    // into the state.
    void AddQualitySlider(QWidget* parent, QHBoxLayout* row);
    void AddCurveBoxes(QWidget* scaleIn, QHBoxLayout* scaleRow, QWidget* rotateIn,
                       QHBoxLayout* rotateRow);
    // The scale box with its caption and arrows shown or hidden.
    void ShowScaleBox(bool shown);
    // A move of any of the splitters redraws the views and is stored.
    void KeepSplitterMoves(std::initializer_list<platformui::SplitterFrame*> frames);
    virtual void RenderViews() = 0;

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
    platformui::SplitterFrame* xfmHorizontal = nullptr;
    platformui::SplitterFrame* xfmVerticalBottom = nullptr;
    // The scene group the previewed object stands in.
    com::Ref<ZintraSG::ZintraGroup2> previewFrame_;
    bool showingParameters_ = false;

private:
    void UpdateUndoCommands();

    QLineEdit* txtSourceRotate = nullptr;
    QLineEdit* txtSourceScale = nullptr;
    QComboBox* cboCurveType = nullptr;

    struct History {
        std::function<bool()> canUndo, canRedo;
        std::function<void()> push, clear, undo, redo;
    } history_;
    struct CurveFields {
        int32_t* curveType = nullptr;
        int32_t* quality = nullptr;
        std::string* rotateText = nullptr;
        std::string* scaleText = nullptr;
    } curve_;
    int16_t pressButton_ = 0, pressShift_ = 0;
    // The box's text into `field`, shown back in the box, and the object follows.
    void TakeBoxText(QLineEdit& box, std::string& field, std::string text);
    // The rotation box's text after the focus-loss rule; none (the box back at
    // the state's value, and a box saying why) when it is not a number.
    std::optional<std::string> CheckedRotateText();
    bool released_ = false;
};

// A curve window over its own state, with the undo history of the state's
// snapshots.
template <class StateType, class SnapshotType>
class CurveWindowOver : public CurveWindow {
public:
    CurveWindowOver(const buildercommon::BuilderContext& context, std::string keyPrefix,
                    std::string keySuffix, QWidget* parent)
        : CurveWindow(context, std::move(keyPrefix), std::move(keySuffix), parent) {
        undo_.SetLimit(UndoLimit());
        KeepState(undo_, state_, [this](const SnapshotType& s) { RestoreSnapshot(s); });
    }

    // ---- what tests and the layout read ----
    const StateType& State() const { return state_; }
    StateType& MutableState() { return state_; }
    const buildercommon::SnapshotStack<SnapshotType>& UndoStack() const { return undo_; }

protected:
    // A step back or forward: the state becomes the snapshot, redrawn.
    virtual void RestoreSnapshot(const SnapshotType& s) = 0;

    StateType state_;
    buildercommon::SnapshotStack<SnapshotType> undo_;
};

}  // namespace sweep

template <class Snapshot, class State, class Restore>
void sweep::CurveWindow::KeepState(buildercommon::SnapshotStack<Snapshot>& stack, State& state,
                                   Restore restore) {
    curve_ = {&state.curveType, &state.quality, &state.rotateText, &state.scaleText};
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

// The main window's animation and timeline bands: the transport's buttons,
// time box and up-down, the moves of the whole scene to the slider's time,
// the play and record loop with its recording, snapshot and preview, the
// Animation Properties button, the key-frame controls and the timeline band.
// It answers the animation bar for the animation feature's transport and
// key-frame edits, which it owns.
#pragma once

#include "shell/KeyFrameControls.h"
#include "shell/ProgramHooks.h"
#include "shell/TimelineBands.h"

#include <animation/GroupKeyFrames.h>
#include <animation/ItemKeyFrames.h>
#include <animation/Transport.h>
#include <program/AnimationBar.h>

#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QCheckBox;
class QToolBar;
class QWidget;
class frmViewMulti;
namespace animation {
class Clock;
}
namespace documents {
class DocumentWindow;
}
namespace editviews {
class ViewsState;
}
namespace program {
class CommandRegistry;
}

namespace shell {

class CommandItems;

class AnimationBands final : public program::AnimationBar,
                             public std::enable_shared_from_this<AnimationBands> {
public:
    // What only the main window can do.
    struct Window {
        std::function<frmViewMulti*()> viewMulti;
        // Lays the client area out again for the bands' new heights.
        std::function<void()> arrangePanels;
        // The timeline's copy-or-move menu, and its choice asked at the mouse.
        std::function<QMenu*()> popup;
        std::function<bool(bool current)> askCopy;
        std::function<void(const std::vector<timeline::ItemKeyLists>&)> recordKeyListsUndo;
        std::function<const scene::OperationPluginLoader&()> operations;
        std::function<void(int32_t mode)> setMeshesVisualMode;
        // The menus, the main and edit bands and the panels.
        std::function<void(bool enabled)> setControlsEnabled;
        std::function<void(bool software)> useSoftwareDevices;
        // A panel frame by name ("Material", "Tabs"); null: none.
        std::function<QWidget*(const std::string&)> panel;
        std::function<int32_t()> compatibilityMode;
        // The program modes' shared state, and the edit toolbar laid out for it.
        std::function<modes::ModesState&()> modes;
        std::function<void()> layoutEditToolbar;
        // Makes `item` the one the window shows for the command id.
        std::function<void(const std::string& id, QAction* item)> bindItem;
        // The tests' replacements, read at each use; an empty one leaves
        // the band's own.
        std::function<std::function<uint32_t()>()> loopClock;
        std::function<std::function<void()>()> showRecordOptions, snapshotHook;
    };

    AnimationBands(documents::DocumentWindow& window, animation::Clock& clock,
                   editviews::ViewsState& views, program::CommandRegistry& commands, Window steps);
    ~AnimationBands() override;
    AnimationBands(const AnimationBands&) = delete;
    AnimationBands& operator=(const AnimationBands&) = delete;

    // The key-frame controls on the bar's second band, the timeline's two
    // bands on its own bar.
    void BuildKeyFrameControls(QToolBar* band) { keys_.Build(band); }
    void BuildTimeline(platformui::CoolBar& bar) { timeline_.Build(bar); }
    // The band's controls named as the mode switch finds them, with the
    // transport's last buttons, the time box and its up-down; then followed:
    // the Animate box, slider and time box by the clock, the buttons by their
    // handlers, and the timeline band.
    void Connect(platformui::CoolBar& bar, QCheckBox* animate, modes::ModesState& modes);

    // The transport's commands, Properties and Record (they keep the
    // bands), shown by the band's buttons; Auto Repeat, Timeline and the
    // `snapshot` button run as clicks.
    void RegisterCommands(CommandItems& items, QAction* snapshot);
    animation::Transport& Transport() { return transport_; }
    TimelineBands& Timeline() { return timeline_; }
    KeyFrameControls& KeyFrames() { return keys_; }
    // The hooks the scene's procedures go through: the bands' own answers,
    // or those a test puts in their place.
    ProgramHooks& SceneHooks() { return hooks_; }

    // 0 modelling, any other value animation mode.
    void SetMode(int32_t mode, bool showProgress);
    // The scene recomputed for the current mode and time: objects, then in
    // animation lights and cameras, then the look-at groups.
    void ApplyAnimationAtTime(bool showProgress, bool clearMarkers);
    // Makes the time slider's value the current time of the whole scene.
    void MoveToSliderTime(bool checkSelection, bool showProgress);

    // Plays (1), plays full screen (2), records (3), makes one picture (4)
    // or ghost-plays (5) the slider's selection; returns when it has ended,
    // false when it failed (the error has been reported).
    bool Play(int32_t mode);
    // The same, with the recording's frame buffer and the frame output.
    bool Play(int32_t mode, QImage* picture, std::function<void(int32_t, int32_t)> writeFrame);
    // Records the animation to an AVI file or numbered bitmaps.
    void RecordAnimation();
    // One picture of the animation camera saved as a bitmap.
    void CreateSnapshot();
    // One 320 x 240 picture at the start of the slider's selection.
    QImage CreateRecordPreview();
    // The Animation Properties dialog, then the slider back at the start.
    void ShowAnimationProperties();

    // ---- program::AnimationBar ----
    int32_t SlotsPerSecond() override;
    int32_t SliderMaximum() override;
    int32_t SliderSelStart() override;
    int32_t SliderSelLength() override;
    void SetSliderSelection(int32_t selStart, int32_t selLength) override;
    bool SliderShowsSelection() override;
    void ShowSliderSelection(bool shown) override;
    void SetSliderTime(int32_t slot) override;
    void MoveToSliderTime() override;
    std::string TimeBoxText() override;
    void SetGhostPlaying(bool playing) override;
    bool PlayAnimation(int32_t mode) override;
    void UpdateKeyFrameButtons(bool enabled) override;
    void ShowActiveFramePath(bool live) override;
    bool AutoRepeat() override;
    void SetMeshesVisualMode(int32_t mode) override;
    void SetWindowControlsEnabled(bool enabled) override;
    void UseSoftwareDevices(bool software) override;
    void ShowViewCameras() override;
    // Ghost play: the meshes, lights, bones and camera of groups without a
    // key at `time` drawn in `ghost` for one pass, then every item's own
    // look back.
    void ApplyGhostColours(float time, uint32_t ghost) override;
    void RestoreGhostColours() override;

private:
    std::string Caption() const;
    // The options dialog over the clock's record values.
    void ShowRecordOptions(bool snapshot);

    documents::DocumentWindow& window_;
    animation::Clock& clock_;
    editviews::ViewsState& views_;
    program::CommandRegistry& commands_;
    Window steps_;
    ProgramHooks hooks_;
    animation::Transport transport_;
    // The active group's key-frame buttons' work.
    animation::GroupKeyFrames groupKeys_;
    // The active light's, camera's or layer's key-frame buttons' work.
    animation::ItemKeyFrames itemKeys_;
    TimelineBands timeline_;
    KeyFrameControls keys_;
};

}  // namespace shell

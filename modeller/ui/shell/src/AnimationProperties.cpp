// The animation band's Properties button: the Animation Properties dialog on
// the open scene's length and key rate, and the time slider set up for them.
#include "shell/AnimationBands.h"

#include <animation/Clock.h>
#include <dialogs/Modal.h>
#include <dialogs/frmAnimationProperties.h>
#include <documents/DocumentSession.h>
#include <documents/DocumentWindow.h>
#include <documents/modMainDocument.h>
#include <editviews/ViewsState.h>
#include <modes/ModeHooks.h>
#include <util/ErrorTrap.h>

#include <QSlider>

namespace shell {

namespace {

// Gives the dialog its view of the document: reads go straight to the live scene properties each
// time and writes go straight back, so nothing is cached here. It holds references to the window
// and clock and must not outlive them.
class AnimationProperties final : public dialogs::AnimationPropertiesHost {
public:
    AnimationProperties(documents::DocumentWindow& window, animation::Clock& clock,
                        std::function<QWidget*(const std::string&)> panel)
        : window_(window), clock_(clock), panel_(std::move(panel)) {}

    int32_t AnimationKeyFrames() const override {
        return documents::modMain::SceneProperties().AnimationKeyFrames;
    }
    int32_t AnimationKeyFramesPerSecond() const override {
        return documents::modMain::SceneProperties().AnimationKeyFramesPerSecond;
    }
    // Changes the values in memory only; SaveSceneProperties and SetSceneChanged are separate
    // calls the dialog makes itself.
    void SetAnimationKeys(int32_t keyFrames, int32_t keysPerSecond) override {
        auto& p = documents::modMain::SceneProperties();
        p.AnimationKeyFrames = keyFrames;
        p.AnimationKeyFramesPerSecond = keysPerSecond;
    }
    void ClearUndoStacks() override { window_.ClearUndoStacks(); }
    void SetFrameSlider(int32_t max, int32_t tickFrequency, int32_t selStart,
                        int32_t selLength) override {
        clock_.SetFrameSlider(max, tickFrequency, selStart, selLength);
    }
    void SaveSceneProperties() override { window_.Documents().SaveSceneProperties(); }
    void SetSceneChanged(bool changed) override { window_.Documents().SetChanged(changed); }
    // Panel positions are handed over in twips, converted from widget pixels. A panel that cannot
    // be found counts as 0.
    int32_t MaterialPanelLeft() const override {
        const QWidget* panel = panel_("Material");
        return panel ? dialogs::PixelsToTwips(panel->x()) : 0;
    }
    int32_t MaterialPanelHeight() const override {
        const QWidget* panel = panel_("Material");
        return panel ? dialogs::PixelsToTwips(panel->height()) : 0;
    }
    int32_t TabPanelTop() const override {
        const QWidget* panel = panel_("Tabs");
        return panel ? dialogs::PixelsToTwips(panel->y()) : 0;
    }

private:
    documents::DocumentWindow& window_;
    animation::Clock& clock_;
    std::function<QWidget*(const std::string&)> panel_;
};

}  // namespace

// Runs as a chain of steps under one caption; the first step that fails ends the chain, so later
// steps can rely on the earlier ones having finished.
void AnimationBands::ShowAnimationProperties() {
    util::EventSteps step(Caption());
    if (!step([&] { views_.ReleaseSelection(true, false); })) return;
    if (!step([&] {
            // The host lives on this stack frame, just long enough for the dialog call below.
            AnimationProperties host(window_, clock_, steps_.panel);
            dialogs::ShowAnimationProperties(host, &window_);
        }))
        return;
    if (!step([&] {
            documents::modMain::TimeSlider().Value = 0;
            // The stored position goes to zero before the slider widget moves, because setValue
            // emits valueChanged when the value differs and listeners should then find the new
            // position. A window without the slider is accepted.
            window_.sceneClock.slot = 0;
            if (auto* slider = window_.findChild<QSlider*>("sldFrame")) slider->setValue(0);
        }))
        return;
    // The timeline grid is rebuilt for the new length once the timeline exists.
    if (!step([&] { hooks_.Hooks().ShowActiveFramePath(false); })) return;
    step([&] { hooks_.Hooks().UpdateKeyFrameButtons(true); });
}

}  // namespace shell

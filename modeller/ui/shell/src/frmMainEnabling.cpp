// What the scene procedures ask of the animation transport, the timeline and
// skin deformation, and the component commands' enabling (their service's).
#include "WindowInternals.h"
#include "shell/ComponentCommands.h"
#include "shell/frmMain.h"

#include <animation/NewFaceMarkers.h>
#include <modes/ModeHooks.h>
#include <scene/modSkeletal.h>
#include <timeline/TimelineBand.h>
#include <util/ErrorTrap.h>

namespace {

// The program's answers for the animation transport, the timeline and skin
// deformation.
class ProgramHooks final : public modes::ModeHooks {
public:
    explicit ProgramHooks(frmMain& window) : window_(window) {}
    void UpdateKeyFrameButtons(bool enabled) override {
        shell::Inside(window_).UpdateKeyFrameButtons(enabled);
    }
    void ShowActiveFramePath(bool live) override {
        shell::Inside(window_).ShowActiveFramePath(live);
    }
    void ReloadTimelineKeyFrames() override {
        if (auto* band = window_.Timeline()) band->ReloadTimelineKeyFrames();
    }
    void MoveToSliderTime(bool checkSelection, bool showProgress) override {
        shell::Inside(window_).MoveToSliderTime(checkSelection, showProgress);
    }
    void SetSliderTime(int32_t slot) override { window_.SetSliderTime(slot); }
    void ClearNewFaceMarkers(ZintraSG::ZintraObject2& mesh) override {
        util::TrappedEvent(window_.windowTitle().toStdString(),
                           [&] { animation::ClearNewFaceMarkers(&mesh); });
    }
    void DeformSkin(scene::clsSceneDataBase& scene, int32_t meshID) override {
        modSkeletal::DeformSkin(scene, meshID);
    }

private:
    frmMain& window_;
};

}  // namespace

modes::ModeHooks& frmMain::Hooks() {
    if (!modeHooks_) modeHooks_ = std::make_shared<ProgramHooks>(*this);
    return *modeHooks_;
}

void frmMain::SetHooks(std::shared_ptr<modes::ModeHooks> hooks) {
    modeHooks_ = std::move(hooks);
}

void frmMain::EnableComponentCommands(bool enabled) {
    components_->EnableComponentCommands(enabled);
}

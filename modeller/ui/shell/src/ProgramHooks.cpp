#include "shell/ProgramHooks.h"

#include "shell/AnimationBands.h"

#include <animation/NewFaceMarkers.h>
#include <scene/modSkeletal.h>
#include <timeline/TimelineBand.h>
#include <util/ErrorTrap.h>

#include <QWidget>

namespace shell {

// The program's answers for the animation transport, the timeline and skin
// deformation.
class ProgramHooks::Answers final : public modes::ModeHooks {
public:
    Answers(QWidget& window, AnimationBands& bands) : window_(window), bands_(bands) {}
    void UpdateKeyFrameButtons(bool enabled) override { bands_.KeyFrames().Update(enabled); }
    void ShowActiveFramePath(bool live) override { bands_.Timeline().ShowActiveFramePath(live); }
    void ReloadTimelineKeyFrames() override {
        if (auto* band = bands_.Timeline().Band()) band->ReloadTimelineKeyFrames();
    }
    void MoveToSliderTime(bool checkSelection, bool showProgress) override {
        bands_.MoveToSliderTime(checkSelection, showProgress);
    }
    void SetSliderTime(int32_t slot) override { bands_.SetSliderTime(slot); }
    void ClearNewFaceMarkers(ZintraSG::ZintraObject2& mesh) override {
        util::TrappedEvent(window_.windowTitle().toStdString(),
                           [&] { animation::ClearNewFaceMarkers(&mesh); });
    }
    void DeformSkin(scene::clsSceneDataBase& scene, int32_t meshID) override {
        modSkeletal::DeformSkin(scene, meshID);
    }

private:
    QWidget& window_;
    AnimationBands& bands_;
};

ProgramHooks::ProgramHooks(QWidget& window, AnimationBands& bands)
    : own_(std::make_unique<Answers>(window, bands)) {}

ProgramHooks::~ProgramHooks() = default;

modes::ModeHooks& ProgramHooks::Hooks() {
    return replaced_ ? *replaced_ : *own_;
}

void ProgramHooks::SetHooks(std::shared_ptr<modes::ModeHooks> hooks) {
    replaced_ = std::move(hooks);
}

}  // namespace shell

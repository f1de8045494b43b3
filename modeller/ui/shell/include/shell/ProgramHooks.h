// The hooks the scene's procedures go through: the program's own answers
// over the animation bands and the timeline, or the ones a test puts in their
// place.
#pragma once

#include <modes/ModeHooks.h>

#include <memory>

class QWidget;

namespace shell {

class AnimationBands;

class ProgramHooks {
public:
    // `window` gives the errors their title.
    ProgramHooks(QWidget& window, AnimationBands& bands);
    ~ProgramHooks();

    modes::ModeHooks& Hooks();
    // None: the program's own again.
    void SetHooks(std::shared_ptr<modes::ModeHooks> hooks);

private:
    class Answers;
    std::unique_ptr<Answers> own_;
    std::shared_ptr<modes::ModeHooks> replaced_;
};

}  // namespace shell

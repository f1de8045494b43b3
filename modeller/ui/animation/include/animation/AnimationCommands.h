// The animation band's commands by id ("Animation.Play", ...) and what runs
// them (AnimationTransport). The feature registers its commands on the
// registry handed to it; the window binds the band's buttons to the ids.
#pragma once

#include <memory>

namespace program {
class CommandRegistry;
}

namespace animation {

class AnimationTransport {
public:
    virtual ~AnimationTransport() = default;
    virtual void Properties() = 0;
    virtual void Start() = 0;
    virtual void StepBack() = 0;
    // `how`: kPlayInViews or kPlayFullScreen.
    virtual void Play(int how) = 0;
    virtual void Stop() = 0;
    virtual void StepForward() = 0;
    virtual void End() = 0;
    virtual void PlayGhost() = 0;
    virtual void Record() = 0;
    // All objects' key frames, or the active component's only.
    virtual void Reset(bool all) = 0;
    // The time box's arrows: one step up or down.
    virtual void StepTime(bool up) = 0;
};

inline constexpr int kPlayInViews = 1, kPlayFullScreen = 2;

// The commands with a button on the band, and the button's tool tip (none:
// the button keeps its own).
struct BandCommand {
    const char* id;
    const char* tip;
};
inline constexpr BandCommand kBandCommands[] = {
    {"Animation.Properties", nullptr},
    {"Animation.Start", "Move to Animation Start"},
    {"Animation.StepBack", "Step Back"},
    {"Animation.Play", "Play Animation"},
    {"Animation.Stop", "Stop"},
    {"Animation.StepForward", "Step Forward"},
    {"Animation.End", "Move to Animation End"},
    {"Animation.PlayGhost", "Ghost Animation"},
    {"Animation.PlayFullScreen", "Play Animation Full Screen"},
    {"Animation.Record", "Record Animation to Video"},
    {"Animation.ResetAll", "Reset All Animation Positions and Orientations"},
    {"Animation.Reset", "Reset Component's Animation Positions and Orientations"},
};

// Registers the band's commands and the time box's "Animation.TimeUp" and
// "Animation.TimeDown", each always enabled until the window gives it the
// test of its button. The commands keep the transport.
void RegisterAnimationCommands(program::CommandRegistry& registry,
                               std::shared_ptr<AnimationTransport> transport);

}  // namespace animation

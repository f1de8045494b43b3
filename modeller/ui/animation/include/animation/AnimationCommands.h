// The animation band's commands by id ("Animation.Play", ...). The feature
// registers them on the program's registry, each running the transport;
// the window binds the band's buttons to the ids and gives the two commands
// that open its own dialogs.
#pragma once

#include <functional>
#include <memory>

namespace program {
class CommandRegistry;
}

namespace animation {

class Transport;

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

// The window's dialogs behind the band's Properties and Record buttons; a
// command without its dialog is not registered.
struct BandDialogs {
    std::function<void()> properties, record;
};

// Registers the band's commands and the time box's "Animation.TimeUp" and
// "Animation.TimeDown", each always enabled until the window gives it the
// test of its button. The commands keep the transport.
void RegisterAnimationCommands(program::CommandRegistry& registry,
                               std::shared_ptr<Transport> transport, BandDialogs dialogs);

}  // namespace animation

#include "animation/AnimationCommands.h"

#include <program/CommandRegistry.h>

#include <functional>
#include <utility>

namespace animation {

void RegisterAnimationCommands(program::CommandRegistry& registry,
                               std::shared_ptr<AnimationTransport> transport) {
    using Call = std::function<void(AnimationTransport&)>;
    const std::pair<const char*, Call> commands[] = {
        {"Animation.Properties", [](AnimationTransport& t) { t.Properties(); }},
        {"Animation.Start", [](AnimationTransport& t) { t.Start(); }},
        {"Animation.StepBack", [](AnimationTransport& t) { t.StepBack(); }},
        {"Animation.Play", [](AnimationTransport& t) { t.Play(kPlayInViews); }},
        {"Animation.Stop", [](AnimationTransport& t) { t.Stop(); }},
        {"Animation.StepForward", [](AnimationTransport& t) { t.StepForward(); }},
        {"Animation.End", [](AnimationTransport& t) { t.End(); }},
        {"Animation.PlayGhost", [](AnimationTransport& t) { t.PlayGhost(); }},
        {"Animation.PlayFullScreen", [](AnimationTransport& t) { t.Play(kPlayFullScreen); }},
        {"Animation.Record", [](AnimationTransport& t) { t.Record(); }},
        {"Animation.ResetAll", [](AnimationTransport& t) { t.Reset(true); }},
        {"Animation.Reset", [](AnimationTransport& t) { t.Reset(false); }},
        {"Animation.TimeUp", [](AnimationTransport& t) { t.StepTime(true); }},
        {"Animation.TimeDown", [](AnimationTransport& t) { t.StepTime(false); }},
    };
    for (const auto& [id, call] : commands)
        registry.Register(id, [transport, call] { call(*transport); });
}

}  // namespace animation

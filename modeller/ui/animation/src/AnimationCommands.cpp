#include "animation/AnimationCommands.h"

#include "animation/PlayLoop.h"
#include "animation/Transport.h"

#include <program/CommandRegistry.h>

#include <utility>

namespace animation {

void RegisterAnimationCommands(program::CommandRegistry& registry,
                               std::shared_ptr<Transport> transport, BandDialogs dialogs) {
    using Call = void (*)(Transport&);
    const std::pair<const char*, Call> calls[] = {
        {"Animation.Start", [](Transport& t) { t.Start(); }},
        {"Animation.StepBack", [](Transport& t) { t.StepBack(); }},
        {"Animation.Play", [](Transport& t) { t.Play(kPlay); }},
        {"Animation.Stop", [](Transport& t) { t.Stop(); }},
        {"Animation.StepForward", [](Transport& t) { t.StepForward(); }},
        {"Animation.End", [](Transport& t) { t.End(); }},
        {"Animation.PlayGhost", [](Transport& t) { t.PlayGhost(); }},
        {"Animation.PlayFullScreen", [](Transport& t) { t.Play(kFullScreen); }},
        {"Animation.ResetAll", [](Transport& t) { t.Reset(true); }},
        {"Animation.Reset", [](Transport& t) { t.Reset(false); }},
        {"Animation.TimeUp", [](Transport& t) { t.StepTime(true); }},
        {"Animation.TimeDown", [](Transport& t) { t.StepTime(false); }},
    };
    for (const auto& [id, call] : calls)
        registry.Register(id, [transport, call = call] { call(*transport); });
    if (dialogs.properties)
        registry.Register("Animation.Properties", std::move(dialogs.properties));
    if (dialogs.record) registry.Register("Animation.Record", std::move(dialogs.record));
}

}  // namespace animation

// The animation feature's commands: each id runs its own transport call, and
// every button of the band has a command.
#include "animation/AnimationCommands.h"

#include <program/CommandRegistry.h>

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

class RecordingTransport : public animation::AnimationTransport {
public:
    std::vector<std::string> calls;
    void Properties() override { calls.push_back("properties"); }
    void Start() override { calls.push_back("start"); }
    void StepBack() override { calls.push_back("step back"); }
    void Play(int how) override { calls.push_back("play " + std::to_string(how)); }
    void Stop() override { calls.push_back("stop"); }
    void StepForward() override { calls.push_back("step forward"); }
    void End() override { calls.push_back("end"); }
    void PlayGhost() override { calls.push_back("ghost"); }
    void Record() override { calls.push_back("record"); }
    void Reset(bool all) override { calls.push_back(all ? "reset all" : "reset one"); }
    void StepTime(bool up) override { calls.push_back(up ? "time up" : "time down"); }
};

TEST(AnimationCommandsTest, EachIdRunsItsOwnCall) {
    program::CommandRegistry registry;
    auto transport = std::make_shared<RecordingTransport>();
    animation::RegisterAnimationCommands(registry, transport);
    const std::pair<const char*, const char*> cases[] = {
        {"Animation.Properties", "properties"},
        {"Animation.Start", "start"},
        {"Animation.StepBack", "step back"},
        {"Animation.Play", "play 1"},
        {"Animation.Stop", "stop"},
        {"Animation.StepForward", "step forward"},
        {"Animation.End", "end"},
        {"Animation.PlayGhost", "ghost"},
        {"Animation.PlayFullScreen", "play 2"},
        {"Animation.Record", "record"},
        {"Animation.ResetAll", "reset all"},
        {"Animation.Reset", "reset one"},
        {"Animation.TimeUp", "time up"},
        {"Animation.TimeDown", "time down"},
    };
    for (const auto& [id, call] : cases) {
        transport->calls.clear();
        EXPECT_TRUE(registry.Enabled(id)) << id;
        ASSERT_TRUE(registry.Run(id)) << id;
        EXPECT_EQ(transport->calls, std::vector<std::string>{call}) << id;
    }
    EXPECT_EQ(registry.Ids().size(), std::size(cases));
}

TEST(AnimationCommandsTest, EveryBandButtonHasACommandThatOutlivesTheCaller) {
    program::CommandRegistry registry;
    std::weak_ptr<RecordingTransport> kept;
    {
        auto transport = std::make_shared<RecordingTransport>();
        kept = transport;
        animation::RegisterAnimationCommands(registry, transport);
    }
    for (const auto& command : animation::kBandCommands)
        EXPECT_TRUE(registry.Contains(command.id)) << command.id;
    ASSERT_FALSE(kept.expired());
    EXPECT_TRUE(registry.Run("Animation.Stop"));
    EXPECT_EQ(kept.lock()->calls, std::vector<std::string>{"stop"});
}

}  // namespace

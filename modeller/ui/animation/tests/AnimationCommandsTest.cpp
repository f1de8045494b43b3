// The animation feature's commands over the fakes of the program's
// services: each id does its own part of the band's work, every button of
// the band has a command, and the commands keep the transport they run.
#include "animation/AnimationCommands.h"
#include "animation/PlayLoop.h"
#include "animation/Transport.h"

#include <program/ApplicationSettings.h>
#include <program/CommandRegistry.h>
#include <program/testing/FakeAnimationBar.h>
#include <program/testing/FakeOpenDocument.h>
#include <program/testing/FakeViewsService.h>
#include <win/Prompt.h>
#include <win/testing/ScriptedPrompt.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class AnimationCommandsTest : public ::testing::Test {
protected:
    std::shared_ptr<animation::Transport> MakeTransport() {
        return std::make_shared<animation::Transport>(bar, bar, views, document, settings,
                                                      [] { return "Zintra"; });
    }
    animation::BandDialogs Dialogs() {
        return {[this] { dialogs.push_back("properties"); },
                [this] { dialogs.push_back("record"); }};
    }

    program::testing::FakeAnimationBar bar;
    program::testing::FakeViewsService views;
    program::testing::FakeOpenDocument document;
    program::ApplicationSettingsRecord settings;
    std::vector<std::string> dialogs;
};

TEST_F(AnimationCommandsTest, EachIdDoesItsOwnPartOfTheBandsWork) {
    constexpr const char* kAll =
        "This will reset all animation positions and orientations. Continue?";
    constexpr const char* kActive =
        "This will reset the active component's animation positions and orientations. "
        "Continue?";
    struct Case {
        const char* id;
        std::vector<int32_t> moves, plays;  // the slots moved to, the loop's modes
        const char* question;               // the prompt shown, or none
        std::vector<std::string> dialogs;
    };
    // The selection is slots 20 to 60 of 0..100, the slider at 30, the time
    // box showing 1.4 seconds at ten slots a second.
    const Case cases[] = {
        {"Animation.Start", {20}, {}, nullptr, {}},
        {"Animation.StepBack", {29}, {}, nullptr, {}},
        {"Animation.Play", {}, {animation::kPlay}, nullptr, {}},
        {"Animation.StepForward", {31}, {}, nullptr, {}},
        {"Animation.End", {60}, {}, nullptr, {}},
        {"Animation.PlayGhost", {30, 30}, {animation::kGhost}, nullptr, {}},  // no slots around
        {"Animation.PlayFullScreen", {}, {animation::kFullScreen}, nullptr, {}},
        {"Animation.ResetAll", {}, {}, kAll, {}},
        {"Animation.Reset", {}, {}, kActive, {}},
        {"Animation.TimeUp", {20}, {}, nullptr, {}},
        {"Animation.TimeDown", {0}, {}, nullptr, {}},  // from the nearest whole second
        {"Animation.Properties", {}, {}, nullptr, {"properties"}},
        {"Animation.Record", {}, {}, nullptr, {"record"}},
    };
    for (const Case& c : cases) {
        bar = {};
        views = {};
        document = {};
        dialogs.clear();
        bar.selStart = 20, bar.selLength = 40, bar.slot = 30, bar.shownTime = "1.4";
        auto prompts = std::make_shared<win::testing::ScriptedPromptService>();
        prompts->AnswerMsgBox(win::vbNo);
        win::ScopedPromptService scoped(prompts);
        program::CommandRegistry registry;
        animation::RegisterAnimationCommands(registry, MakeTransport(), Dialogs());

        EXPECT_TRUE(registry.Enabled(c.id)) << c.id;
        ASSERT_TRUE(registry.Run(c.id)) << c.id;
        EXPECT_EQ(bar.sliderMoves, c.moves) << c.id;
        EXPECT_EQ(bar.plays, c.plays) << c.id;
        const auto shown = prompts->Shown();
        ASSERT_EQ(shown.size(), c.question ? 1u : 0u) << c.id;
        if (c.question) EXPECT_EQ(shown[0].text, c.question) << c.id;
        EXPECT_EQ(dialogs, c.dialogs) << c.id;
    }
}

TEST_F(AnimationCommandsTest, StopEndsTheRunningLoop) {
    program::CommandRegistry registry;
    animation::RegisterAnimationCommands(registry, MakeTransport(), Dialogs());
    bool stopped = false;
    bar.duringPlay = [&](int32_t) {
        bar.running = true;
        registry.Run("Animation.Stop");
        stopped = !bar.running;
    };
    registry.Run("Animation.Play");
    EXPECT_TRUE(stopped);
}

TEST_F(AnimationCommandsTest, EveryBandButtonHasACommandThatKeepsItsTransport) {
    program::CommandRegistry registry;
    std::weak_ptr<animation::Transport> kept;
    {
        auto transport = MakeTransport();
        kept = transport;
        animation::RegisterAnimationCommands(registry, transport, Dialogs());
    }
    for (const auto& command : animation::kBandCommands)
        EXPECT_TRUE(registry.Contains(command.id)) << command.id;
    EXPECT_TRUE(registry.Contains("Animation.TimeUp"));
    EXPECT_TRUE(registry.Contains("Animation.TimeDown"));
    EXPECT_FALSE(kept.expired());
    EXPECT_TRUE(registry.Run("Animation.End"));
    EXPECT_EQ(bar.sliderMoves, std::vector<int32_t>{100});

    // Without the window's dialogs their two commands are not there to run.
    program::CommandRegistry bare;
    animation::RegisterAnimationCommands(bare, MakeTransport(), {});
    EXPECT_FALSE(bare.Contains("Animation.Properties"));
    EXPECT_FALSE(bare.Contains("Animation.Record"));
    EXPECT_TRUE(bare.Contains("Animation.Play"));
}

}  // namespace

// The transport's commands against the fakes of the program's services:
// the moves keep to the slider's selection and empty the undo stacks as
// the band's rules say, ghost play covers the window around the slot and
// puts the slider back, and the time box steps whole seconds.
#include "animation/AnimationTime.h"
#include "animation/PlayLoop.h"
#include "animation/Transport.h"

#include <com/Error.h>
#include <program/ApplicationSettings.h>
#include <program/testing/FakeAnimationBar.h>
#include <program/testing/FakeOpenDocument.h>
#include <program/testing/FakeViewsService.h>
#include <util/ErrorTrap.h>
#include <win/Prompt.h>
#include <win/testing/ScriptedPrompt.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using animation::Transport;

class TransportTest : public ::testing::Test {
protected:
    Transport Band() {
        return Transport(bar, bar, views, document, settings, [] { return "Zintra"; });
    }
    // What the moves leave shown: path, key-frame buttons, views.
    std::vector<int32_t> Shown() const {
        return {bar.framePaths, bar.keyFrameButtonUpdates, views.renders};
    }

    program::testing::FakeAnimationBar bar;
    program::testing::FakeViewsService views;
    program::testing::FakeOpenDocument document;
    program::ApplicationSettingsRecord settings;
};

TEST_F(TransportTest, MovesKeepToTheSelectionAndEmptyTheUndoStacksAsTheBandSays) {
    struct Case {
        const char* name;
        std::function<void(Transport&)> command;
        int32_t from;
        std::vector<int32_t> moves;  // the slots moved to
        int32_t undoCleared;
        bool shown;
    };
    // The selection is slots 20 to 60 of 0..100.
    const Case cases[] = {
        {"start", [](Transport& t) { t.Start(); }, 50, {20}, 1, true},
        {"start at the start", [](Transport& t) { t.Start(); }, 20, {20}, 1, true},
        {"end", [](Transport& t) { t.End(); }, 50, {60}, 1, true},
        {"step forward", [](Transport& t) { t.StepForward(); }, 50, {51}, 1, true},
        {"step forward at the end", [](Transport& t) { t.StepForward(); }, 60, {}, 0, false},
        {"step forward past the end", [](Transport& t) { t.StepForward(); }, 70, {}, 0, false},
        {"step back", [](Transport& t) { t.StepBack(); }, 50, {49}, 1, true},
        {"step back at the start", [](Transport& t) { t.StepBack(); }, 20, {}, 1, false},
    };
    for (const Case& c : cases) {
        bar = {};
        views = {};
        document = {};
        bar.selStart = 20, bar.selLength = 40, bar.slot = c.from;
        Transport band = Band();
        c.command(band);
        EXPECT_EQ(bar.sliderMoves, c.moves) << c.name;
        EXPECT_EQ(document.undoCleared, c.undoCleared) << c.name;
        EXPECT_EQ(Shown(), std::vector<int32_t>(3, c.shown ? 1 : 0)) << c.name;
        EXPECT_TRUE(bar.plays.empty()) << c.name;
    }
}

TEST_F(TransportTest, PlayRunsTheLoopAndStopClearsTheFlagItWatches) {
    bool stopped = false;
    bar.duringPlay = [&](int32_t) {
        bar.running = true;
        Band().Stop();
        stopped = !bar.running;
    };
    Band().Play(animation::kFullScreen);
    EXPECT_EQ(bar.plays, std::vector<int32_t>{animation::kFullScreen});
    EXPECT_TRUE(stopped);
    EXPECT_EQ(document.undoCleared, 2);  // the play's and the stop's
    EXPECT_TRUE(bar.sliderMoves.empty());
}

using GhostPlayTest = TransportTest;

TEST_F(GhostPlayTest, CoversTheSlotsAroundTheTimeAndPutsTheSliderBack) {
    struct Case {
        int32_t value, preceding, following;
        int32_t selStart, selLength;  // the window played
    };
    const Case cases[] = {
        {2, 5, 5, 0, 7},     // cut at the range's start
        {50, 5, 5, 45, 10},  // whole
        {98, 5, 5, 93, 7},   // cut at the range's end
        {50, 0, 0, 50, 0},   // the slot alone
    };
    for (const Case& c : cases) {
        const std::string name = "at " + std::to_string(c.value) + " with " +
                                 std::to_string(c.preceding) + "/" + std::to_string(c.following);
        bar = {};
        views = {};
        document = {};
        settings.GhostPrecedingNumber = c.preceding;
        settings.GhostFollowingNumber = c.following;
        bar.maximum = 100, bar.selStart = 10, bar.selLength = 80, bar.slot = c.value;
        bar.showsSelection = false;
        struct During {
            bool ghost = false, drawn = false;
            int32_t slot = -1, selStart = -1, selLength = -1;
        } during;
        bar.duringPlay = [&](int32_t) {
            during = {bar.ghostPlaying, bar.showsSelection, bar.slot, bar.selStart, bar.selLength};
        };
        Band().PlayGhost();

        EXPECT_EQ(bar.plays, std::vector<int32_t>{animation::kGhost}) << name;
        EXPECT_TRUE(during.ghost) << name;
        EXPECT_TRUE(during.drawn) << name;
        EXPECT_EQ(during.slot, c.selStart) << name;
        EXPECT_EQ(during.selStart, c.selStart) << name;
        EXPECT_EQ(during.selLength, c.selLength) << name;
        // The user's own sub-range, drawing and slot again, the scene at it.
        EXPECT_EQ(bar.selStart, 10) << name;
        EXPECT_EQ(bar.selLength, 80) << name;
        EXPECT_FALSE(bar.showsSelection) << name;
        EXPECT_EQ(bar.sliderMoves, (std::vector<int32_t>{c.selStart, c.value})) << name;
        EXPECT_EQ(bar.applied, 1) << name;
        EXPECT_FALSE(bar.ghostPlaying) << name;
        EXPECT_EQ(document.undoCleared, 1) << name;
        EXPECT_EQ(views.releases, 1) << name;
    }
}

TEST_F(GhostPlayTest, AFailedLoopIsReportedUnderTheCaptionAndEndsTheGhostPlay) {
    std::vector<std::string> reported;
    util::SetApplicationErrorHandler(
        [&](const com::Error&, const std::string& location, bool, bool) {
            reported.push_back(location);
            return int32_t{util::ZGXExitSub};
        });
    // The caption the window has when the step fails, not when it was made.
    std::string caption = "Zintra";
    Transport band(bar, bar, views, document, settings, [&] { return caption; });
    caption = "Zintra - Walk.ztr";
    bar.duringPlay = [](int32_t) { throw com::Error(5, "lost", "test"); };
    band.PlayGhost();
    util::SetApplicationErrorHandler({});
    EXPECT_EQ(reported, std::vector<std::string>{"Zintra - Walk.ztr"});
    EXPECT_FALSE(bar.ghostPlaying);
    EXPECT_EQ(bar.applied, 0);  // the steps after the failed one do not run
}

// The window's slider, whose move shows the slot's own time in the box.
class WindowLikeBar : public program::testing::FakeAnimationBar {
public:
    void SetSliderTime(int32_t s) override {
        FakeAnimationBar::SetSliderTime(s);
        ShowTime(animation::SliderTimeText(slot, slotsPerSecond));
    }
};

TEST(TransportTimeBoxTest, ArrowsStepWholeSecondsAndLeavingTheBoxMovesToItsTime) {
    struct Case {
        const char* name;
        std::function<void(Transport&)> command;
        const char* typed;
        int32_t slot;
        const char* shown;
    };
    // Ten slots a second, 0 to 100 slots.
    const Case cases[] = {
        {"up from a fraction", [](Transport& t) { t.StepTime(true); }, "1.4", 20, "2.00"},
        {"down from a fraction", [](Transport& t) { t.StepTime(false); }, "1.6", 10, "1.00"},
        {"down below zero", [](Transport& t) { t.StepTime(false); }, "0.3", 0, "0.00"},
        // The slider stops at its end; the box keeps the second asked for.
        {"up past the end", [](Transport& t) { t.StepTime(true); }, "10", 100, "11.00"},
        {"left with seconds", [](Transport& t) { t.TimeBoxLeft(); }, "2.5", 25, "2.50"},
        {"left with no number", [](Transport& t) { t.TimeBoxLeft(); }, "abc", 0, "0.00"},
        {"left past the end", [](Transport& t) { t.TimeBoxLeft(); }, "50", 100, "10.00"},
    };
    for (const Case& c : cases) {
        WindowLikeBar bar;
        program::testing::FakeViewsService views;
        program::testing::FakeOpenDocument document;
        const program::ApplicationSettingsRecord settings;
        bar.slot = 40;
        bar.shownTime = c.typed;
        Transport transport(bar, bar, views, document, settings, [] { return "Zintra"; });
        c.command(transport);
        EXPECT_EQ(bar.slot, c.slot) << c.name;
        EXPECT_EQ(bar.shownTime, c.shown) << c.name;
    }
}

TEST_F(TransportTest, ResetAsksAndOnNoOnlyEmptiesTheStacksAndRendersAgain) {
    struct Case {
        bool all;
        int32_t answer;
        const char* question;
    };
    const Case cases[] = {
        {true, win::vbNo, "This will reset all animation positions and orientations. Continue?"},
        {false, win::vbNo,
         "This will reset the active component's animation positions and orientations. "
         "Continue?"},
        {true, win::vbYes, "This will reset all animation positions and orientations. Continue?"},
    };
    for (const Case& c : cases) {
        bar = {};
        views = {};
        document = {};
        bar.slot = 30;
        auto prompts = std::make_shared<win::testing::ScriptedPromptService>();
        prompts->AnswerMsgBox(c.answer);
        win::ScopedPromptService scoped(prompts);
        Band().Reset(c.all);
        ASSERT_EQ(prompts->Shown().size(), 1u);
        EXPECT_EQ(prompts->Shown()[0].text, c.question);
        EXPECT_EQ(prompts->Shown()[0].style, win::vbYesNo);
        const bool yes = c.answer == win::vbYes;
        EXPECT_EQ(bar.sliderMoves, std::vector<int32_t>(yes ? 1 : 0, 0));
        EXPECT_EQ(document.changesMarked, yes ? 1 : 0);
        EXPECT_EQ(document.undoCleared, 1);
        EXPECT_EQ(views.releases, 1);
        EXPECT_EQ(views.renders, 1);
    }
}

}  // namespace

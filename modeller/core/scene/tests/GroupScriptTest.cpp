/*
 * Exercises loading and running the script of group 6, and what the user sees when either fails.
 * Scripts are passed to the frame as text; the fixture's prompts supply the answers to message
 * boxes, and its host records editor titles, caret positions, undo entries and playback stops. The
 * tests cover loading with and without messages, failure during playback, and the two ways out of
 * the editor. Answers have to be queued before the call that shows the box.
 */
#include "WriteBackFixture.h"

namespace scene::testing {
namespace {

const std::string kHeader = "Language = VBScript\n";

class GroupScriptTest : public WriteBackTest {
protected:
    // Loads with messages on and, when loaded, runs; the boxes shown.
    std::vector<std::string> Shown(const std::string& text, bool& loaded) {
        prompts->AnswerMsgBox(win::vbNo);
        // Messages pile up over the whole test, so the ones from before this call are cut off the
        // result.
        const size_t before = Messages().size();
        loaded = FrameOf(6)->LoadScript(*scene, text, true, &tree);
        // A script that failed to load is not run, so a single message in the result comes from
        // one of the two steps.
        if (loaded) FrameOf(6)->RunAnimationScript(*scene, &tree);
        auto shown = Messages();
        return {shown.begin() + static_cast<std::ptrdiff_t>(before), shown.end()};
    }
};

TEST_F(GroupScriptTest, EachFailureHasItsMessage) {
    struct Case {
        std::string text, message;
        // What LoadScript returns. A missing or wrongly declared AnimateGroup still loads, while a
        // syntax error or a bad header does not.
        bool loads;
    };
    const std::string name = "\"Point Light\"";
    const std::vector<Case> cases = {
        {kHeader + "Sub Other(t, g)\nEnd Sub",
         "The script for group " + name +
             " does not include the required \"AnimateGroup\". Edit the Script?",
         true},
        {kHeader + "Sub AnimateGroup(t)\nEnd Sub",
         "The script for group " + name +
             " has incorrect parameters for \"AnimateGroup\". Edit the Script?",
         true},
        {kHeader + "Sub AnimateGroup(t, g)\n\n\n\n\n  x = 1 / 0\nEnd Sub",
         "Run-time error \"Division by zero\" (11) occured in the script for group " + name +
             " at line 7. Edit the script?",
         true},
        {kHeader + "Sub AnimateGroup(t, g)\n  x = \nEnd Sub",
         "Error \"Expected expression\" (1023) occured in the script for group " + name +
             " at line 3. Edit the script?",
         false},
        {"Language = Pascal\nbegin end.",
         "The script for group " + name +
             " specifies an unknown language: \"Pascal\". Edit the "
             "Script?",
         false},
        {"x = 1",
         "The script for group " + name +
             " does not include the required \"Language\". Edit the Script?",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        bool loaded = false;
        EXPECT_EQ(Shown(c.text, loaded), std::vector<std::string>{c.message});
        EXPECT_EQ(loaded, c.loads);
        // The text is kept even when loading fails, so the user's script is not lost.
        EXPECT_EQ(FrameOf(6)->GetScript(), c.text);
    }
    EXPECT_TRUE(host.editorTitles.empty());  // every offer answered No
}

// With messages off, a body that does not compile still loads, but an unknown or missing language
// is refused. An empty script is accepted without a header.
TEST_F(GroupScriptTest, QuietLoadAcceptsABodyThatDoesNotCompileButNotABadHeader) {
    EXPECT_TRUE(
        FrameOf(6)->LoadScript(*scene, kHeader + "Sub AnimateGroup(t, g)\n  x = \n", false, &tree));
    EXPECT_FALSE(FrameOf(6)->LoadScript(*scene, "Language = Pascal\nx", false, &tree));
    EXPECT_FALSE(FrameOf(6)->LoadScript(*scene, "x = 1", false, &tree));
    EXPECT_TRUE(FrameOf(6)->LoadScript(*scene, "", false, &tree));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(GroupScriptTest, FailureDuringPlaybackIsSilentAndStopsIt) {
    ASSERT_TRUE(FrameOf(6)->LoadScript(
        *scene, kHeader + "Sub AnimateGroup(t, g)\n  x = 1 / 0\nEnd Sub", true, &tree));
    // The same division error that brings up a message box otherwise must show none while the host
    // is playing.
    host.playing = true;
    FrameOf(6)->RunAnimationScript(*scene, &tree);
    EXPECT_FALSE(host.playing);
    EXPECT_EQ(host.stopped, 1);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(GroupScriptTest, CancelRecordsNothingAndOkSavesTheGroup) {
    const std::string bad = kHeader + "Sub AnimateGroup(t, g)\n\n\n\n\n  x = 1 / 0\nEnd Sub";
    // Loaded quietly, so the messages counted at the end come from the runs alone.
    ASSERT_TRUE(FrameOf(6)->LoadScript(*scene, bad, false, &tree));
    // Yes opens the editor. host.edited has not been set yet, which stands for leaving the editor
    // with Cancel.
    prompts->AnswerMsgBox(win::vbYes);
    FrameOf(6)->RunAnimationScript(*scene, &tree);
    EXPECT_EQ(host.editorTitles, std::vector<std::string>{"Script - Point Light"});
    EXPECT_EQ(host.carets.back().first, 7);  // the editor opens at the failing line
    EXPECT_EQ(host.undoEntries, 0);
    // Neither the quiet load nor the cancelled edit may write the script to the row.
    EXPECT_TRUE(Field("Frame", 6, "Script").IsNull());

    const std::string good = kHeader + "Sub AnimateGroup(t, g)\nEnd Sub";
    host.edited = good;
    prompts->AnswerMsgBox(win::vbYes);
    // The bad script is still in place after the Cancel, so this run fails again and offers the
    // editor a second time, now with an edited text to accept.
    FrameOf(6)->RunAnimationScript(*scene, &tree);
    EXPECT_EQ(host.undoEntries, 1);
    EXPECT_EQ(FrameOf(6)->GetScript(), good);
    EXPECT_EQ(Field("Frame", 6, "Script").AsText(), good);
    EXPECT_EQ(host.sceneChanged, 1);
    // One message for each of the two runs; accepting the good script adds none.
    EXPECT_EQ(Messages().size(), 2u);
}

}  // namespace
}  // namespace scene::testing

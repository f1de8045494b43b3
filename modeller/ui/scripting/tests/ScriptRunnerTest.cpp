/*
 * Exercises RunScript from end to end: a test writes a small script file, lets RunScript execute
 * it, and then checks what the user was asked and what the host was told to do. The fixture shares
 * one fake host, one scripted prompt service and one temporary folder among the steps of a test.
 * Prompt answers and editor corrections have to be queued before RunScript is called, because it
 * uses them while it runs. Evidence gathers on the host and the prompt service and is not reset
 * between runs in the same test, so later checks see totals.
 */
#include "scripting/ScriptRunner.h"

#include <Zintra6/AutomationHost.h>
#include <com/Dispatch.h>
#include <com/testing/RequireTool.h>
#include <com/testing/TempDir.h>
#include <scene/modScripting.h>
#include <script/ScriptControl.h>
#include <win/Clock.h>
#include <win/Files.h>
#include <win/Prompt.h>
#include <win/testing/ScriptedPrompt.h>

#include <gtest/gtest.h>
#include <outfile/Output.h>

#include <atomic>
#include <cstdlib>

namespace scripting {
namespace {

// What a script's Main is handed here: an object that counts its calls and
// says whether a user run was under way.
class Probe : public com::IDispatchable {
public:
    // The table is a function-local static, built on the first call and shared by all probes; the
    // handler therefore works on the probe it is passed and captures nothing.
    const com::MemberTable* Members() const noexcept override {
        static const com::MemberTableOf<Probe> table = com::MemberTableOf<Probe>("Probe").Method(
            "Touch", 0, [](Probe& p, std::vector<com::Variant>&) {
                ++p.touched;
                // Sampled during the call, since the state is gone once RunScript has returned;
                // the test compares this value with a reading taken afterwards.
                p.inUserRun = Zintra6::InUserRun();
            });
        return &table;
    }
    int touched = 0;
    bool inUserRun = false;
};

class FakeHost : public ScriptHost {
public:
    int32_t AlternateSelectionMode() override { return alt; }
    bool InAnimationMode() override { return false; }
    void SwitchToModelling() override {}
    // Hands out the same probe for every run, so `touched` adds up over a failed run and its
    // corrected successor.
    com::Ref<com::Object> NewApplication() override { return probe; }
    void ClearUndoStacks() override { ++cleared; }
    void SetBusy(bool) override {}
    void RenderViews() override { ++rendered; }
    void CleanUp() override { ++cleanUps; }
    // Plays the user in the editor. The request is recorded first, so a cancelled edit is visible
    // too; then the oldest queued correction is returned, or nullopt when none is left, which
    // stands for closing the editor without a change.
    std::optional<std::string> EditScript(const std::string& title, const std::string& text,
                                          int32_t line, int32_t column) override {
        edits.push_back({title, text, line, column});
        if (corrections.empty()) return std::nullopt;
        // Copied out before the erase, which would leave a reference to the front element pointing
        // at something else.
        std::string next = corrections.front();
        corrections.erase(corrections.begin());
        return next;
    }
    struct Edit {
        std::string title, text;
        int32_t line, column;
    };
    int32_t alt = 0;
    int cleared = 0, rendered = 0, cleanUps = 0;
    std::vector<Edit> edits;
    std::vector<std::string> corrections;
    com::Ref<Probe> probe = com::New<Probe>();
};

// Each reading of the clock is a second later.
class RacingClock : public win::Clock {
public:
    // Adds before returning, so the readings are 1000, 2000, 3000 and so on. A time limit is
    // reached after a fixed number of readings, without any real waiting.
    uint32_t TickCount() override { return ticks += 1000; }
    float Rnd() override { return 0.5f; }
    void Randomize(uint32_t) override {}
    uint32_t ticks = 0;
};

class ScriptRunnerTest : public ::testing::Test {
protected:
    ScriptRunnerTest() {
        // Turns a prompt the test did not prepare for into a test failure, so tests need not check
        // for stray prompts themselves.
        prompts_->OnUnexpected([](const std::string& p) { ADD_FAILURE() << "prompt " << p; });
    }
    // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper; the
    // calling test carries on.
    void Script(const std::string& text) { ASSERT_TRUE(outfile::WriteWhole(path_, text)); }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& p : prompts_->Shown()) texts.push_back(p.text);
        return texts;
    }

    com::testing::TempDir dir_{"runner"};
    // Built from dir_, so it must stay declared after it: members are initialised in declaration
    // order.
    std::string path_ = dir_.path().string() + "/s.zs";
    FakeHost host_;
    std::shared_ptr<win::testing::ScriptedPromptService> prompts_ =
        std::make_shared<win::testing::ScriptedPromptService>();
    // Declared after prompts_ because it is initialised from it, and it is destroyed first, while
    // the service still exists.
    win::ScopedPromptService scoped_{prompts_};
};

TEST_F(ScriptRunnerTest, ASuccessfulRunAsksNothingAndHoldsAUserRun) {
    Script("Language = VBScript\r\nSub Main(z)\r\n  z.Touch\r\nEnd Sub\r\n");
    RunScript(host_, "s", path_);
    EXPECT_TRUE(prompts_->Shown().empty());
    EXPECT_EQ(host_.probe->touched, 1);
    EXPECT_TRUE(host_.probe->inUserRun);
    EXPECT_FALSE(Zintra6::InUserRun());
    EXPECT_EQ(host_.cleared, 1);
    EXPECT_EQ(host_.rendered, 1);
    EXPECT_EQ(host_.cleanUps, 1);
}

TEST_F(ScriptRunnerTest, MsgBoxAndInputBoxAskTheUser) {
    Script(
        "Language = VBScript\r\nSub Main(z)\r\n  If MsgBox(\"Go on?\", vbYesNo + vbQuestion, "
        "\"Run\") = vbYes Then\r\n    If InputBox(\"Name\", \"Ask\", \"x\") = \"box\" Then "
        "z.Touch\r\n  End If\r\nEnd Sub\r\n");
    // Queued in the order the script asks. Touch is reached only if both answers come back to the
    // script unchanged, so a count of 1 proves both.
    prompts_->AnswerMsgBox(win::vbYes).AnswerInput("box");
    RunScript(host_, "s", path_);
    ASSERT_EQ(prompts_->Shown().size(), 2u);
    EXPECT_EQ(prompts_->Shown()[0].text, "Go on?");
    EXPECT_EQ(prompts_->Shown()[0].style, win::vbYesNo + win::vbQuestion);
    EXPECT_EQ(prompts_->Shown()[0].title, "Run");
    EXPECT_EQ(prompts_->Shown()[1].text, "Name");
    EXPECT_EQ(prompts_->Shown()[1].defaultText, "x");
    EXPECT_EQ(host_.probe->touched, 1);
}

TEST_F(ScriptRunnerTest, EachLoadFailureHasItsQuestion) {
    struct Case {
        const char* text;
        const char* question;  // its start
    };
    const Case cases[] = {
        {"Sub Main(z)\r\nEnd Sub", "The script does not include the required \"Language\"."},
        {"Language = Klingon\r\nx = 1", "The script specifies an unknown language: \"Klingon\"."},
        {"Language = VBScript\r\nSub Other(z)\r\nEnd Sub",
         "The script does not include the required \"Main\"."},
        {"Language = VBScript\r\nSub Main()\r\nEnd Sub",
         "The script has incorrect parameters for \"Main\"."},
        {"Language = VBScript\r\nSub Main(z)\r\n  x = (\r\nEnd Sub", "Error \""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Script(c.text);
        prompts_->AnswerMsgBox(win::vbNo);
        // Shown() keeps growing over the cases, so each round is measured against the count before
        // it.
        const size_t before = prompts_->Shown().size();
        RunScript(host_, "s", path_);
        ASSERT_EQ(prompts_->Shown().size(), before + 1);
        // rfind with position 0 can match only at the very start, which makes this a "begins with"
        // test.
        EXPECT_EQ(prompts_->Shown().back().text.rfind(c.question, 0), 0u)
            << prompts_->Shown().back().text;
        EXPECT_EQ(prompts_->Shown().back().style, win::vbYesNo);
    }
    EXPECT_NE(Texts().back().find(") occured in the script at line 3. Edit the script?"),
              std::string::npos);
    EXPECT_EQ(host_.probe->touched, 0);
    // One clean-up for each of the five cases, so a script that fails to load is still cleaned up
    // after.
    EXPECT_EQ(host_.cleanUps, 5);
}

// Text nobody here wrote: a licence behind a header stops at its syntax
// error, and the editor opens at that line and column.
TEST_F(ScriptRunnerTest, ForeignTextStopsAtItsSyntaxError) {
    std::string licence;
    REQUIRE_OUTSIDE(win::ReadFile("/usr/share/common-licenses/GPL-3", licence),
                    "/usr/share/common-licenses/GPL-3");
    Script("Language = VBScript\r\n" + licence);
    // Yes opens the editor, but no correction is queued, so the run ends there with a single
    // prompt and a single edit.
    prompts_->AnswerMsgBox(win::vbYes);
    RunScript(host_, "s", path_);
    ASSERT_EQ(prompts_->Shown().size(), 1u);
    ASSERT_EQ(host_.edits.size(), 1u);
    const auto& edit = host_.edits[0];
    EXPECT_GE(edit.line, 2);
    EXPECT_GE(edit.column, 0);
    EXPECT_EQ(Texts()[0].rfind("Error \"", 0), 0u) << Texts()[0];
    EXPECT_NE(Texts()[0].find("at line " + std::to_string(edit.line) + ". Edit the script?"),
              std::string::npos)
        << Texts()[0];
    EXPECT_EQ(host_.probe->touched, 0);
}

TEST_F(ScriptRunnerTest, ARunTimeErrorOpensTheEditorAtItsLineAndTheCorrectionRuns) {
    Script(
        "Language = VBScript\r\nSub Main(z)\r\n  Dim a\r\n  a = 1\r\n  a = 2\r\n  a = 3\r\n"
        "  a = a / 0\r\nEnd Sub\r\n");
    // Written with bare line feeds and no final line break; the saved file is expected to have CR
    // LF throughout and one at the end.
    const std::string fixed = "Language = VBScript\nSub Main(z)\n  z.Touch\nEnd Sub";
    host_.corrections = {fixed};
    prompts_->AnswerMsgBox(win::vbYes);
    RunScript(host_, "s", path_);
    ASSERT_EQ(prompts_->Shown().size(), 1u);
    EXPECT_EQ(Texts()[0].rfind("Run-time error \"", 0), 0u);
    EXPECT_NE(Texts()[0].find("at line 7."), std::string::npos);
    ASSERT_EQ(host_.edits.size(), 1u);
    EXPECT_EQ(host_.edits[0].title, "s");
    EXPECT_EQ(host_.edits[0].line, 7);
    EXPECT_EQ(host_.probe->touched, 1);
    std::string saved;
    ASSERT_TRUE(win::ReadFile(path_, saved));
    EXPECT_EQ(saved, "Language = VBScript\r\nSub Main(z)\r\n  z.Touch\r\nEnd Sub\r\n");
    // One for the run that failed and one for the corrected run.
    EXPECT_EQ(host_.cleared, 2);
}

// A shipped script is only read: its correction goes to the user's copy,
// which the program finds first from then on, and the shipped file stays.
TEST_F(ScriptRunnerTest, TheCorrectionOfAShippedScriptGoesToTheUsersCopy) {
    const std::string bin = dir_.path().string() + "/bin", data = dir_.path().string() + "/data";
    ASSERT_TRUE(win::MakeFolder(bin + "/Scripts"));
    win::SetProgramFolder(bin);
    // Points the user's data folder into the temporary folder, so the copy is not written to the
    // real one.
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    // Both settings belong to the whole process. A destructor puts them back even when an ASSERT
    // leaves the test early, so later tests do not inherit them.
    struct Restore {
        ~Restore() {
            unsetenv("XDG_DATA_HOME");
            win::SetProgramFolder({});
        }
    } restore;
    const std::string shipped = bin + "/Scripts/s.zs";
    const std::string broken = "Language = VBScript\r\nSub Main(z)\r\n  a = 1 / 0\r\nEnd Sub\r\n";
    ASSERT_TRUE(outfile::WriteWhole(shipped, broken));
    host_.corrections = {"Language = VBScript\nSub Main(z)\n  z.Touch\nEnd Sub"};
    prompts_->AnswerMsgBox(win::vbYes);
    RunScript(host_, "s", shipped);
    ASSERT_EQ(prompts_->Shown().size(), 1u) << "no message that it could not be saved";
    EXPECT_EQ(host_.probe->touched, 1);
    std::string kept, own;
    ASSERT_TRUE(win::ReadFile(shipped, kept));
    EXPECT_EQ(kept, broken);
    ASSERT_TRUE(win::ReadFile(data + "/zintra/Scripts/s.zs", own));
    EXPECT_EQ(own, "Language = VBScript\r\nSub Main(z)\r\n  z.Touch\r\nEnd Sub\r\n");
    EXPECT_EQ(modScripting::ScriptPath("s"), data + "/zintra/Scripts/s.zs");
}

TEST_F(ScriptRunnerTest, ARunawayMainTimesOutAndTheNextRunWorks) {
    auto clock = std::make_shared<RacingClock>();
    // The clock is shared beyond this fixture, so the previous one is kept to be put back at the
    // end.
    auto previous = win::SetClock(clock);
    Script("Language = VBScript\r\nSub Main(z)\r\n  Do: Loop\r\nEnd Sub\r\n");
    prompts_->AnswerMsgBox(win::vbNo);
    RunScript(host_, "s", path_);
    ASSERT_EQ(prompts_->Shown().size(), 1u);
    EXPECT_EQ(Texts()[0].rfind("Run-time error \"", 0), 0u);
    EXPECT_NE(Texts()[0].find("(" + std::to_string(script::err::TimedOut) + ")"),
              std::string::npos);
    EXPECT_NE(Texts()[0].find("at line 3."), std::string::npos);
    EXPECT_GE(clock->ticks, uint32_t{kRunTimeout});
    // Still on the racing clock, whose ticks are already at or past kRunTimeout: the time the
    // first run used up must not count against this one.
    Script("Language = VBScript\r\nSub Main(z)\r\n  z.Touch\r\nEnd Sub\r\n");
    RunScript(host_, "s", path_);
    EXPECT_EQ(host_.probe->touched, 1);
    win::SetClock(previous);
}

TEST_F(ScriptRunnerTest, AltSelectionAndEmptyFilesRunNothing) {
    host_.alt = 1;
    prompts_->AnswerMsgBox(win::vbOK);
    RunScript(host_, "s", path_);  // not read: it does not exist
    // Comparing the whole list also proves that this was the only prompt.
    EXPECT_EQ(Texts(),
              std::vector<std::string>{"Scripts cannot be used on alt-selected hierarchies."});
    host_.alt = 0;
    Script("");
    RunScript(host_, "s", path_);
    // Both runs clean up, though neither gets as far as clearing the undo stacks.
    EXPECT_EQ(host_.cleanUps, 2);
    EXPECT_EQ(host_.cleared, 0);
}

}  // namespace
}  // namespace scripting

/*
 * Checks the prompt functions of win without showing a dialog. Each call goes to a replaceable,
 * process-wide service: the default one answers by itself, and the scripted one hands out queued
 * answers and records what was asked. The decoding of message box styles and file filter strings
 * is checked as well.
 */
#include <win/testing/ScriptedPrompt.h>
#include "win/Prompt.h"

#include <gtest/gtest.h>

#include "com/Error.h"

namespace {

TEST(Prompt, MsgBoxStylesGiveTheirButtonsAndDefault) {
    struct Case {
        int32_t style;
        std::vector<int32_t> buttons;
        int32_t answer;
    };
    using namespace win;
    // A style combines a button set, an icon and a default button by bitwise or. The default
    // button is a position within the set, not an answer: button 2 of Yes, No, Cancel gives vbNo,
    // and button 3 of a two-button set falls back to the first.
    const Case cases[] = {
        {vbOKOnly, {vbOK}, vbOK},
        {vbOKCancel | vbDefaultButton2, {vbOK, vbCancel}, vbCancel},
        {vbYesNo | vbQuestion, {vbYes, vbNo}, vbYes},
        {vbYesNo | vbExclamation | vbDefaultButton2, {vbYes, vbNo}, vbNo},
        {vbYesNoCancel | vbDefaultButton3, {vbYes, vbNo, vbCancel}, vbCancel},
        {vbAbortRetryIgnore | vbCritical | vbDefaultButton2, {vbAbort, vbRetry, vbIgnore}, vbRetry},
        {vbRetryCancel | vbDefaultButton3, {vbRetry, vbCancel}, vbRetry},  // out of range: first
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MsgBoxButtons(c.style), c.buttons) << c.style;
        EXPECT_EQ(MsgBoxDefaultAnswer(c.style), c.answer) << c.style;
    }
}

TEST(Prompt, TheDefaultServiceAnswersWithoutAsking) {
    EXPECT_EQ(win::ShowFolder("Folder"), "");
    // Null is a valid argument and selects the default service. It takes the default button, here
    // the second, and the default text; file and colour prompts come back as if cancelled.
    win::SetPromptService(nullptr);
    EXPECT_EQ(win::MsgBox("Save changes?", win::vbYesNoCancel | win::vbDefaultButton2), win::vbNo);
    EXPECT_EQ(win::InputBox("Name?", "", "Box01"), "Box01");
    EXPECT_EQ(win::ShowOpen({}), "");
    EXPECT_FALSE(win::ShowColor(0xFF));
}

TEST(Prompt, ScriptedServiceAnswersInOrderAndRecordsEveryPrompt) {
    auto prompts = std::make_shared<win::testing::ScriptedPromptService>();
    prompts->OnUnexpected([](const std::string& m) { ADD_FAILURE() << m; });
    // The queue must follow the order of the calls below, as an answer of another kind does not
    // fit a prompt. The 2 in the last entry is the filter index that the save prompt reports back.
    prompts->AnswerMsgBox(win::vbNo)
        .AnswerInput("Walk")
        .AnswerSave("/tmp/out.x")
        .AnswerColor(0x00FF00)
        .AnswerFolder("/tmp/out")
        .AnswerSave("/tmp/a.wav", 2);
    win::ScopedPromptService scope(prompts);
    win::SetAppTitle("Zintra");

    EXPECT_EQ(win::MsgBox("Replace?", win::vbYesNo | win::vbQuestion), win::vbNo);
    EXPECT_EQ(win::InputBox("Please enter a title:", "Sequence Title"), "Walk");
    win::FileDialogRequest save;
    save.title = "Export";
    save.filter = "DirectX (*.x)|*.x";
    EXPECT_EQ(win::ShowSave(save), "/tmp/out.x");
    EXPECT_EQ(win::ShowColor(0x0000FF, "Colour"), 0x00FF00);
    EXPECT_EQ(win::ShowFolder("Specify output folder.", "/tmp"), "/tmp/out");
    // The variable starts at 0 and the request says 1, so a 2 can only come from the scripted
    // answer.
    int32_t filter = 0;
    save.filterIndex = 1;
    EXPECT_EQ(win::ShowSave(save, filter), "/tmp/a.wav");
    EXPECT_EQ(filter, 2);
    EXPECT_EQ(prompts->PendingAnswers(), 0u);

    auto shown = prompts->Shown();
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_EQ(shown[4].kind, win::testing::PromptKind::Folder);
    EXPECT_EQ(shown[4].defaultText, "/tmp");
    EXPECT_EQ(shown[0].kind, win::testing::PromptKind::Message);
    EXPECT_EQ(shown[0].text, "Replace?");
    EXPECT_EQ(shown[0].title, "Zintra");  // an empty title is the program's
    EXPECT_EQ(shown[0].style, win::vbYesNo | win::vbQuestion);
    EXPECT_EQ(shown[1].title, "Sequence Title");
    EXPECT_EQ(shown[2].kind, win::testing::PromptKind::SaveFile);
    EXPECT_EQ(shown[2].file.filter, "DirectX (*.x)|*.x");
    EXPECT_EQ(shown[3].color, 0x0000FF);
    // The title is shared by the whole process, so it is cleared for the tests that follow.
    win::SetAppTitle("");
}

TEST(Prompt, AnUnexpectedPromptFailsClearly) {
    auto prompts = std::make_shared<win::testing::ScriptedPromptService>();
    std::vector<std::string> reported;
    prompts->OnUnexpected([&](const std::string& m) { reported.push_back(m); });
    prompts->AnswerInput("x");
    win::ScopedPromptService scope(prompts);

    // The only queued answer is for an input box, so the message box raises an error, which
    // ResumeNext catches and returns.
    auto e = com::ResumeNext([] { win::MsgBox("Surprise", win::vbOKOnly, "T"); });
    ASSERT_TRUE(e);
    EXPECT_NE(e->Description().find("Surprise"), std::string::npos);
    EXPECT_EQ(win::InputBox("p"), "x");  // the queued answer is still there
    // The call before took the last answer, so this one fails with an empty queue.
    EXPECT_TRUE(com::ResumeNext([] { win::InputBox("again"); }));
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_NE(reported[0].find("message box \"Surprise\""), std::string::npos);
    EXPECT_NE(reported[1].find("no answer left"), std::string::npos);
    EXPECT_EQ(prompts->Unexpected(), reported);
}

TEST(Prompt, FileFiltersSplitIntoPairs) {
    // Descriptions and pattern lists alternate between the bars. The space after the semicolon is
    // trimmed, and the closing bar starts no third pair.
    auto filters = win::ParseFileFilter("Zintra Files (*.ztr;*.zto)|*.ztr; *.zto|All Files|*.*|");
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].description, "Zintra Files (*.ztr;*.zto)");
    EXPECT_EQ(filters[0].patterns, (std::vector<std::string>{"*.ztr", "*.zto"}));
    EXPECT_EQ(filters[1].patterns, std::vector<std::string>{"*.*"});
    EXPECT_TRUE(win::ParseFileFilter("").empty());
    // A description with no pattern after it matches everything.
    EXPECT_EQ(win::ParseFileFilter("Everything")[0].patterns, std::vector<std::string>{"*"});
}

}  // namespace

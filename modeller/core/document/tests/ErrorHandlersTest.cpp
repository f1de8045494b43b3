#include "DocTest.h"

#include <util/BuildSettings.h>
#include <win/testing/ScriptedPrompt.h>

namespace {

using namespace doctest;
using modZintraApplicationErrorHandler::kFailure;
using modZintraApplicationErrorHandler::kRefusal;

const std::string kContact = std::string(
                                 "If you continue to receive this message please contact Korvane "
                                 "at ") +
                             util::build::SupportAddress + ". ";

class ErrorHandlers : public DocTest {};

// The outcome of a form procedure's error: message, answer, whether the
// program ends.
TEST_F(ErrorHandlers, OutcomeTableOfTheWindowsHandler) {
    struct Case {
        int32_t number;
        bool fatal, show;
        std::string message;  // "" = none
        int32_t answer;
        bool ends;
    };
    const int32_t d3d = static_cast<int32_t>(0x88760315u);
    const Case cases[] = {
        {3077, false, true, "", 0, false},
        {3075, false, true, "", 0, false},
        {16, false, true, "", 0, false},
        {11, false, true, "", 0, false},
        {6, false, true, "", 0, false},
        {d3d, false, true, "", 0, false},
        {32755, false, true, "", 2, false},
        {kRefusal, false, true, "Not a closed solid (#-2147221502)", 3, false},
        {kFailure, false, true, "Not a closed solid (#-2147221503)", 3, true},
        {7, false, true, "Out of memory. Please close all programs and run Zintra again.  (#7)", 3,
         true},
        {-5, false, true,
         "An unrecoverable error has occured. Often errors such as these can be resolved by "
         "updating the drivers for your display adapter (video card). " +
             kContact + " (#-5)",
         3, true},
        {3021, false, true, "An unrecoverable error has occured. " + kContact + " (#3021)", 3,
         true},
        // Fatal ends even what would pass, without a message.
        {6, true, true, "", 0, true},
        // Shown nothing, still ends.
        {3021, false, false, "", 3, true},
        {kRefusal, false, false, "", 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        auto local = std::make_shared<win::testing::ScriptedPromptService>();
        if (!c.message.empty()) local->AnswerMsgBox(win::vbOK);
        win::ScopedPromptService guard(local);
        ended = 0;
        int32_t answer = modZintraApplicationErrorHandler::HandleError(
            c.number, "Main window", "Not a closed solid", c.fatal, c.show);
        EXPECT_EQ(ended, c.ends ? 1 : 0);
        // After the end hook returns, the caller is told to leave.
        EXPECT_EQ(answer, c.ends ? 3 : c.answer);
        auto shown = local->Shown();
        if (c.message.empty()) {
            EXPECT_TRUE(shown.empty());
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, c.message);
            EXPECT_EQ(shown[0].style, win::vbCritical);
        }
    }
}

// A full disk through a window: a warning with the disk's words, the step
// left, and the program goes on; shown nothing, it still goes on.
TEST_F(ErrorHandlers, AFullDiskIsToldAndTheProgramGoesOn) {
    struct Case {
        int32_t number;
        std::string description;
        bool show;
    };
    const Case cases[] = {
        {3026, "Not enough space on disk.", true},
        {61, "The file /w/a.x could not be written: No space left on device", true},
        {3026, "Not enough space on disk.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        auto local = std::make_shared<win::testing::ScriptedPromptService>();
        if (c.show) local->AnswerMsgBox(win::vbOK);
        win::ScopedPromptService guard(local);
        ended = 0;
        EXPECT_EQ(modZintraApplicationErrorHandler::HandleError(c.number, "Zintra - scene",
                                                                c.description, false, c.show),
                  2);
        EXPECT_EQ(ended, 0);
        const auto shown = local->Shown();
        ASSERT_EQ(shown.size(), c.show ? 1u : 0u);
        if (!c.show) continue;
        EXPECT_EQ(shown[0].text, c.description +
                                     " What was being done was left off: make room "
                                     "on the disk, then save the scene.");
        EXPECT_EQ(shown[0].style, win::vbExclamation);
    }
    // Through the trap of a window's command: the command ends, nothing more.
    prompts->AnswerMsgBox(win::vbOK);
    ended = 0;
    int runs = 0;
    EXPECT_FALSE(util::TrappedEvent("Zintra - scene", [&] {
        ++runs;
        com::Raise(3026, "DAO.Recordset", "Not enough space on disk.");
    }));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ended, 0);
}

TEST_F(ErrorHandlers, DebugSettingAddsTheLocationBox) {
    win::SaveSetting("Zintra", "Application", "Debug", "1");
    prompts->AnswerMsgBox(win::vbOK).AnswerMsgBox(win::vbOK);
    EXPECT_EQ(
        modZintraGeneralErrorHandler::HandleError(3021, "frmMain", "No current record.", true), 3);
    auto shown = prompts->Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, "Debug Data - Location: frmMain Description: No current record.");
    EXPECT_EQ(shown[1].style, win::vbOKOnly);
    // Without a message there is no debug box either.
    EXPECT_EQ(modZintraGeneralErrorHandler::HandleError(3021, "frmMain", "x", false), 3);
    EXPECT_EQ(prompts->Shown().size(), 2u);
}

TEST_F(ErrorHandlers, InstalledHandlersServeTheTrapPatterns) {
    // A form procedure whose step keeps overflowing is tried once more only.
    int runs = 0;
    util::TrappedEvent("Main window", [&] {
        ++runs;
        com::Raise(com::err::Overflow, "x");
    });
    EXPECT_EQ(runs, 2);
    // A module procedure raises with its own name as source, showing nothing.
    try {
        util::Trapped("modDataBase",
                      [] { com::Raise(3021, "DAO.Recordset", "No current record."); });
        FAIL();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.Source(), "modDataBase");
        EXPECT_EQ(e.Number(), 3021);
    }
    // A refusal through a form: its text, and the program goes on.
    prompts->AnswerMsgBox(win::vbOK);
    ended = 0;
    util::TrappedEvent("Boolean", [] { com::Raise(kRefusal, "modBoolean", "Not a closed solid"); });
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(Messages().back(), "Not a closed solid (#-2147221502)");
}

}  // namespace

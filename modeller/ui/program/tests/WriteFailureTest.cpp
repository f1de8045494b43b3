// A write that builds a database and fails is told under the name the user
// gave, once, with the cause alone: the database's own words name the file
// it staged, or no file at all for a full disk.
#include "program/WriteFailure.h"

#include <com/Error.h>
#include <win/Prompt.h>
#include <win/testing/ScriptedPrompt.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

namespace {

TEST(WriteFailure, DatabaseErrorsAreToldByTheUsersFileAndTheirCauseAlone) {
    const std::string target = "/home/u/o.ZTO", staged = "/home/u/.~zfab12-3-4";
    struct Case {
        const char* what;
        int32_t number;
        std::string description, cause;
    };
    const Case cases[] = {
        {"a full disk", 3026, "Not enough space on disk.", std::strerror(ENOSPC)},
        {"a failing disk, naming the staged file", 3043,
         "Disk or network error. " + staged + " could not be written: Input/output error.",
         "Input/output error"},
        {"a failed rename", 3043, "Disk or network error: '" + staged + "': Read-only file system.",
         "Read-only file system"},
        {"a file that cannot be made", 3051,
         "Cannot write the file '" + target + "': Permission denied.", "Permission denied"},
        {"a folder the user may not write", 3051,
         "Cannot write the file '" + staged +
             "'. Its folder is read-only or you have no permission to write there.",
         "its folder is read-only or you have no permission to write there"},
        {"a disk error that says no more", 3043, "Disk or network error.", "Disk or network error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const com::Error e(c.number, c.description, "DAO.DBEngine");
        EXPECT_TRUE(program::IsDatabaseWriteError(c.number));
        EXPECT_EQ(program::DatabaseWriteCause(e), c.cause);

        auto prompts = std::make_shared<win::testing::ScriptedPromptService>();
        win::ScopedPromptService scoped(prompts);
        prompts->AnswerMsgBox(win::vbOK);
        EXPECT_FALSE(program::WriteOrSay(
            target, [&] { throw e; }, "The object could not be saved."));
        ASSERT_EQ(prompts->Shown().size(), 1u);
        EXPECT_EQ(prompts->Shown()[0].text, "The object could not be saved. The file " + target +
                                                " could not be written: " + c.cause);
        EXPECT_EQ(prompts->Shown()[0].text.find(staged), std::string::npos);
        EXPECT_EQ(prompts->Shown()[0].style, win::vbExclamation);
    }
}

// The file errors of the writers keep their own words (they name the file),
// and any other error reaches the caller untold.
TEST(WriteFailure, OtherErrorsKeepTheirWordsOrReachTheCaller) {
    auto prompts = std::make_shared<win::testing::ScriptedPromptService>();
    win::ScopedPromptService scoped(prompts);
    prompts->AnswerMsgBox(win::vbOK);
    const std::string said = program::CouldNotWrite("/w/a.x", std::strerror(ENOSPC));
    EXPECT_FALSE(program::WriteOrSay(
        "/w/a.x", [&] { com::Raise(61, "writer", said); }, program::kExportFailed));
    ASSERT_EQ(prompts->Shown().size(), 1u);
    EXPECT_EQ(prompts->Shown()[0].text, std::string(program::kExportFailed) + " " + said);
    for (const int32_t number : {5, 3022, 91}) {
        SCOPED_TRACE(number);
        EXPECT_FALSE(program::IsDatabaseWriteError(number));
        try {
            program::WriteOrSay(
                "/w/a.x", [&] { com::Raise(number, "writer", "not a file's"); }, "lead");
            ADD_FAILURE() << "no error reached the caller";
        } catch (const com::Error& e) {
            EXPECT_EQ(e.Number(), number);
        }
    }
    EXPECT_EQ(prompts->Shown().size(), 1u);
    EXPECT_TRUE(program::WriteOrSay(
        "/w/a.x", [] {}, "lead"));
}

}  // namespace

// Another start offers a working copy for recovery only once the program
// that worked on it has gone: a program that runs beside this one (where
// the single-instance lock could not be taken) keeps its copy untouched.
#include "DocumentsFixture.h"

#include "documents/WorkingCopyOwner.h"
#include "documents/WorkingCopyRecovery.h"
#include "documents/testing/OwnerProcesses.h"
#include "documents/testing/RecoveryTexts.h"

#include <com/testing/TimeScale.h>
#include <program/SettingValues.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

namespace documents::testing {
namespace {

namespace fs = std::filesystem;

// As a file system without a lock service answers (an NFS home without one).
int RefuseLocks(int, int, struct flock*) {
    return ENOLCK;
}

TEST_F(DocumentsTest, OnlyACopyWhoseOwnerHasGoneIsOfferedForRecovery) {
    struct Owner {
        bool holdsLock = false;      // a running process holds the owner file's lock
        bool runs = false;           // the record names a running process
        const char* line = nullptr;  // a record written as it stands
        std::function<void(OwnerRecord&)> change;
    };
    struct Case {
        const char* what;
        bool locksRefused;
        Owner owner;
        bool offered;
    };
    const auto elsewhere = [](OwnerRecord& r) {
        r.boot = "another-boot";
        r.host = "another-host";
    };
    // Another host's program, which took the lock there.
    const auto elsewhereLocked = [&](OwnerRecord& r) {
        elsewhere(r);
        r.locked = true;
    };
    const Case cases[] = {
        {"another host's program that holds its lock",
         false,
         {true, false, nullptr, elsewhereLocked},
         false},
        {"another host's program whose lock is free: it ended",
         false,
         {false, false, nullptr, elsewhereLocked},
         true},
        {"a running program, locks refused", true, {false, true}, false},
        {"a program that ended, locks refused", true, {}, true},
        {"its number now another process's (another start time)",
         true,
         {false, true, nullptr, [](OwnerRecord& r) { r.started += 1; }},
         true},
        {"another host's program, locks refused",
         true,
         {false, false, nullptr, [&](OwnerRecord& r) { elsewhere(r); }},
         false},
        {"this host's program before the system started again",
         true,
         {false, false, nullptr, [](OwnerRecord& r) { r.boot = "another-boot"; }},
         true},
        {"no owner noted", true, {false, false, ""}, false},
        {"an owner file that says nothing", true, {false, false, "pid=12 started=x"}, false},
    };
    const std::string copy = win::TempFolder() + "/~RecoverZTR9.tmp";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompts = std::make_shared<win::testing::ScriptedPromptService>();
        win::SetPromptService(prompts);
        const OwnerLockCall previous =
            SetOwnerLockCall(c.locksRefused ? OwnerLockCall(RefuseLocks) : OwnerLockCall());
        MakeScene("Other.ZTR", 1);
        fs::copy_file(dir.file("Other.ZTR"), copy, fs::copy_options::overwrite_existing);
        std::unique_ptr<RunningProcess> running;
        if (c.owner.runs) running = std::make_unique<RunningProcess>();
        if (c.owner.line) {
            if (*c.owner.line) std::ofstream(OwnerFile(copy)) << c.owner.line << "\n";
        } else {
            OwnerRecord r = ThisProcess();
            r.pid = running ? running->Pid() : EndedProcess();
            r.started = ProcessStarted(r.pid).value_or(r.started);
            if (c.owner.change) c.owner.change(r);
            ASSERT_TRUE(WriteOwnerRecord(copy, r, nullptr));
        }
        std::unique_ptr<RunningProcess> holder;
        if (c.owner.holdsLock) {
            holder = std::make_unique<RunningProcess>(OwnerFile(copy));
            ASSERT_TRUE(holder->Ready());
        }
        program::SaveAppSetting("RecoveryFile", copy);
        if (c.offered) prompts->AnswerMsgBox(win::vbNo);

        PrepareWorkingCopy(W().Documents(), "New", true, "", [](const std::string& made) {
            modDocumentCreation::CreateDocumentDatabase(made, 0);
        });
        SetOwnerLockCall(previous);

        EXPECT_EQ(Messages(), c.offered ? std::vector<std::string>{kRecoverQuestion}
                                        : std::vector<std::string>{});
        // Answered No, an abandoned copy goes; another program's stays as it was.
        EXPECT_EQ(fs::exists(copy), !c.offered);
        EXPECT_EQ(program::GetAppSetting("RecoveryFile"), W().Documents().WorkingCopyFile());
        fs::remove(copy);
        fs::remove(OwnerFile(copy));
    }
}

// A damaged owner record, its line followed by padding past any record's
// length or by a hole of 3 GB, or a hole alone, is not read whole: its
// owner is Unknown, at once, and its copy is not offered.
TEST_F(DocumentsTest, ALongOwnerRecordIsJudgedUnknownAtOnce) {
    const std::string copy = win::TempFolder() + "/~RecoverZTR4.tmp";
    std::ofstream(copy) << "copy";
    const std::string owner = OwnerFile(copy);
    const struct {
        uintmax_t size;
        bool line;
    } cases[] = {{600, true}, {uintmax_t(3) << 30, true}, {uintmax_t(3) << 30, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + (c.line ? " after the line" : " alone"));
        LeaveOwnerGone(copy);
        ASSERT_EQ(JudgeOwner(copy), Owner::Gone);
        if (!c.line) fs::resize_file(owner, 0);
        fs::resize_file(owner, c.size);
        const auto started = std::chrono::steady_clock::now();
        EXPECT_FALSE(ReadOwnerRecord(copy));
        EXPECT_EQ(JudgeOwner(copy), Owner::Unknown);
        EXPECT_TRUE(AbandonedWorkingCopies({}).empty());
        EXPECT_LT(std::chrono::steady_clock::now() - started,
                  std::chrono::seconds(1) * com::testing::kTimeScale);
    }
}

// The program's own claim names it as a running owner, with its lock where
// the file system takes one and by its process alone where it does not;
// once it gives the copy up, no owner is noted.
TEST_F(DocumentsTest, AProgramsOwnClaimNamesItAsRunning) {
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "locks refused" : "locks taken");
        const OwnerLockCall previous =
            SetOwnerLockCall(refused ? OwnerLockCall(RefuseLocks) : OwnerLockCall());
        const std::string copy = win::TempFolder() + "/~RecoverZTR3.tmp";
        std::ofstream(copy) << "copy";
        W().Documents().SetWorkingCopyFile(copy);
        const std::optional<OwnerRecord> record = ReadOwnerRecord(copy);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->pid, long(::getpid()));
        EXPECT_EQ(record->locked, !refused);
        EXPECT_EQ(JudgeOwner(copy), documents::Owner::Alive);
        W().Documents().DeleteWorkingCopy();
        EXPECT_FALSE(fs::exists(OwnerFile(copy)));
        EXPECT_EQ(JudgeOwner(copy), documents::Owner::Unknown);
        SetOwnerLockCall(previous);
    }
}

}  // namespace
}  // namespace documents::testing

/*
 * Puts one changed scene through a series of saves that must fail, then through one that must
 * succeed, and compares the user's file with its first bytes after each failure. The scene is
 * opened once through a working copy, and each round saves that same session again, so a round
 * depends on the one before having left the working copy open with the edit in it. Faults come
 * from a failing file system, a replaced compactor or a folder without write permission, and each
 * is lifted before the next save.
 */
#include "DocumentsFixture.h"

#include "documents/DocumentFiles.h"

#include <com/Error.h>
#include <dao/testing/FaultVfs.h>

#include <sys/stat.h>
#include <unistd.h>

#include <win/testing/ScriptedPrompt.h>
#include <filesystem>
#include <functional>

namespace documents::testing {
namespace {

namespace fs = std::filesystem;

// The user's file survives every failed save byte for byte; the scene stays
// changed and the working copy is open again.
TEST_F(DocumentsTest, FailedSavesLeaveTheFileAsItWas) {
    const std::string scene = MakeScene("Castle.ZTR", 2);
    const std::string original = Bytes(scene);
    OpenFile(scene);
    W().Scene()->dbsScene()->Execute("UPDATE Mesh SET Name = 'Tower' WHERE ID = 1");
    struct Failure {
        const char* name;
        std::function<void()> arm, disarm;
    };
    // Declared ahead of the table, whose lambdas hold it by reference.
    dao::testing::FaultVfs vfs;
    const Failure failures[] = {
        {"compaction fails", [&] { vfs.Arm(dao::testing::Fault::Write, 1, true); },
         [&] { vfs.Disarm(); }},
        {"disk full", [&] { vfs.Arm(dao::testing::Fault::Full, 1, true); }, [&] { vfs.Disarm(); }},
        {"rename fails",
         [&] {
             documents::modMain::SetCompactor(
                 [](const std::string& source, const std::string& target) {
                     // The compacted copy is made beside the file, then the
                     // rename over it fails.
                     dao::DBEngine::CompactDatabase(source, target + ".other");
                     fs::remove(target + ".other");
                     com::Raise(3043, "DAO.DBEngine", "Disk or network error.");
                 });
         },
         [&] { documents::modMain::SetCompactor({}); }},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        // A new script each round, because Messages() reads this member and must count only this
        // round's message.
        prompts = std::make_shared<win::testing::ScriptedPromptService>();
        win::SetPromptService(prompts);
        prompts->AnswerMsgBox(win::vbOK);
        // Set again each round, so the check below shows that this failed save did not clear it.
        W().Documents().SetChanged(true);
        f.arm();
        EXPECT_FALSE(SaveWorkingCopy(W().Documents(), scene));
        // Lifted before the checks, which open the working copy themselves.
        f.disarm();
        ASSERT_EQ(Messages().size(), 1u);
        // Position 0 makes this a prefix check; the reason that follows may differ with the fault.
        EXPECT_EQ(Messages()[0].rfind("The scene could not be saved to " + scene, 0), 0u);
        EXPECT_EQ(Bytes(scene), original);
        EXPECT_TRUE(W().Documents().Changed());
        ASSERT_TRUE(W().Scene()->dbsScene());
        EXPECT_EQ(Column(W().Documents().WorkingCopyFile(), "SELECT Name FROM Mesh WHERE ID = 1"),
                  std::vector<std::string>{"Tower"});
        // An empty folder would let the loop below pass without looking at anything.
        EXPECT_EQ(fs::directory_iterator(dir.path()) == fs::directory_iterator(), false);
        for (const auto& entry : fs::directory_iterator(dir.path()))
            EXPECT_EQ(entry.path().string().find(".~zt"), std::string::npos);
    }

    // A folder this user may not write: skipped where permissions do not bind
    // (root).
    ::chmod(dir.path().c_str(), 0555);
    if (::access(dir.path().c_str(), W_OK) != 0) {
        prompts = std::make_shared<win::testing::ScriptedPromptService>();
        win::SetPromptService(prompts);
        prompts->AnswerMsgBox(win::vbOK);
        EXPECT_FALSE(SaveWorkingCopy(W().Documents(), scene));
        EXPECT_EQ(Bytes(scene), original);
        EXPECT_TRUE(W().Documents().Changed());
    }
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_TRUE(SaveWorkingCopy(W().Documents(), scene));
    // The rename made before the first failure reaches the file only now.
    EXPECT_EQ(MeshNames(scene), (std::vector<std::string>{"Object 2", "Tower"}));
}

}  // namespace
}  // namespace documents::testing

// A killed run's working copy offered back at the next start: what is taken
// up must be a sound document, and a copy that is not one is kept aside with
// its log under names no other copy's files hold, never lost.
#include "DocumentsFixture.h"

#include "documents/WorkingCopyOwner.h"
#include "documents/WorkingCopyRecovery.h"
#include "documents/testing/OwnerProcesses.h"
#include "documents/testing/RecoveryTexts.h"

#include <dao/testing/FifoAt.h>
#include <program/SettingValues.h>
#include <win/testing/SmallDisk.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace documents::testing {
namespace {

namespace fs = std::filesystem;

// The files a killed run leaves: the working copy and its log.
struct Crash {
    std::string file, log;
};

void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Bytes that no file format gives meaning to.
std::string Noise(size_t size) {
    std::string noise(size, '\0');
    uint32_t state = 2463534242u;
    for (char& c : noise) {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        c = char(state);
    }
    return noise;
}

size_t PageSize(const std::string& file) {
    const size_t size = (uint8_t(file.at(16)) << 8) | uint8_t(file.at(17));
    return size == 1 ? 65536 : size;
}

class RecoveryTest : public DocumentsTest {
protected:
    // A session's working copy as a kill leaves it: the scene's pages in the
    // file, and three later commits, each adding an object "Late <n>", in
    // its log alone.
    Crash KilledSession() {
        const std::string live = MakeScene("Live.ZTR", 300);
        auto db = dao::DBEngine::OpenDatabase(live);
        db->Execute("INSERT INTO ExtendedAttributes (Key, DataString) VALUES ('Marker AAAA', '')");
        db->UseCommitLog();
        for (int i = 1; i <= 3; ++i)
            db->Execute("INSERT INTO Mesh (ID, Name, FrameID) VALUES (?, ?, 7)",
                        {dao::Value(1000 + i), dao::Value("Late " + std::to_string(i))});
        Crash crash{Bytes(live), Bytes(live + "-wal")};
        db->Close();
        return crash;
    }
    // The objects the log added, as the document at `path` holds them.
    static std::vector<std::string> LateObjects(const std::string& path) {
        return Column(path, "SELECT Name FROM Mesh WHERE ID > 1000 ORDER BY ID");
    }
    // A start with `crash` left at `copy` and named by the setting, the
    // question answered Yes.
    bool StartAfter(const std::string& copy, const Crash& crash) {
        Put(copy, crash.file);
        if (!crash.log.empty()) Put(copy + "-wal", crash.log);
        LeaveOwnerGone(copy);
        program::SaveAppSetting("RecoveryFile", copy);
        prompts->AnswerMsgBox(win::vbYes).AnswerMsgBox(win::vbOK);
        PrepareWorkingCopy(W().Documents(), "New", false, "", [](const std::string& made) {
            modDocumentCreation::CreateDocumentDatabase(made, 0);
        });
        return W().Documents().SceneName() == "Recovered Scene";
    }
    std::string Working() { return W().Documents().WorkingCopyFile(); }
    // The killed run's copy, and its name without ".tmp".
    static std::string Stem() { return win::TempFolder() + "/~RecoverZTR51"; }
    std::string copy;
    void SetUp() override {
        DocumentsTest::SetUp();
        copy = Stem() + ".tmp";
    }
};

// Damage in the file or in its log, through the start's question: a copy is
// taken up only when the engine finds every page and index sound; one that
// is not is kept whole, with the commits of its log, and the user is told
// where; the start goes on with a new, sound document.
TEST_F(RecoveryTest, OnlyASoundCopyIsTakenUpAndADamagedOneIsKeptWithItsLog) {
    const Crash killed = KilledSession();
    const size_t page = PageSize(killed.file);
    const size_t frame = 24 + page;
    ASSERT_GE(killed.log.size(), 32 + 3 * frame);
    const auto damagePage = [&](Crash c) {
        const size_t middle = c.file.size() / page / 2 * page;
        c.file.replace(middle, page, Noise(page));
        return c;
    };
    const auto damageLastFrame = [&](Crash c) {
        c.log.replace(c.log.size() - page / 2, 64, Noise(64));
        return c;
    };
    const auto noHeader = [&](Crash c) {
        c.file.replace(0, 100, std::string(100, '\0'));
        return c;
    };
    // A key whose row and index entry no longer agree: every page is sound.
    const auto damageIndex = [&](Crash c) {
        c.file.replace(c.file.find("Marker AAAA"), 11, "Marker ZZZZ");
        return c;
    };
    // A kill in the middle of the last commit's write.
    const auto cutLastFrame = [&](Crash c) {
        c.log.resize(c.log.size() - 100);
        return c;
    };
    const struct {
        const char* what;
        Crash crash;
        std::vector<std::string> late;  // in the document taken up; none: damaged
    } cases[] = {
        {"sound", killed, {"Late 1", "Late 2", "Late 3"}},
        {"its last commit cut short", cutLastFrame(killed), {"Late 1", "Late 2"}},
        {"a damaged page", damagePage(killed), {}},
        {"an index that no longer matches its rows", damageIndex(killed), {}},
        // The engine would read the log up to that frame, and drop the
        // commit unseen.
        {"a damaged last commit in its log", damageLastFrame(killed), {}},
        {"no header", noHeader(killed), {}},
        {"an empty file beside a log", {"", killed.log}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompts = std::make_shared<win::testing::ScriptedPromptService>();
        win::SetPromptService(prompts);
        const bool recovered = !c.late.empty();
        EXPECT_EQ(StartAfter(copy, c.crash), recovered);
        const std::string aside = Stem() + ".damaged";
        std::vector<std::string> told{kRecoverQuestion};
        if (!recovered)
            told.push_back(std::string(kUnableToRecover) + " The damaged copy was kept as \"" +
                           aside + "\".");
        EXPECT_EQ(Messages(), told);
        // Whatever was taken up or started anew, the document is whole.
        EXPECT_EQ(dao::DBEngine::FindDamage(Working(), true), "");
        EXPECT_EQ(LateObjects(Working()), c.late);
        if (!recovered) EXPECT_TRUE(MeshNames(Working()).empty());
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            EXPECT_FALSE(fs::exists(copy + suffix)) << suffix;
        EXPECT_FALSE(fs::exists(OwnerFile(copy)));
        // Kept as the crash left it: the file and its log, byte for byte.
        EXPECT_EQ(fs::exists(aside), !recovered);
        if (!recovered) {
            EXPECT_TRUE(Bytes(aside) == c.crash.file) << "not the copy's bytes";
            EXPECT_TRUE(Bytes(aside + "-wal") == c.crash.log) << "not the copy's log";
        }
        EXPECT_TRUE(win::ListFiles(win::TempFolder(), "~RecoveringZTR*").empty());
        EXPECT_EQ(program::GetAppSetting("RecoveryFile"), Working());
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(aside + suffix);
    }
}

// Names already held beside the copy: another copy set aside before, and a
// log left without its file. The copy goes to the first name that neither it
// nor its log has, with its log, and what was there stays as it was.
TEST_F(RecoveryTest, ADamagedCopyGoesWithItsLogToANameFreeForBoth) {
    const Crash killed = KilledSession();
    const Crash unreadable{std::string(100, '\0') + killed.file.substr(100), killed.log};
    const struct {
        const char* what;
        std::vector<std::string> taken;
        std::string keptAs;
    } cases[] = {
        {"the copy's name", {".damaged"}, ".2.damaged"},
        {"its log's name", {".damaged-wal"}, ".2.damaged"},
        {"a journal's name", {".damaged-journal"}, ".2.damaged"},
        {"the first two, one by its log", {".damaged", ".2.damaged-wal"}, ".3.damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompts = std::make_shared<win::testing::ScriptedPromptService>();
        win::SetPromptService(prompts);
        for (const std::string& name : c.taken) Put(Stem() + name, "another's " + name);
        EXPECT_FALSE(StartAfter(copy, unreadable));
        const std::string aside = Stem() + c.keptAs;
        EXPECT_EQ(Messages(),
                  (std::vector<std::string>{
                      kRecoverQuestion, std::string(kUnableToRecover) +
                                            " The damaged copy was kept as \"" + aside + "\"."}));
        EXPECT_TRUE(Bytes(aside) == unreadable.file);
        EXPECT_TRUE(Bytes(aside + "-wal") == unreadable.log);
        EXPECT_FALSE(fs::exists(copy));
        EXPECT_FALSE(fs::exists(copy + "-wal"));
        for (const std::string& name : c.taken) {
            EXPECT_EQ(Bytes(Stem() + name), "another's " + name);
            fs::remove(Stem() + name);
        }
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(aside + suffix);
    }
}

// A temp folder whose disk has room for a new document but not for the
// crashed run's larger one: after Yes the user is told the folder and the
// cause, the copy stays to be offered again, and the start goes on anew.
TEST_F(RecoveryTest, AFolderWithoutRoomForTheCopyIsToldAndTheCopyStays) {
    const std::string small = dir.file("small");
    fs::create_directories(small);
    std::shared_ptr<void> undo;
    if (const std::string skip = win::testing::MountSmallDisk(small, "4m", undo); !skip.empty())
        GTEST_SKIP() << skip;
    win::SetTempFolder(small);
    copy = small + "/~RecoverZTR52.tmp";
    Crash large = KilledSession();
    {
        // Pages the new document does not need: a copy of this one needs
        // more room than the disk has left.
        const std::string live = dir.file("Large.ZTR");
        Put(live, large.file);
        auto db = dao::DBEngine::OpenDatabase(live);
        db->Execute("CREATE TABLE Ballast (x BLOB)");
        for (int i = 0; i < 24; ++i) db->Execute("INSERT INTO Ballast VALUES (zeroblob(65536))");
        db->Close();
        large = {Bytes(live), ""};
    }
    Put(copy, large.file);
    win::testing::LeaveFree(small, 1024 * 1024);
    ASSERT_LT(win::testing::FreeBytes(small), large.file.size());
    EXPECT_FALSE(StartAfter(copy, large));
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{
                  kRecoverQuestion,
                  std::string(kUnableToRecover) + " The folder \"" + small +
                      "\" cannot hold it: No space left on device. Your unsaved document is kept "
                      "as it was and offered again at the next start."}));
    EXPECT_EQ(W().Documents().SceneName(), "New Scene");
    EXPECT_TRUE(Bytes(copy) == large.file) << "the copy changed";
    EXPECT_FALSE(fs::exists(Stem() + ".damaged"));
    EXPECT_TRUE(win::ListFiles(small, "~RecoveringZTR*").empty());
    EXPECT_EQ(AbandonedWorkingCopies(Working()), std::vector<std::string>{copy});
    win::SetTempFolder(dir.file("temp"));
}

// An empty copy holds nothing to recover: it goes without a question, and
// the start opens what it was asked to; the shared index a killed run
// always leaves beside it changes nothing.
TEST_F(RecoveryTest, AnEmptyCopyGoesWithoutAQuestion) {
    const struct {
        const char* what;
        bool log, index;
    } cases[] = {
        {"alone", false, false},
        {"with an empty log", true, false},
        {"with an empty log and its shared index", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompts = std::make_shared<win::testing::ScriptedPromptService>();
        win::SetPromptService(prompts);
        if (c.log) Put(copy + "-wal", "");
        if (c.index) Put(copy + "-shm", std::string(32768, '\x01'));
        Put(copy, "");
        LeaveOwnerGone(copy);
        program::SaveAppSetting("RecoveryFile", copy);
        PrepareWorkingCopy(W().Documents(), "New", false, "", [](const std::string& made) {
            modDocumentCreation::CreateDocumentDatabase(made, 0);
        });
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(W().Documents().SceneName(), "New Scene");
        for (const char* suffix : {"", "-wal", "-shm"})
            EXPECT_FALSE(fs::exists(copy + suffix)) << suffix;
        EXPECT_FALSE(fs::exists(OwnerFile(copy)));
        EXPECT_FALSE(fs::exists(Stem() + ".damaged"));
    }
}

// A FIFO, or a link to one, where the copy's log or journal belongs: the
// start never waits on it; after Yes the copy is set aside with it as
// damaged and the start goes on with a new document.
TEST_F(RecoveryTest, ACopyBesideAFifoIsSetAsideWithoutWaiting) {
    const Crash killed = KilledSession();
    for (const char* suffix : {"-wal", "-journal"})
        for (const bool link : {false, true}) {
            SCOPED_TRACE(std::string(suffix) + (link ? " as a link" : ""));
            prompts = std::make_shared<win::testing::ScriptedPromptService>();
            win::SetPromptService(prompts);
            const std::string elsewhere = dir.file("elsewhere");
            const dao::testing::FifoAt fifo(link ? elsewhere : copy + suffix);
            ASSERT_TRUE(fifo.Made());
            if (link) fs::create_symlink(elsewhere, copy + suffix);
            EXPECT_FALSE(StartAfter(copy, {killed.file, ""}));
            EXPECT_FALSE(fifo.Freed()) << "the start waited on the FIFO";
            const std::string aside = Stem() + ".damaged";
            EXPECT_EQ(Messages(), (std::vector<std::string>{kRecoverQuestion,
                                                            std::string(kUnableToRecover) +
                                                                " The damaged copy was kept as \"" +
                                                                aside + "\"."}));
            EXPECT_EQ(W().Documents().SceneName(), "New Scene");
            EXPECT_EQ(dao::DBEngine::FindDamage(Working(), true), "");
            EXPECT_TRUE(Bytes(aside) == killed.file);
            EXPECT_TRUE(fs::is_symlink(aside + suffix) || fs::is_fifo(aside + suffix));
            EXPECT_FALSE(fs::exists(fs::symlink_status(copy + suffix)));
            for (const std::string& name : {aside, aside + suffix, elsewhere}) fs::remove(name);
        }
}

}  // namespace
}  // namespace documents::testing

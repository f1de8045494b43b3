// Every write path of the layer under a failing disk: whatever step fails,
// the file opens afterwards with its last good content, and the failure
// reaches the caller with the layer's disk numbers.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "DaoTestUtil.h"
#include "dao/testing/FaultVfs.h"

using namespace daotest;

namespace {

using dao::testing::Dump;
using dao::testing::FaultVfs;
using dao::testing::FileBytes;
using dao::testing::FilesIn;
using dao::testing::ForEachFault;
using dao::testing::IsDiskError;
using dao::testing::PutBytes;

class DaoFaults : public DaoTest {
protected:
    // A document with a few rows in every table, closed.
    std::string MakeDocument(const std::string& name, int rows) {
        auto db = Create(name);
        BuildScene(db);
        for (int i = 0; i < rows; ++i) {
            int32_t s = AddLayer(db);
            AddRow(db, "StateTemporal",
                   {{"StateID", s}, {"Time", 0.5f * i}, {"VertexList", RandomBytes(3000, i)}});
        }
        db->Close();
        return Path(name);
    }

    FaultVfs vfs;
};

// Edits committed in one transaction: all of them or none.
TEST_F(DaoFaults, TransactionCommitsWholeOrNotAtAll) {
    const std::string path = MakeDocument("doc.zdb", 4);
    const std::string base = FileBytes(path);
    const std::string before = Dump(path);
    auto edit = [&] {
        auto db = ws_->OpenDatabase(path);
        db->BeginTrans();
        for (int i = 0; i < 3; ++i)
            AddRow(db, "StateTemporal",
                   {{"StateID", 1}, {"Time", 9.0f + i}, {"VertexList", RandomBytes(5000, 50 + i)}});
        db->Execute("UPDATE Frame SET Name = 'moved' WHERE ID = 2");
        db->Execute("DELETE * FROM Frame WHERE ID = 3");  // cascades through three tables
        db->CommitTrans();
        db->Close();
    };
    auto restore = [&] {
        PutBytes(path, base);
        fs::remove(path + "-journal");
    };
    restore();
    edit();
    const std::string after = Dump(path);
    ASSERT_NE(after, before);

    int failures = 0;
    int runs = ForEachFault(
        vfs, restore, edit, [&](const std::string& label, const com::Error* error, bool fired) {
            SCOPED_TRACE(label);
            ASSERT_TRUE(fired);
            std::string now = Dump(path);
            if (error) {
                ++failures;
                EXPECT_TRUE(IsDiskError(error->Number())) << error->Description();
                EXPECT_EQ(now, before);
            } else {
                EXPECT_EQ(now, after);
            }
            EXPECT_EQ(FilesIn(dir_), std::vector<std::string>{"doc.zdb"});
        });
    EXPECT_GT(runs, 50);
    EXPECT_GT(failures, runs / 2);
}

// A row of `bytes` added by one statement.
void InsertRow(const Ref<dao::Database>& db, int i, size_t bytes) {
    db->Execute("INSERT INTO StateTemporal (StateID, [Time], VertexList) VALUES (1, ?, ?)",
                {dao::Value(1.0f + i), dao::Value(RandomBytes(bytes, unsigned(i)))});
}

// A transaction that meets a full disk at one of its writes, while its
// statements run (a statement's own journal, pages spilled from a full page
// cache) or in the commit: the commit raises 3026 and leaves the rows as
// they were, with no transaction open (a caller's Rollback after it is
// accepted), and once there is room the same connection commits again and
// the file saves.
TEST_F(DaoFaults, AFailedCommitLeavesTheConnectionUsable) {
    struct Case {
        int rows;
        size_t rowBytes;  // 48 MB: more than the page cache holds
        int write;
        bool rollBack;  // the caller rolls back after the failed commit
    } cases[] = {{3, 5000, 1, false},       {3, 5000, 1, true},        {48, 1 << 20, 1, false},
                 {48, 1 << 20, 40, true},   {48, 1 << 20, 900, false}, {48, 1 << 20, 6000, false},
                 {48, 1 << 20, 11000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows, full at write " + std::to_string(c.write));
        const std::string path = MakeDocument("doc.zdb", 2);
        const std::string before = Dump(path);
        auto db = ws_->OpenDatabase(path);
        db->BeginTrans();
        db->Execute("UPDATE Frame SET Name = 'edited' WHERE ID = 1");
        vfs.Arm(dao::testing::Fault::Full, c.write, true);
        for (int i = 0; i < c.rows; ++i)
            if (ErrorOf([&] { InsertRow(db, i, c.rowBytes); })) break;
        EXPECT_EQ(ErrorOf([&] { db->CommitTrans(); }), dao::err::DiskFull);
        ASSERT_TRUE(vfs.Fired());
        vfs.Disarm();
        if (c.rollBack) {
            EXPECT_EQ(ErrorOf([&] { db->Rollback(); }), 0);
            EXPECT_EQ(ErrorOf([&] { db->Rollback(); }), 3034);  // only once
        }
        EXPECT_EQ(Dump(*db), before);

        db->BeginTrans();
        db->Execute("UPDATE Frame SET Name = 'after' WHERE ID = 2");
        db->CommitTrans();
        const std::string after = Dump(*db);
        EXPECT_NE(after, before);
        const std::string saved = Path("saved.zdb");
        dao::DBEngine::CompactDatabase(path, saved);
        db->Close();
        EXPECT_EQ(Dump(path), after);
        EXPECT_EQ(Dump(saved), after);
        fs::remove(path);
        fs::remove(saved);
    }
}

// Nested levels: the outermost commit that fails ends every level.
TEST_F(DaoFaults, AFailedCommitEndsEveryLevel) {
    const std::string path = MakeDocument("doc.zdb", 2);
    const std::string before = Dump(path);
    auto db = ws_->OpenDatabase(path);
    db->BeginTrans();
    db->Execute("UPDATE Frame SET Name = 'outer' WHERE ID = 2");
    db->BeginTrans();
    InsertRow(db, 0, 5000);
    db->CommitTrans();
    vfs.Arm(dao::testing::Fault::Full, 1, true);
    EXPECT_EQ(ErrorOf([&] { db->CommitTrans(); }), dao::err::DiskFull);
    vfs.Disarm();
    EXPECT_EQ(ErrorOf([&] { db->CommitTrans(); }), 3034);
    EXPECT_EQ(Dump(*db), before);
    db->BeginTrans();
    db->Execute("UPDATE Frame SET Name = 'again' WHERE ID = 2");
    db->CommitTrans();
    db->Close();
    EXPECT_NE(Dump(path), before);
}

// The save: compacting the working copy over the user's file.
TEST_F(DaoFaults, CompactLeavesTheUserFileWholeOrReplacesIt) {
    const std::string work = MakeDocument("work.zdb", 6);
    const std::string user = MakeDocument("user.ztr", 2);
    const std::string old = FileBytes(user);
    const std::string saved = Dump(work), previous = Dump(user);
    int runs = ForEachFault(
        vfs, [&] { PutBytes(user, old); }, [&] { dao::DBEngine::CompactDatabase(work, user); },
        [&](const std::string& label, const com::Error* error, bool) {
            SCOPED_TRACE(label);
            if (error) {
                EXPECT_TRUE(IsDiskError(error->Number())) << error->Description();
                EXPECT_EQ(FileBytes(user), old);
            } else {
                EXPECT_EQ(Dump(user), saved);
            }
            EXPECT_EQ(Dump(work), saved);
            EXPECT_EQ(FilesIn(dir_), (std::vector<std::string>{"user.ztr", "work.zdb"}));
        });
    EXPECT_GT(runs, 20);
    EXPECT_EQ(Dump(user), previous);  // the last run restored it
}

// Copies for backups and recovery: whole, or none at all.
TEST_F(DaoFaults, CopyIsWholeOrAbsent) {
    const std::string work = MakeDocument("work.zdb", 6);
    const std::string content = Dump(work);
    const std::string copy = Path("copy.zdb");
    int runs = ForEachFault(
        vfs, [&] { fs::remove(copy); }, [&] { dao::DBEngine::CopyDatabase(work, copy); },
        [&](const std::string& label, const com::Error* error, bool) {
            SCOPED_TRACE(label);
            if (error) {
                EXPECT_TRUE(IsDiskError(error->Number())) << error->Description();
                EXPECT_EQ(FilesIn(dir_), std::vector<std::string>{"work.zdb"});
            } else {
                EXPECT_EQ(Dump(copy), content);
                EXPECT_EQ(FilesIn(dir_), (std::vector<std::string>{"copy.zdb", "work.zdb"}));
            }
        });
    EXPECT_GT(runs, 20);
    // An existing file at the name is never replaced.
    PutBytes(copy, "mine");
    EXPECT_EQ(ErrorOf([&] { dao::DBEngine::CopyDatabase(work, copy); }), dao::err::DatabaseExists);
    EXPECT_EQ(FileBytes(copy), "mine");
}

// Rows added in batches without a transaction, each batch a statement of its
// own: whatever step fails, the rows stored are the batches before it, whole
// and in order, and the connection still refuses a row whose parent is
// missing (a full batch goes in with its checks made before).
TEST_F(DaoFaults, InsertedBatchesAreWholeOrAbsent) {
    constexpr size_t kRows = 3 * dao::Inserter::kBatchRows + 5;
    const std::string path = Path("doc.zdb");
    int32_t frames[2];
    {
        auto db = Create("doc.zdb");
        BuildScene(db);
        frames[0] = AddRow(db, "Frame", {{"Name", "a"}});
        frames[1] = AddRow(db, "Frame", {{"Name", "b"}});
        db->Close();
    }
    const std::string base = FileBytes(path);
    com::Ref<dao::Database> db;  // the run's connection, for the check
    const auto names = [&] { return MeshNames(db); };
    const auto restore = [&] {
        if (db) db->Close();
        db = nullptr;
        PutBytes(path, base);
        fs::remove(path + "-journal");
    };
    const auto add = [&] {
        db = ws_->OpenDatabase(path);
        auto meshes =
            com::New<dao::Inserter>(*db, "Mesh", std::vector<std::string>{"FrameID", "Name"});
        for (size_t i = 0; i < kRows; ++i)
            meshes->Add({Value(frames[i % 2]), Value(std::to_string(i))});
        meshes->Flush();
    };
    int failures = 0;
    const int runs = ForEachFault(
        vfs, restore, add, [&](const std::string& label, const com::Error* error, bool) {
            SCOPED_TRACE(label);
            if (!db) {  // it failed to open
                ASSERT_TRUE(error);
                EXPECT_TRUE(IsDiskError(error->Number())) << error->Description();
                return;
            }
            const std::vector<std::string> stored = names();
            if (error) {
                ++failures;
                EXPECT_TRUE(IsDiskError(error->Number())) << error->Description();
                EXPECT_EQ(stored.size() % dao::Inserter::kBatchRows, 0u);
            } else {
                EXPECT_EQ(stored.size(), kRows);
            }
            for (size_t i = 0; i < stored.size(); ++i) ASSERT_EQ(stored[i], std::to_string(i));
            EXPECT_EQ(ErrorOf([&] {
                          db->Execute("INSERT INTO Mesh (FrameID, Name) VALUES (999, 'later')");
                      }),
                      dao::err::RelatedRecordRequired);
        });
    restore();
    EXPECT_GT(runs, 20);
    EXPECT_GT(failures, runs / 2);
}

// The working copy in its commit log: edits commit without a sync; whatever
// step a killed process stopped at, what it leaves (the file and its log)
// recovers to the state before or after the commit it was making; a save
// taken while editing holds every commit in a plain file of its own.
TEST_F(DaoFaults, AWorkingCopyCommitsWithoutSyncsAndACrashLosesNoCommit) {
    const std::string work = MakeDocument("work.zdb", 2);
    auto db = ws_->OpenDatabase(work);
    db->UseCommitLog();
    const int syncs = vfs.Count(dao::testing::Fault::Sync);
    for (int i = 0; i < 20; ++i) {
        db->BeginTrans();
        db->Execute("UPDATE Frame SET Name = 'step " + std::to_string(i) + "' WHERE ID = 2");
        db->CommitTrans();
    }
    // At most the new log's header, once.
    EXPECT_LE(vfs.Count(dao::testing::Fault::Sync) - syncs, 1);
    const std::string edited = Dump(*db);

    // The files as a process ended before each step of one more commit
    // leaves them.
    using Files = std::vector<std::pair<std::string, std::string>>;
    std::vector<Files> left;
    const auto take = [&] {
        Files files;
        for (const char* suffix : {"", "-wal", "-shm"})
            if (fs::exists(work + suffix)) files.emplace_back(suffix, FileBytes(work + suffix));
        left.push_back(files);
    };
    vfs.OnChange([&](int) { take(); });
    db->BeginTrans();
    for (int i = 0; i < 3; ++i)
        AddRow(db, "StateTemporal",
               {{"StateID", 1}, {"Time", 9.0f + i}, {"VertexList", RandomBytes(5000, 70 + i)}});
    db->CommitTrans();
    vfs.OnChange({});
    take();
    const std::string committed = Dump(*db);
    ASSERT_NE(committed, edited);
    ASSERT_GT(left.size(), 2u);
    const std::string crash = Path("crash.zdb"), recovered = Path("recovered.zdb");
    for (size_t k = 0; k < left.size(); ++k) {
        SCOPED_TRACE("ended before step " + std::to_string(k + 1));
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(crash + suffix);
        for (const auto& [suffix, bytes] : left[k]) PutBytes(crash + suffix, bytes);
        fs::remove(recovered);
        dao::DBEngine::CopyDatabase(crash, recovered);
        const std::string now = Dump(recovered);
        EXPECT_TRUE(now == edited || now == committed);
        if (k + 1 == left.size()) EXPECT_EQ(now, committed);
    }

    // File > Save while editing.
    const std::string user = Path("user.ztr");
    dao::DBEngine::CompactDatabase(work, user);
    EXPECT_EQ(Dump(user), committed);
    EXPECT_FALSE(fs::exists(user + "-wal"));
    EXPECT_EQ(FileBytes(user).at(18), 1);  // a rollback-journal file
    db->Close();
    // Closed, the working copy is one file again.
    EXPECT_FALSE(fs::exists(work + "-wal"));
    EXPECT_EQ(Dump(work), committed);
}

}  // namespace

namespace {

// A write past the limit on file size (a process whose limit was lowered)
// fails with a disk error that names the file and the system's reason,
// in the commit or at the next use of the connection that lost it: the
// caller shows no more than this text.
TEST_F(DaoFaults, AWritePastTheFileSizeLimitNamesTheFileAndWhy) {
    const std::string path = MakeDocument("limited.zdb", 1);
    int answer[2];
    ASSERT_EQ(::pipe(answer), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        std::string said = "no error";
        try {
            auto db = ws_->OpenDatabase(path);
            const rlimit size{128 * 1024, RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &size);
            db->BeginTrans();
            for (int i = 0; i < 8; ++i) InsertRow(db, i, 64 * 1024);
            db->CommitTrans();
        } catch (const com::Error& e) {
            said = std::to_string(e.Number()) + " " + e.Description();
        }
        [[maybe_unused]] const ssize_t n = ::write(answer[1], said.data(), said.size());
        ::_exit(0);
    }
    ::close(answer[1]);
    std::string said;
    char buffer[1024];
    for (ssize_t n; (n = ::read(answer[0], buffer, sizeof buffer)) > 0;) said.append(buffer, n);
    ::close(answer[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(said.rfind("3043 Disk or network error. ", 0), 0u) << said;
    EXPECT_NE(said.find(path), std::string::npos) << said;
    EXPECT_NE(said.find(" could not be written: File too large."), std::string::npos) << said;
}

}  // namespace

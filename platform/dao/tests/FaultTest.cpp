// Every write path of the layer under a failing disk: whatever step fails,
// the file opens afterwards with its last good content, and the failure
// reaches the caller with the layer's disk numbers.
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

}  // namespace

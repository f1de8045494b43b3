// A commit log as a killed writer leaves it, whole or cut short in its last
// commit, holds nothing the engine drops; one with a damaged frame before a
// commit does, and that is found.
#include "DaoTestUtil.h"

#include <dao/testing/FifoAt.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>

namespace daotest {
namespace {

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The files of a database in log mode with `commits` commits of one row
// each in its log, taken while the writer still has it open (as a kill
// leaves them); with `restarted`, first as many commits in a round of the
// log that a checkpoint then began over.
struct Left {
    std::string file, log;
    size_t pageSize = 0;
};

Left KilledWriter(const std::string& path, int commits, bool restarted) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                 "CREATE TABLE t (x BLOB)",
                 nullptr, nullptr, nullptr);
    const auto insert = [&](int n) {
        for (int i = 0; i < n; ++i)
            sqlite3_exec(db, "INSERT INTO t VALUES (randomblob(3000))", nullptr, nullptr, nullptr);
    };
    if (restarted) {
        insert(commits + 2);
        sqlite3_exec(db, "PRAGMA wal_checkpoint(RESTART)", nullptr, nullptr, nullptr);
    }
    insert(commits);
    Left left{Read(path), Read(path + "-wal")};
    left.pageSize = (uint8_t(left.file.at(16)) << 8) | uint8_t(left.file.at(17));
    sqlite3_close(db);
    return left;
}

class LogCheckTest : public DaoTest {};

TEST_F(LogCheckTest, OnlyACommitPastADamagedFrameIsFound) {
    const Left killed = KilledWriter(Path("live.db"), 3, false);
    const Left restarted = KilledWriter(Path("restarted.db"), 3, true);
    const size_t frame = 24 + killed.pageSize;
    const size_t frames = (killed.log.size() - 32) / frame;
    ASSERT_GE(frames, 3u);
    ASSERT_GT(restarted.log.size(), 32 + (frames + 2) * frame);  // the earlier round's frames
    const auto damage = [](std::string log, size_t at) {
        for (size_t i = at; i < at + 8; ++i) log[i] = char(log[i] ^ 0x5a);
        return log;
    };
    const auto inFrame = [&](size_t n) { return 32 + (n - 1) * frame + 24 + 100; };
    const struct {
        const char* what;
        std::string log;
        bool found;
    } cases[] = {
        {"whole", killed.log, false},
        {"none", "", false},
        {"its header alone", killed.log.substr(0, 32), false},
        {"cut in its last frame", killed.log.substr(0, killed.log.size() - 100), false},
        {"its last commit's frame damaged", damage(killed.log, inFrame(frames)), true},
        {"its first frame damaged", damage(killed.log, inFrame(1)), true},
        {"a frame's header damaged", damage(killed.log, 32 + frame), true},
        {"its header damaged", damage(killed.log, 16), true},
        {"an earlier round's frames after the last", restarted.log, false},
        {"an earlier round's frame damaged",
         damage(restarted.log, inFrame((restarted.log.size() - 32) / frame)), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write(Path("left.db"), killed.file);
        Write(Path("left.db-wal"), c.log);
        const std::string damage = dao::DBEngine::FindLogDamage(Path("left.db"));
        EXPECT_EQ(!damage.empty(), c.found) << damage;
        EXPECT_EQ(Read(Path("left.db-wal")), c.log);  // only read
    }
    fs::remove(Path("left.db-wal"));
    EXPECT_EQ(dao::DBEngine::FindLogDamage(Path("left.db")), "");
}

// Another program's FIFO (or a link to one) where the log, the journal or the
// shared index belongs: never opened to wait for a writer, and told as
// damage, whose words name it.
TEST_F(LogCheckTest, ACompanionThatIsNoRegularFileIsDamageAndNeverWaitedOn) {
    const Left killed = KilledWriter(Path("live.db"), 3, false);
    for (const char* suffix : {"-wal", "-journal", "-shm"})
        for (const bool link : {false, true}) {
            SCOPED_TRACE(std::string(suffix) + (link ? " as a link" : ""));
            Write(Path("left.db"), killed.file);
            const std::string companion = Path("left.db") + suffix;
            // The log beside it, whole, where it is not the one replaced.
            if (std::string_view(suffix) != "-wal") Write(Path("left.db-wal"), killed.log);
            const dao::testing::FifoAt fifo(link ? Path("elsewhere") : companion);
            ASSERT_TRUE(fifo.Made());
            if (link) fs::create_symlink(Path("elsewhere"), companion);
            const std::string damage = dao::DBEngine::FindLogDamage(Path("left.db"));
            EXPECT_FALSE(fifo.Freed()) << "the check waited on the FIFO";
            EXPECT_NE(damage.find(companion), std::string::npos) << damage;
            EXPECT_NE(damage.find("no regular file"), std::string::npos) << damage;
            for (const std::string& name : {companion, Path("elsewhere"), Path("left.db-wal")})
                fs::remove(name);
        }
}

}  // namespace
}  // namespace daotest

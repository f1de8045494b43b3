#include <cstring>
#include <fstream>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "DaoTestUtil.h"
#include "dao/testing/FaultVfs.h"

#include <outfile/PipeWait.h>
#include <outfile/testing/NameKinds.h>
#include <outfile/testing/StoppingReader.h>

using namespace daotest;
using dao::testing::Dump;
using dao::testing::FileBytes;

TEST_F(DaoTest, CompactGivesAnEqualDatabase) {
    auto db = Create("work.zdb");
    BuildScene(db);
    for (int i = 0; i < 20; ++i) {
        int32_t g = AddRow(db, "Frame", {{"Name", "g" + std::to_string(i)}});
        int32_t m = AddRow(db, "Mesh", {{"FrameID", g}, {"Attributes", RandomBytes(5000 + i, i)}});
        int32_t s = AddRow(db, "State", {{"MeshID", m}});
        AddRow(db, "StateTemporal", {{"StateID", s}, {"Time", 0.1f * i}, {"SubPath", i % 2 == 0}});
    }
    db->Execute("DELETE * FROM Frame WHERE ID <= 10");  // leaves free pages behind
    const std::string before = Dump(*db);
    // While the working copy is open its latest rows are in the copy too.
    dao::DBEngine::CompactDatabase(Path("work.zdb"), Path("while-open.ztr"));
    EXPECT_EQ(Dump(*ws_->OpenDatabase(Path("while-open.ztr"))), before);
    db->Close();
    ASSERT_FALSE(fs::exists(Path("work.zdb-wal")));

    std::ofstream(Path("user.ztr")) << "the previous save";
    dao::DBEngine::CompactDatabase(Path("work.zdb"), Path("user.ztr"));
    EXPECT_LT(fs::file_size(Path("user.ztr")), fs::file_size(Path("work.zdb")));
    auto copy = ws_->OpenDatabase(Path("user.ztr"));
    EXPECT_EQ(Dump(*copy), before);
    // Relations still cascade and AutoNumber goes on where it was.
    copy->Execute("DELETE * FROM Frame WHERE ID = 11");
    EXPECT_EQ(Count(copy, "SELECT * FROM StateTemporal"), 9);
    EXPECT_EQ(AddRow(copy, "Frame", {}), 21);
    // No new file is left beside the target.
    for (const auto& e : fs::directory_iterator(dir_))
        EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
}

// A target whose name is as long as the system allows is written: the new
// file beside it, and SQLite's journal beside that, take names of their own.
TEST_F(DaoTest, ATargetOfTheLongestNameIsWritten) {
    auto db = Create("work.zdb");
    BuildScene(db);
    const std::string before = Dump(*db);
    db->Close();
    const std::string name = std::string(255 - 4, 'n') + ".ZTR";
    struct Way {
        const char* name;
        std::function<void(const std::string&)> write;
    };
    const Way ways[] = {
        {"compact",
         [&](const std::string& to) { dao::DBEngine::CompactDatabase(Path("work.zdb"), to); }},
        {"copy", [&](const std::string& to) { dao::DBEngine::CopyDatabase(Path("work.zdb"), to); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        fs::create_directory(Path(way.name));
        const std::string target = Path(way.name) + "/" + name;
        way.write(target);
        auto copy = ws_->OpenDatabase(target);
        EXPECT_EQ(Dump(*copy), before);
        copy->Close();
        EXPECT_EQ(std::distance(fs::directory_iterator(Path(way.name)), fs::directory_iterator()),
                  1);
    }
}

TEST_F(DaoTest, FailedCompactLeavesTheTargetAlone) {
    std::ofstream(Path("user.ztr")) << "the previous save";
    std::ofstream(Path("broken.zdb")) << std::string(8192, 'x');
    const std::string old = FileBytes(Path("user.ztr"));
    EXPECT_EQ(
        ErrorOf([&] { dao::DBEngine::CompactDatabase(Path("broken.zdb"), Path("user.ztr")); }),
        dao::err::UnrecognizedFormat);
    EXPECT_EQ(
        ErrorOf([&] { dao::DBEngine::CompactDatabase(Path("missing.zdb"), Path("user.ztr")); }),
        dao::err::FileNotFound);
    auto db = Create("work.zdb");
    db->Close();
    EXPECT_EQ(ErrorOf([&] {
                  dao::DBEngine::CompactDatabase(Path("work.zdb"), Path("no/folder/user.ztr"));
              }),
              dao::err::InvalidPath);
    EXPECT_EQ(FileBytes(Path("user.ztr")), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 3);
}

// A target whose folder refuses new files: the error names the target (not
// the source, nor the new file beside it) and says it cannot be written;
// the old target and the source are as they were. A read-only folder holding
// a file the user may write gets the scene in that file, in place.
TEST_F(DaoTest, ACompactIntoAFolderThatRefusesNewFilesNamesTheTarget) {
    auto db = Create("work.zdb");
    BuildScene(db);
    db->Close();
    fs::create_directory(Path("shut"));
    const std::string target = Path("shut/user.ztr");
    std::ofstream(target) << "the previous save";
    const std::string work = FileBytes(Path("work.zdb"));
    const std::string before = Dump(*ws_->OpenDatabase(Path("work.zdb")));
    struct Way {
        const char* name;
        std::function<void()> shut, open;
        bool written;
    };
    dao::testing::FaultVfs vfs;
    const Way ways[] = {
        {"the file layer refuses", [&] { vfs.Arm(dao::testing::Fault::Create, 1, true); },
         [&] { vfs.Disarm(); }, false},
        {"a read-only folder",
         [&] { fs::permissions(Path("shut"), fs::perms::owner_read | fs::perms::owner_exec); },
         [&] { fs::permissions(Path("shut"), fs::perms::owner_all); }, true},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        std::ofstream(target) << "the previous save";
        way.shut();
        std::optional<com::Error> failed;
        try {
            dao::DBEngine::CompactDatabase(Path("work.zdb"), target);
        } catch (const com::Error& e) {
            failed = e;
        }
        way.open();
        EXPECT_EQ(FileBytes(Path("work.zdb")), work);
        EXPECT_EQ(std::distance(fs::directory_iterator(Path("shut")), fs::directory_iterator()), 1);
        if (way.written) {
            ASSERT_FALSE(failed) << failed->Description();
            EXPECT_EQ(Dump(*ws_->OpenDatabase(target)), before);
            continue;
        }
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->Number(), dao::err::CannotWrite);
        EXPECT_EQ(failed->Description(), "Cannot write the file '" + target +
                                             "'. Its folder is read-only or you have no "
                                             "permission to write there.");
        EXPECT_EQ(FileBytes(target), "the previous save");
    }
}

// A damaged document gives engine errors, never a crash or a hang.
namespace {

// A scene file of a few pages: good.zdb.
class DamageTest : public DaoTest {
protected:
    void MakeGoodFile() {
        auto db = Create("good.zdb");
        BuildScene(db);
        for (int i = 0; i < 200; ++i)
            AddRow(db, "Frame", {{"Name", std::string(100, char('a' + i % 26))}});
        db->Close();
    }
};

}  // namespace

TEST_F(DamageTest, DamagedFilesRaiseErrors) {
    MakeGoodFile();
    const std::string good = FileBytes(Path("good.zdb"));
    const size_t cuts[] = {0, 50, 100, 4096, good.size() / 2, good.size() - 1};
    for (size_t cut : cuts) {
        for (bool flip : {false, true}) {
            SCOPED_TRACE(std::to_string(cut) + (flip ? " flipped" : " cut"));
            std::string bytes = flip ? good : good.substr(0, cut);
            if (flip)
                for (size_t i = cut; i < std::min(bytes.size(), cut + 64); ++i) bytes[i] ^= 0x5a;
            std::ofstream(Path("bad.zdb"), std::ios::binary | std::ios::trunc) << bytes;
            try {
                auto db = ws_->OpenDatabase(Path("bad.zdb"));
                for (const auto& td : db->TableDefs()) {
                    auto rs = db->OpenRecordset(td->Name(), dao::dbOpenSnapshot);
                    while (!rs->Eof()) rs->MoveNext();
                }
                db->Close();
            } catch (const com::Error& e) {
                EXPECT_GT(e.Number(), 3000);
            }
        }
    }
}

TEST_F(DamageTest, CheckDatabaseRefusesDamagedFiles) {
    MakeGoodFile();
    EXPECT_NO_THROW(dao::DBEngine::CheckDatabase(Path("good.zdb")));
    const std::string good = FileBytes(Path("good.zdb"));
    // A page's header: what the pages above it point at no longer fits.
    std::string flipped = good;
    const size_t page = good.size() / 2 / 4096 * 4096;
    for (size_t i = page; i < page + 16; ++i) flipped[i] ^= 0x5a;
    const std::pair<const char*, std::string> cases[] = {
        {"cut", good.substr(0, good.size() / 2)},
        {"flipped", flipped},
        {"text", std::string(5000, 'x')},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        std::ofstream(Path("bad.zdb"), std::ios::binary | std::ios::trunc) << bytes;
        try {
            dao::DBEngine::CheckDatabase(Path("bad.zdb"));
            ADD_FAILURE() << "accepted";
        } catch (const com::Error& e) {
            EXPECT_GT(e.Number(), 3000);
        }
        EXPECT_EQ(FileBytes(Path("bad.zdb")), bytes);  // only read
    }
}

// The thorough check also holds every index against its table's rows: a
// name changed in one of its two places, the row or the index's entry, leaves
// every page sound for the quick check, and the index answering wrongly.
TEST_F(DamageTest, TheThoroughCheckFindsAnIndexThatNoLongerMatchesItsRows) {
    MakeGoodFile();
    {
        auto db = ws_->OpenDatabase(Path("good.zdb"));
        db->Execute("CREATE INDEX FrameName ON Frame (Name)");
        AddRow(db, "Frame", {{"Name", std::string("marker-AAAA")}});
        db->Close();
    }
    for (bool thorough : {false, true})
        EXPECT_EQ(dao::DBEngine::FindDamage(Path("good.zdb"), thorough), "");
    const std::string good = FileBytes(Path("good.zdb"));
    const size_t first = good.find("marker-AAAA");
    const size_t second = good.find("marker-AAAA", first + 1);
    ASSERT_NE(second, std::string::npos);
    for (size_t at : {first, second}) {
        SCOPED_TRACE(at);
        std::string bytes = good;
        bytes.replace(at, 11, "marker-ZZZZ");
        std::ofstream(Path("bad.zdb"), std::ios::binary | std::ios::trunc) << bytes;
        EXPECT_EQ(dao::DBEngine::FindDamage(Path("bad.zdb")), "");
        EXPECT_NE(dao::DBEngine::FindDamage(Path("bad.zdb"), true).find("missing from index"),
                  std::string::npos);
        EXPECT_EQ(FileBytes(Path("bad.zdb")), bytes);  // only read
    }
}

// Every kind of name a scene is saved under (the save compacts the working copy to it): a pipe
// gets the scene, a second link sees it too, a file keeps its mode and owner, a link is
// followed by the kernel's rules, a name the user may not open is refused with its reason.
TEST_F(DaoTest, EveryKindOfNameGetsTheSceneAsItsKindAllows) {
    const com::testing::TempDir reachable("scene", com::testing::TempBaseOthersCanPass());
    ::chmod(reachable.path().c_str(), 0755);
    const std::string source = reachable.file("work.zdb");
    {
        auto db = ws_->CreateDatabase(source, ";LANGID=0x0409;CP=1252;COUNTRY=0");
        BuildScene(db);
        db->Close();
    }
    ::chmod(source.c_str(), 0644);
    outfile::testing::EveryKind([&](const std::string& name, std::string& error) {
        try {
            dao::DBEngine::CompactDatabase(source, name);
            return true;
        } catch (const com::Error& e) {
            error = e.Description();
            // A missing folder is the engine's own refusal, as before the name is opened.
            if (e.Number() == dao::err::InvalidPath) error += std::strerror(ENOENT);
            return false;
        }
    });
}

// A save onto a pipe that the user stopped while its reader took nothing, and
// one whose reader went after 100 bytes: each is said as what happened to the
// pipe, with its name, not as a fault of a disk or a network.
TEST_F(DaoTest, ASaveOntoAPipeSaysWhatBecameOfThePipe) {
    auto db = Create("work.zdb");
    BuildScene(db);
    // More than a pipe holds.
    const int32_t frame = AddRow(db, "Frame", {});
    AddRow(db, "Mesh", {{"FrameID", frame}, {"Attributes", RandomBytes(200000, 7)}});
    db->Close();
    const std::string held = Path("held.ztr"), stops = Path("stops.ztr");
    const auto save = [&](const std::string& name, std::string& said) {
        try {
            dao::DBEngine::CompactDatabase(Path("work.zdb"), name);
            return true;
        } catch (const com::Error& e) {
            said = std::to_string(e.Number()) + " " + e.Description();
            return false;
        }
    };
    ASSERT_EQ(::mkfifo(held.c_str(), 0600), 0);
    const int reader = ::open(held.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    std::string stopped;
    {
        int asked = 0;
        const outfile::PipeWaitScope scope([&](const std::string&) { return ++asked < 3; });
        EXPECT_FALSE(save(held, stopped));
        EXPECT_EQ(asked, 3);
    }
    ::close(reader);
    const auto gone = outfile::testing::WriteToStoppingReader(
        stops, [&](std::string& said) { return save(stops, said); });
    EXPECT_FALSE(gone.ok);
    const std::string cannot = std::to_string(dao::err::CannotWrite) + " Cannot write the file '";
    EXPECT_EQ(stopped, cannot + held + "': the write was stopped.");
    EXPECT_EQ(gone.said, cannot + stops + "': the program reading this pipe stopped reading.");
    EXPECT_TRUE(fs::is_fifo(held));
    EXPECT_TRUE(fs::is_fifo(stops));
}

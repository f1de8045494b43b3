// Starts of the program beside one another, each a process of its own on an
// X server of its own: where the single-instance lock cannot be taken (a
// folder stands at its name) two programs run side by side, and a later
// start offers the copy of whichever was killed, never the running one's;
// where it can, the second start's box takes the keyboard from the first
// start's window. A killed program's copy that is no document any more is
// set aside at its offer, and no later start asks about it again.
#include "ProgramStarts.h"

#include <com/testing/RequireTool.h>
#include <win/testing/XSession.h>

#include <sqlite3.h>

#include <QProcess>

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using win::testing::WaitFor;

using journey::kCube;

// The objects of a working copy, by their rows.
int ObjectCount(const std::string& file) {
    int count = -1;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM Mesh", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            count = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return count;
}

class SideBySideXJourney : public journey::ProgramStarts {
protected:
    void SetUp() override {
        journey::ProgramStarts::SetUp();
        temp = fs::path(x.Environment().value("XDG_CACHE_HOME").toStdString()) /
               ("zintra-" + std::to_string(::getuid()));
    }
    // The working copy whose owner record names `p`, "" when none does.
    std::string CopyOf(QProcess& p) {
        for (const auto& entry : fs::directory_iterator(temp)) {
            const std::string name = entry.path().string();
            if (!name.ends_with(".tmp-owner")) continue;
            std::ifstream in(name);
            std::string word;
            in >> word;
            if (word == "pid=" + Pid(p).toStdString())
                return name.substr(0, name.size() - std::string("-owner").size());
        }
        return {};
    }

    fs::path temp;
};

// A on the imported cube and B on a new scene, side by side without the
// lock, each warned that nothing keeps the other out; one killed. The next
// start warns, offers that one's copy alone, and takes it up: the cube when
// A was killed, the empty scene when B was; the running one's copy stays.
TEST_F(SideBySideXJourney, WithoutTheLockTheKilledProgramsCopyAloneIsOffered) {
    REQUIRE_OUTSIDE(fs::exists(kCube), "assimp-testmodels");
    const std::string cube = dir.file("cube.x");
    fs::copy_file(kCube, cube);
    fs::create_directories(temp / "zintra.lock");
    fs::permissions(temp, fs::perms::owner_all, fs::perm_options::replace);
    for (const bool killA : {true, false}) {
        SCOPED_TRACE(killA ? "A killed" : "B killed");
        QProcess& a = Start({QString::fromStdString(cube)});
        ASSERT_GE(AnswerUntilTheWindowShows(a, {"Return"}), 1)
            << Said(a) << journey::KeepScreen(x.Shot(), "side-by-side");
        const std::string copyA = CopyOf(a);
        ASSERT_FALSE(copyA.empty());
        ASSERT_TRUE(WaitFor([&] { return ObjectCount(copyA) > 0; }, 60));
        QProcess& b = Start();
        // The warning alone: no question about A's copy.
        ASSERT_EQ(AnswerUntilTheWindowShows(b, {"Return"}), 1)
            << Said(b) << journey::KeepScreen(x.Shot(), "side-by-side");
        const std::string said = Said(b);
        EXPECT_NE(said.find("zintra.lock cannot be taken"), std::string::npos) << said;
        const std::string copyB = CopyOf(b);
        ASSERT_FALSE(copyB.empty());
        EXPECT_TRUE(fs::exists(copyA));

        QProcess& killed = killA ? a : b;
        QProcess& lives = killA ? b : a;
        const std::string dead = killA ? copyA : copyB, live = killA ? copyB : copyA;
        const int objects = ObjectCount(dead);
        ::kill(pid_t(killed.processId()), SIGKILL);
        ASSERT_TRUE(killed.waitForFinished(30000));

        // The warning, then one question, answered Yes.
        QProcess& c = Start();
        ASSERT_EQ(AnswerUntilTheWindowShows(c, {"Return", "y"}), 2)
            << Said(c) << journey::KeepScreen(x.Shot(), "side-by-side");
        EXPECT_TRUE(WaitFor(
            [&] {
                return !x.Tool({"search", "--all", "--pid", Pid(c), "--name",
                                "^Zintra - Recovered Scene$"})
                            .trimmed()
                            .isEmpty();
            },
            10))
            << journey::KeepScreen(x.Shot(), "side-by-side");
        const std::string copyC = CopyOf(c);
        ASSERT_FALSE(copyC.empty());
        EXPECT_EQ(ObjectCount(copyC), objects);
        EXPECT_EQ(objects > 0, killA);
        EXPECT_FALSE(fs::exists(dead));
        EXPECT_TRUE(fs::exists(live));
        EXPECT_EQ(lives.state(), QProcess::Running);
        if (killA) {
            // B, unchanged, closes as it should and deletes its own copy
            // alone.
            ASSERT_TRUE(CloseAndWait(b)) << Said(b);
            EXPECT_FALSE(fs::exists(copyB));
            EXPECT_TRUE(fs::exists(copyC));
        }
        for (QProcess* p : {&lives, &c}) {
            p->kill();
            p->waitForFinished(30000);
        }
        for (const auto& entry : fs::directory_iterator(temp))
            if (entry.path().filename().string().starts_with("~RecoverZTR"))
                fs::remove(entry.path());
    }
}

// A killed program's working copy overwritten by 100 KB of other bytes: the
// next start asks, and after Yes says it could not be recovered and goes on
// with a new scene; the bytes are kept beside, under a name that says so,
// and a start after a normal close asks nothing.
TEST_F(SideBySideXJourney, ADamagedCopyIsOfferedOnceAndKeptAside) {
    QProcess& a = Start();
    ASSERT_GE(AnswerUntilTheWindowShows(a, {"Return"}), 0)
        << Said(a) << journey::KeepScreen(x.Shot(), "damaged-copy");
    const std::string copy = CopyOf(a);
    ASSERT_FALSE(copy.empty());
    ::kill(pid_t(a.processId()), SIGKILL);
    ASSERT_TRUE(a.waitForFinished(30000));
    std::string noise(100 * 1024, '\0');
    std::ifstream("/dev/urandom", std::ios::binary)
        .read(noise.data(), std::streamsize(noise.size()));
    std::ofstream(copy, std::ios::binary | std::ios::trunc) << noise;

    // The question, answered Yes, and the box that says it failed.
    QProcess& b = Start();
    ASSERT_EQ(AnswerUntilTheWindowShows(b, {"y", "Return"}), 2)
        << Said(b) << journey::KeepScreen(x.Shot(), "damaged-copy");
    EXPECT_FALSE(x.Tool({"search", "--all", "--pid", Pid(b), "--name", "^Zintra - New Scene$"})
                     .trimmed()
                     .isEmpty());
    EXPECT_FALSE(fs::exists(copy));
    const std::string aside = copy.substr(0, copy.size() - 4) + ".damaged";
    std::ifstream kept(aside, std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(kept), {}) == noise)
        << aside << " does not hold the copy's bytes";
    ASSERT_TRUE(CloseAndWait(b)) << Said(b);

    QProcess& c = Start();
    EXPECT_EQ(AnswerUntilTheWindowShows(c, {"Return"}), 0)
        << Said(c) << journey::KeepScreen(x.Shot(), "damaged-copy");
    EXPECT_TRUE(fs::exists(aside));
}

// The second start's "already running" box takes the keyboard back from the
// first start's Tip of the Day, which takes it as it maps after the box (as
// it does here once activated): Return answers the box, and the Tip stays.
TEST_F(SideBySideXJourney, TheAlreadyRunningBoxHasTheKeyboard) {
    const std::string ini = dir.file("config") + "/zintra/registry/HKEY_CURRENT_USER.ini";
    std::string settings;
    {
        std::ifstream in(ini);
        settings.assign(std::istreambuf_iterator<char>(in), {});
    }
    settings.replace(settings.find("TipOfTheDay=0"), 13, "TipOfTheDay=1");
    std::ofstream(ini) << settings;
    QProcess& a = Start();
    const auto tip = [&] {
        return x.Tool({"search", "--all", "--pid", Pid(a), "--name", "^Tip of the Day$"}).trimmed();
    };
    ASSERT_TRUE(WaitFor(
        [&] {
            // A first start's help box, where no program shows the page.
            if (const QString box = Box(a); !box.isEmpty())
                x.Tool({"windowactivate", box}), x.Keys({"Return"});
            return !tip().isEmpty();
        },
        90))
        << Said(a) << journey::KeepScreen(x.Shot(), "already-running");
    QProcess& b = Start();
    QString box;
    ASSERT_TRUE(WaitFor([&] { return !(box = Box(b)).isEmpty(); }, 60))
        << Said(b) << journey::KeepScreen(x.Shot(), "already-running");
    // Until the Tip has it, then back to the box.
    x.Tool({"windowactivate", "--sync", QString::fromLatin1(tip())});
    EXPECT_TRUE(WaitFor(
        [&] {
            return x.Tool({"getactivewindow", "getwindowpid"}).trimmed() == Pid(b).toLatin1();
        },
        30))
        << "the keyboard stays with " << x.ActiveTitle().toStdString() << " "
        << journey::KeepScreen(x.Shot(), "already-running");
    x.Keys({"Return"});
    EXPECT_TRUE(b.waitForFinished(30000)) << journey::KeepScreen(x.Shot(), "already-running");
    // A search while the box's windows go may fail: it is asked again.
    EXPECT_TRUE(WaitFor([&] { return !tip().isEmpty(); }, 10))
        << journey::KeepScreen(x.Shot(), "already-running");
}

}  // namespace

// The started program on an X server of its own, killed, its working copy
// then damaged: the next start asks, takes nothing damaged up, says so,
// keeps the copy aside, and goes on with a new, sound scene.
#include "ProgramStarts.h"

#include <com/testing/RequireTool.h>
#include <dao/testing/IntegrityCheck.h>
#include <win/testing/XSession.h>

#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
using win::testing::WaitFor;

using journey::kCube;

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

uint32_t BigEndian(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = (value << 8) | uint8_t(bytes.at(at + i));
    return value;
}

// The pages a log holds a later version of (its frames' page numbers).
std::set<uint32_t> PagesInLog(const std::string& log, size_t pageSize) {
    std::set<uint32_t> pages;
    for (size_t at = 32; at + 24 + pageSize <= log.size(); at += 24 + pageSize)
        pages.insert(BigEndian(log, at));
    return pages;
}

class RecoveryXJourney : public journey::ProgramStarts {
protected:
    // A start whose boxes `keys` answer: how many it showed, -1 when its
    // main window never came.
    int StartAnswering(const QStringList& keys, const QStringList& args = {}) {
        program = &Start(args);
        return AnswerUntilTheWindowShows(*program, keys);
    }
    bool Shows(const std::string& title) {
        return !x.Tool({"search", "--all", "--pid", Pid(*program), "--name",
                        QString::fromStdString("^" + title + "$")})
                    .trimmed()
                    .isEmpty();
    }

    QProcess* program = nullptr;
};

// A new scene killed, one page in the middle of its file overwritten as a
// failing disk leaves it; an imported cube killed before its edits reached
// the file, the last commit in its log damaged. Either way the next start
// asks, says after Yes that it could not recover and where the copy was
// kept, keeps the copy and its log byte for byte, and goes on with a new,
// sound scene; a later start never offers the kept copy.
TEST_F(RecoveryXJourney, ADamagedCopyIsKeptAsTheCrashLeftItAndNotTakenUp) {
    const std::string cube = dir.file("cube.x");
    const auto damagePage = [](std::string& file, std::string& log) {
        const size_t pageSize = (uint8_t(file.at(16)) << 8) | uint8_t(file.at(17));
        // Of the pages the log does not hold a later version of.
        const std::set<uint32_t> logged = PagesInLog(log, pageSize);
        uint32_t page = uint32_t(file.size() / pageSize / 2) + 1;  // numbered from 1
        while (logged.count(page)) ++page;
        for (size_t i = 0; i < pageSize; ++i) file.at((page - 1) * pageSize + i) = char(0xA5 ^ i);
    };
    const auto damageLastCommit = [](std::string&, std::string& log) {
        for (size_t i = log.size() - 200; i < log.size() - 100; ++i) log[i] = char(log[i] ^ 0x5a);
    };
    const struct {
        const char* what;
        QStringList args;
        std::function<void(std::string&, std::string&)> damage;
    } cases[] = {
        {"a new scene, a damaged page", {}, damagePage},
        {"an imported cube, its log damaged", {QString::fromStdString(cube)}, damageLastCommit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.args.isEmpty()) {
            REQUIRE_OUTSIDE(fs::exists(kCube), "assimp-testmodels");
            fs::copy_file(kCube, cube, fs::copy_options::overwrite_existing);
        }
        ASSERT_EQ(StartAnswering({"Return"}, c.args), 0)
            << journey::KeepScreen(x.Shot(), "recovery");
        const std::string copy = Setting("RecoveryFile");
        ASSERT_TRUE(fs::exists(copy)) << copy;
        // The cube's objects are in its log, which a kill leaves as it is:
        // the import done, the log no longer grows.
        if (!c.args.isEmpty()) {
            uintmax_t before = 0;
            ASSERT_TRUE(WaitFor(
                [&] {
                    std::error_code ec;
                    const uintmax_t now = fs::file_size(copy + "-wal", ec);
                    const bool still = now > 2 * 4096 && now == before;
                    before = now;
                    QThread::msleep(500);
                    return still;
                },
                60));
        }
        ::kill(pid_t(program->processId()), SIGKILL);
        ASSERT_TRUE(program->waitForFinished(30000));
        std::string file = FileBytes(copy), log = FileBytes(copy + "-wal");
        c.damage(file, log);
        std::ofstream(copy, std::ios::binary | std::ios::trunc) << file;
        std::ofstream(copy + "-wal", std::ios::binary | std::ios::trunc) << log;

        // The question, answered Yes, and the box that says it failed.
        ASSERT_EQ(StartAnswering({"y", "Return"}), 2) << journey::KeepScreen(x.Shot(), "recovery");
        EXPECT_TRUE(Shows("Zintra - New Scene")) << journey::KeepScreen(x.Shot(), "recovery");
        const std::string working = Setting("RecoveryFile");
        EXPECT_NE(working, copy);
        EXPECT_EQ(dao::testing::IntegrityCheck(working), "ok");
        EXPECT_FALSE(fs::exists(copy));
        EXPECT_FALSE(fs::exists(copy + "-wal"));
        const std::string aside = copy.substr(0, copy.size() - 4) + ".damaged";
        EXPECT_TRUE(FileBytes(aside) == file) << aside << " is not the copy as it was left";
        EXPECT_TRUE(FileBytes(aside + "-wal") == log) << aside << "-wal is not its log";
        program->kill();
        program->waitForFinished(30000);

        // Killed again: its own new copy is offered, the damaged one never.
        ASSERT_EQ(StartAnswering({"n"}), 1) << journey::KeepScreen(x.Shot(), "recovery");
        EXPECT_TRUE(Shows("Zintra - New Scene"));
        EXPECT_FALSE(fs::exists(working));
        EXPECT_TRUE(FileBytes(aside) == file);
        ASSERT_TRUE(CloseAndWait(*program));
    }
}

}  // namespace

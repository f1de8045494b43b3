// Starts of the build's program, each a process of its own, on an X server
// of its own for the test, with the settings of a user who ran it before:
// the boxes of a start answered by keys until its main window shows, its
// settings read back, its windows closed as their close buttons close them.
#pragma once

#include "KeptScreen.h"
#include "ReturningUser.h"

#include <com/testing/RequireTool.h>
#include <com/testing/TempDir.h>
#include <win/testing/XSession.h>

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace journey {

// Debian's free test models (assimp-testmodels): a cube, imported unsaved.
inline constexpr const char* kCube = "/usr/share/assimp/models/X/test_cube_text.x";

class ProgramStarts : public ::testing::Test {
protected:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "program_starts_journey_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "xprop", "import"})
            REQUIRE_TOOL(tool);
        journey::WriteReturningUserSettings(dir.file("config"));
        ASSERT_TRUE(x.StartServer()) << "Xvfb or openbox did not start: " << x.StartError();
    }
    void TearDown() override {
        for (auto& p : started) {
            p->kill();
            p->waitForFinished(5000);
        }
    }

    // A start of the build's program in the session, its output merged.
    QProcess& Start(const QStringList& args = {}) {
        started.push_back(std::make_unique<QProcess>());
        QProcess& p = *started.back();
        p.setProcessEnvironment(x.Environment());
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QString::fromStdString(std::string(ZINTRA_BIN_DIR) + "/zintra"), args);
        EXPECT_TRUE(p.waitForStarted(10000));
        return p;
    }
    static QString Pid(QProcess& p) { return QString::number(p.processId()); }
    // A message box of `p` (the splash window bears the program's name too,
    // but is no dialog); empty when none shows.
    QString Box(QProcess& p) {
        for (const QByteArray& id :
             x.Tool({"search", "--all", "--pid", Pid(p), "--name", "^Zintra$"})
                 .trimmed()
                 .split('\n'))
            if (!id.isEmpty() &&
                x.Run("xprop", {"-id", QString::fromLatin1(id), "_NET_WM_WINDOW_TYPE"})
                    .contains("DIALOG"))
                return QString::fromLatin1(id);
        return {};
    }
    bool MainWindowShows(QProcess& p) {
        return !x.Tool({"search", "--all", "--pid", Pid(p), "--name", "^Zintra - "})
                    .trimmed()
                    .isEmpty();
    }
    // The boxes of `p`'s start answered in turn by `keys` (the last one for
    // any further box), until its main window shows and its start has come
    // through (its flag back at 1: a start meanwhile would rightly take it
    // for one that failed): how many boxes it showed, -1 when it never came.
    int AnswerUntilTheWindowShows(QProcess& p, const QStringList& keys) {
        std::set<QString> seen;
        const bool shown = win::testing::WaitFor(
            [&] {
                p.waitForFinished(50);
                if (p.state() != QProcess::Running) return false;
                if (const QString box = Box(p); !box.isEmpty()) {
                    seen.insert(box);
                    x.Tool({"windowactivate", box});
                    x.Keys({keys[std::min<int>(int(seen.size()), int(keys.size())) - 1]});
                    return false;
                }
                return MainWindowShows(p) && Setting("LoadComplete") == "1";
            },
            90);
        return shown ? int(seen.size()) : -1;
    }
    // A setting of the section "Application" as stored now.
    std::string Setting(const std::string& key) {
        std::ifstream in(dir.file("config") + "/zintra/registry/HKEY_CURRENT_USER.ini");
        const std::string wanted = "\\Application\\" + key + "=";
        for (std::string line; std::getline(in, line);)
            if (const size_t at = line.find(wanted); at != std::string::npos)
                return line.substr(at + wanted.size());
        return {};
    }
    std::string Said(QProcess& p) { return p.readAll().toStdString(); }
    // `p`'s main windows asked to close, as their close buttons ask, until it has ended.
    bool CloseAndWait(QProcess& p) {
        return win::testing::WaitFor(
            [&] {
                for (const QByteArray& id :
                     x.Tool({"search", "--all", "--pid", Pid(p), "--name", "^Zintra - "})
                         .trimmed()
                         .split('\n'))
                    if (!id.isEmpty()) x.CloseWindow(QString::fromLatin1(id));
                return p.waitForFinished(1000);
            },
            60);
    }

    com::testing::TempDir dir;
    win::testing::XSession x{dir.file("")};  // stopped before the folder goes
    std::vector<std::unique_ptr<QProcess>> started;
};

}  // namespace journey

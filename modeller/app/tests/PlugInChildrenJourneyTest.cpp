// Plug-ins whose code changes the program that loads them, on the started
// program: a child forked that calls exit or outlives the program, lowered
// limits. Each start is a process of its own on a real window system.
#include "ProgramFolderCopies.h"
#include "ReturningUser.h"

#include <com/testing/RequireTool.h>
#include <com/testing/TempDir.h>
#include <win/testing/XSession.h>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using win::testing::WaitFor;
using win::testing::XSession;

class PlugInChildrenJourneyTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "plugin_children_journey_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
        journey::WriteReturningUserSettings(dir.file("config"));
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "xprop", "dbus-daemon"})
            REQUIRE_TOOL(tool);
        ASSERT_TRUE(x.StartServer()) << "Xvfb or openbox did not start: " << x.StartError();
        // A desktop's session bus, whose connection the program's exit
        // handlers wait for.
        bus.setProgram("dbus-daemon");
        bus.setArguments({"--session", "--nofork", "--print-address"});
        bus.start();
        ASSERT_TRUE(bus.waitForStarted(10000));
        ASSERT_TRUE(WaitFor([&] { return bus.canReadLine() || !bus.waitForReadyRead(100); }, 30));
        const QString address = QString::fromLatin1(bus.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
        x.Environment().insert("DBUS_SESSION_BUS_ADDRESS", address);
    }
    void TearDown() override {
        for (const pid_t pid : Children()) ::kill(pid, SIGKILL);
        bus.kill();
        bus.waitForFinished(5000);
    }

    // A program folder of its own, made once, whose Operations folder holds
    // the build's operations and `operation`, and whose Plugins folder holds
    // `plugin` (either may be "": none), each under the name `as`.
    void MakeProgramFolder(const std::string& operation, const std::string& plugin,
                           const std::string& as = "Changes.so") {
        const fs::path bin = dir.file("bin");
        program = (bin / "zintra").string();
        operations = (bin / "Operations").string();
        plugins = (bin / "Plugins").string();
        if (!fs::exists(bin)) {
            journey::CopyProgramFolder(bin);
            fs::remove_all(operations);
            fs::remove_all(plugins);
            fs::create_directories(operations);
            fs::create_directories(plugins);
            for (const auto& entry :
                 fs::directory_iterator(std::string(ZINTRA_BIN_DIR) + "/Operations"))
                fs::create_symlink(entry.path(),
                                   operations + "/" + entry.path().filename().string());
        }
        fs::remove(operations + "/" + as);
        fs::remove(plugins + "/" + as);
        if (!operation.empty())
            fs::copy_file(std::string(ZCOM_HOSTILE_DIR) + "/" + operation, operations + "/" + as);
        if (!plugin.empty())
            fs::copy_file(std::string(ZCOM_HOSTILE_DIR) + "/" + plugin, plugins + "/" + as);
    }

    QString Title() { return x.Tool({"getactivewindow", "getwindowname"}).trimmed(); }
    void Listen() {
        if (!x.ProgramRuns()) return;
        x.WaitForProgramEnd(0.05);
        output += x.ProgramOutput().toStdString();
    }
    // The main window shown and active, with the program running.
    bool MainWindowShows() {
        return WaitFor(
            [&] {
                Listen();
                if (!x.ProgramRuns()) return false;
                if (x.Tool({"search", "--name", "^Zintra - "}).trimmed().isEmpty()) return false;
                if (Title().startsWith("Zintra - ")) return true;
                x.Tool({"search", "--name", "^Zintra - ", "windowactivate"});
                return false;
            },
            90);
    }
    // The program's main window asked to close by its close button, and the
    // program ended; whichever window has the focus meanwhile (a help page
    // opened at a first start), and whatever windows a killed start's child
    // keeps on the screen by its copy of the connection.
    bool Close() {
        const QString pid = QString::number(ProgramPid());
        return WaitFor(
            [&] {
                Listen();
                if (!x.ProgramRuns()) return true;
                for (const QByteArray& id :
                     x.Tool({"search", "--pid", pid, "--name", "^Zintra - "}).trimmed().split('\n'))
                    if (!id.isEmpty()) x.CloseWindow(QString::fromLatin1(id));
                return x.WaitForProgramEnd(1);
            },
            60);
    }
    // Until the program says it left `file` out, or ends.
    bool LeftOutOrEnded(const std::string& file) {
        return WaitFor(
            [&] {
                Listen();
                return output.find("the plug-in " + file + " is left out") != std::string::npos ||
                       !x.ProgramRuns();
            },
            30);
    }
    // The started program's limits, as /proc shows them.
    std::string ProgramLimits() {
        std::ifstream limits("/proc/" + std::to_string(ProgramPid()) + "/limits");
        return std::string((std::istreambuf_iterator<char>(limits)), {});
    }
    // The started program's number: the test's child that runs it.
    pid_t ProgramPid() {
        for (const auto& entry : fs::directory_iterator("/proc")) {
            std::error_code ec;
            if (!fs::equivalent(fs::read_symlink(entry.path() / "exe", ec), program, ec)) continue;
            std::ifstream stat(entry.path() / "stat");
            std::string line;
            std::getline(stat, line);
            std::istringstream fields(line.substr(line.rfind(')') + 2));
            char state = 0;
            pid_t parent = 0;
            fields >> state >> parent;
            if (parent == ::getpid()) return pid_t(std::stoi(entry.path().filename().string()));
        }
        return 0;
    }
    // The children the plug-in left running, by the numbers they noted.
    std::vector<pid_t> Children() {
        std::vector<pid_t> pids;
        std::ifstream in(dir.file("children"));
        for (int pid; in >> pid;) pids.push_back(pid);
        return pids;
    }

    // A second start of the program in the session, its output merged; false
    // when it did not start.
    bool StartSecond(QProcess& second) {
        second.setProcessEnvironment(x.Environment());
        second.setProcessChannelMode(QProcess::MergedChannels);
        second.start(QString::fromStdString(program), {});
        return second.waitForStarted(10000);
    }

    com::testing::TempDir dir;
    XSession x{dir.file("")};  // stopped before the folder goes
    QProcess bus;
    std::string program, operations, plugins, output;
};

// A plug-in whose child calls exit (after an exec that failed, or from a
// constructor) lets the window show, in either folder, and the program ends
// as it should when closed.
TEST_F(PlugInChildrenJourneyTest, APlugInWhoseChildCallsExitLetsTheWindowShow) {
    struct Case {
        const char* what;
        const char* operation;
        const char* plugin;
    };
    const Case cases[] = {
        {"an operation whose entry's child exits after a failed exec", "hostile_forks_exits.so",
         ""},
        {"an operation whose constructor's child exits", "hostile_ctor_forks.so", ""},
        {"a plug-in whose entry's child exits after a failed exec", "", "hostile_forks_exits.so"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        output.clear();
        MakeProgramFolder(c.operation, c.plugin);
        ASSERT_TRUE(x.StartProgram(program, ""));
        ASSERT_TRUE(MainWindowShows()) << "no main window; the program said:\n" << output;
        ASSERT_TRUE(Close()) << output;
        EXPECT_EQ(x.ProgramExitCode(), 0) << output << x.ProgramOutput().toStdString();
    }
}

// A program killed while a plug-in's child lives on keeps no later start
// out; a second start while one runs only says so.
TEST_F(PlugInChildrenJourneyTest, OnlyARunningProgramKeepsAnotherStartOut) {
    MakeProgramFolder("hostile_forks_lives.so", "");
    x.Environment().insert("HOSTILE_LIVES", QString::fromStdString(dir.file("children")));
    ASSERT_TRUE(x.StartProgram(program, ""));
    ASSERT_TRUE(MainWindowShows()) << "no main window; the program said:\n" << output;
    ASSERT_EQ(Children().size(), 1u);

    // A second start while it runs: the box, no window, and nothing else.
    QProcess second;
    ASSERT_TRUE(StartSecond(second));
    const QString pid = QString::number(second.processId());
    ASSERT_TRUE(WaitFor(
        [&] {
            second.waitForFinished(50);
            return !x.Tool({"search", "--pid", pid, "--name", "^Zintra$"}).trimmed().isEmpty() ||
                   second.state() == QProcess::NotRunning;
        },
        60));
    ASSERT_EQ(second.state(), QProcess::Running) << second.readAll().toStdString();
    EXPECT_TRUE(x.Tool({"search", "--name", "^Zintra - "}).trimmed().split('\n').size() == 1);
    ASSERT_TRUE(WaitFor(
        [&] {
            x.Tool({"search", "--pid", pid, "--name", "^Zintra$", "windowactivate"});
            x.Keys({"Return"});
            return second.waitForFinished(100);
        },
        30));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(Children().size(), 1u) << "the second start loaded the plug-ins";

    const pid_t first = ProgramPid();
    ASSERT_GT(first, 0);
    ::kill(first, SIGKILL);
    ASSERT_TRUE(x.WaitForProgramEnd(30));
    ASSERT_EQ(::kill(Children().front(), 0), 0) << "the plug-in's child did not live on";

    // The start after the kill offers the killed scene's recovery: No.
    output.clear();
    ASSERT_TRUE(x.StartProgram(program, ""));
    ASSERT_TRUE(MainWindowShows()) << "no main window; the program said:\n" << output;
    EXPECT_EQ(output.find("already running"), std::string::npos) << output;
    EXPECT_TRUE(WaitFor(
        [&] {
            Listen();
            const QString active = QString::fromLatin1(x.Tool({"getactivewindow"}).trimmed());
            if (Title() == "Zintra" && !active.isEmpty() &&
                x.Run("xprop", {"-id", active, "_NET_WM_WINDOW_TYPE"}).contains("DIALOG"))
                x.Keys({"n"});
            // Its own window, not one the killed start's child keeps.
            return Children().size() == 2 && Title().startsWith("Zintra - ") &&
                   !x.Tool(
                         {"search", "--pid", QString::number(ProgramPid()), "--name", "^Zintra - "})
                        .trimmed()
                        .isEmpty();
        },
        60))
        << output;
    ASSERT_TRUE(Close()) << output;
}

// An operation that lowers the limit on open files, blocks a signal and
// moves the working folder leaves the program as it was: every operation of
// the build loads, the plug-ins after it too, and the file is named.
TEST_F(PlugInChildrenJourneyTest, APlugInThatLowersALimitLeavesTheProgramsOwn) {
    MakeProgramFolder("hostile_limits.so", "", "AAA Limits.so");
    fs::copy_file(std::string(ZSCRIPTING_TEST_PLUGINS) + "/Renamer.so", plugins + "/Renamer.so");
    ASSERT_TRUE(x.StartProgram(program, ""));
    ASSERT_TRUE(MainWindowShows()) << "no main window; the program said:\n" << output;
    const std::string file = operations + "/AAA Limits.so";
    ASSERT_TRUE(LeftOutOrEnded(file)) << output;
    EXPECT_NE(output.find("zintra: the plug-in " + file +
                          " changed the program's limit on open files and signal mask; they are "
                          "put back\n"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("zintra: the plug-in " + file +
                          " changed the program's working folder; it is put back\n"),
              std::string::npos)
        << output;
    // Only the file itself is left out.
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.find(" is left out") != std::string::npos)
            EXPECT_NE(line.find(file), std::string::npos) << line;

    // The program's own limit, as the program's folder is.
    const pid_t pid = ProgramPid();
    const std::string text = ProgramLimits();
    EXPECT_EQ(text.find("Max open files            24 "), std::string::npos) << text;
    std::error_code ec;
    EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(pid) + "/cwd", ec), fs::current_path())
        << ec.message();
    ASSERT_TRUE(Close()) << output;
}

// A plug-in whose GetName lowers the hard limit on file size, which the
// program could not raise again, is found in its trial: the program starts
// with its own limit, the plug-in left out and named.
TEST_F(PlugInChildrenJourneyTest, APlugInThatLowersAHardLimitInGetNameIsLeftOutAndNamed) {
    MakeProgramFolder("", "");
    const std::string file = plugins + "/KeepsHardFileSizeName.so";
    fs::copy_file(std::string(ZSCRIPTING_TEST_PLUGINS) + "/KeepsHardFileSizeName.so", file);
    ASSERT_TRUE(x.StartProgram(program, ""));
    ASSERT_TRUE(MainWindowShows()) << "no main window; the program said:\n" << output;
    ASSERT_TRUE(LeftOutOrEnded(file)) << output;
    EXPECT_NE(output.find("zintra: the plug-in " + file +
                          " is left out: the library lowers the program's limit on file size, "
                          "which cannot be raised again\n"),
              std::string::npos)
        << output;
    const std::string text = ProgramLimits();
    EXPECT_EQ(text.find("Max file size             65536 "), std::string::npos) << text;
    ASSERT_TRUE(Close()) << output;
}

}  // namespace

// Plug-in files that would end every start, on the started program: three
// starts on a real window system, each a process of its own with the same
// settings and program folder.
#include "KeptScreen.h"
#include "ProgramFolderCopies.h"
#include "ReturningUser.h"

#include <com/CheckLibrary.h>
#include <com/testing/DamagedLibrary.h>
#include <com/testing/LibraryBytes.h>
#include <com/testing/RequireTool.h>
#include <com/testing/TempDir.h>
#include <win/testing/XSession.h>

#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <elf.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;
using win::testing::WaitFor;
using win::testing::XSession;

class PlugInStartsJourneyTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "plugin_starts_journey_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
        journey::WriteReturningUserSettings(dir.file("config"));
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "xprop", "import"})
            REQUIRE_TOOL(tool);
    }

    QString Title() { return x.Tool({"getactivewindow", "getwindowname"}).trimmed(); }
    // What the program said since the last look; a short wait reads it.
    void Listen() {
        if (!x.ProgramRuns()) return;
        x.WaitForProgramEnd(0.05);
        output += x.ProgramOutput().toStdString();
    }

    // The main window shown and active. The question a start asks after one
    // that did not finish ("Zintra failed to run on its last attempt...") is
    // answered No; whether one was asked is noted.
    bool MainWindowShows(bool* asked) {
        return WaitFor(
            [&] {
                Listen();
                if (!x.ProgramRuns()) return false;
                if (!x.Tool({"search", "--name", "^Zintra - "}).trimmed().isEmpty()) {
                    if (Title().startsWith("Zintra - ")) return true;
                    x.Tool({"search", "--name", "^Zintra - ", "windowactivate"});
                    return false;
                }
                if (AnswerQuestion()) *asked = true;
                return false;
            },
            90);
    }

    // Whether the question after a start that did not finish shows, and if
    // so answers it No. The splash is captioned so too.
    bool AnswerQuestion() {
        const QString active = QString::fromLatin1(x.Tool({"getactivewindow"}).trimmed());
        if (Title() != "Zintra" || active.isEmpty() ||
            !x.Run("xprop", {"-id", active, "_NET_WM_WINDOW_TYPE"}).contains("DIALOG"))
            return false;
        x.Keys({"n"});
        return true;
    }

    // The program's line that the plug-in `file` is left out for `reason`,
    // said once the window shows.
    bool Said(const std::string& file, const std::string& reason) {
        const std::string line =
            "zintra: the plug-in " + plugins + "/" + file + " is left out: " + reason + "\n";
        return output.find(line) != std::string::npos;
    }

    // The program folder copied to `bin`, with a Plugins folder of its own
    // that holds the whole Renamer.
    void CopyProgramWithOwnPlugins() {
        journey::CopyProgramFolder(bin);
        plugins = (bin / "Plugins").string();
        fs::remove(bin / "Plugins");
        fs::create_directories(plugins);
        fs::copy_file(renamer, plugins + "/Renamer.so");
    }

    com::testing::TempDir dir;
    XSession x{dir.file("")};  // stopped before the folder goes
    const fs::path bin = dir.file("bin");
    const std::string renamer = std::string(ZSCRIPTING_TEST_PLUGINS) + "/Renamer.so";
    std::string plugins, output;
};

// A plug-in that ends the program as it is loaded there (it tells its checker
// it passed) ends one start: the next start leaves it out and names it with
// its reason, and so does the one after, without a question. A plug-in
// damaged in one byte of its headers is left out with its reason from the
// first start, and a copy whose library starts a thread at load is left out
// while its thread runs on.
TEST_F(PlugInStartsJourneyTest, APlugInThatEndedAStartIsLeftOutAtEveryStartAfter) {
    CopyProgramWithOwnPlugins();
    com::testing::WriteDamagedCopy(renamer, plugins + "/Renamer damaged.so",
                                   com::testing::Damage::WritableLoadNull);
    fs::copy_file(std::string(ZCOM_HOSTILE_DIR) + "/hostile_spins.so",
                  plugins + "/Spinner copy.so");
    fs::copy_file(std::string(ZCOM_HOSTILE_DIR) + "/hostile_forges.so", plugins + "/Forged.so");
    ASSERT_TRUE(x.StartServer()) << "Xvfb or openbox did not start: " << x.StartError();
    const std::string program = (bin / "zintra").string();

    ASSERT_TRUE(x.StartProgram(program, ""));
    ASSERT_TRUE(x.WaitForProgramEnd(90)) << "the first start did not end";
    EXPECT_NE(x.ProgramExitCode(), 0);

    for (int start = 2; start <= 3; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        output.clear();
        ASSERT_TRUE(x.StartProgram(program, ""));
        bool asked = false;
        ASSERT_TRUE(MainWindowShows(&asked)) << "no main window; the program said:\n" << output;
        // The start after the one that ended asks as after any start that did
        // not finish; the next one does not.
        EXPECT_EQ(asked, start == 2);
        ASSERT_TRUE(WaitFor(
            [&] {
                Listen();
                return Said("Spinner copy.so", "does not register ZintraPlugin.Spinner copy") ||
                       !x.ProgramRuns();
            },
            30));
        ASSERT_TRUE(x.ProgramRuns())
            << "the program ended (" << x.ProgramExitCode() << "); it said:\n"
            << output;
        EXPECT_TRUE(Said("Forged.so", "ended the program when loaded at the last start")) << output;
        EXPECT_TRUE(Said("Renamer damaged.so",
                         "the library's headers are damaged: a relocation writes outside the "
                         "segments it maps writable"))
            << output;
        EXPECT_EQ(output.find("Renamer.so is left out"), std::string::npos) << output;
        // The window takes input and draws while the copy's thread runs.
        EXPECT_TRUE(x.Settled());
        EXPECT_TRUE(x.ProgramRuns());
        ASSERT_TRUE(x.CloseProgram()) << output;
        EXPECT_EQ(x.ProgramExitCode(), 0) << output << x.ProgramOutput().toStdString();
    }
}

// Copies of built plug-ins whose objects or finalisers would end the program
// (the loader left all but the relative relocations undone; a finaliser
// moved; the data the library's code writes made read-only) are left
// out at the first start with their reasons: the window shows with the
// whole Renamer, and the program ends well when the user quits, at that
// start and the next. Alpha and Gamma register the class their names ask
// for, so that the program would go on to make their objects.
TEST_F(PlugInStartsJourneyTest, PlugInsThatWouldEndTheProgramOrItsExitAreLeftOutAtTheFirstStart) {
    using Bytes = com::testing::LibraryBytes;
    CopyProgramWithOwnPlugins();
    const std::string whenLoaded = "the library ends the program when loaded (SIGSEGV)";
    const std::string atExit = "the library ends the program as it exits (SIGSEGV)";
    const auto relativeOnly = [](Bytes& b) {
        b.SetValue(DT_RELASZ, b.Value(DT_RELACOUNT) * sizeof(Elf64_Rela));
    };
    const auto finaliserMoved = [](Bytes& b) { b.SetValue(DT_FINI, b.Value(DT_STRTAB)); };
    const std::vector<std::tuple<std::string, std::function<void(Bytes&)>, std::string>> copies = {
        {"Alpha.so", relativeOnly, whenLoaded},
        {"Gamma.so", finaliserMoved, atExit},
        {"Relocations0.so", [](Bytes& b) { b.SetValue(DT_RELASZ, 0); },
         "the library's headers are damaged: it names more relative relocations than its table "
         "holds"},
        // Where it ends (its constructors or finalisers write data made
        // read-only) depends on the build: a reason that ends in a space is
        // how it begins.
        {"ReadOnlyWidened.so", [](Bytes& b) { b.WidenReadOnlyOverWritable(); },
         "the library ends the program "},
        {"RelativeOnly.so", relativeOnly, whenLoaded},
        {"FinaliserMoved.so", finaliserMoved, atExit},
        {"FinalisersMoved.so", [](Bytes& b) { b.SetValue(DT_FINI_ARRAY, b.Value(DT_STRTAB)); },
         atExit},
    };
    for (const auto& [file, damage, reason] : copies) {
        const std::string own = std::string(ZSCRIPTING_TEST_PLUGINS) + "/" + file;
        Bytes bytes(fs::exists(own) ? own : renamer);
        damage(bytes);
        bytes.Write(plugins + "/" + file);
    }
    ASSERT_TRUE(x.StartServer()) << "Xvfb or openbox did not start: " << x.StartError();
    const std::string program = (bin / "zintra").string();
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        output.clear();
        ASSERT_TRUE(x.StartProgram(program, ""));
        bool asked = false;
        ASSERT_TRUE(MainWindowShows(&asked)) << "no main window; the program said:\n" << output;
        EXPECT_FALSE(asked);
        ASSERT_TRUE(WaitFor(
            [&] {
                Listen();
                return Said(std::get<0>(copies.back()), std::get<2>(copies.back())) ||
                       !x.ProgramRuns();
            },
            30))
            << output;
        for (const auto& [file, damage, reason] : copies) {
            const std::string line = plugins + "/" + file + " is left out: " + reason;
            EXPECT_TRUE(reason.back() == ' ' ? output.find(line) != std::string::npos
                                             : Said(file, reason))
                << output;
        }
        EXPECT_EQ(output.find("Renamer.so is left out"), std::string::npos) << output;
        EXPECT_TRUE(x.Settled());
        ASSERT_TRUE(x.CloseProgram()) << output;
        EXPECT_EQ(x.ProgramExitCode(), 0) << output << x.ProgramOutput().toStdString();
    }
}

// The program that wrote the note in `config`, when it names `file` and the
// writer is the program of `bin`: its process number, else 0.
pid_t ProgramLoading(const std::string& config, const std::string& file, const fs::path& bin) {
    const std::string note = com::ReadNoteFile(config + "/zintra/plugin-loading");
    if (note.find(file) == std::string::npos) return 0;
    const pid_t pid = pid_t(std::atoi(note.c_str()));
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
    return !ec && fs::equivalent(exe, bin / "zintra", ec) ? pid : 0;
}

// A start killed (SIGKILL) as it loads a plug-in, as a user, a logout or the
// memory killer may, blames nothing yet: the next start loads the file again.
// When two starts in a row are killed in that same load, the start after
// leaves it out, says why, and keeps the other plug-ins.
TEST_F(PlugInStartsJourneyTest, APlugInIsLeftOutOnlyWhenTwoStartsInARowWereKilledLoadingIt) {
    CopyProgramWithOwnPlugins();
    // Slow in the program's load while HOSTILE_WAITS is set.
    const std::string slow = plugins + "/Slow.so";
    fs::copy_file(std::string(ZCOM_HOSTILE_DIR) + "/hostile_waits.so", slow);
    ASSERT_TRUE(x.StartServer()) << "Xvfb or openbox did not start: " << x.StartError();
    const std::string program = (bin / "zintra").string();
    const std::string config = dir.file("config");

    // "" once a start is killed in Slow.so's load, else what was seen.
    auto killedAtItsLoad = [&]() -> std::string {
        x.Environment().insert("HOSTILE_WAITS", "1");
        const bool started = x.StartProgram(program, "");
        x.Environment().remove("HOSTILE_WAITS");
        if (!started) return "the program did not start";
        pid_t pid = 0;
        WaitFor(
            [&] {
                // The question after a start that did not finish comes
                // before the plug-ins load.
                AnswerQuestion();
                return (pid = ProgramLoading(config, slow, bin)) != 0 || !x.ProgramRuns();
            },
            90);
        if (pid == 0)
            return "no note of Slow.so's load; windows " +
                   x.WindowTitles().join(", ").toStdString() + ", the note " +
                   com::ReadNoteFile(config + "/zintra/plugin-loading") +
                   (x.ProgramRuns()
                        ? ""
                        : ", the program ended (" + std::to_string(x.ProgramExitCode()) + ")") +
                   ", it said:\n" + x.ProgramOutput().toStdString();
        ::kill(pid, SIGKILL);
        if (!x.WaitForProgramEnd(30)) return "the killed program did not end";
        // The start's question after a killed start is answered No: its
        // flag is put back as a start that came through leaves it. The
        // window manager gives a question that follows a killed window no
        // focus for a test's keys.
        const std::string ini = config + "/zintra/registry/HKEY_CURRENT_USER.ini";
        std::string text;
        {
            std::ifstream in(ini);
            text.assign(std::istreambuf_iterator<char>(in), {});
        }
        const std::string flag = "\\LoadComplete=";
        for (size_t at = text.find(flag); at != std::string::npos; at = text.find(flag, at + 1))
            if (text.compare(at + flag.size(), 1, "0") == 0) text[at + flag.size()] = '1';
        std::ofstream(ini) << text;
        return "";
    };
    // "" once a start shows its window, says why `file` is left out and ends
    // when closed, else what was seen.
    auto loadsAndSays = [&](const std::string& file, const std::string& reason) -> std::string {
        output.clear();
        if (!x.StartProgram(program, "")) return "the program did not start";
        QImage before;
        const auto seen = [&](const std::string& what) {
            const std::string shot = journey::KeepScreen(before.isNull() ? x.Shot() : before,
                                                         "kill-" + std::to_string(::getpid()));
            return what + "; windows " + x.WindowTitles().join(", ").toStdString() +
                   ", the active one " + Title().toStdString() + " (screen: " + shot + ")" +
                   (x.ProgramRuns()
                        ? ""
                        : ", the program ended (" + std::to_string(x.ProgramExitCode()) + ")");
        };
        bool asked = false;
        if (!MainWindowShows(&asked)) return seen("no main window");
        const bool said = WaitFor(
            [&] {
                Listen();
                return Said(file, reason) || !x.ProgramRuns();
            },
            30);
        if (!said || !x.ProgramRuns()) return seen("not said");
        // Closed as a user closes it: a question the close asks is answered
        // No, which this journey is not about.
        before = x.Shot();
        const std::string active = Title().toStdString();
        x.CloseActiveWindow();
        bool answered = false;
        if (WaitFor(
                [&] {
                    Listen();
                    if (!x.ProgramRuns()) return true;
                    if (AnswerQuestion()) answered = true;
                    return false;
                },
                30))
            return "";
        const std::string what = seen("the program did not end when " + active + " was closed" +
                                      (answered ? ", a question answered No" : ""));
        x.CloseProgram();
        return what;
    };

    ASSERT_EQ(killedAtItsLoad(), "");
    // Loaded again: it is refused only for what it registers.
    EXPECT_EQ(loadsAndSays("Slow.so", "does not register ZintraPlugin.Slow"), "") << output;
    EXPECT_EQ(output.find("ended the program"), std::string::npos) << output;

    ASSERT_EQ(killedAtItsLoad(), "");
    // The start after the kill loads it again, and is killed there too.
    ASSERT_EQ(killedAtItsLoad(), "");
    const std::string twice = "the program ended while it loaded, at two starts in a row";
    EXPECT_EQ(loadsAndSays("Slow.so", twice), "") << output;
    EXPECT_EQ(output.find("Renamer.so is left out"), std::string::npos) << output;
    // Kept so at the start after.
    EXPECT_EQ(loadsAndSays("Slow.so", twice), "") << output;
}

}  // namespace

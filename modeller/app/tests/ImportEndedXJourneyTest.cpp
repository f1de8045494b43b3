// The started program on an X server of its own, File > Import of files
// from elsewhere: a FIFO named as a 3D Studio file is refused at once and
// the program goes on; a slow trueSpace file's read ends with the program
// when the program is killed from outside, as at the end of a session.
#include "KeptScreen.h"
#include "ReturningUser.h"

#include <com/testing/RequireTool.h>
#include <com/testing/TempDir.h>
#include <win/testing/XSession.h>

#include <QCoreApplication>
#include <QImage>
#include <QPoint>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using win::testing::WaitFor;
using win::testing::XSession;

using journey::KeepScreen;

// The first process listed as a child of `parent`, 0 while it has none.
pid_t ChildOf(pid_t parent) {
    std::ifstream in("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) +
                     "/children");
    pid_t child = 0;
    return in >> child ? child : 0;
}

std::string NameOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

class ImportEndedXJourney : public ::testing::Test {
protected:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "import_ended_journey_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "xclip", "wmctrl", "import"})
            REQUIRE_TOOL(tool);
        journey::WriteReturningUserSettings(dir.file("config"), {});
        std::filesystem::create_directories(dir.file("models"));
    }
    QString Title() { return x.Tool({"getactivewindow", "getwindowname"}).trimmed(); }
    bool Shows(const QString& title, double seconds = 30) {
        return WaitFor([&] { return Title() == title; }, seconds);
    }
    bool Start() {
        if (!x.StartServer()) return false;
        if (!x.StartProgram(std::string(ZINTRA_BIN_DIR) + "/zintra", std::string())) return false;
        const bool shown = WaitFor(
            [&] {
                if (x.Tool({"search", "--name", "^Zintra - "}).trimmed().isEmpty()) return false;
                if (Title().startsWith("Zintra - ")) return true;
                x.Tool({"search", "--name", "^Zintra - ", "windowactivate"});
                return false;
            },
            90);
        if (shown) main = Title();
        x.Settled();
        return shown;
    }
    // File > Import, its item `downs` below the first, and `file` named in
    // its dialog.
    bool Import(int downs, const std::string& file) {
        x.ClickAndWait(QPoint(18, 8));
        x.Keys({"i"});
        x.Settled();
        QStringList keys;
        for (int i = 0; i < downs; ++i) keys << "Down";
        keys << "Return";
        x.Keys(keys);
        if (!WaitFor([&] { return !Title().isEmpty() && Title() != main; }, 30)) return false;
        return x.EnterInNewDialog(QString::fromStdString(file));
    }

    com::testing::TempDir dir;
    XSession x{dir.file("")};
    QString main;
};

// A FIFO named as a 3D Studio file: the refusal shows at once, and the
// program takes the next command.
TEST_F(ImportEndedXJourney, AFifoIsRefusedAtOnceAndTheProgramGoesOn) {
    const std::string fifo = dir.file("models/pipe.3ds");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_TRUE(Start()) << "no main window: " << x.StartError() << " "
                         << KeepScreen(x.Shot(), "import-fifo");
    ASSERT_TRUE(Import(0, fifo)) << "no dialog (screen: " << KeepScreen(x.Shot(), "import-fifo")
                                 << ")";
    ASSERT_TRUE(Shows("Zintra")) << "no refusal (screen: " << KeepScreen(x.Shot(), "import-fifo")
                                 << ")";
    KeepScreen(x.Shot(), "import-fifo");
    x.Keys({"Return"});
    EXPECT_TRUE(Shows(main)) << "screen: " << KeepScreen(x.Shot(), "import-fifo");
    EXPECT_TRUE(x.ProgramRuns());
}

// The program killed while its reader reads a slow trueSpace file (its
// header, then 256 MiB of a hole): the reader is killed with it, before
// it could end its read or find no one to answer.
TEST_F(ImportEndedXJourney, AnImportEndedFromOutsideLeavesNoReader) {
    const std::string slow = dir.file("models/slow.cob");
    std::ofstream(slow) << "Caligari V00.01BLH             \n";
    std::filesystem::resize_file(slow, uint64_t(256) << 20);
    // The program's orphans come to this process, which waits for them.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    ASSERT_TRUE(Start()) << "no main window: " << x.StartError() << " "
                         << KeepScreen(x.Shot(), "import-ended");
    const pid_t program =
        pid_t(x.Tool({"search", "--name", "^Zintra - ", "getwindowpid"}).trimmed().toInt());
    ASSERT_GT(program, 0);
    // File > Import > TrueSpace Object, the tenth of its items.
    ASSERT_TRUE(Import(9, slow)) << "no dialog (screen: " << KeepScreen(x.Shot(), "import-ended")
                                 << ")";
    pid_t reader = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            reader = ChildOf(program);
            return reader != 0 && NameOf(reader) == "readmodel";
        },
        60))
        << "no reader (screen: " << KeepScreen(x.Shot(), "import-ended") << ")";
    ASSERT_EQ(::kill(program, SIGKILL), 0);
    ASSERT_TRUE(x.WaitForProgramEnd(30));
    int status = 0;
    const bool gone = WaitFor([&] { return ::waitpid(reader, &status, WNOHANG) == reader; }, 60);
    if (!gone) ::kill(reader, SIGKILL), ::waitpid(reader, &status, 0);
    ASSERT_TRUE(gone) << "the reader outlived the program";
    // Killed with the program, not ended by a read that went on.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the reader ended by itself (wait status " << status << ")";
}

}  // namespace

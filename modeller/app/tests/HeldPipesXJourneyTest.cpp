// The started program on an X server of its own, writing to pipes: Save As
// and File > Export onto a FIFO whose reader holds it and takes nothing show
// a window that waits for that reader, while the main window repaints and
// takes no command; Cancel there ends the write with a box and the scene as
// it was, and once the reader reads the write completes. An OBJ export to the
// program's own output (/dev/stdout, as "zintra | cat > file" gives it)
// delivers the OBJ and puts nothing beside it; each OBJ on a pipe is told to
// have gone without its material file, in one box.
#include "KeptScreen.h"
#include "ReturningUser.h"
#include "WindowSteps.h"

#include <com/testing/RequireTool.h>
#include <com/testing/TempDir.h>
#include <win/testing/XSession.h>

#include <QCoreApplication>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QStringList>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using journey::KeepScreen;
using win::testing::WaitFor;
using win::testing::XSession;

const QPoint kFileMenu(18, 8), kComponentsTab(108, 62), kTorusComponent(145, 124);
// File > Export's Wavefront item: the twelfth.
const QStringList kExportObj = {"e",    "Down", "Down", "Down", "Down", "Down",  "Down",
                                "Down", "Down", "Down", "Down", "Down", "Return"};

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The read end of a FIFO made at `path`, held open: its reader takes nothing
// until Drain.
class HeldFifo {
public:
    explicit HeldFifo(const std::string& path) {
        ::mkfifo(path.c_str(), 0600);
        fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    ~HeldFifo() {
        if (reader_.joinable()) reader_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    bool Held() const { return fd_ >= 0; }
    // From now on everything, until the writer has gone.
    void Drain() {
        reader_ = std::thread([this] {
            char buffer[1 << 16];
            for (;;) {
                pollfd p{fd_, POLLIN, 0};
                if (::poll(&p, 1, 120000) <= 0) break;
                const ssize_t n = ::read(fd_, buffer, sizeof buffer);
                if (n <= 0) break;
                got_.append(buffer, size_t(n));
            }
        });
    }
    const std::string& Got() {
        if (reader_.joinable()) reader_.join();
        return got_;
    }

private:
    int fd_ = -1;
    std::thread reader_;
    std::string got_;
};

class HeldPipesXJourney : public ::testing::Test {
protected:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "held_pipes_journey_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
        for (const char* tool :
             {"Xvfb", "openbox", "xdotool", "xclip", "wmctrl", "import", "sh", "cat"})
            REQUIRE_TOOL(tool);
        journey::WriteReturningUserSettings(dir.file("config"));
        fs::create_directories(work);
    }

    QString Title() { return x.Tool({"getactivewindow", "getwindowname"}).trimmed(); }
    bool Shows(const QString& title, double seconds = 60) {
        return WaitFor([&] { return Title() == title; }, seconds);
    }
    // The note that an OBJ went to a pipe without its material file, closed.
    void AnswerNote(const char* shot) {
        ASSERT_TRUE(Shows("Zintra")) << "no note (screen: " << KeepScreen(x.Shot(), shot) << ")";
        x.Keys({"Return"});
    }
    // The program with its standard output a pipe into a file, as a shell's
    // "| cat > file" makes it.
    bool Start() {
        if (!x.StartServer()) return false;
        const std::string program = std::string(ZINTRA_BIN_DIR) + "/zintra";
        if (!x.StartProgram("sh", {"-c", "\"$0\" | cat > \"$1\"", QString::fromStdString(program),
                                   QString::fromStdString(output)}))
            return false;
        const bool shown = journey::MainWindowShows(x);
        x.Settled();
        return shown;
    }
    // Four tori from the Components tab: each write is more than a pipe holds.
    bool AddTori() {
        x.ClickAndWait(kComponentsTab);
        x.Settled();
        for (const QPoint drop :
             {QPoint(900, 650), QPoint(700, 500), QPoint(1100, 500), QPoint(900, 800)})
            if (!journey::DropComponent(x, kTorusComponent, drop)) return false;
        return true;
    }
    // A File menu item by its keys, and the save dialog it opens; false when
    // none came.
    bool OpenDialog(const QStringList& keys) {
        const QString main = Title();
        x.ClickAndWait(kFileMenu);
        x.Keys(keys);
        if (!WaitFor([&] { return !Title().isEmpty() && Title() != main; }, 30)) return false;
        dialog = Title();
        dialogRect = x.ClientRect(x.WindowId(dialog));
        return true;
    }
    // `file` named in the dialog just opened, and the question whether to
    // replace what is there answered Yes; false when the dialog stays.
    bool NameOver(const std::string& file) { return journey::NameAndReplace(x, dialog, file); }
    // Share of the pixels of `area` that differ between two shots.
    static double Differing(const QImage& a, const QImage& b, const QRect& area) {
        long differ = 0, all = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x0 = area.left(); x0 <= area.right(); ++x0, ++all)
                differ += a.pixel(x0, y) != b.pixel(x0, y);
        return all ? double(differ) / double(all) : 1.0;
    }
    // What the program's interface thread waits in, as the system says.
    std::string Wchan() {
        const QString id = x.WindowId("Waiting");
        const QString pid = QString::fromUtf8(x.Tool({"getwindowpid", id})).trimmed();
        std::ifstream in("/proc/" + pid.toStdString() + "/wchan");
        std::string said;
        std::getline(in, said);
        return said;
    }
    // The write onto `fifo` from `keys` waits in its window: the main window
    // repaints where the save dialog was, the File menu does not open, the
    // interface thread is not held in the pipe's write.
    void ExpectWaiting(const QStringList& keys, const std::string& fifo, const char* shot) {
        const QImage before = x.Shot();
        ASSERT_TRUE(OpenDialog(keys)) << "no dialog (screen: " << KeepScreen(x.Shot(), shot) << ")";
        const QRect saveDialog = dialogRect;
        ASSERT_TRUE(NameOver(fifo))
            << "the dialog stayed (screen: " << KeepScreen(x.Shot(), shot) << ")";
        ASSERT_TRUE(Shows("Waiting"))
            << "no waiting window (screen: " << KeepScreen(x.Shot(), shot) << ")";
        x.Settled();
        // A strip of the save dialog's place above the waiting window.
        const QRect waiting = x.ClientRect(x.WindowId("Waiting"));
        const QRect strip(saveDialog.left(), saveDialog.top(), saveDialog.width(),
                          std::max(10, waiting.top() - 40 - saveDialog.top()));
        EXPECT_LT(Differing(before, x.Shot(), strip), 0.02)
            << "not repainted (screen: " << KeepScreen(x.Shot(), shot) << ")";
        x.Click(kFileMenu);
        x.Settled();
        EXPECT_EQ(Title(), "Waiting") << "(screen: " << KeepScreen(x.Shot(), shot) << ")";
        for (int i = 0; i < 5; ++i) {
            EXPECT_NE(Wchan(), "anon_pipe_write");
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
    }

    com::testing::TempDir dir;
    const std::string work = dir.file("work"), output = dir.file("output");
    XSession x{dir.file("")};
    QString dialog;
    QRect dialogRect;
};

TEST_F(HeldPipesXJourney, AHeldPipeWaitsInAWindowThatStopsItAndAProgramsOutputGetsTheObjAlone) {
    ASSERT_TRUE(Start()) << "no main window: " << x.StartError() << " "
                         << KeepScreen(x.Shot(), "held-start");
    ASSERT_TRUE(AddTori()) << "no tori (screen: " << KeepScreen(x.Shot(), "held-tori") << ")";
    // The caption: the scene's name, the saved file's once Save As went through.
    QString main = Title();

    struct Write {
        const char* what;
        QStringList keys;
        std::string file;
        // The caption once the write went through.
        QString after;
    };
    const Write writes[] = {
        {"Save As", {"a"}, "held.ZTR", "Zintra - held"},
        {"Wavefront", kExportObj, "held.obj", ""},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.what);
        // Cancel: the box, and the scene as it was.
        {
            HeldFifo held(work + "/stopped-" + w.file);
            ASSERT_TRUE(held.Held());
            ExpectWaiting(w.keys, work + "/stopped-" + w.file, "held-stopped");
            x.Keys({"Escape"});
            ASSERT_TRUE(Shows("Zintra"))
                << "no box (screen: " << KeepScreen(x.Shot(), "held-box") << ")";
            x.Keys({"Return"});
            EXPECT_TRUE(Shows(main)) << "(screen: " << KeepScreen(x.Shot(), "held-box") << ")";
        }
        // The reader reads: the write completes.
        HeldFifo held(work + "/" + w.file);
        ASSERT_TRUE(held.Held());
        ExpectWaiting(w.keys, work + "/" + w.file, "held-read");
        held.Drain();
        EXPECT_TRUE(WaitFor([&] { return Title() != "Waiting"; }, 60))
            << "(screen: " << KeepScreen(x.Shot(), "held-read") << ")";
        x.Settled();
        if (w.after.isEmpty()) AnswerNote("held-note");
        if (!w.after.isEmpty()) main = w.after;
        EXPECT_TRUE(Shows(main)) << "(screen: " << KeepScreen(x.Shot(), "held-read") << ")";
        const std::string got = held.Got();
        EXPECT_GT(got.size(), 65536u);
        if (w.after.isEmpty()) {
            EXPECT_NE(got.find("\r\nv "), std::string::npos) << got.substr(0, 80);
            EXPECT_EQ(got.find("mtllib"), std::string::npos) << got.substr(0, 80);
        } else {
            EXPECT_EQ(got.rfind(std::string("SQLite format 3\0", 16), 0), 0u);
        }
        ASSERT_TRUE(x.ProgramRuns()) << x.ProgramOutput().toStdString();
    }
    // The program's own output, through a link named as the dialog wants it:
    // the OBJ alone, and nothing beside the link or /dev/stdout.
    fs::create_symlink("/dev/stdout", work + "/stdout.obj");
    ASSERT_TRUE(OpenDialog(kExportObj))
        << "no dialog (screen: " << KeepScreen(x.Shot(), "held-stdout") << ")";
    ASSERT_TRUE(NameOver(work + "/stdout.obj"))
        << "the dialog stayed (screen: " << KeepScreen(x.Shot(), "held-stdout") << ")";
    AnswerNote("held-stdout-note");
    EXPECT_TRUE(WaitFor([&] { return Title() == main && x.Settled(); }, 60))
        << "(screen: " << KeepScreen(x.Shot(), "held-stdout") << ")";
    EXPECT_FALSE(fs::exists("/dev/stdout.mtl"));
    // Beside the pipes and the link nothing was made.
    for (const auto& entry : fs::directory_iterator(work))
        EXPECT_TRUE(entry.is_fifo() || entry.is_symlink()) << entry.path();
    x.Settled();
    ASSERT_TRUE(x.CloseProgram()) << "(screen: " << KeepScreen(x.Shot(), "held-close") << ")";
    const std::string written = Slurp(output);
    EXPECT_NE(written.find("\r\nv "), std::string::npos) << written.substr(0, 80);
    EXPECT_EQ(written.find("mtllib"), std::string::npos) << written.substr(0, 80);
    if (fs::is_regular_file("/dev/stdout.mtl")) fs::remove("/dev/stdout.mtl");
}

}  // namespace

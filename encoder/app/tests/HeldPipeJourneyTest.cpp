// The encoder program on an X server of its own, driven by X test input: a job whose stream
// is a pipe that a reader holds without reading. The Encoding dialog comes, the pipe fills,
// and the dialog's Cancel (a click, and Escape) ends the run while the reader still holds it:
// the dialog goes, the main window takes input again, and the pipe is still a pipe.
#include <com/testing/RequireTool.h>
#include <com/testing/TempDir.h>
#include <win/testing/XSession.h>

#include <QCoreApplication>
#include <QImage>
#include <QRect>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "vireosp/testing/AppTest.h"
#include "vireosp/testing/JourneyScreen.h"

namespace vireosp {
namespace {

using test::Keep;
using win::testing::WaitFor;
using win::testing::XSession;

const QString kMain = "Vireo Studio -- noname *";

// The FIFO's reading end, held without reading, and a write end of the test's own that tells
// whether the pipe takes more.
struct HeldFifo {
    explicit HeldFifo(const std::string& path) {
        if (::mkfifo(path.c_str(), 0600) != 0) return;
        reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        probe = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    }
    ~HeldFifo() { LetGo(); }
    bool Full() const {
        pollfd p{probe, POLLOUT, 0};
        return reader >= 0 && probe >= 0 && ::poll(&p, 1, 0) == 0;
    }
    void LetGo() {
        for (int* fd : {&reader, &probe})
            if (*fd >= 0) ::close(std::exchange(*fd, -1));
    }
    int reader = -1, probe = -1;
};

TEST(HeldPipeJourney, TheEncodingDialogsCancelEndsARunIntoAHeldPipe) {
    test::EnsureApplication("vireosp_journey_tests");
    for (const char* tool :
         {"Xvfb", "openbox", "xdotool", "xwininfo", "wmctrl", "import", "ffmpeg"})
        REQUIRE_TOOL(tool);
    test::TempDir dir;
    XSession x{dir.file("home")};
    ASSERT_FALSE(test::make_avi(dir, "held.avi", 720, 576, "25", 20, 0, "mjpeg -q:v 3").empty());
    ASSERT_TRUE(test::StartSession(x, dir.file("config")))
        << "Xvfb or openbox did not start: " << x.StartError();
    ASSERT_TRUE(
        x.StartProgram(test::program(), QStringList{QString::fromStdString(dir.file("held.avi"))}));
    QString main;
    ASSERT_TRUE(WaitFor([&] { return !(main = x.WindowId(kMain)).isEmpty(); }, 30))
        << x.ProgramOutput().toStdString();
    const std::string fifo = dir.file("held.mpv");
    for (const char* how : {"click", "Escape"}) {
        SCOPED_TRACE(how);
        std::filesystem::remove(fifo);
        HeldFifo held(fifo);
        ASSERT_GE(held.reader, 0);
        // The Encode button, then No to the save question.
        const QRect r = x.ClientRect(main);
        x.Click(QPoint(r.left() + 200, r.bottom() - 24));
        ASSERT_TRUE(WaitFor([&] { return x.ActiveTitle() == "Vireo Studio"; }, 20))
            << "no save question (screen: " << Keep(x.Shot(), "held-pipe-no-question") << ")";
        x.Keys({"n"});
        QString dialog;
        ASSERT_TRUE(WaitFor(
            [&] {
                for (const XSession::Window& w : x.Windows())
                    if (w.id != main && w.title.endsWith(" %")) dialog = w.id;
                return !dialog.isEmpty() && held.Full();
            },
            60))
            << x.WindowTitles().join(", ").toStdString()
            << " (screen: " << Keep(x.Shot(), "held-pipe-no-dialog") << ")";
        Keep(x.Shot(), std::string("held-pipe-full-") + how);
        if (std::string(how) == "click") {
            const QRect d = x.ClientRect(dialog);
            x.Click(QPoint(d.right() - 60, d.bottom() - 22));
        } else {
            x.Keys({"Escape"});
        }
        const bool ended = WaitFor([&] { return x.WindowTitles() == QStringList{kMain}; }, 30);
        // A run deaf to its Cancel ends only when the reader goes: the journey fails, it does
        // not hang.
        const std::string screen = Keep(x.Shot(), std::string("held-pipe-after-") + how);
        if (!ended) held.LetGo();
        ASSERT_TRUE(ended) << x.WindowTitles().join(", ").toStdString() << " (screen: " << screen
                           << ")";
        struct stat st {};
        EXPECT_TRUE(::stat(fifo.c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
        ASSERT_TRUE(x.ProgramRuns());
    }
    // The window takes input again: its close asks about the list.
    x.CloseWindow(main);
    ASSERT_TRUE(WaitFor([&] { return x.ActiveTitle() == "Vireo Studio"; }, 20))
        << x.WindowTitles().join(", ").toStdString();
    x.Keys({"n"});
    ASSERT_TRUE(x.WaitForProgramEnd(30));
    EXPECT_EQ(x.ProgramExitCode(), 0) << x.ProgramOutput().toStdString();
}

}  // namespace
}  // namespace vireosp

// The encoder program on an X server of its own (Xvfb with a window manager),
// driven by X test input as a user drives it: a job's row menu > Encode runs
// inside the "Encoding" dialog, which holds every other window of the program
// while it runs; its Cancel stops the run and leaves no file, the next job's
// run ends with a stream the outside decoder reads whole, and the Encode
// button's run of the list ends at the same Cancel. On a named list that
// was changed, Yes to the row menu's save question writes the list and then
// encodes the row that was selected.
#include <com/testing/RequireTool.h>
#include <com/testing/TempDir.h>
#include <win/testing/XSession.h>
#include "win/Registry.h"
#include "win/Settings.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QImage>
#include <QProcess>
#include <QRect>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "vireo/sources/Job.h"
#include "vireosp/model/ClipList.h"
#include "vireosp/model/JobList.h"
#include "vireosp/testing/AppTest.h"
#include "vireosp/testing/JourneyScreen.h"
#include "vireosp/testing/OtherUser.h"

namespace vireosp {
namespace {

using test::Keep;
using test::SelectedRowY;
using win::testing::WaitFor;
using win::testing::XSession;

const QString kMain = "Vireo Studio -- noname *";

class EncodeJourney : public ::testing::Test {
protected:
    void SetUp() override {
        test::EnsureApplication("vireosp_journey_tests");
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "xclip", "xwininfo", "wmctrl",
                                 "import", "ffmpeg", "ffprobe"})
            REQUIRE_TOOL(tool);
    }

    // An X server of its own, and a settings folder of the test's for the program.
    void StartServer() {
        ASSERT_TRUE(test::StartSession(x, dir.file("config")))
            << "Xvfb or openbox did not start: " << x.StartError();
    }

    // A control list of no job, jobs.ecl; its path.
    std::string EmptyList() {
        const std::string list = dir.file("jobs.ecl");
        std::ofstream(list) << "Vireo Studio control list 1\njobs 0\n";
        return list;
    }

    // A row of the main window's list selected by the keys (End and Home,
    // then `row` times Down), then the row menu opened on it with the right
    // button.
    void OpenRowMenu(int row) {
        const QRect r = x.ClientRect(main);
        // A click on the list below its rows gives it the keys.
        x.Click(QPoint(r.center().x(), r.top() + r.height() * 2 / 3));
        // Home alone selects nothing where the first row is the current one already.
        QStringList keys{"End", "Home"};
        for (int i = 0; i < row; ++i) keys << "Down";
        x.Keys(keys);
        std::optional<int> y;
        ASSERT_TRUE(WaitFor([&] { return (y = SelectedRowY(x.Shot(), r)).has_value(); }, 20))
            << "no row selected (screen: " << Keep(x.Shot(), "encode-journey-no-row") << ")";
        x.ClickAndWait(QPoint(r.left() + 60, *y), 3);
    }
    // Encode from the open row menu, No to the save question: the list was
    // changed by the files of the command line.
    void EncodeFromMenu() {
        x.Keys({"n"});  // E&ncode
        ASSERT_TRUE(WaitFor([&] { return x.ActiveTitle() == "Vireo Studio"; }, 20))
            << "no save question (screen: " << Keep(x.Shot(), "encode-journey-no-question") << ")";
        x.Keys({"n"});
    }
    // The long job's "Encoding" dialog through to its first refresh, which
    // names the percentage in its title and the main window's and enables
    // Cancel; meanwhile the main window takes nothing: neither its Encode
    // button nor its close button asks a question. Then Cancel, at the
    // dialog's bottom right, partway: the dialog closes and leaves no file.
    void CancelAtTheFirstRefresh(const std::string& shots) {
        ASSERT_TRUE(WaitFor([&] { return x.WindowTitles().contains("Encoding"); }, 30))
            << "no Encoding dialog (screen: " << Keep(x.Shot(), shots + "-no-dialog") << ")";
        Keep(x.Shot(), shots + "-encoding");
        QString dialog, percent;
        ASSERT_TRUE(WaitFor(
            [&] {
                const std::vector<XSession::Window> windows = x.Windows();
                for (const XSession::Window& w : windows)
                    if (w.id != main && w.title.endsWith(" %")) dialog = w.id, percent = w.title;
                return windows.size() == 2 && !dialog.isEmpty();
            },
            60))
            << x.WindowTitles().join(", ").toStdString();
        EXPECT_EQ(x.WindowTitles(), (QStringList{percent, percent}));

        x.Click(EncodeButton());
        x.CloseWindow(main);
        x.Settled();
        const QStringList titles = x.WindowTitles();
        EXPECT_FALSE(titles.contains("Vireo Studio")) << titles.join(", ").toStdString();
        ASSERT_TRUE(x.ProgramRuns());

        const QString before = x.WindowTitles().filter(" %").value(0);
        const QRect d = x.ClientRect(dialog);
        Keep(x.Shot(), shots + "-cancel");
        x.Click(QPoint(d.right() - 60, d.bottom() - 22));
        ASSERT_TRUE(WaitFor([&] { return x.WindowTitles() == QStringList{kMain}; }, 30))
            << x.WindowTitles().join(", ").toStdString()
            << " (screen: " << Keep(x.Shot(), shots + "-cancelled") << ")";
        EXPECT_LT(before.section(' ', 0, 0).toInt(), 100) << before.toStdString();
        for (const char* out : {"long.mpv", "long.mpa", "long.vaf"})
            EXPECT_FALSE(Exists(out)) << out;
        EXPECT_FALSE(AnyPartFile());
        ASSERT_TRUE(x.ProgramRuns());
    }
    // The main window's Encode button, where the dialog does not cover it.
    QPoint EncodeButton() {
        const QRect r = x.ClientRect(main);
        return QPoint(r.left() + 200, r.bottom() - 24);
    }
    bool Exists(const std::string& name) { return std::filesystem::exists(dir.file(name)); }
    // `name` typed into the file dialog that has just come over the program's
    // windows, read back, and its Return taken (the dialog closed, or a box
    // came over it).
    ::testing::AssertionResult NameInDialog(const std::string& name, const std::string& shot) {
        if (!WaitFor(
                [&] {
                    const QString active = x.ActiveTitle();
                    return !active.isEmpty() && !active.startsWith("Vireo Studio");
                },
                20))
            return ::testing::AssertionFailure()
                   << "no file dialog active: " << x.WindowTitles().join(", ").toStdString()
                   << " (screen: " << Keep(x.Shot(), shot) << ")";
        if (!x.EnterInNewDialog(QString::fromStdString(name)))
            return ::testing::AssertionFailure() << "(screen: " << Keep(x.Shot(), shot) << ")";
        return ::testing::AssertionSuccess();
    }
    bool AnyPartFile() {
        for (auto& f : std::filesystem::directory_iterator(dir.path()))
            if (f.path().filename().string().find(".part") != std::string::npos) return true;
        return false;
    }

    test::TempDir dir;
    XSession x{dir.file("home")};
    QString main;
};

TEST_F(EncodeJourney, EncodingRunsInTheModalDialogAndItsCancelLeavesNoFile) {
    // A hundred seconds of pictures, so that Cancel lands partway; a short clip
    // that runs to the end.
    ASSERT_FALSE(test::make_avi(dir, "long.avi", 720, 576, "25", 100, 0, "mjpeg -q:v 31").empty());
    ASSERT_FALSE(test::make_avi(dir, "a.avi", 352, 288, "25", 2, 48000).empty());
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_TRUE(
        x.StartProgram(test::program(), QStringList{QString::fromStdString(dir.file("long.avi")),
                                                    QString::fromStdString(dir.file("a.avi"))}));
    ASSERT_TRUE(WaitFor([&] { return !(main = x.WindowId(kMain)).isEmpty(); }, 30))
        << x.ProgramOutput().toStdString();

    ASSERT_NO_FATAL_FAILURE(OpenRowMenu(0));
    ASSERT_NO_FATAL_FAILURE(EncodeFromMenu());
    ASSERT_NO_FATAL_FAILURE(CancelAtTheFirstRefresh("encode-journey-row-menu"));

    // The second job, to its end.
    ASSERT_NO_FATAL_FAILURE(OpenRowMenu(1));
    ASSERT_NO_FATAL_FAILURE(EncodeFromMenu());
    ASSERT_TRUE(
        WaitFor([&] { return Exists("a.mpv") && x.WindowTitles() == QStringList{kMain}; }, 60))
        << x.WindowTitles().join(", ").toStdString();
    EXPECT_EQ(test::frames_of(dir.file("a.mpv")), 50);
    EXPECT_FALSE(AnyPartFile());

    // The Encode button, where it was clicked during the runs, now asks the
    // save question and runs the list: the long job, whose Cancel stops the
    // list before the second job.
    const auto written = std::filesystem::last_write_time(dir.file("a.mpv"));
    x.Click(EncodeButton());
    ASSERT_TRUE(WaitFor([&] { return x.ActiveTitle() == "Vireo Studio"; }, 20))
        << "no save question (screen: " << Keep(x.Shot(), "encode-journey-button") << ")";
    x.Keys({"n"});
    ASSERT_NO_FATAL_FAILURE(CancelAtTheFirstRefresh("encode-journey-button"));
    EXPECT_EQ(std::filesystem::last_write_time(dir.file("a.mpv")), written);

    // Exit: No to the exit question ends the program.
    x.CloseWindow(main);
    ASSERT_TRUE(WaitFor([&] { return x.ActiveTitle() == "Vireo Studio"; }, 20));
    x.Keys({"n"});
    ASSERT_TRUE(x.WaitForProgramEnd(30));
    EXPECT_EQ(x.ProgramExitCode(), 0) << x.ProgramOutput().toStdString();
}

TEST_F(EncodeJourney, YesToTheSaveQuestionWritesTheListAndEncodesTheSelectedRow) {
    // Twelve seconds of pictures: a run of a few seconds, long enough to see its dialog.
    ASSERT_FALSE(test::make_avi(dir, "a.avi", 720, 576, "25", 12, 48000, "mjpeg -q:v 31").empty());
    ASSERT_FALSE(test::make_avi(dir, "b.avi", 352, 288, "25", 1, 48000).empty());
    const std::string list = EmptyList();
    ASSERT_NO_FATAL_FAILURE(StartServer());
    // The list names the window; the files added after it change the list.
    ASSERT_TRUE(x.StartProgram(
        test::program(),
        QStringList{QString::fromStdString(list), QString::fromStdString(dir.file("a.avi")),
                    QString::fromStdString(dir.file("b.avi"))}));
    const QString saved = "Vireo Studio -- " + QString::fromStdString(list);
    ASSERT_TRUE(WaitFor([&] { return !(main = x.WindowId(saved + " *")).isEmpty(); }, 30))
        << x.WindowTitles().join(", ").toStdString() << x.ProgramOutput().toStdString();

    ASSERT_NO_FATAL_FAILURE(OpenRowMenu(0));
    x.Keys({"n"});  // E&ncode
    ASSERT_TRUE(WaitFor([&] { return x.ActiveTitle() == "Vireo Studio"; }, 20))
        << "no save question (screen: " << Keep(x.Shot(), "encode-journey-yes-no-question") << ")";
    Keep(x.Shot(), "encode-journey-yes-question");
    x.Keys({"y"});
    // The "Encoding" dialog, which takes the percentage as its title at its first refresh.
    ASSERT_TRUE(WaitFor(
        [&] {
            for (const XSession::Window& w : x.Windows())
                if (w.id != main && (w.title == "Encoding" || w.title.endsWith(" %"))) return true;
            return false;
        },
        30))
        << "no Encoding dialog: " << x.WindowTitles().join(", ").toStdString()
        << " (screen: " << Keep(x.Shot(), "encode-journey-yes-no-dialog") << ")";
    Keep(x.Shot(), "encode-journey-yes-encoding");
    // The run's end: the main window alone, under the saved list's name without the mark.
    ASSERT_TRUE(
        WaitFor([&] { return x.WindowTitles() == QStringList{saved} && Exists("a.mpv"); }, 90))
        << x.WindowTitles().join(", ").toStdString()
        << " (screen: " << Keep(x.Shot(), "encode-journey-yes-end") << ")";
    EXPECT_EQ(test::frames_of(dir.file("a.mpv")), 300);
    EXPECT_NE(test::read_all(list).find("\njobs 2\n"), std::string::npos) << test::read_all(list);
    EXPECT_FALSE(Exists("b.mpv")) << "a row that was not selected was encoded";
    EXPECT_FALSE(AnyPartFile());

    // The list was saved: closing asks nothing.
    x.CloseWindow(main);
    ASSERT_TRUE(x.WaitForProgramEnd(30)) << x.WindowTitles().join(", ").toStdString();
    EXPECT_EQ(x.ProgramExitCode(), 0) << x.ProgramOutput().toStdString();
}

// The File commands by their keys, with the focus in the list and on the Encode button, and a
// second start in another folder that hands its names over: Ctrl+S writes the named list,
// Ctrl+N empties it, the handed-over names are the sender's files (a relative one of its folder,
// not the window's; one that is no UTF-8 by its bytes), Ctrl+S on the unnamed list saves it
// under the name typed into its dialog and Ctrl+O opens the first list again.
TEST_F(EncodeJourney, FileKeysAndAHandOverFromAnotherFolder) {
    for (const char* folder : {"enc", "other"}) std::filesystem::create_directory(dir.file(folder));
    ASSERT_FALSE(test::make_avi(dir, "enc/clipA.avi", 352, 288, "25", 0.2, 0).empty());
    ASSERT_FALSE(test::make_avi(dir, "enc/clipB.avi", 176, 144, "25", 0.2, 0).empty());
    ASSERT_FALSE(test::make_avi(dir, "other/clipB.avi", 720, 480, "25", 0.2, 0).empty());
    std::filesystem::copy_file(dir.file("other/clipB.avi"), dir.file("other/bad\xff\x1b[31m.avi"));
    const std::string list = EmptyList();
    ASSERT_NO_FATAL_FAILURE(StartServer());
    // The window runs in enc/.
    ASSERT_TRUE(x.StartProgram(
        "/bin/sh",
        QStringList{"-c", "cd \"$1\" && exec \"$2\" \"$3\" clipA.avi", "sh",
                    QString::fromStdString(dir.file("enc")),
                    QString::fromStdString(test::program()), QString::fromStdString(list)}));
    const QString saved = "Vireo Studio -- " + QString::fromStdString(list);
    ASSERT_TRUE(WaitFor([&] { return !(main = x.WindowId(saved + " *")).isEmpty(); }, 30))
        << x.WindowTitles().join(", ").toStdString() << x.ProgramOutput().toStdString();
    const auto title_becomes = [&](const QString& title, const std::string& shot) {
        return WaitFor([&] { return x.WindowTitles() == QStringList{title}; }, 20)
                   ? ::testing::AssertionSuccess()
                   : ::testing::AssertionFailure() << x.WindowTitles().join(", ").toStdString()
                                                   << " (screen: " << Keep(x.Shot(), shot) << ")";
    };

    // Ctrl+S with the focus in the list.
    const QRect r = x.ClientRect(main);
    x.Click(QPoint(r.center().x(), r.top() + r.height() * 2 / 3));
    x.Keys({"ctrl+s"});
    ASSERT_TRUE(title_becomes(saved, "encode-journey-keys-save"));
    EXPECT_NE(test::read_all(list).find("\njobs 1\n"), std::string::npos);

    // Ctrl+N empties the saved list, and a second start in other/ hands its names over to the
    // unnamed list and ends at once.
    x.Keys({"ctrl+n"});
    ASSERT_TRUE(title_becomes("Vireo Studio -- noname", "encode-journey-keys-new"));
    QProcess second;
    second.setProcessEnvironment(x.Environment());
    second.start("/bin/sh", QStringList{"-c",
                                        "cd \"$1\" && exec \"$2\" clipB.avi \"$1/$(printf "
                                        "'bad\\377\\033[31m.avi')\"",
                                        "sh", QString::fromStdString(dir.file("other")),
                                        QString::fromStdString(test::program())});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAll().toStdString();
    ASSERT_TRUE(title_becomes("Vireo Studio -- noname *", "encode-journey-keys-handover"));

    // Ctrl+S with the focus on the Encode button (Tab from the list), where the unnamed list's
    // Save is greyed in the menu: Save as, under the name typed into its dialog.
    x.Keys({"Tab"});
    x.Keys({"ctrl+s"});
    ASSERT_TRUE(WaitFor([&] { return x.WindowTitles().size() == 2; }, 20))
        << "no save dialog (screen: " << Keep(x.Shot(), "encode-journey-keys-save-as") << ")";
    const std::string handed = dir.file("handed.ecl");
    ASSERT_TRUE(NameInDialog(handed, "encode-journey-keys-save-as-name"));
    ASSERT_TRUE(title_becomes("Vireo Studio -- " + QString::fromStdString(handed),
                              "encode-journey-keys-saved-as"));
    const std::string text = test::read_all(handed);
    EXPECT_NE(text.find("\njobs 2\n"), std::string::npos) << text;
    // The list's text escapes a blank, a control byte, % and bytes beyond ASCII.
    std::string other;
    for (const unsigned char c : dir.file("other")) {
        char escaped[4];
        std::snprintf(escaped, sizeof escaped, "%%%02X", c);
        other += c <= ' ' || c == '%' || c >= 127 ? std::string(escaped) : std::string(1, char(c));
    }
    EXPECT_NE(text.find("\npath " + other + "/clipB.avi\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\npath " + other + "/bad%FF%1B[31m.avi\n"), std::string::npos) << text;

    // Ctrl+O opens the list typed into its dialog.
    x.Keys({"ctrl+o"});
    ASSERT_TRUE(WaitFor([&] { return x.WindowTitles().size() == 2; }, 20))
        << "no open dialog (screen: " << Keep(x.Shot(), "encode-journey-keys-open") << ")";
    ASSERT_TRUE(NameInDialog(list, "encode-journey-keys-open-name"));
    ASSERT_TRUE(title_becomes(saved, "encode-journey-keys-opened"));
    Keep(x.Shot(), "encode-journey-keys");

    x.CloseWindow(main);
    ASSERT_TRUE(x.WaitForProgramEnd(30)) << x.WindowTitles().join(", ").toStdString();
    EXPECT_EQ(x.ProgramExitCode(), 0) << x.ProgramOutput().toStdString();
}

// Another local user who listens first at every name a start tries (the window's name, and the
// one the settings record), with a folder of that user's at the temp folder's "vireosp-UID" and
// a runtime folder of 100 bytes, gets no start of the user's, and cannot hand words to the
// window: the first start opens the window, and a second start hands its file to it.
TEST_F(EncodeJourney, AnotherUsersListenerGetsNoStart) {
    constexpr const char* kSettingsKey = "Software/Ternwood/Vireo Studio";
    if (::geteuid() != 0) GTEST_SKIP() << "another user's listener needs root to be made";
    ASSERT_FALSE(test::make_avi(dir, "clip.avi", 352, 288, "25", 0.2, 0).empty());
    ASSERT_FALSE(test::make_avi(dir, "clipB.avi", 176, 144, "25", 0.2, 0).empty());
    ASSERT_NO_FATAL_FAILURE(StartServer());
    std::string runtime = dir.file("run");
    runtime += "/" + std::string(99 - runtime.size() - 1, 'r');
    ASSERT_EQ(runtime.size(), 99u);
    std::filesystem::create_directories(runtime);
    ::chmod(runtime.c_str(), 0700);
    x.Environment().insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime + "/"));
    const std::string own = "/tmp/vireosp-" + std::to_string(::getuid());
    std::filesystem::remove_all(own);
    std::filesystem::create_directory(own);
    ASSERT_EQ(::chmod(own.c_str(), 0777), 0);
    ASSERT_EQ(::chown(own.c_str(), 65534, 65534), 0);
    const std::string hash = QCryptographicHash::hash(QByteArray::fromStdString(dir.file("config")),
                                                      QCryptographicHash::Sha1)
                                 .toHex()
                                 .left(16)
                                 .toStdString();
    const std::string first = "vireosp-" + std::to_string(::getuid()) + "-" + hash,
                      recorded = "vireosp-" + std::to_string(::getuid()) + "-0123456789abcdef";
    {
        win::SetSettingsRoot(dir.file("config"));
        win::RegKey key;
        ASSERT_EQ(win::RegKey::Create(win::Hive::CurrentUser, kSettingsKey, key),
                  win::RegResult::Success);
        ASSERT_EQ(key.SetString("Window socket", recorded), win::RegResult::Success);
        win::SetSettingsRoot("");
    }
    test::OtherUsersListener other({"@" + first, "@" + recorded});
    ASSERT_TRUE(other.Listening());

    ASSERT_TRUE(
        x.StartProgram(test::program(), QStringList{QString::fromStdString(dir.file("clip.avi"))}));
    ASSERT_TRUE(WaitFor([&] { return !(main = x.WindowId(kMain)).isEmpty(); }, 30))
        << "no window; the listener heard: " << other.Heard() << x.ProgramOutput().toStdString();
    // No box: the window listens.
    EXPECT_EQ(x.WindowTitles(), QStringList{kMain});
    // The other user's words are not taken.
    QByteArray block;
    {
        QDataStream out(&block, QIODevice::WriteOnly);
        out << QByteArray("/")
            << QList<QByteArray>{"vireosp", QByteArray::fromStdString(dir.file("clipB.avi"))};
    }
    std::string name;
    {
        win::SetSettingsRoot(dir.file("config"));
        win::RegKey key;
        win::RegKey::Open(win::Hive::CurrentUser, kSettingsKey, key);
        key.QueryString("Window socket", name);
        win::SetSettingsRoot("");
    }
    EXPECT_NE(name, recorded);
    EXPECT_EQ(test::send_as_other_user("@" + name, block.toStdString()), "");

    QProcess second;
    second.setProcessEnvironment(x.Environment());
    second.setWorkingDirectory(QString::fromStdString(dir.path().string()));
    second.start(QString::fromStdString(test::program()), QStringList{"clipB.avi"});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0);
    // Handed over: the second start shows no banner of its own.
    EXPECT_EQ(second.readAllStandardOutput().toStdString(), "");
    EXPECT_EQ(other.Heard(), "");
    EXPECT_EQ(x.WindowTitles(), QStringList{kMain});
    Keep(x.Shot(), "encode-journey-other-user");

    x.CloseWindow(main);
    ASSERT_TRUE(WaitFor([&] { return x.ActiveTitle() == "Vireo Studio"; }, 20));
    x.Keys({"n"});
    ASSERT_TRUE(x.WaitForProgramEnd(30));
    std::filesystem::remove_all(own);
}

// A FIFO named as a movie and handed to the open window is refused at once, where opening it
// would wait for a writer: the window says it is no regular file and goes on answering, and
// the next start's movie becomes a row.
TEST_F(EncodeJourney, AFifoNamedAsAMovieIsRefusedAtOnce) {
    const std::string fifo = dir.file("pipe.avi");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_TRUE(x.StartProgram(test::program(), QStringList{}));
    ASSERT_TRUE(
        WaitFor([&] { return !(main = x.WindowId("Vireo Studio -- noname")).isEmpty(); }, 30))
        << x.ProgramOutput().toStdString();
    const auto start = [&](const QString& file) {
        QProcess p;
        p.setProcessEnvironment(x.Environment());
        p.setWorkingDirectory(QString::fromStdString(dir.path().string()));
        p.start(QString::fromStdString(test::program()), QStringList{file});
        return p.waitForFinished(30000) && p.exitCode() == 0;
    };
    ASSERT_TRUE(start("pipe.avi"));
    const bool said = WaitFor([&] { return x.ActiveTitle() == "Vireo Studio"; }, 20);
    if (!said) {
        // A writer releases the window, so that it can end.
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    }
    ASSERT_TRUE(said) << "no box: the window waits in the FIFO's open (screen: "
                      << Keep(x.Shot(), "encode-journey-fifo") << ")";
    Keep(x.Shot(), "encode-journey-fifo-box");
    x.Keys({"Return"});
    ASSERT_TRUE(WaitFor([&] { return x.WindowTitles() == QStringList{kMain}; }, 20))
        << x.WindowTitles().join(", ").toStdString();

    // The window answers: its close asks about the list the start changed.
    main = x.WindowId(kMain);
    x.CloseWindow(main);
    ASSERT_TRUE(WaitFor([&] { return x.ActiveTitle() == "Vireo Studio"; }, 20))
        << x.WindowTitles().join(", ").toStdString()
        << " (screen: " << Keep(x.Shot(), "encode-journey-fifo-close") << ")";
    x.Keys({"n"});
    ASSERT_TRUE(x.WaitForProgramEnd(30)) << x.WindowTitles().join(", ").toStdString();
    EXPECT_EQ(x.ProgramExitCode(), 0) << x.ProgramOutput().toStdString();
}

// A Yes to the save question whose save fails, from the keys and the close box: the box says
// which file and why, and Ctrl+N, Ctrl+O and Exit stop there as Cancel does. The list keeps its
// rows under its name with the mark, and no Open dialog follows.
TEST_F(EncodeJourney, AFailedSaveAfterYesKeepsTheList) {
    std::filesystem::create_directory(dir.file("lists"));
    ASSERT_FALSE(test::make_avi(dir, "clipA.avi", 352, 288, "25", 0.2, 0).empty());
    ASSERT_FALSE(test::make_avi(dir, "clipB.avi", 176, 144, "25", 0.2, 0).empty());
    const std::string list = dir.file("lists/prot.ecl");
    std::ofstream(list) << "Vireo Studio control list 1\njobs 0\n";
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_TRUE(x.StartProgram(
        test::program(),
        QStringList{QString::fromStdString(list), QString::fromStdString(dir.file("clipA.avi")),
                    QString::fromStdString(dir.file("clipB.avi"))}));
    const QString saved = "Vireo Studio -- " + QString::fromStdString(list);
    ASSERT_TRUE(WaitFor([&] { return !(main = x.WindowId(saved + " *")).isEmpty(); }, 30))
        << x.WindowTitles().join(", ").toStdString() << x.ProgramOutput().toStdString();
    const QRect r = x.ClientRect(main);
    x.Click(QPoint(r.center().x(), r.top() + r.height() * 2 / 3));
    x.Keys({"ctrl+s"});
    ASSERT_TRUE(WaitFor([&] { return x.WindowTitles() == QStringList{saved}; }, 20));
    EXPECT_NE(test::read_all(list).find("\njobs 2\n"), std::string::npos);

    // A row deleted by its key, then the list's folder goes: every save of it fails.
    x.Keys({"End", "Delete"});
    ASSERT_TRUE(WaitFor([&] { return x.WindowTitles() == QStringList{saved + " *"}; }, 20))
        << x.WindowTitles().join(", ").toStdString();
    std::filesystem::remove_all(dir.file("lists"));

    // The question, Yes, then the failure's box, which comes as a window of its own.
    const auto yes_then_failure = [&](const std::string& shot) {
        QString question;
        if (!WaitFor(
                [&] {
                    for (const XSession::Window& w : x.Windows())
                        if (w.id != main && w.title == "Vireo Studio") question = w.id;
                    return !question.isEmpty() && x.ActiveTitle() == "Vireo Studio";
                },
                20))
            return ::testing::AssertionFailure()
                   << "no save question (screen: " << Keep(x.Shot(), shot + "-question") << ")";
        x.Keys({"y"});
        QString failure;
        if (!WaitFor(
                [&] {
                    for (const XSession::Window& w : x.Windows())
                        if (w.id != main && w.id != question && w.title == "Vireo Studio")
                            failure = w.id;
                    return !failure.isEmpty();
                },
                20))
            return ::testing::AssertionFailure()
                   << "no failure box: " << x.WindowTitles().join(", ").toStdString()
                   << " (screen: " << Keep(x.Shot(), shot + "-no-box") << ")";
        Keep(x.Shot(), shot + "-box");
        x.Keys({"Return"});
        // The window alone, as it was: no Open dialog, no end.
        if (!WaitFor([&] { return x.WindowTitles() == QStringList{saved + " *"}; }, 20) ||
            !x.Settled() || x.WindowTitles() != QStringList{saved + " *"} || !x.ProgramRuns())
            return ::testing::AssertionFailure()
                   << x.WindowTitles().join(", ").toStdString()
                   << " (screen: " << Keep(x.Shot(), shot + "-after") << ")";
        return ::testing::AssertionSuccess();
    };
    x.Keys({"ctrl+n"});
    EXPECT_TRUE(yes_then_failure("encode-journey-failed-save-new"));
    x.Keys({"ctrl+o"});
    EXPECT_TRUE(yes_then_failure("encode-journey-failed-save-open"));
    x.CloseWindow(main);
    EXPECT_TRUE(yes_then_failure("encode-journey-failed-save-exit"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("lists")));

    // The folder back, Ctrl+S writes the one job that is left.
    std::filesystem::create_directory(dir.file("lists"));
    x.Keys({"ctrl+s"});
    ASSERT_TRUE(WaitFor([&] { return x.WindowTitles() == QStringList{saved}; }, 20))
        << x.WindowTitles().join(", ").toStdString();
    EXPECT_NE(test::read_all(list).find("\njobs 1\n"), std::string::npos);
    x.CloseWindow(main);
    ASSERT_TRUE(x.WaitForProgramEnd(30)) << x.WindowTitles().join(", ").toStdString();
    EXPECT_EQ(x.ProgramExitCode(), 0) << x.ProgramOutput().toStdString();
}

// The save dialog behind the save question asks before it replaces a list, as Save as does. A
// list of three jobs saved under its name, then a start with one movie: Ctrl+O, Yes and that
// name; No to "already exists" goes back to the dialog, whose Cancel asks the question again, and
// No there goes on to the Open dialog: the list of three is whole. Exit, Yes, the name and Yes
// to replace it: the list holds the one job, and the program ends.
TEST_F(EncodeJourney, TheSaveQuestionsDialogAsksBeforeReplacingAList) {
    for (const char* clip : {"clipA.avi", "clipB.avi", "clipC.avi"})
        ASSERT_FALSE(test::make_avi(dir, clip, 176, 144, "25", 0.2, 0).empty());
    const std::string three = dir.file("three.ecl");
    ASSERT_NO_FATAL_FAILURE(StartServer());
    // `count` windows, the last one shown titled `title` and the active one:
    // a key sent then goes to the box or the dialog just shown, not to the
    // one under it or the one that just went.
    const auto windows_become = [&](int count, const QString& title, const std::string& shot) {
        return WaitFor(
                   [&] {
                       const std::vector<XSession::Window> windows = x.Windows();
                       return windows.size() == size_t(count) && windows.back().title == title &&
                              x.IsActive(windows.back().id);
                   },
                   20)
                   ? ::testing::AssertionSuccess()
                   : ::testing::AssertionFailure() << x.WindowTitles().join(", ").toStdString()
                                                   << " (screen: " << Keep(x.Shot(), shot) << ")";
    };
    const auto type_name = [&] { return NameInDialog(three, "encode-journey-replace-name"); };

    // The list of three, saved through Save as.
    ASSERT_TRUE(x.StartProgram(test::program(),
                               QStringList{QString::fromStdString(dir.file("clipA.avi")),
                                           QString::fromStdString(dir.file("clipB.avi")),
                                           QString::fromStdString(dir.file("clipC.avi"))}));
    ASSERT_TRUE(WaitFor([&] { return !(main = x.WindowId(kMain)).isEmpty(); }, 30))
        << x.ProgramOutput().toStdString();
    const QRect r = x.ClientRect(main);
    x.Click(QPoint(r.center().x(), r.top() + r.height() * 2 / 3));
    x.Keys({"ctrl+s"});
    ASSERT_TRUE(windows_become(2, "Save As", "encode-journey-replace-save-as"));
    ASSERT_TRUE(type_name());
    const QString named = "Vireo Studio -- " + QString::fromStdString(three);
    ASSERT_TRUE(WaitFor([&] { return x.WindowTitles() == QStringList{named}; }, 20))
        << x.WindowTitles().join(", ").toStdString();
    const std::string before = test::read_all(three);
    ASSERT_NE(before.find("\njobs 3\n"), std::string::npos) << before;
    x.CloseWindow(main);
    ASSERT_TRUE(x.WaitForProgramEnd(30)) << x.WindowTitles().join(", ").toStdString();

    // An unnamed list of one row.
    ASSERT_TRUE(x.StartProgram(test::program(), dir.file("clipB.avi")));
    ASSERT_TRUE(WaitFor([&] { return !(main = x.WindowId(kMain)).isEmpty(); }, 30))
        << x.ProgramOutput().toStdString();
    x.Click(QPoint(r.center().x(), r.top() + r.height() * 2 / 3));
    x.Keys({"ctrl+o"});
    ASSERT_TRUE(windows_become(2, "Vireo Studio", "encode-journey-replace-question"));
    EXPECT_EQ(x.ActiveTitle(), "Vireo Studio");
    x.Keys({"y"});
    ASSERT_TRUE(WaitFor([&] { return x.ActiveTitle() != "Vireo Studio"; }, 20));
    ASSERT_TRUE(windows_become(2, "Save As", "encode-journey-replace-dialog"));
    ASSERT_TRUE(type_name());
    ASSERT_TRUE(windows_become(3, "Save As", "encode-journey-replace-no-box"));
    Keep(x.Shot(), "encode-journey-replace-box");
    x.Keys({"n"});
    // Back in the dialog; its Cancel asks the question again.
    ASSERT_TRUE(windows_become(2, "Save As", "encode-journey-replace-back"));
    EXPECT_NE(x.ActiveTitle(), "Vireo Studio");
    x.Keys({"Escape"});
    ASSERT_TRUE(WaitFor([&] { return x.ActiveTitle() == "Vireo Studio"; }, 20))
        << "no question again (screen: " << Keep(x.Shot(), "encode-journey-replace-again") << ")";
    x.Keys({"n"});
    // The Open dialog of the command, cancelled: the window as it was.
    ASSERT_TRUE(windows_become(2, "Open", "encode-journey-replace-open")) << "no Open dialog";
    x.Keys({"Escape"});
    ASSERT_TRUE(WaitFor([&] { return x.WindowTitles() == QStringList{kMain}; }, 20))
        << x.WindowTitles().join(", ").toStdString();
    EXPECT_EQ(test::read_all(three), before);

    // Exit, Yes, the name, Yes to replace: saved, and the program ends.
    x.CloseWindow(main);
    ASSERT_TRUE(WaitFor([&] { return x.ActiveTitle() == "Vireo Studio"; }, 20))
        << "no exit question (screen: " << Keep(x.Shot(), "encode-journey-replace-exit") << ")";
    x.Keys({"y"});
    ASSERT_TRUE(WaitFor([&] { return x.ActiveTitle() != "Vireo Studio"; }, 20));
    ASSERT_TRUE(windows_become(2, "Save As", "encode-journey-replace-exit-dialog"));
    ASSERT_TRUE(type_name());
    ASSERT_TRUE(windows_become(3, "Save As", "encode-journey-replace-exit-box"));
    x.Keys({"y"});
    ASSERT_TRUE(x.WaitForProgramEnd(30)) << x.WindowTitles().join(", ").toStdString();
    EXPECT_EQ(x.ProgramExitCode(), 0) << x.ProgramOutput().toStdString();
    const std::string after = test::read_all(three);
    EXPECT_NE(after.find("\njobs 1\n"), std::string::npos) << after;
}

// A list handed to a window whose rows are in no file, or whose named list has changes, adds its
// jobs and leaves the window's list under its own name with the mark: Ctrl+S asks for a name and
// never writes into the list handed over. A save onto a FIFO that no program reads is refused in
// a box and the window answers on; Exit asks before anything goes.
TEST_F(EncodeJourney, AListHandedToAChangedWindowKeepsItsRows) {
    for (const char* clip : {"clipA.avi", "clipB.avi", "clipC.avi"})
        ASSERT_FALSE(test::make_avi(dir, clip, 176, 144, "25", 0.2, 0).empty());
    const std::string de = dir.file("de.ecl"), lang = dir.file("lang.ecl"),
                      fifo = dir.file("pipe.ecl");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_NO_FATAL_FAILURE(StartServer());
    const auto titles_become = [&](const QStringList& titles, const std::string& shot) {
        return WaitFor([&] { return x.WindowTitles() == titles; }, 20)
                   ? ::testing::AssertionSuccess()
                   : ::testing::AssertionFailure() << x.WindowTitles().join(", ").toStdString()
                                                   << " (screen: " << Keep(x.Shot(), shot) << ")";
    };
    // Ctrl+S on an unnamed list: its Save as dialog, and the name typed into it.
    const auto save_as = [&](const std::string& name, const std::string& shot) {
        const QRect r = x.ClientRect(main);
        x.Click(QPoint(r.center().x(), r.top() + r.height() * 2 / 3));
        x.Keys({"ctrl+s"});
        if (!WaitFor([&] { return x.WindowTitles().size() == 2; }, 20))
            return ::testing::AssertionFailure()
                   << "no save dialog: " << x.WindowTitles().join(", ").toStdString()
                   << " (screen: " << Keep(x.Shot(), shot) << ")";
        return NameInDialog(name, shot + "-name");
    };
    const auto hand_over = [&](const QStringList& words) {
        QProcess start;
        start.setProcessEnvironment(x.Environment());
        start.setWorkingDirectory(QString::fromStdString(dir.path().string()));
        start.start(QString::fromStdString(test::program()), words);
        if (!start.waitForFinished(30000) || start.exitCode() != 0)
            return ::testing::AssertionFailure() << start.readAll().toStdString();
        // Handed over: no banner of a window of its own.
        const QByteArray said = start.readAllStandardOutput();
        if (!said.isEmpty()) return ::testing::AssertionFailure() << said.toStdString();
        return ::testing::AssertionSuccess();
    };

    // de.ecl, a list of one job, saved by a first window.
    ASSERT_TRUE(x.StartProgram(test::program(), dir.file("clipB.avi")));
    ASSERT_TRUE(WaitFor([&] { return !(main = x.WindowId(kMain)).isEmpty(); }, 30))
        << x.ProgramOutput().toStdString();
    ASSERT_TRUE(save_as(de, "encode-journey-handed-list-de"));
    ASSERT_TRUE(titles_become({"Vireo Studio -- " + QString::fromStdString(de)},
                              "encode-journey-handed-list-de-saved"));
    x.CloseWindow(main);
    ASSERT_TRUE(x.WaitForProgramEnd(30)) << x.WindowTitles().join(", ").toStdString();
    const std::string de_text = test::read_all(de);
    ASSERT_NE(de_text.find("\njobs 1\n"), std::string::npos) << de_text;

    // A window with a row in no file takes de.ecl from a start in a shell: still "noname *".
    ASSERT_TRUE(x.StartProgram(test::program(), dir.file("clipA.avi")));
    ASSERT_TRUE(WaitFor([&] { return !(main = x.WindowId(kMain)).isEmpty(); }, 30))
        << x.ProgramOutput().toStdString();
    ASSERT_TRUE(hand_over({"-ecl", "de.ecl"}));
    x.Settled();
    ASSERT_TRUE(titles_become({kMain}, "encode-journey-handed-list-noname"));
    Keep(x.Shot(), "encode-journey-handed-list-noname");

    // Ctrl+S asks for a name. A FIFO nobody reads is refused at once: a box, and the window
    // as it was.
    ASSERT_TRUE(save_as(fifo, "encode-journey-handed-list-fifo"));
    ASSERT_TRUE(WaitFor([&] { return x.WindowTitles().size() == 3; }, 20))
        << "no question before replacing: " << x.WindowTitles().join(", ").toStdString()
        << " (screen: " << Keep(x.Shot(), "encode-journey-handed-list-fifo-replace") << ")";
    x.Keys({"y"});
    QString refusal;
    const bool said = WaitFor(
        [&] {
            for (const XSession::Window& w : x.Windows())
                if (w.id != main && w.title == "Vireo Studio") refusal = w.id;
            return !refusal.isEmpty() && x.WindowTitles().size() == 2;
        },
        20);
    if (!said) {
        // A reader releases the window, so that it can end.
        const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        WaitFor([&] { return x.WindowTitles().size() <= 2; }, 20);
        if (fd >= 0) ::close(fd);
    }
    ASSERT_TRUE(said) << "no refusal: the window waits in the FIFO's open: "
                      << x.WindowTitles().join(", ").toStdString()
                      << " (screen: " << Keep(x.Shot(), "encode-journey-handed-list-fifo-no-box")
                      << ")";
    Keep(x.Shot(), "encode-journey-handed-list-fifo-box");
    x.Keys({"Return"});
    ASSERT_TRUE(titles_become({kMain}, "encode-journey-handed-list-fifo-after"));
    ASSERT_TRUE(x.ProgramRuns());

    // Saved under the name typed: both rows, and de.ecl as it was.
    ASSERT_TRUE(save_as(lang, "encode-journey-handed-list-lang"));
    const QString named = "Vireo Studio -- " + QString::fromStdString(lang);
    ASSERT_TRUE(titles_become({named}, "encode-journey-handed-list-lang-saved"));
    EXPECT_NE(test::read_all(lang).find("\njobs 2\n"), std::string::npos) << test::read_all(lang);
    EXPECT_EQ(test::read_all(de), de_text);

    // The named list changed by a handed movie, then handed de.ecl: "lang.ecl *" still, and
    // Exit asks; Yes writes the four rows into lang.ecl.
    ASSERT_TRUE(hand_over({"clipC.avi"}));
    ASSERT_TRUE(titles_become({named + " *"}, "encode-journey-handed-list-changed"));
    ASSERT_TRUE(hand_over({"-ecl", "de.ecl"}));
    x.Settled();
    ASSERT_TRUE(titles_become({named + " *"}, "encode-journey-handed-list-changed-de"));
    x.CloseWindow(main);
    ASSERT_TRUE(WaitFor([&] { return x.ActiveTitle() == "Vireo Studio"; }, 20))
        << "no exit question (screen: " << Keep(x.Shot(), "encode-journey-handed-list-exit") << ")";
    Keep(x.Shot(), "encode-journey-handed-list-exit");
    x.Keys({"y"});
    ASSERT_TRUE(x.WaitForProgramEnd(30)) << x.WindowTitles().join(", ").toStdString();
    EXPECT_EQ(x.ProgramExitCode(), 0) << x.ProgramOutput().toStdString();
    EXPECT_NE(test::read_all(lang).find("\njobs 4\n"), std::string::npos) << test::read_all(lang);
    EXPECT_EQ(test::read_all(de), de_text);
}

// A multipass job analysed and encoded in the window, then its files list grown in the saved
// list, with "Use existing file": Encode gives the warning box and starts no pass, the stream of
// the first run stays, and the window goes on.
TEST_F(EncodeJourney, AMultipassJobWhoseFilesListGrewGivesAWarningBox) {
    ASSERT_FALSE(test::make_avi(dir, "clipA.avi", 352, 288, "25", 3, 44100).empty());
    ASSERT_FALSE(test::make_avi(dir, "mandel.avi", 352, 288, "25", 4, 44100).empty());
    const std::string first = dir.file("first.ecl"), grown = dir.file("grown.ecl");
    std::string stream_name;
    {
        win::SetSettingsRoot(dir.file("config"));
        JobList list;
        size_t at = 0;
        ASSERT_TRUE(list.add_file(dir.file("clipA.avi"), at, false));
        sources::job& j = list.at(0);
        j.settings.video_type = sources::mode::kMultipassVbr;
        j.settings.vbr_pass = 1;
        j.settings.flags |= sources::flag::kCreateNewVaf;
        ASSERT_TRUE(list.write_control_list(first));
        ClipList clips(j);
        ASSERT_TRUE(clips.add_file(dir.file("mandel.avi")));
        clips.commit(j);
        j.settings.flags &= ~sources::flag::kCreateNewVaf;
        ASSERT_TRUE(list.write_control_list(grown));
        stream_name = j.output_file;
        win::SetSettingsRoot("");
    }
    ASSERT_NO_FATAL_FAILURE(StartServer());
    // The program started with the list as its file word, which marks the list changed; its
    // Encode button, then No to the save question. The window's title; the question's window.
    QString question;
    const auto encode_row = [&](const std::string& list) {
        const QString saved = "Vireo Studio -- " + QString::fromStdString(list) + " *";
        EXPECT_TRUE(x.StartProgram(test::program(), QStringList{QString::fromStdString(list)}));
        EXPECT_TRUE(WaitFor([&] { return !(main = x.WindowId(saved)).isEmpty(); }, 30))
            << x.WindowTitles().join(", ").toStdString() << x.ProgramOutput().toStdString();
        x.Settled();
        x.Click(EncodeButton());
        question.clear();
        EXPECT_TRUE(WaitFor(
            [&] {
                for (const XSession::Window& w : x.Windows())
                    if (w.id != main && w.title == "Vireo Studio") question = w.id;
                return !question.isEmpty() && x.ActiveTitle() == "Vireo Studio";
            },
            20))
            << "no save question (screen: " << Keep(x.Shot(), "encode-journey-multipass-question")
            << ")";
        x.Keys({"n"});
        return saved;
    };
    const QString analysed = encode_row(first);
    ASSERT_TRUE(WaitFor(
        [&] {
            return std::filesystem::exists(stream_name) &&
                   x.WindowTitles() == QStringList{analysed};
        },
        60))
        << x.WindowTitles().join(", ").toStdString()
        << " (screen: " << Keep(x.Shot(), "encode-journey-multipass-first") << ")";
    ASSERT_EQ(test::frames_of(stream_name), 75);
    const std::string stream = test::read_all(stream_name);
    // Exit: No to its question.
    const auto leave = [&] {
        x.CloseWindow(main);
        EXPECT_TRUE(WaitFor([&] { return x.ActiveTitle() == "Vireo Studio"; }, 20));
        x.Keys({"n"});
        EXPECT_TRUE(x.WaitForProgramEnd(30)) << x.WindowTitles().join(", ").toStdString();
        EXPECT_EQ(x.ProgramExitCode(), 0) << x.ProgramOutput().toStdString();
    };
    leave();

    const QString saved = encode_row(grown);
    QString box;
    ASSERT_TRUE(WaitFor(
        [&] {
            for (const XSession::Window& w : x.Windows())
                if (w.id != main && w.id != question && w.title == "Vireo Studio") box = w.id;
            return !box.isEmpty();
        },
        30))
        << "no warning box: " << x.WindowTitles().join(", ").toStdString()
        << " (screen: " << Keep(x.Shot(), "encode-journey-multipass-no-box") << ")";
    Keep(x.Shot(), "encode-journey-multipass-grown-box");
    x.Keys({"Return"});
    ASSERT_TRUE(WaitFor([&] { return x.WindowTitles() == QStringList{saved}; }, 20))
        << x.WindowTitles().join(", ").toStdString()
        << " (screen: " << Keep(x.Shot(), "encode-journey-multipass-after") << ")";
    EXPECT_TRUE(x.Settled() && x.ProgramRuns());
    EXPECT_EQ(x.ProgramOutput().count("vireo created."), 0) << x.ProgramOutput().toStdString();
    EXPECT_TRUE(test::read_all(stream_name) == stream);
    leave();
}

}  // namespace
}  // namespace vireosp

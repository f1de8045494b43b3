// The encoder program on an X server of its own, driven by X test input as a user drives it:
// a rate typed into the Encode setting and the Template setting, left with Tab and taken with
// Enter (the default button), is the rate the job and the template keep; and a second start
// that hands a file to the window while the list runs leaves the title saying the list changed.
#include <com/testing/RequireTool.h>
#include <com/testing/TempDir.h>
#include <win/testing/XSession.h>
#include "win/Registry.h"
#include "win/Settings.h"

#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QRect>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "vireo/sources/Job.h"
#include "vireosp/model/JobList.h"
#include "vireosp/model/Settings.h"
#include "vireosp/testing/AppTest.h"
#include "vireosp/testing/JourneyScreen.h"

namespace vireosp {
namespace {

using test::SelectedRowY;
using win::testing::WaitFor;
using win::testing::XSession;

class TypedRatesJourney : public ::testing::Test {
protected:
    void SetUp() override {
        test::EnsureApplication("vireosp_typed_rates_journey_tests");
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "xclip", "xmodmap", "xwininfo",
                                 "wmctrl", "import", "ffmpeg", "ffprobe"})
            REQUIRE_TOOL(tool);
        // The current template: one-pass CBR at 4,300 kbit/s, which new jobs take.
        Template([](win::RegKey& key) {
            key.SetString("", "Standard");
            key.SetDWord("Video type", sources::mode::kCbr);
            key.SetDWord("CBR bitrate", 4300);
        });
        ASSERT_TRUE(test::StartSession(x, dir.file("config")))
            << "Xvfb or openbox did not start: " << x.StartError();
    }

    // `use` on the first template's key in the test's settings folder.
    template <class F>
    void Template(F&& use) {
        win::SetSettingsRoot(dir.file("config"));
        win::RegKey key;
        if (win::RegKey::Create(win::Hive::CurrentUser, std::string(kProductKey) + "/template/0",
                                key) == win::RegResult::Success)
            use(key);
        else
            ADD_FAILURE() << "no template key";
        win::SetSettingsRoot("");
    }
    // The saved list `list` with a job of each file, read as the program reads it.
    static std::optional<sources::job> FirstJob(const std::string& list) {
        JobList jobs;
        if (!jobs.read_control_list(list) || jobs.size() == 0) return std::nullopt;
        return jobs.at(0);
    }
    std::string Keep(const std::string& name) { return test::Keep(x.Shot(), name); }
    // The windows' titles, in any order, become `titles`.
    ::testing::AssertionResult TitlesBecome(const QStringList& titles, const std::string& shot,
                                            double seconds = 20) {
        QStringList wanted = titles;
        wanted.sort();
        const auto shown = [&] {
            QStringList now = x.WindowTitles();
            now.sort();
            return now;
        };
        if (WaitFor([&] { return shown() == wanted; }, seconds))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << x.WindowTitles().join(", ").toStdString() << " (screen: " << Keep(shot) << ")";
    }
    // The main window started on the list and `files` added to it (none: the list as it is),
    // then saved by Ctrl+S: its title.
    QString StartOnSavedList(const QStringList& files) {
        QStringList words{QString::fromStdString(list)};
        for (const QString& f : files) words << QString::fromStdString(dir.file(f.toStdString()));
        if (!files.isEmpty()) std::ofstream(list) << "Vireo Studio control list 1\njobs 0\n";
        const QString saved = "Vireo Studio -- " + QString::fromStdString(list);
        EXPECT_TRUE(x.StartProgram(test::program(), words));
        EXPECT_TRUE(WaitFor(
            [&] {
                return !(main = x.WindowId(saved + " *")).isEmpty() ||
                       !(main = x.WindowId(saved)).isEmpty();
            },
            30))
            << x.WindowTitles().join(", ").toStdString() << x.ProgramOutput().toStdString();
        const QRect r = x.ClientRect(main);
        x.Click(QPoint(r.center().x(), r.top() + r.height() * 2 / 3));
        x.Keys({"ctrl+s"});
        EXPECT_TRUE(TitlesBecome({saved}, "typed-rates-saved"));
        return saved;
    }
    // In the setting dialog, once it is the active window: the rate group's letter (its first
    // shown edit takes the focus) and `tabs` times Tab on to the edit meant, then `text` in
    // place of the edit's, read back, Tab (Shift+Tab where `back`), and Enter.
    void TypeRateTabEnter(const QString& text, int tabs = 0, bool back = false) {
        ASSERT_TRUE(WaitFor([&] { return x.ActiveTitle().endsWith(" setting"); }, 20))
            << "no setting dialog active (screen: " << Keep("typed-rates-no-dialog") << ")";
        QStringList to{"alt+b"};
        for (int i = 0; i < tabs; ++i) to << "Tab";
        x.Keys(to);
        ASSERT_TRUE(x.TypeInNewDialog(text)) << "screen: " << Keep("typed-rates-typed");
        x.Keys({back ? "shift+Tab" : "Tab"});
        x.Settled();
        x.Keys({"Return"});
    }
    // A double click on row `row`, selected by the keys, which edits it.
    void EditRow(int row) {
        const QRect r = x.ClientRect(main);
        QStringList keys{"End", "Home"};
        for (int i = 0; i < row; ++i) keys << "Down";
        x.Keys(keys);
        x.Settled();
        std::optional<int> y;
        ASSERT_TRUE(WaitFor([&] { return (y = SelectedRowY(x.Shot(), r)).has_value(); }, 20))
            << "no row selected (screen: " << Keep("typed-rates-no-row") << ")";
        x.MoveTo(QPoint(r.left() + 60, *y));
        x.Tool({"click", "--repeat", "2", "--delay", "80", "1"});
    }
    void Close() {
        x.CloseWindow(main);
        ASSERT_TRUE(x.WaitForProgramEnd(30)) << x.WindowTitles().join(", ").toStdString();
        EXPECT_EQ(x.ProgramExitCode(), 0) << x.ProgramOutput().toStdString();
    }

    test::TempDir dir;
    XSession x{dir.file("home")};
    std::string list = dir.file("jobs.ecl");
    QString main;
};

TEST_F(TypedRatesJourney, ARateTypedAndLeftWithTabIsWhatOkAndReplaceStore) {
    ASSERT_FALSE(test::make_avi(dir, "a.avi", 352, 288, "25", 0.2, 0).empty());
    const QString saved = StartOnSavedList({"a.avi"});
    ASSERT_FALSE(HasFatalFailure());
    {
        const std::optional<sources::job> j = FirstJob(list);
        ASSERT_TRUE(j);
        ASSERT_EQ(j->settings.cbr_bitrate, 4300);
    }

    ASSERT_NO_FATAL_FAILURE(EditRow(0));
    ASSERT_TRUE(TitlesBecome({"Encode setting", saved}, "typed-rates-no-encode-setting"));
    TypeRateTabEnter("3333");
    ASSERT_TRUE(TitlesBecome({saved + " *"}, "typed-rates-encode-setting-stays"));
    x.Keys({"ctrl+s"});
    ASSERT_TRUE(TitlesBecome({saved}, "typed-rates-not-saved"));
    {
        const std::optional<sources::job> j = FirstJob(list);
        ASSERT_TRUE(j);
        EXPECT_EQ(j->settings.cbr_bitrate, 3333);
    }

    // The current template's Template setting: Replace is its default.
    x.Keys({"alt+t"});
    x.Settled();
    x.Keys({"Return"});
    ASSERT_TRUE(TitlesBecome({"Template setting", saved}, "typed-rates-no-template-setting"));
    TypeRateTabEnter("4200");
    ASSERT_TRUE(TitlesBecome({saved}, "typed-rates-template-setting-stays"));
    ASSERT_NO_FATAL_FAILURE(Close());
    Template([](win::RegKey& key) {
        uint32_t rate = 0;
        EXPECT_EQ(key.QueryDWord("CBR bitrate", rate), win::RegResult::Success);
        EXPECT_EQ(rate, 4200u);
    });
}

// Every rate edit of the Encode setting, in the layout that shows it, by the keys: the number
// typed and left with Tab (the passes edit, before "Bit allocation...", backwards) is the
// number the saved list keeps.
TEST_F(TypedRatesJourney, EveryRateEditKeepsTheNumberTypedAndLeftWithTab) {
    using sources::job_settings;
    namespace mode = sources::mode;
    const struct {
        uint32_t mode;
        int tabs;  // from the group's first shown edit
        QString typed;
        int32_t job_settings::*field;
        int32_t stored;
        bool back;
    } cases[] = {
        {mode::kCbr, 0, "3333", &job_settings::cbr_bitrate, 3333, false},
        {mode::kOpv, 0, "77", &job_settings::q_factor, 77, false},
        {mode::kOpv, 1, "1234", &job_settings::opv_bitrate_min, 1234, false},
        {mode::kOpv, 2, "8765", &job_settings::opv_bitrate_max, 8765, false},
        {mode::kMultipassVbr, 0, "5555", &job_settings::vbr_bitrate_avg, 5555, false},
        {mode::kMultipassVbr, 1, "1111", &job_settings::vbr_bitrate_min, 1111, false},
        {mode::kMultipassVbr, 2, "8888", &job_settings::vbr_bitrate_max, 8888, false},
        {mode::kMultipassVbr, 3, "5", &job_settings::vbr_pass, 5, true},
    };
    ASSERT_FALSE(test::make_avi(dir, "a.avi", 352, 288, "25", 0.2, 0).empty());
    {
        win::SetSettingsRoot(dir.file("config"));
        JobList jobs;
        for (const auto& c : cases) {
            size_t at = jobs.size();
            ASSERT_TRUE(jobs.add_file(dir.file("a.avi"), at, false));
            job_settings& s = jobs.at(jobs.size() - 1).settings;
            s.video_type = c.mode;
            s.cbr_bitrate = 4300, s.q_factor = 40;
            s.opv_bitrate_min = 1500, s.opv_bitrate_max = 8000;
            s.vbr_bitrate_avg = 6000, s.vbr_bitrate_min = 2000, s.vbr_bitrate_max = 9000;
            s.vbr_pass = 2;
        }
        ASSERT_TRUE(jobs.write_control_list(list));
        win::SetSettingsRoot("");
    }
    const QString saved = StartOnSavedList({});
    ASSERT_FALSE(HasFatalFailure());
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("row " + std::to_string(i) + ": " + cases[i].typed.toStdString());
        ASSERT_NO_FATAL_FAILURE(EditRow(int(i)));
        // The list is changed from the first OK on.
        ASSERT_TRUE(TitlesBecome({"Encode setting", i == 0 ? saved : saved + " *"},
                                 "typed-rates-no-setting"));
        TypeRateTabEnter(cases[i].typed, cases[i].tabs, cases[i].back);
        ASSERT_TRUE(TitlesBecome({saved + " *"}, "typed-rates-setting-stays"));
    }
    x.Keys({"ctrl+s"});
    ASSERT_TRUE(TitlesBecome({saved}, "typed-rates-rows-not-saved"));
    JobList jobs;
    ASSERT_TRUE(jobs.read_control_list(list));
    ASSERT_EQ(jobs.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(jobs.at(i).settings.*cases[i].field, cases[i].stored)
            << "row " << i << ": " << cases[i].typed.toStdString();
    ASSERT_NO_FATAL_FAILURE(Close());
}

// On an Arabic and on a Persian desktop, rates typed in the desktop's own digits (as its
// keyboard types them) into the Encode setting and the Template setting are the rates the job
// and the template keep.
TEST_F(TypedRatesJourney, RatesTypedInTheDesktopsDigitsAreKept) {
    ASSERT_FALSE(test::make_avi(dir, "a.avi", 352, 288, "25", 0.2, 0).empty());
    const struct {
        const char* locale;
        QString job_rate;
        int32_t job_stored;
        QString template_rate;
        uint32_t template_stored;
    } desktops[] = {
        {"ar_EG.UTF-8", "\u0663\u0663\u0663\u0663", 3333, "\u0664\u0662\u0660\u0660", 4200},
        {"fa_IR.UTF-8", "\u06F5\u06F5\u06F5\u06F5", 5555, "\u06F7\u06F7\u06F0\u06F0", 7700},
    };
    for (const auto& d : desktops) {
        SCOPED_TRACE(d.locale);
        // The program's desktop; xdotool reads the digits it is to type as UTF-8, which that
        // locale (none of the C library's here) would not give it.
        x.Environment().insert("LC_ALL", d.locale);
        const QString saved = StartOnSavedList({"a.avi"});
        x.Environment().insert("LC_ALL", "C.UTF-8");
        ASSERT_FALSE(HasFatalFailure());
        // The desktop's keyboard: its digits on keys of their own.
        ASSERT_TRUE(x.GiveKeysTo(d.job_rate + d.template_rate));
        ASSERT_NO_FATAL_FAILURE(EditRow(0));
        ASSERT_TRUE(TitlesBecome({"Encode setting", saved}, "desktop-digits-no-encode-setting"));
        TypeRateTabEnter(d.job_rate);
        ASSERT_TRUE(TitlesBecome({saved + " *"}, "desktop-digits-encode-setting-stays"));
        x.Keys({"ctrl+s"});
        ASSERT_TRUE(TitlesBecome({saved}, "desktop-digits-not-saved"));
        const std::optional<sources::job> j = FirstJob(list);
        ASSERT_TRUE(j);
        EXPECT_EQ(j->settings.cbr_bitrate, d.job_stored);

        x.Keys({"alt+t"});
        x.Settled();
        x.Keys({"Return"});
        ASSERT_TRUE(
            TitlesBecome({"Template setting", saved}, "desktop-digits-no-template-setting"));
        TypeRateTabEnter(d.template_rate);
        ASSERT_TRUE(TitlesBecome({saved}, "desktop-digits-template-setting-stays"));
        ASSERT_NO_FATAL_FAILURE(Close());
        Template([&](win::RegKey& key) {
            uint32_t rate = 0;
            EXPECT_EQ(key.QueryDWord("CBR bitrate", rate), win::RegResult::Success);
            EXPECT_EQ(rate, d.template_stored);
        });
    }
}

// A saved list's job: its Encode setting opens with OK off, and Tab from the title through
// "Frame #" and the start timecode changes nothing, so Enter leaves the dialog open; Escape
// closes it and the list is still saved, so that Exit asks nothing.
TEST_F(TypedRatesJourney, TabThroughTheStartTimecodeChangesNothing) {
    ASSERT_FALSE(test::make_avi(dir, "a.avi", 352, 288, "25", 0.2, 0).empty());
    const QString saved = StartOnSavedList({"a.avi"});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NO_FATAL_FAILURE(EditRow(0));
    ASSERT_TRUE(TitlesBecome({"Encode setting", saved}, "unchanged-no-encode-setting"));
    QStringList keys{"alt+t"};
    for (int i = 0; i < 7; ++i) keys << "Tab";  // the input files, "Setting...", the timecode
    x.Keys(keys);
    x.Settled();
    x.Keys({"Return"});
    x.Settled();
    ASSERT_TRUE(TitlesBecome({"Encode setting", saved}, "unchanged-closed-by-enter", 1));
    x.Keys({"Escape"});
    ASSERT_TRUE(TitlesBecome({saved}, "unchanged-marked"));
    ASSERT_NO_FATAL_FAILURE(Close());
}

// A saved list runs; meanwhile a second start hands a file over, which the run takes on and
// encodes too. The saved file still holds the one job: the title says the list changed.
TEST_F(TypedRatesJourney, AFileHandedOverDuringARunLeavesTheTitleMarked) {
    // A minute of pictures: a run of some seconds, long enough for the second start to come
    // during it.
    ASSERT_FALSE(test::make_avi(dir, "a.avi", 720, 576, "25", 60, 0, "mjpeg -q:v 31").empty());
    ASSERT_FALSE(test::make_avi(dir, "clipA.avi", 352, 288, "25", 0.2, 0).empty());
    const QString saved = StartOnSavedList({"a.avi"});
    ASSERT_FALSE(HasFatalFailure());

    // The Encode button, where the list is saved: no question, the run.
    const QRect r = x.ClientRect(main);
    x.Click(QPoint(r.left() + 200, r.bottom() - 24));
    ASSERT_TRUE(WaitFor(
        [&] {
            for (const XSession::Window& w : x.Windows())
                if (w.id != main && w.title.endsWith(" %")) return true;
            return false;
        },
        60))
        << x.WindowTitles().join(", ").toStdString() << " (screen: " << Keep("typed-rates-no-run")
        << ")";
    QProcess second;
    second.setProcessEnvironment(x.Environment());
    second.setWorkingDirectory(QString::fromStdString(dir.path()));
    second.start(QString::fromStdString(test::program()), {"clipA.avi"});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAll().toStdString();
    ASSERT_TRUE(std::filesystem::exists(dir.file("a.avi")));

    // The run's end, with the handed-over job encoded in it.
    ASSERT_TRUE(WaitFor(
        [&] { return x.Windows().size() == 1 && std::filesystem::exists(dir.file("clipA.mpv")); },
        120))
        << x.WindowTitles().join(", ").toStdString() << " (screen: " << Keep("typed-rates-run")
        << ")";
    EXPECT_TRUE(TitlesBecome({saved + " *"}, "typed-rates-title-after-run"));
    EXPECT_TRUE(std::filesystem::exists(dir.file("a.mpv")));
    EXPECT_NE(test::read_all(list).find("\njobs 1\n"), std::string::npos) << test::read_all(list);

    // Exit asks about the changed list; No ends the program.
    x.CloseWindow(main);
    ASSERT_TRUE(WaitFor([&] { return x.ActiveTitle() == "Vireo Studio"; }, 20))
        << "no exit question (screen: " << Keep("typed-rates-no-exit-question") << ")";
    x.Keys({"n"});
    ASSERT_TRUE(x.WaitForProgramEnd(30));
    EXPECT_EQ(x.ProgramExitCode(), 0) << x.ProgramOutput().toStdString();
}

}  // namespace
}  // namespace vireosp

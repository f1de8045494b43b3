// The three ways the windows start an encoding (the Encode button, the row
// menu's Encode and the Encode setting dialog's Encode Now) each run inside
// the modal "Encoding" dialog: progress to the end, and a Cancel partway that
// stops the run and leaves no file behind. One run at a time, whatever starts
// the second.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

#include <win/testing/ScriptedPrompt.h>
#include "Deliver.h"
#include "vireo/sources/FrameRing.h"
#include "vireosp/dialogs/EncodeSettingDialog.h"
#include "vireosp/model/JobList.h"
#include "vireosp/model/Settings.h"
#include "vireosp/run/RunState.h"
#include "vireosp/testing/AppTest.h"
#include "vireosp/ui/EncodeDialog.h"
#include "vireosp/ui/MainWindow.h"
#include "win/Prompt.h"

namespace vireosp {
namespace {

enum class road { encode_button, row_menu, encode_now };

const char* name_of(road r) {
    switch (r) {
        case road::encode_button:
            return "EncodeButton";
        case road::row_menu:
            return "RowMenu";
        case road::encode_now:
            return "EncodeNow";
    }
    return "?";
}

// Clicks a visible menu's item as the user does: press and release on it.
void click_item(QMenu& menu, const QString& text) {
    for (QAction* a : menu.actions()) {
        if (a->text() != text) continue;
        const QPoint at = menu.actionGeometry(a).center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, QPointF(at), QPointF(menu.mapToGlobal(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
            QApplication::sendEvent(&menu, &e);
        }
        return;
    }
    ADD_FAILURE() << "no item " << text.toStdString();
    menu.close();
}

// Starts the road on the list's jobs (the row menu on every row, Encode Now
// on the first job) and returns when its run is over.
void take(road r, MainWindow& w) {
    QTreeWidget* view = w.list_view();
    switch (r) {
        case road::encode_button:
            w.findChild<QPushButton*>("1")->click();
            return;
        case road::row_menu: {
            view->selectAll();
            QTimer::singleShot(0, &w, [] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (menu == nullptr) return ADD_FAILURE() << "no row menu";
                click_item(*menu, "E&ncode");
            });
            const QPoint at = view->visualItemRect(view->topLevelItem(0)).center();
            emit view->customContextMenuRequested(at);
            return;
        }
        case road::encode_now:
            QTimer::singleShot(0, &w, [] {
                QWidget* modal = QApplication::activeModalWidget();
                auto* d = qobject_cast<EncodeSettingDialog*>(modal);
                if (d == nullptr) {
                    ADD_FAILURE() << "no Encode setting dialog";
                    if (modal) modal->close();
                    return;
                }
                d->findChild<QPushButton*>("1234")->click();
                d->reject();
            });
            w.edit_job(0);
            return;
    }
}

// Watches each "Encoding" dialog that opens: who owns it, whether it holds
// every other window, how far its bars go, and Cancel at its first refresh
// when asked to.
struct Watch : QObject {
    QWidget* main = nullptr;
    bool cancel = false;
    std::function<void()> at_first_refresh;

    int dialogs = 0;
    QWidget* owner = nullptr;  // when it opened
    bool over_setting_dialog = false;
    bool modal = false, cancelled = false, partway = false;
    int most = 0;
    QString title_during;

    explicit Watch(QWidget* m) : main(m) {
        qApp->installEventFilter(this);
        connect(&timer_, &QTimer::timeout, this, &Watch::poll);
        connect(main, &QWidget::windowTitleChanged, this, [this](const QString& t) {
            if (t.endsWith('%')) title_during = t;
        });
    }
    ~Watch() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* o, QEvent* e) override {
        auto* d = e->type() == QEvent::Show ? qobject_cast<EncodeDialog*>(o) : nullptr;
        if (d == nullptr) return false;
        ++dialogs;
        dialog_ = d;
        owner = d->parentWidget();
        over_setting_dialog = qobject_cast<EncodeSettingDialog*>(owner) != nullptr;
        connect(d->total_bar(), &QProgressBar::valueChanged, this,
                [this](int v) { most = std::max(most, v); });
        timer_.start(2);
        return false;
    }
    void poll() {
        if (!dialog_ || !dialog_->isVisible()) return timer_.stop();
        if (QApplication::activeModalWidget() == dialog_ &&
            dialog_->windowModality() == Qt::ApplicationModal)
            modal = true;
        if (!dialog_->cancel_button()->isEnabled() || refreshed_ == dialog_) return;
        refreshed_ = dialog_;
        if (at_first_refresh) at_first_refresh();
        if (cancel && !cancelled) {
            cancelled = true;
            partway = dialog_->total_bar()->value() < 100;
            dialog_->cancel_button()->click();
        }
    }

private:
    QTimer timer_;
    QPointer<EncodeDialog> dialog_, refreshed_;
};

struct EncodeRoads : ::testing::TestWithParam<road> {
    // The long clip is made once: two thousand frames, so that a Cancel at the
    // first refresh (a second in) lands partway.
    static inline std::unique_ptr<sources::test::TempDir> clips;
    static void SetUpTestSuite() {
        test::ensure_application();
        sources::frame_ring_create();
        create_writers();
        clips = std::make_unique<sources::test::TempDir>();
        test::make_avi(*clips, "long.avi", 720, 576, "25", 80, 0, "mjpeg -q:v 31");
    }
    static void TearDownTestSuite() { clips.reset(); }

    test::Sandbox box;
    std::shared_ptr<win::testing::ScriptedPromptService> prompts =
        std::make_shared<win::testing::ScriptedPromptService>();
    win::ScopedPromptService scope{prompts};
    JobList list;
    EncodeRoads() {
        read_program_settings();
        prompts->OnUnexpected([](const std::string& what) { ADD_FAILURE() << what; });
    }

    // Adds the long clip (linked into the sandbox) or a short one of `frames`.
    void add(const std::string& name, int frames = 0) {
        const std::string path = box.file(name);
        if (frames == 0)
            std::filesystem::create_hard_link(clips->file("long.avi"), path);
        else
            ASSERT_FALSE(test::make_avi(box, name, 352, 288, "25", frames / 25.0, 0).empty());
        size_t at = list.size();
        ASSERT_TRUE(list.add_file(path, at, false));
        list.set_modified(false);
    }
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (auto& f : std::filesystem::directory_iterator(box.path()))
            if (f.is_regular_file()) names.push_back(f.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    int frames_in(const std::string& file) { return test::frames_of(box.file(file)); }
};

TEST_P(EncodeRoads, RunsInTheModalDialogToTheEnd) {
    ASSERT_NO_FATAL_FAILURE(add("a.avi", 50));
    MainWindow w(list);
    w.show();
    const QString title = w.windowTitle();
    Watch watch(&w);
    take(GetParam(), w);
    EXPECT_EQ(watch.dialogs, 1);
    EXPECT_TRUE(watch.modal) << "the other windows took input during the run";
    if (GetParam() == road::encode_now)
        EXPECT_TRUE(watch.over_setting_dialog);
    else
        EXPECT_EQ(watch.owner, &w);
    EXPECT_EQ(watch.most, 100);
    EXPECT_EQ(watch.title_during, "100 %");
    EXPECT_EQ(w.windowTitle(), title);
    EXPECT_EQ(frames_in("a.mpv"), 50);
    for (const std::string& f : files()) EXPECT_EQ(f.find(".part"), std::string::npos) << f;
}

TEST_P(EncodeRoads, CancelPartwayStopsTheRunAndLeavesNoFile) {
    ASSERT_NO_FATAL_FAILURE(add("long.avi"));
    ASSERT_NO_FATAL_FAILURE(add("b.avi", 25));
    MainWindow w(list);
    w.show();
    const QString title = w.windowTitle();
    Watch watch(&w);
    watch.cancel = true;
    take(GetParam(), w);
    EXPECT_TRUE(watch.cancelled) << "Cancel never enabled";
    EXPECT_TRUE(watch.partway) << "the run was over before Cancel";
    EXPECT_TRUE(watch.modal);
    // A stop ends the list: the next job does not start.
    EXPECT_EQ(watch.dialogs, 1);
    EXPECT_EQ(the_run().stop_flag, 1);
    EXPECT_EQ(w.windowTitle(), title);
    EXPECT_EQ(files(), (std::vector<std::string>{"b.avi", "long.avi"}));
}

// A pass stopped partway leaves an information file there before it as it was, also where the
// name is so long that the new file cannot be written beside it under a hidden name first.
TEST_F(EncodeRoads, AStoppedPassKeepsTheOldInformationFile) {
    const std::string kept = "Vireo:Video Information file of an earlier run";
    for (size_t length : {std::size_t(200), std::size_t(250), std::size_t(255)}) {
        SCOPED_TRACE(length);
        const std::string folder =
            test::folder_for_length(box.file("n" + std::to_string(length)), "long.vaf", length);
        std::filesystem::create_hard_link(clips->file("long.avi"), folder + "/long.avi");
        sources::test::write_file(folder + "/long.vaf",
                                  sources::test::Bytes(kept.begin(), kept.end()));
        list.changed = nullptr;  // the last round's window is gone
        list.clear();
        size_t at = 0;
        ASSERT_TRUE(list.add_file(folder + "/long.avi", at, false));
        list.at(0).vaf_out = 1;
        list.set_modified(false);
        MainWindow w(list);
        w.show();
        Watch watch(&w);
        watch.cancel = true;
        take(road::row_menu, w);
        ASSERT_TRUE(watch.partway) << "the run was over before Cancel";
        // Compared whole, not printed: a new information file is megabytes.
        EXPECT_TRUE(test::read_all(folder + "/long.vaf") == kept) << "the old file was replaced";
        std::vector<std::string> names;
        for (auto& f : std::filesystem::directory_iterator(folder))
            names.push_back(f.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"long.avi", "long.vaf"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, EncodeRoads,
                         ::testing::Values(road::encode_button, road::row_menu, road::encode_now),
                         [](const ::testing::TestParamInfo<road>& i) { return name_of(i.param); });

// A second run asked for while one runs (here the Encode button's, as a road
// that slipped past the dialog would) is refused; the first one ends whole.
TEST_F(EncodeRoads, ASecondRunBesideOneIsRefused) {
    ASSERT_NO_FATAL_FAILURE(add("long.avi"));
    ASSERT_NO_FATAL_FAILURE(add("b.avi", 25));
    MainWindow w(list);
    w.show();
    Watch watch(&w);
    bool second = true;
    watch.at_first_refresh = [&] {
        prompts->AnswerMsgBox(win::vbOK).AnswerMsgBox(win::vbOK);
        second = w.run_job_list();
    };
    w.list_view()->topLevelItem(0)->setSelected(true);
    w.encode_selected();
    EXPECT_FALSE(second);
    ASSERT_EQ(prompts->Shown().size(), 2u);
    for (const win::testing::Prompt& p : prompts->Shown())
        EXPECT_EQ(p.text, "An encoding is running already: wait for its end or stop it first.");
    EXPECT_EQ(watch.dialogs, 1);
    EXPECT_EQ(frames_in("long.mpv"), 2000);
    EXPECT_FALSE(std::filesystem::exists(box.file("b.mpv")));
}

// The row menu's Encode on jobs whose output names are at and past the longest the encoder's
// record holds: the first is written whole; the others are refused with a message naming the
// file before anything is written, their uncompressed audio file included, and the file that
// bears the cut name keeps its bytes.
TEST_F(EncodeRoads, LongOutputPathsAreWrittenWholeOrRefused) {
    ASSERT_FALSE(test::make_avi(box, "clip.avi", 352, 288, "25", 1, 48000).empty());
    const std::string victim = test::folder_for_length(box.file("v"), "victim", 255) + "/victim";
    ASSERT_EQ(victim.size(), 255u);
    const std::string kept = "the victim's own bytes";
    sources::test::write_file(victim, sources::test::Bytes(kept.begin(), kept.end()));
    const std::vector<std::string> folders = {
        test::folder_for_length(box.file("n255"), "clip.vaf", 255),
        test::folder_for_length(box.file("n256"), "clip.vaf", 256), victim + "_folder_of_clips"};
    for (const std::string& f : folders) {
        std::filesystem::create_directories(f);
        std::filesystem::create_hard_link(box.file("clip.avi"), f + "/clip.avi");
        size_t at = list.size();
        ASSERT_TRUE(list.add_file(f + "/clip.avi", at, false));
        // An uncompressed audio file, which is written before the pictures are.
        list.at(list.size() - 1).audio.audio_mode = 2;
    }
    list.set_modified(false);
    MainWindow w(list);
    w.show();
    prompts->AnswerMsgBox(win::vbOK).AnswerMsgBox(win::vbOK);
    take(road::row_menu, w);
    const auto in = [](const std::string& folder) {
        std::vector<std::string> names;
        for (auto& f : std::filesystem::directory_iterator(folder))
            names.push_back(f.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    EXPECT_EQ(in(folders[0]),
              (std::vector<std::string>{"clip.avi", "clip.mpa", "clip.mpv", "clip.vaf"}));
    EXPECT_EQ(test::read_all(folders[0] + "/clip.vaf").rfind("Vireo:Video Information file", 0),
              0u);
    const std::vector<win::testing::Prompt> shown = prompts->Shown();
    ASSERT_EQ(shown.size(), 2u);
    for (size_t i = 1; i < folders.size(); ++i) {
        SCOPED_TRACE(folders[i].size());
        EXPECT_EQ(in(folders[i]), (std::vector<std::string>{"clip.avi"}));
        const std::string vaf = folders[i] + "/clip.vaf";
        EXPECT_EQ(shown[i - 1].text,
                  "The job is not encoded: the name of its video information file " + vaf + " is " +
                      std::to_string(vaf.size()) +
                      " bytes long, and the encoder takes names of at most 255 bytes.");
    }
    EXPECT_EQ(test::read_all(victim), kept);
}

// The row menu's Encode runs the rows selected when it was given, also after Yes to the save
// question has written the list (under its name, or under one the save dialog asks for), which
// rebuilds the rows without their selection.
TEST_F(EncodeRoads, SelectedRowsOutliveTheSaveQuestion) {
    for (const bool named : {true, false}) {
        SCOPED_TRACE(named ? "named list" : "unnamed list");
        list.changed = nullptr;  // the last round's window is gone
        list.clear();
        list.set_unnamed();
        ASSERT_NO_FATAL_FAILURE(add("a.avi", 25));
        ASSERT_NO_FATAL_FAILURE(add("b.avi", 25));
        const std::string ecl = box.file(named ? "jobs.ecl" : "saved.ecl");
        if (named) {
            ASSERT_TRUE(list.write_control_list(ecl));
        }
        list.set_modified(true);
        MainWindow w(list);
        w.show();
        w.list_view()->topLevelItem(1)->setSelected(true);
        prompts->AnswerMsgBox(win::vbYes);
        if (!named) prompts->AnswerSave(ecl);
        w.encode_selected();
        EXPECT_EQ(prompts->PendingAnswers(), 0u);
        EXPECT_FALSE(list.modified());
        EXPECT_NE(test::read_all(ecl).find("\njobs 2\n"), std::string::npos);
        EXPECT_EQ(frames_in("b.mpv"), 25);
        EXPECT_FALSE(std::filesystem::exists(box.file("a.mpv")));
        for (const char* f : {"b.mpv", "b.mpa", "b.vaf", "jobs.ecl", "saved.ecl"})
            std::filesystem::remove(box.file(f));
    }
}

// The "Outputting" box of an uncompressed audio file names the file it writes, as the
// "Encoding" dialog names its outputs: the user's text, with bytes that are no text and
// control characters shown as U+FFFD. The file is written under its own bytes. Its Cancel
// ends the file early with a header that tells the samples it holds.
TEST_F(EncodeRoads, OutputtingBoxNamesTheFile) {
    struct Shown : QObject {
        bool cancel = false;
        QStringList names;
        bool eventFilter(QObject* o, QEvent* e) override {
            auto* d = e->type() == QEvent::Show ? qobject_cast<QDialog*>(o) : nullptr;
            if (d && d->windowTitle() == "Outputting") {
                if (auto* name = d->findChild<QLabel*>("1076")) names << name->text();
                if (auto* button = d->findChild<QPushButton*>("2"); button && cancel)
                    button->click();
            }
            return false;
        }
    };
    ASSERT_FALSE(test::make_avi(box, "s.avi", 352, 288, "25", 1, 48000).empty());
    size_t at = 0;
    ASSERT_TRUE(list.add_file(box.file("s.avi"), at, false));
    sources::job& j = list.at(0);
    j.audio_out = 1;
    j.audio.audio_mode = 2;
    j.video_out = j.vaf_out = 0;
    MainWindow w(list);
    w.show();
    const uintmax_t whole = 44 + 48000 * 4;  // one second of 16-bit stereo
    const struct {
        std::string file;
        QString shown;
        bool cancel;
    } cases[] = {{"s.wav", "s.wav", false},
                 {"s_\xff\x1b[31m.wav", QString::fromUtf8("s_\uFFFD\uFFFD[31m.wav"), false},
                 {"cut.wav", "cut.wav", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        j.audio_file = box.file(c.file);
        Shown watch;
        watch.cancel = c.cancel;
        qApp->installEventFilter(&watch);
        bool stopped = false;
        EXPECT_EQ(encode_in_dialog(&w, j, &stopped), run_outcome::finished);
        qApp->removeEventFilter(&watch);
        EXPECT_EQ(watch.names, QStringList{QString::fromStdString(box.file("")) + c.shown});
        const std::string bytes = test::read_all(box.file(c.file));
        ASSERT_GT(bytes.size(), 44u);
        if (c.cancel)
            EXPECT_LT(bytes.size(), whole);
        else
            EXPECT_EQ(bytes.size(), whole);
        uint32_t data = 0;
        std::memcpy(&data, bytes.data() + 40, 4);
        EXPECT_EQ(data, bytes.size() - 44);
    }
}

}  // namespace
}  // namespace vireosp

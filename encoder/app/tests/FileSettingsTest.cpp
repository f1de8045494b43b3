// The File settings dialogs (frames and timecodes) and the View option dialog.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <outfile/Output.h>
#include "vireosp/dialogs/FileSettingsDialog.h"
#include "vireosp/dialogs/ViewOptionDialog.h"
#include "vireosp/dialogs/testing/DialogFixture.h"
#include "vireosp/model/JobList.h"
#include "win/Files.h"

namespace vireosp {
namespace {

struct FileSettings : test::DialogFixture {
    job_ptr j = make_job();
    sources::clip c;
    std::vector<int32_t> shown;
    bool active = false;
    // Initialised before the constructor body runs, so it holds the factory that was in place
    // before the replacement.
    std::function<clip_player(QWidget*, sources::clip&)> saved = clip_preview();
    FileSettings() {
        clip_preview() = [this](QWidget*, sources::clip&) {
            clip_player p;
            p.show = [this](int32_t n) { shown.push_back(n); };
            // Read when a dialog asks for its player, so a test must set active before it
            // constructs the dialog.
            p.active = active;
            return p;
        };
        c.video_path = box.file("in.avi");
        c.first_frame = 0;
        // Both ends are exclusive: the clip has frames 0 to 99, and an out point of 100 means up
        // to its end.
        c.end_frame = c.out_point = 100;
    }
    // The replacement captures this fixture, so it must not stay installed after the fixture is
    // gone.
    ~FileSettings() override { clip_preview() = saved; }
    static void click(QWidget& d, int id) { control<QPushButton>(d, id)->click(); }
};

TEST_F(FileSettings, NoLabelShowsItsAmpersand) {
    FileSettingsDialog d(*j, c, false);
    EXPECT_EQ(labels_showing_ampersands(d), QStringList());
}

TEST_F(FileSettings, SliderStepAndArrows) {
    c.end_frame = c.out_point = 100000;
    FileSettingsDialog d(*j, c, false);
    EXPECT_EQ(d.step(), 4);
    auto* slider = control<QSlider>(d, 1038);
    // With four frames to a slider step, the last frame 99999 falls on step 24999.
    EXPECT_EQ(slider->maximum(), 99999 / 4);
    struct row {
        QAbstractSlider::SliderAction action;
        int32_t frame;
        int slider;
    } rows[] = {{QAbstractSlider::SliderSingleStepAdd, 1, 0},
                {QAbstractSlider::SliderSingleStepAdd, 2, 0},
                {QAbstractSlider::SliderSingleStepSub, 1, 0},
                {QAbstractSlider::SliderPageStepAdd, 120, 30},
                {QAbstractSlider::SliderSingleStepAdd, 121, 30},
                {QAbstractSlider::SliderToMaximum, 99996, 24999},
                {QAbstractSlider::SliderSingleStepAdd, 99997, 24999}};
    // The rows share one dialog, so each starts where the previous one ended. Single steps move
    // one frame and leave the slider at frame / 4, as 121 / 4 = 30. Page and end moves go by the
    // slider and land on a multiple of four: from frame 1 a page gives 30 * 4 = 120, and the
    // maximum gives 24999 * 4 = 99996, short of the last frame.
    for (const row& r : rows) {
        slider->triggerAction(r.action);
        EXPECT_EQ(d.position(), r.frame) << r.action;
        EXPECT_EQ(slider->value(), r.slider) << r.action;
        EXPECT_EQ(control<QLineEdit>(d, 1039)->text(), QString::number(r.frame));
        EXPECT_EQ(shown.back(), r.frame);
    }
    // A position typed out of the clip is brought back to its last frame.
    type(d, 1039, "200000");
    EXPECT_EQ(control<QLineEdit>(d, 1039)->text(), "99999");
    EXPECT_EQ(d.position(), 99999);
}

TEST_F(FileSettings, InAndOutOnOk) {
    struct row {
        QString in, out;
        int32_t stored_in, stored_out;
    } rows[] = {{"50", "50", 50, 51},
                {"60", "40", 40, 60},
                {"100", "100", 99, 100},  // equal at the last frame: in moves back
                {"0", "100", 0, 100}};
    // A reversed pair is swapped, and an equal pair is widened to one frame by moving out up, as
    // 50 and 50 become 50 and 51. The clip is reset each round because accept() has changed it,
    // and the result is 1 only if the points differ from that start.
    for (const row& r : rows) {
        c.in_point = 0;
        c.out_point = 100;
        FileSettingsDialog d(*j, c, false);
        type(d, 1005, r.in);
        type(d, 1006, r.out);
        d.accept();
        EXPECT_EQ(c.in_point, r.stored_in) << r.in.toStdString();
        EXPECT_EQ(c.out_point, r.stored_out) << r.out.toStdString();
        EXPECT_EQ(d.result(), r.stored_in != 0 || r.stored_out != 100 ? 1 : 0);
    }
}

TEST_F(FileSettings, ChaptersSetReplaceCutAndLimit) {
    FileSettingsDialog d(*j, c, false);
    auto set_at = [&](int32_t frame, const QString& name) {
        type(d, 1039, QString::number(frame));
        control<QLineEdit>(d, 1040)->setText(name);
        click(d, 1041);
    };
    set_at(10, "first");
    set_at(5, "early");
    set_at(10, "renamed");
    // Items stand in frame order, not in the order they were set, and a second name at frame 10
    // replaces the first.
    EXPECT_EQ(d.chapter_items(), (QStringList{"005  early", "010  renamed"}));
    EXPECT_EQ(control<QLineEdit>(d, 1040)->text(), "");
    // A 40-character name keeps 27 bytes, cut before a character it would split.
    const QString long_name = QString(26, 'x') + QString(14, QChar(0x00e9));
    // The accented letter takes two bytes in UTF-8, so after 26 bytes it would end at byte 28; it
    // is dropped whole and 26 bytes remain.
    set_at(20, long_name);
    EXPECT_EQ(d.chapter_items()[2], "020  " + QString(26, 'x'));
    // Choosing an item goes to its frame.
    emit control<QComboBox>(d, 1042)->activated(0);
    EXPECT_EQ(d.position(), 5);
    d.accept();
    ASSERT_EQ(c.chapter_count, 3);
    EXPECT_EQ(c.chapters[1].frame, 10u);
    EXPECT_STREQ(c.chapters[1].name, "renamed");
    EXPECT_EQ(std::string(c.chapters[2].name), std::string(26, 'x'));
}

TEST_F(FileSettings, ManyChaptersKeep128) {
    // The clip must be longer than the 129 positions typed below: in one of 100 frames, those from
    // 100 up would be brought back to 99 and replace one another.
    c.end_frame = c.out_point = 1000;
    FileSettingsDialog d(*j, c, false);
    for (int32_t f = 0; f < 129; ++f) {
        type(d, 1039, QString::number(f));
        click(d, 1041);
    }
    EXPECT_EQ(d.chapter_items().size(), 129);
    d.accept();
    EXPECT_EQ(c.chapter_count, 128);
    // The dialog lists all 129, and accept() drops the one past the limit, at frame 128.
    EXPECT_EQ(c.chapters[127].frame, 127u);
}

TEST_F(FileSettings, TimecodeFieldsUseTheJobsTimecodes) {
    sources::job_set_frame_rate(j.get(), 3);  // 25 frames a second
    j->settings.start_timecode = 0x01000000;
    c.in_point = 30;
    FileSettingsDialog d(*j, c, true);
    const int position[4] = {1376, 1377, 1378, 1379};
    QStringList texts;
    for (int id : position) texts << control<QLineEdit>(d, id)->text();
    // The dialog opens at the in point, counted from the start timecode: 30 frames at 25 a second
    // are one second and five frames after 01:00:00:00.
    EXPECT_EQ(texts, (QStringList{"01", "00", "01", "05"}));
    control<QLineEdit>(d, 1378)->setText("02");
    control<QLineEdit>(d, 1379)->setText("00");
    // setText does not emit editingFinished, so the signal is sent by hand once both fields are
    // filled. Two seconds past the start is then 2 * 25 = frame 50.
    emit control<QLineEdit>(d, 1379)->editingFinished();
    EXPECT_EQ(d.position(), 50);
    control<QLineEdit>(d, 1040)->setText("two");
    click(d, 1041);
    EXPECT_EQ(d.chapter_items(), QStringList{"01:00:02:00  two"});
    click(d, 1224);  // Out from the position
    d.accept();
    EXPECT_EQ(c.out_point, 50);
    ASSERT_EQ(c.chapter_count, 1);
    // The stored frame counts from the clip's beginning, without the start timecode that the item
    // shows.
    EXPECT_EQ(c.chapters[0].frame, 50u);
}

TEST_F(FileSettings, AudioFileAndPreview) {
    FileSettingsDialog d(*j, c, false);
    EXPECT_EQ(shown, std::vector<int32_t>{0});
    EXPECT_FALSE(control<QPushButton>(d, 1369)->isEnabled());  // the own viewer does not play
    EXPECT_FALSE(control<QLineEdit>(d, 1091)->isEnabled());
    // A position reported from outside moves both the field and the slider; in this short clip one
    // slider step is one frame.
    d.position_report(42);
    EXPECT_EQ(control<QLineEdit>(d, 1039)->text(), "42");
    EXPECT_EQ(control<QSlider>(d, 1038)->value(), 42);

    control<QCheckBox>(d, 1095)->click();
    EXPECT_TRUE(control<QLineEdit>(d, 1091)->isEnabled());
    prompts->AnswerMsgBox(win::vbOK);
    // A marker that accept() would overwrite if it closed the dialog, whose results are 0 and 1.
    d.setResult(-1);
    d.accept();
    EXPECT_EQ(d.result(), -1);  // stays open
    EXPECT_EQ(prompts->Shown().back().text, "Audio file is missing.");
    const std::string wav = box.file("a.wav");
    prompts->AnswerOpen(wav);
    click(d, 1092);
    EXPECT_EQ(prompts->Shown().back().file.filter, "Audio files (*.wav,*.aif)|*.wav;*.aif");
    control<QRadioButton>(d, 1093)->click();
    d.accept();
    EXPECT_EQ(d.result(), 1);
    EXPECT_EQ(c.audio_path, wav);
    EXPECT_EQ(c.no_audio_offset, 1);

    active = true;
    FileSettingsDialog e(*j, c, false);
    EXPECT_TRUE(control<QPushButton>(e, 1369)->isEnabled());
    // The box starts checked here because the first dialog stored an audio path in the clip, so
    // one click clears it.
    control<QCheckBox>(e, 1095)->click();  // off: the clip's own audio again
    e.accept();
    EXPECT_EQ(c.audio_path, "");
}

TEST_F(FileSettings, ViewOptionWritesWhatChanged) {
    win::RegKey key;
    ASSERT_EQ(open_product_key(key, false), win::RegResult::Success);
    // Removed first, so that finding it absent at the end shows that accept() did not write an
    // unchanged value.
    key.DeleteValue("viewtv");
    ViewOptionDialog d;
    auto* ok = control<QPushButton>(d, 1);
    EXPECT_FALSE(ok->isEnabled());
    control<QCheckBox>(d, 1391)->click();
    EXPECT_TRUE(ok->isEnabled());
    control<QCheckBox>(d, 1391)->click();
    // OK follows the difference from the opening state, not the fact that something was clicked:
    // the second click undoes the first.
    EXPECT_FALSE(ok->isEnabled());
    control<QRadioButton>(d, 1389)->click();
    d.accept();
    EXPECT_EQ(d.result(), 1);
    EXPECT_EQ(settings().chaptc, 1);
    uint32_t value = 0;
    EXPECT_EQ(key.QueryDWord("chaptc", value), win::RegResult::Success);
    EXPECT_EQ(value, 1u);
    EXPECT_EQ(key.QueryDWord("viewtv", value), win::RegResult::FileNotFound);

    // A store that cannot be written: the choice holds for this run.
    test::TempDir other;
    ASSERT_TRUE(win::MakeFolder(other.file("config")));
    // A plain file takes the name registry under the new settings root, which makes the store
    // unwritable.
    ASSERT_TRUE(outfile::WriteWhole(other.file("config/registry"), "in the way"));
    win::SetSettingsRoot(other.file("config"));
    ViewOptionDialog e;
    control<QCheckBox>(e, 1390)->click();
    e.accept();
    EXPECT_EQ(settings().viewtv, 1);
    // The root goes back to the sandbox before the test ends, since the other folder belongs to
    // this test alone.
    win::SetSettingsRoot(box.file("config"));
}

}  // namespace
}  // namespace vireosp

// The settings dialogs driven offscreen without being shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <win/testing/ScriptedPrompt.h>
#include "vireosp/dialogs/AboutPage.h"
#include "vireosp/dialogs/AudioSettingDialog.h"
#include "vireosp/dialogs/DisplayExtensionDialog.h"
#include "vireosp/dialogs/EncodeSettingDialog.h"
#include "vireosp/dialogs/FilesListDialog.h"
#include "vireosp/dialogs/QualityDialog.h"
#include "vireosp/dialogs/TemplateSettingDialog.h"
#include "vireosp/dialogs/VideoSettingDialog.h"
#include "vireosp/dialogs/ViewOptionDialog.h"
#include "vireosp/dialogs/testing/DialogFixture.h"
#include "vireosp/model/Settings.h"
#include "vireosp/testing/AppTest.h"
#include "vireosp/ui/MainWindow.h"
#include "win/Prompt.h"

namespace vireosp {
namespace {

using sources::job;
namespace flag = sources::flag;

// Drives the settings dialogs without showing them. A typical test makes a job with make(), builds
// a dialog over it, finds the controls by their numeric ids, and then compares what the controls
// show, what the dialog holds as its working copy or change mask, and what the job holds after
// accept() or reject(). Message boxes and save dialogs are answered by the scripted service in
// `prompts`, so an answer has to be queued before the click or selection that asks. The default
// locale, the settings and the web page opener are shared by the whole process, and a test that
// changes one puts it back at its end.
struct Dialogs : test::DialogFixture {};

// The text is one group, "/" and its picture letters, repeated as often as it fits whole into 158
// characters. M is the distance between anchors and N/M the number of anchors, so M 3 and N/M 5
// give 15 letters.
TEST(GopSequence, TextForAnchorsAndCount) {
    struct row {
        int m, nm, count;
        QString group;
        // Whole groups only: 16 characters with the slash fit 9 times (144, a tenth would make
        // 160), and the 7 of "/IBPBPB" fit 22 times (154).
        int groups;
    } rows[] = {
        {3, 5, 1, "/IBBPBBPBBPBBPBB", 9},
        {1, 1, 15, "/" + QString("I").repeated(15), 158 / 16},
        {2, 3, 0, "/IBPBPB", 158 / 7},  // a count of 0 reads as 1
    };
    for (const row& r : rows) {
        const QString text = gop_sequence_text(r.m, r.nm, r.count);
        EXPECT_EQ(text, r.group.repeated(r.groups)) << r.m << r.nm << r.count;
        EXPECT_LE(text.size(), 158);
    }
}

// The mask is a comparison with the stored settings and no record of edits, so a value changed and
// changed back counts as unchanged and disables OK again.
TEST_F(Dialogs, VideoSettingGopEditsAndMask) {
    job_ptr j = make(1, 720, 480, 4, 2);
    VideoSettingDialog d(j->settings);
    auto* ok = control<QPushButton>(d, 1);
    auto* count = control<QLineEdit>(d, 1074);
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_FALSE(count->isEnabled());  // M 3, N/M 5: one GOP per header
    EXPECT_EQ(control<QLabel>(d, 1071)->text(), QString("/IBBPBBPBBPBBPBB").repeated(9));

    control<QLineEdit>(d, 1072)->setText("1");
    control<QLineEdit>(d, 1073)->setText("1");
    // A GOP of a single picture leaves room for 15 under one header. The count box opens because
    // there is now a choice, and it takes the maximum by itself: nothing typed the 15.
    EXPECT_EQ(d.count_maximum(), 15);
    EXPECT_TRUE(count->isEnabled());
    EXPECT_EQ(count->text(), "15");
    EXPECT_TRUE(ok->isEnabled());
    // Values past the range are pulled back as soon as the text changes: N/M stops at 5 and M at
    // 3. These limits happen to be the job's stored values, which is what brings the mask back to
    // 0 below.
    control<QLineEdit>(d, 1073)->setText("7");
    EXPECT_EQ(control<QLineEdit>(d, 1073)->text(), "5");
    control<QLineEdit>(d, 1072)->setText("4");
    EXPECT_EQ(control<QLineEdit>(d, 1072)->text(), "3");
    EXPECT_EQ(d.change_mask(), 0u);  // back at the stored GOP
    EXPECT_FALSE(ok->isEnabled());

    // The three GOP boxes one by one lock the multi-angle box.
    for (int id : {1096, 1199, 1235}) control<QCheckBox>(d, id)->click();
    EXPECT_TRUE(control<QCheckBox>(d, 1236)->isChecked());
    EXPECT_FALSE(control<QCheckBox>(d, 1096)->isEnabled());
    // Switching the multi-angle box off also takes back the boxes it had locked. If one of them
    // stayed checked, the mask would not return to 0.
    control<QCheckBox>(d, 1236)->click();
    EXPECT_FALSE(control<QCheckBox>(d, 1199)->isChecked());
    EXPECT_EQ(d.change_mask(), 0u);
}

TEST_F(Dialogs, VideoSettingPacketSizeAndGopWrittenOnOk) {
    // The size is rounded to the nearest multiple of 4, a half going up, and held within 128 to
    // 2048. So 1001 falls to 1000, 1002 lies halfway and rises to 1004, 50 becomes 128 and 9999
    // becomes 2048. The comma is skipped in reading.
    const std::pair<const char*, int32_t> cases[] = {
        {"1,000", 1000}, {"1,001", 1000}, {"1,002", 1004}, {"50", 128}, {"9999", 2048}};
    for (auto [typed, stored] : cases) {
        job_ptr j = make(1, 720, 480, 4, 2);
        VideoSettingDialog d(j->settings);
        type(d, 1207, typed);
        control<QLineEdit>(d, 1072)->setText("1");
        control<QLineEdit>(d, 1073)->setText("1");
        d.accept();
        EXPECT_EQ(d.result(), 1);
        EXPECT_EQ(j->settings.packet_size, stored) << typed;
        // The GOP is packed into the flags, with four bits here and two for M below, so 15 and 3
        // are the largest values these fields can hold. The 15 follows from M and N/M being 1, as
        // the count box was not touched.
        EXPECT_EQ((j->settings.flags >> flag::kGopLengthShift) & 15, 15u);
        EXPECT_EQ((j->settings.flags >> flag::kGopMShift) & 3, 1u);
    }
}

TEST_F(Dialogs, VideoSettingCdModesLockDvdAndZeroAnchorsReadAsOne) {
    job_ptr j = make(sources::mode::kSvcd, 480, 480, 4, 2);
    j->settings.flags |= flag::kDvdCompliant;
    // The shifts bind tighter than the "|", so the mask covers both fields: three bits of N/M and
    // two of M. This has to come before the dialog is built, which reads the settings in its
    // constructor.
    j->settings.flags &= ~(7u << flag::kGopNmShift | 3u << flag::kGopMShift);  // M 0, N/M 0
    VideoSettingDialog d(j->settings);
    for (int id : {1064, 1061, 1198}) EXPECT_FALSE(control<QCheckBox>(d, id)->isEnabled()) << id;
    EXPECT_EQ(control<QLineEdit>(d, 1072)->text(), "1");
    EXPECT_EQ(d.count_maximum(), 15);
    // OK without any edit still writes: the DVD flag set above is cleared because the mode does
    // not allow it.
    d.accept();
    EXPECT_FALSE(j->settings.flags & flag::kDvdCompliant);
}

TEST_F(Dialogs, VideoSettingFrameRateUsesTheLocaleSeparator) {
    // A QLocale made without arguments is the current default, so this keeps what the last line
    // puts back.
    const QLocale before;
    // Set before the dialog exists, because the texts are formatted while it is built.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    job_ptr j = make(1, 720, 480, 4, 2);
    VideoSettingDialog d(j->settings);
    EXPECT_EQ(control<QLineEdit>(d, 1418)->text(), "29,97");
    // The rate dialog's choice comes back through the copy and marks the change.
    d.run_frame_rate = [](int32_t& code) {
        code = 3;
        return 1;
    };
    // The click runs the hook above in place of a real rate dialog; its return of 1 stands for OK.
    // Rate code 4 was shown as 29,97 and code 3 is 25.
    control<QPushButton>(d, 1424)->click();
    EXPECT_EQ(control<QLineEdit>(d, 1418)->text(), "25");
    // 131072 is 1 << 17, a single bit: the frame rate is the only thing that differs from the
    // stored settings.
    EXPECT_EQ(d.change_mask(), 131072u);
    QLocale::setDefault(before);
}

// On a German desktop the numbers with thousands show the locale's "." (the main list's
// Frames, the job dialog's rates, the packet size, the sampling rates and the files list's
// frames), and a number typed back is read by its digits alone, every separator skipped.
TEST_F(Dialogs, NumbersShowTheLocalesThousandsSeparator) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    job_ptr j = make(1, 720, 480, 4, 2);
    j->settings.cbr_bitrate = 6000;
    j->settings.packet_size = 2048;
    j->total_frames = 1250;
    // The out point moves together with the clip's end, so the files list below has 3000 frames to
    // show for the whole clip.
    j->first_clip->out_point = j->first_clip->end_frame = 3000;
    {
        // The list is declared before the window that refers to it, so the window is destroyed
        // first.
        JobList list;
        MainWindow w(list);
        list.insert(0, make(1, 720, 480, 4, 2));
        list.at(0).total_frames = 1250;
        // The frame count was changed directly in the job, behind the window's back, so the rows
        // have to be refreshed before the text is read.
        w.refresh_rows();
        EXPECT_EQ(w.list_view()->topLevelItem(0)->text(2), "1.250");
    }
    {
        EncodeSettingDialog d(*j);
        EXPECT_EQ(control<QLineEdit>(d, 1023)->text(), "6.000");
        // Read by its digits, written back with the locale's sign.
        type(d, 1023, "6.500");
        EXPECT_EQ(control<QLineEdit>(d, 1023)->text(), "6.500");
        // The comma is the German decimal sign, yet it is skipped like any other separator: the
        // digits give 725, which is below a thousand and is shown without a sign.
        type(d, 1023, "7,25");
        EXPECT_EQ(control<QLineEdit>(d, 1023)->text(), "725");
    }
    // "1.002" has to be read as 1002, which rounds up to 1004; taken as a decimal number it would
    // be about 1 and end at the minimum of 128. "2.048" is the stored value typed again and must
    // come back unchanged.
    const std::pair<const char*, int32_t> packets[] = {{"1.002", 1004}, {"2.048", 2048}};
    for (auto [typed, stored] : packets) {
        job_ptr v = make(1, 720, 480, 4, 2);
        v->settings.packet_size = 2048;
        VideoSettingDialog d(v->settings);
        EXPECT_EQ(control<QLineEdit>(d, 1207)->text(), "2.048");
        type(d, 1207, typed);
        d.accept();
        EXPECT_EQ(v->settings.packet_size, stored) << typed;
    }
    {
        AudioSettingDialog d(*j, true);
        EXPECT_EQ(control<QRadioButton>(d, 1084)->text(), "32.000 Hz");
        EXPECT_EQ(control<QRadioButton>(d, 1085)->text(), "44.100 Hz");
        EXPECT_EQ(control<QRadioButton>(d, 1086)->text(), "48.000 Hz");
    }
    {
        FilesListDialog d(*j, 0);
        const QTreeWidgetItem* row = d.findChild<QTreeWidget*>()->topLevelItem(0);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->text(2), "3.000");
    }
    QLocale::setDefault(before);
}

TEST_F(Dialogs, EncodeSettingCdModesOpenAndChoose) {
    // A Video CD job whose source cannot be one opens as an MPEG-1 system stream, changed.
    job_ptr bad = make(sources::mode::kVcd, 640, 480, 4, 2);
    EncodeSettingDialog d1(*bad);
    EXPECT_EQ(control<QComboBox>(d1, 1018)->currentText(), "MPEG-1 (SS : Video + Audio)");
    EXPECT_TRUE(control<QPushButton>(d1, 1)->isEnabled());

    // Super Video CD on a Video CD source asks the Video CD question.
    for (int answer : {win::vbYes, win::vbNo}) {
        job_ptr j = make(1, 720, 480, 4, 2);
        EncodeSettingDialog d(*j);
        // Queued first, because the question is asked from within the change of the index on the
        // next line.
        prompts->AnswerMsgBox(answer);
        control<QComboBox>(d, 1018)->setCurrentIndex(8);
        const std::vector<win::testing::Prompt> shown = prompts->Shown();
        ASSERT_FALSE(shown.empty());
        // rfind with position 0 can match only at the start, so this checks how the message begins
        // and leaves the rest of it free.
        EXPECT_EQ(shown.back().text.rfind("Parameters (bitrates, resolution, sampling frequency, "
                                          "etc.) will be changed for Video CD.",
                                          0),
                  0u);
        const job& w = d.working_copy();
        if (answer == win::vbYes) {
            // Yes turns the choice into Video CD: entry 8 was picked and the box ends on entry 9.
            // The bitrate is fixed at 1150 and its field locked, and 720x480 is halved both ways
            // to 360x240.
            EXPECT_EQ(w.settings.video_type, sources::mode::kVcd);
            EXPECT_EQ(w.settings.cbr_bitrate, 1150);
            EXPECT_TRUE(w.settings.flags & flag::kHalfWidth);
            EXPECT_TRUE(w.settings.flags & flag::kHalfHeight);
            EXPECT_EQ(control<QComboBox>(d, 1018)->currentIndex(), 9);
            EXPECT_FALSE(control<QLineEdit>(d, 1023)->isEnabled());
        } else {
            // No does not go back to the job's former type 1 but settles on an MPEG-2 program
            // stream.
            EXPECT_EQ(w.settings.video_type, sources::mode::kProgramStream);
            EXPECT_EQ(control<QComboBox>(d, 1018)->currentText(), "MPEG-2 (PS : Video + Audio)");
        }
        EXPECT_EQ(j->settings.video_type, 1u);  // nothing reaches the job before OK
        // The next pass starts with a fresh service, so no prompt or answer of this one carries
        // over. The fixture's pointer and the installed service have to be changed together, or
        // the answers would be queued where nobody asks.
        prompts = std::make_shared<win::testing::ScriptedPromptService>();
        win::SetPromptService(prompts);
    }
}

TEST_F(Dialogs, EncodeSettingNamesTimecodeAndCommit) {
    job_ptr j = make(1, 720, 480, 4, 2);
    const uint32_t before_tc = j->settings.start_timecode;
    {
        EncodeSettingDialog d(*j);
        const std::string chosen = box.file("out/movie.m2v");
        prompts->AnswerSave(chosen);
        control<QPushButton>(d, 1009)->click();
        const job& w = d.working_copy();
        // One chosen name sets four: both output names take it whole, and the other two replace
        // its extension. The extensions in the settings carry no dot, hence the "movie." below.
        EXPECT_EQ(w.output_file, chosen);
        EXPECT_EQ(w.output_file2, chosen);
        EXPECT_EQ(w.vaf_file, box.file("out/movie.") + settings().vinfoext);
        EXPECT_EQ(w.audio_file, box.file("out/movie.") + settings().audioext);
        d.reject();  // Cancel leaves the job as it was
    }
    EXPECT_NE(j->output_file, box.file("out/movie.m2v"));
    EXPECT_EQ(j->settings.start_timecode, before_tc);

    EncodeSettingDialog d(*j);
    for (int id : {1274, 1275, 1276, 1277}) control<QLineEdit>(d, id)->setText("99");
    // setText() does not count as finished editing in Qt, so the fields are read by an explicit
    // call.
    d.read_timecode();
    // Each field is limited by itself and takes one byte, hours on top: 23, 59, 59 and 29 pack to
    // 0x173B3B1D. The frame stops at 29 because the job runs at 29.97 frames per second.
    EXPECT_EQ(d.working_copy().settings.start_timecode,
              (23u << 24) | (59u << 16) | (59u << 8) | 29u);
    // The title is cut to 127 characters when it reaches the job, unlike the file names, which the
    // next test wants whole.
    type(d, 1002, QString(200, 'x'));
    d.accept();
    EXPECT_EQ(d.result(), 1);
    EXPECT_EQ(j->title, std::string(127, 'x'));
    EXPECT_EQ(j->settings.start_timecode, (23u << 24) | (59u << 16) | (59u << 8) | 29u);
    EXPECT_EQ(j->total_frames, 100);
}

// A long path keeps the dialog at the size it has with a short one, and every name stays
// whole: shown, typed or chosen, a name is the job's as it stands, never cut.
TEST_F(Dialogs, EncodeSettingKeepsItsSizeAndLongNamesWhole) {
    job_ptr short_job = make(1, 720, 576, 3, 2);
    const QSize size = EncodeSettingDialog(*short_job).sizeHint();
    job_ptr j = make(1, 720, 576, 3, 2);
    // Two folder names, as a single one of 350 characters would exceed the 255 bytes that common
    // file systems allow for a name.
    const std::string folder = box.file(std::string(200, 'd') + "/" + std::string(150, 'e'));
    j->first_clip->video_path = folder + "/clip.avi";
    // The output names are derived from the source path, so they have to be set again after it was
    // changed.
    set_output_names(*j, *j, j->first_clip->video_path);
    // Makes sure of the test's premise: with a short name the checks below would pass without
    // proving anything.
    ASSERT_GT(j->vaf_file.size(), 380u);
    EncodeSettingDialog d(*j);
    EXPECT_EQ(d.sizeHint().width(), size.width());
    EXPECT_EQ(control<QComboBox>(d, 1003)->currentText().toStdString(), j->first_clip->video_path);
    EXPECT_EQ(control<QLineEdit>(d, 1013)->text().toStdString(), j->vaf_file);
    const std::string typed = folder + "/typed.vaf";
    type(d, 1013, QString::fromStdString(typed));
    EXPECT_EQ(d.working_copy().vaf_file, typed);
    const std::string chosen = folder + "/chosen.m2v";
    prompts->AnswerSave(chosen);
    control<QPushButton>(d, 1009)->click();
    EXPECT_EQ(d.working_copy().output_file, chosen);
    EXPECT_EQ(d.working_copy().vaf_file, folder + "/chosen." + settings().vinfoext);
    // Measured again, since the names typed and chosen after the dialog was built must not widen
    // it either.
    EXPECT_EQ(d.sizeHint().width(), size.width());
}

TEST_F(Dialogs, EncodeSettingAudioNameChoosesTheKind) {
    // The extension decides, whatever its case, and an unknown one keeps the kind 2 set below. For
    // "a.wav" the kind is 2 before and after, so there the change comes from the name alone.
    const std::pair<const char*, int32_t> cases[] = {
        {"a.wav", 2}, {"a.AIF", 3}, {"a.mpa", 0}, {"a.xyz", 2}};
    for (auto [name, kind] : cases) {
        job_ptr j = make(1, 720, 480, 4, 2);
        j->audio_out = 1;
        j->audio.audio_mode = 2;
        EncodeSettingDialog d(*j);
        type(d, 1016, QString::fromStdString(box.file(name)));
        EXPECT_EQ(d.working_copy().audio.audio_mode, kind) << name;
        EXPECT_TRUE(d.changed());
    }
}

TEST_F(Dialogs, EncodeSettingAudioButtonFollowsTheChosenType) {
    // The filter's number is not the kind: filter 1 stands for kind 0, while 2 and 3 match their
    // kinds.
    struct row {
        int filter;  // chosen in the save dialog, 1-based
        int32_t kind;
    } rows[] = {{1, 0}, {2, 2}, {3, 3}, {4, 3}};  // "All Files" keeps the kind
    for (const row& r : rows) {
        job_ptr j = make(1, 720, 480, 4, 2);
        j->audio_out = 1;
        j->audio.audio_mode = 3;
        EncodeSettingDialog d(*j);
        // The extension ".x" belongs to no kind, so the result can come only from the filter
        // chosen.
        prompts->AnswerSave(box.file("sound.x"), r.filter);
        control<QPushButton>(d, 1017)->click();
        const win::FileDialogRequest asked = prompts->Shown().back().file;
        EXPECT_EQ(asked.filterIndex, 3);  // opens on the current kind's type
        EXPECT_EQ(asked.filterExtensions,
                  (std::vector<std::string>{settings().audioext, "wav", "aif", ""}));
        EXPECT_EQ(d.working_copy().audio.audio_mode, r.kind) << r.filter;
        EXPECT_EQ(d.working_copy().audio_file, box.file("sound.x"));
        EXPECT_TRUE(d.changed());
    }
}

TEST_F(Dialogs, AudioSettingByMode) {
    // A source-rate job in dialog 141 shows no frequency and keeps -1 through OK.
    {
        job_ptr j = make(1, 720, 480, 4, 2);
        // The largest unsigned value is the mark for "same rate as the source". It matches none of
        // the three frequency buttons, and OK must not replace it with a real rate.
        j->audio.output_format.samples_per_sec = uint32_t(-1);
        AudioSettingDialog d(*j, false);
        for (int id : {1084, 1085, 1086})
            EXPECT_FALSE(control<QRadioButton>(d, id)->isChecked()) << id;
        // Looked up by object name, the id as text, because this form of the dialog has no such
        // control; the form opened with `true` does, as the Video CD case shows.
        EXPECT_EQ(d.findChild<QRadioButton*>("1434"), nullptr);
        control<QRadioButton>(d, 1087)->click();  // monaural
        d.accept();
        // The unary plus hands over a copy of the value, so the check binds no reference to the
        // field itself.
        EXPECT_EQ(+j->audio.output_format.samples_per_sec, uint32_t(-1));
        EXPECT_EQ(j->audio.stereo_mode, 0);
        EXPECT_EQ(+j->audio.output_format.channels, 1);
    }
    // Super Video CD: rate and mode are stored, frequency and CRC are not.
    {
        job_ptr j = make(sources::mode::kSvcd, 480, 480, 4, 2);
        j->audio.output_format.samples_per_sec = 48000;
        j->audio.audio_crc = 0;
        AudioSettingDialog d(*j, false);
        EXPECT_FALSE(control<QRadioButton>(d, 1086)->isEnabled());
        control<QComboBox>(d, 1066)->setCurrentIndex(0);
        // The new bitrate alone is enough to enable OK, though the frequency is locked.
        EXPECT_TRUE(control<QPushButton>(d, 1)->isEnabled());
        d.accept();
        EXPECT_EQ(j->audio.audio_bitrate_index, 0);
        EXPECT_EQ(+j->audio.output_format.samples_per_sec, 48000u);
        EXPECT_EQ(j->audio.audio_crc, 0);
    }
    // Video CD: everything locked and nothing stored.
    {
        job_ptr j = make(sources::mode::kVcd, 352, 240, 4, 2);
        // Values that differ from what Video CD prescribes, so that a write by OK would show.
        j->audio.audio_bitrate_index = 2;
        j->audio.stereo_mode = 3;
        AudioSettingDialog d(*j, true);
        // The box shows the fixed 224 of Video CD while the job keeps its own index 2.
        EXPECT_EQ(control<QComboBox>(d, 1066)->currentText(), "224");
        EXPECT_FALSE(control<QComboBox>(d, 1066)->isEnabled());
        EXPECT_FALSE(control<QRadioButton>(d, 1434)->isEnabled());
        d.accept();
        EXPECT_EQ(j->audio.audio_bitrate_index, 2);
        EXPECT_EQ(j->audio.stereo_mode, 3);
    }
}

TEST_F(Dialogs, AboutPageVersionsAndTheFixedAddress) {
    std::vector<QUrl> opened;
    // `auto` drops the reference, so this is a copy of the opener and survives the assignment
    // below. The replacement starts no browser and refers to the local `opened`, so it must be
    // gone before the test returns.
    auto saved = web_page_opener();
    web_page_opener() = [&](const QUrl& u) {
        opened.push_back(u);
        return true;
    };
    AboutPage page("2.67 Vireo Core", "Nov 13 2002", "18:45:37");
    EXPECT_EQ(control<QLabel>(page, 1054)->text(),
              "SDK Version 2.67 Vireo Core (built at Nov 13 2002 18:45:37)");
    EXPECT_TRUE(control<QLabel>(page, 1053)->text().startsWith("Vireo Studio Ver. "));
    control<QPushButton>(page, 1055)->click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toString().toStdString(), settings().web_page);
    // Anything but an https address starts nothing.
    const std::string before = settings().web_page;
    // Changed after the page was built: the click still has to refuse it, so the address is read
    // from the settings at the click and not kept from construction.
    settings().web_page = "file:///bin/sh";
    control<QPushButton>(page, 1055)->click();
    EXPECT_EQ(opened.size(), 1u);
    settings().web_page = before;
    web_page_opener() = saved;
}

TEST_F(Dialogs, EditWritesTheJobBackAndMarksTheListModified) {
    JobList list;
    MainWindow w(list);
    list.insert(0, make(1, 720, 480, 4, 2));
    // Cleared after the insert, so that the flag tells of the edits alone.
    list.set_modified(false);
    // The cancelled edit comes first. Nothing clears the flag between the passes, so after an
    // accepted one it could no longer show that Cancel leaves it alone.
    for (int result : {0, 1}) {
        w.run_settings = [result](job& j) {
            if (result == 1) j.title = "edited";
            return result;
        };
        w.edit_job(0);
        EXPECT_EQ(list.modified(), result == 1);
    }
    EXPECT_EQ(w.list_view()->topLevelItem(0)->text(0), "edited");
    // Shift-drop asks through the same dialog: a cancelled one adds nothing.
    int asked = 0;
    // The comma operator counts the call and then returns 0, the answer of a cancelled dialog.
    w.run_settings = [&](job&) { return ++asked, 0; };
    const std::string avi = test::make_avi(box, "a.avi", 352, 288, "25", 0.2, 0);
    ASSERT_FALSE(avi.empty());
    // `true` stands for the Shift key held during the drop. The movie is a real one, so the list
    // stays at one job because of the cancelled dialog and not because of an unreadable file.
    w.drop_paths({QString::fromStdString(avi)}, true);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(list.size(), 1u);
}

// The dialogs paint offscreen; VIREOSP_SCREENSHOTS names a folder to keep the pictures in.
// A label that marks a letter leads to its box, so that the letter shows
// underlined instead of an "&".
TEST_F(Dialogs, NoLabelShowsItsAmpersand) {
    job_ptr j = make(sources::mode::kMultipassVbr, 720, 480, 4, 2);
    EncodeSettingDialog encode(*j);
    VideoSettingDialog video(j->settings);
    AudioSettingDialog audio(*j, true);
    DisplayExtensionDialog display(j->settings);
    picture_params params;
    QualityDialog quality(params);
    TemplateSettingDialog template_setting(*j);
    ViewOptionDialog view;
    const std::pair<QWidget*, const char*> dialogs[] = {
        {&encode, "encode setting"},     {&video, "video setting"}, {&audio, "audio setting"},
        {&display, "display extension"}, {&quality, "quality"},     {&template_setting, "template"},
        {&view, "view option"}};
    // Compared with an empty list and not by its size, so that a failure prints the labels
    // concerned.
    for (auto [d, name] : dialogs) EXPECT_EQ(labels_showing_ampersands(*d), QStringList()) << name;
}

TEST_F(Dialogs, SettingsDialogsPaintOffscreen) {
    job_ptr j = make(sources::mode::kMultipassVbr, 720, 480, 4, 2);
    EncodeSettingDialog encode(*j);
    VideoSettingDialog video(j->settings);
    JobList list;
    MainWindow window(list);
    const uint32_t modes[3] = {sources::mode::kCbr, sources::mode::kMultipassVbr,
                               sources::mode::kProgramStream};
    for (int i = 0; i < 3; ++i) {
        job_ptr row = make(modes[i], 720, 480, 4, 2);
        row->title = "clip " + std::to_string(i + 1) + ".avi";
        // The list takes over the job here and `row` is empty afterwards, so the title is set
        // before.
        list.insert(size_t(i), std::move(row));
    }
    window.resize(800, 300);
    const std::pair<QWidget*, const char*> dialogs[] = {
        {&encode, "encode_setting"}, {&video, "video_setting"}, {&window, "main_window"}};
    for (auto [d, name] : dialogs) {
        // The dialogs were never shown and so never laid out at their own size; the main window
        // keeps the size given above.
        if (d != &window) d->adjustSize();
        const QPixmap shot = d->grab();
        ASSERT_FALSE(shot.isNull());
        EXPECT_GT(shot.width(), 200);
        // Pictures are kept only when the variable is set. The folder has to exist, since save()
        // creates none and its failure fails the test.
        if (const char* dir = std::getenv("VIREOSP_SCREENSHOTS"))
            EXPECT_TRUE(shot.save(QString(dir) + "/" + name + ".png"));
    }
}

}  // namespace
}  // namespace vireosp

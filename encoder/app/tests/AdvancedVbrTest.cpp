// The Advanced VBR settings dialog and its graph over a synthetic video
// information file.
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTranslator>
#include "platformui/UpDown.h"

#include <chrono>
#include <memory>
#include <thread>

#include "Deliver.h"
#include "vireo/control/testing/vinfo_synth.h"
#include "vireosp/dialogs/AdvancedVbrDialog.h"
#include "vireosp/dialogs/Japanese.h"
#include "vireosp/dialogs/testing/DialogFixture.h"
#include "vireosp/dialogs/testing/TextWalk.h"

namespace vireosp {
namespace {

// Sets up what the dialog tests share. A test calls open() to write a synthetic file and open it,
// then dialog() to build the dialog over the same parameters, and `shown` collects the frame
// numbers that the dialog passes to its callback. One information file is open at a time, so a
// test that calls open() again closes the earlier file first.
struct AdvancedVbr : test::DialogFixture {
    std::unique_ptr<vireo_params> params = std::make_unique<vireo_params>();
    char err[VIREO_ERRTEXT_MAX] = "";
    std::vector<int32_t> shown;

    // A file of `pictures` (GOPs of 15, a sequence every 4 GOPs) opened for the dialog.
    void open(int pictures) {
        // The defaults come first, as they would otherwise overwrite the rates. Every test thus
        // starts at 6,000 kbit/s average, 2,000 minimum and 9,000 maximum.
        vireo_params_default(params.get());
        params->ve_frame_rate_idx = 4;
        params->ve_VBR_brate_avg_idx = kbits_to_units(6000);
        params->ve_VBR_brate_min_idx = kbits_to_units(2000);
        params->ve_VBR_brate_max_idx = kbits_to_units(9000);
        ASSERT_EQ(vireo_set_params(err, params.get()), 0) << err;
        vireo::test::SynthOptions o;
        o.pictures = pictures;
        o.sequence = 4;
        // Each call writes to the same path, which is another reason to close the earlier file
        // first.
        const std::string path = box.file("v.vaf");
        ASSERT_EQ(vireo::test::writeVinfo(err, path, vireo::test::synthRecords(o)), 0) << err;
        int created = 0;
        ASSERT_EQ(vinfo_open(err, params.get(), path.c_str(), 0, &created, 1), 0) << err;
    }
    // The dialogs are locals of the test body and are gone by now, while params still exists. This
    // also runs for tests that never call open().
    ~AdvancedVbr() override { vinfo_close(err); }
    std::unique_ptr<AdvancedVbrDialog> dialog() {
        return std::make_unique<AdvancedVbrDialog>(*params,
                                                   [this](int32_t n) { shown.push_back(n); });
    }
    // Waits out the plans asked for so far and takes their commits, so that
    // no commit makes a paint skip while the test reads the image.
    static void settle(AdvancedVbrDialog& d) {
        ASSERT_TRUE(test::deliver_until([&] { return !d.planner().busy(); }))
            << "the plans did not end";
        // Their calls were posted before the planner turned idle.
        QCoreApplication::processEvents();
    }
    // The graph has a border of 2 pixels, and its first column shows the frame at view_offset().
    // With an offset of 0, frame 150 is read at x = 152.
    static QRgb pixel(const AdvancedVbrDialog& d, int frame, int y) {
        return d.graph().pixel(2 + frame - d.view_offset(), y);
    }
    // Looks down one frame's column between the borders. The frame has to be inside the visible
    // part of the graph.
    static bool column_has(const AdvancedVbrDialog& d, int frame, QRgb colour) {
        for (int y = 2; y < d.graph().height() - 2; ++y)
            if (pixel(d, frame, y) == colour) return true;
        return false;
    }
};

TEST_F(AdvancedVbr, GlobalRatesAreClampedToTheirRanges) {
    // Each row starts again from 6,000, 2,000 and 9,000. An average of 100 is raised to the
    // minimum, a minimum of 7,000 is lowered to the average, and a maximum of 20,000 stops at the
    // limit, which depends on the DVD flag. The last row is clamped in its own field and leaves
    // the three rates alone.
    struct row {
        bool dvd;
        int id;
        QString typed, shown;
        int32_t avg, min, max;  // kbit/s stored afterwards
    } rows[] = {
        {true, 1100, "20000", "9,800", 6000, 2000, 9800},
        {false, 1100, "20000", "15,000", 6000, 2000, 15000},
        {false, 1098, "100", "2,000", 2000, 2000, 9000},  // below the minimum
        {false, 1099, "7000", "6,000", 6000, 6000, 9000},
        {false, 1101, "-5", "0", 6000, 2000, 9000},
    };
    for (const row& r : rows) {
        open(300);
        // Set after open(), which loads the defaults, and before the dialog is built.
        params->ve_DVD = r.dvd;
        auto d = dialog();
        EXPECT_EQ(d->limit(), r.dvd ? 9800 : 15000);
        type(*d, r.id, r.typed);
        EXPECT_EQ(control<QLineEdit>(*d, r.id)->text(), r.shown) << r.typed.toStdString();
        EXPECT_EQ(units_to_kbits(params->ve_VBR_brate_avg_idx), r.avg);
        EXPECT_EQ(units_to_kbits(params->ve_VBR_brate_min_idx), r.min);
        EXPECT_EQ(units_to_kbits(params->ve_VBR_brate_max_idx), r.max);
        EXPECT_EQ(control<platformui::UpDown>(*d, 2100)->High(), d->limit());
        // The dialog goes before the file it works on is closed, and the close makes room for the
        // next row's open().
        d.reset();
        vinfo_close(err);
    }
    // An average below 500 with a low minimum becomes 500.
    open(300);
    // With the usual minimum of 2,000 the floor of 500 could not be seen. At 300, a typed 100
    // would end at 300 if only the minimum held it.
    params->ve_VBR_brate_min_idx = kbits_to_units(300);
    auto d = dialog();
    type(*d, 1098, "100");
    EXPECT_EQ(control<QLineEdit>(*d, 1098)->text(), "500");
    EXPECT_EQ(units_to_kbits(params->ve_VBR_brate_avg_idx), 500);
}

TEST_F(AdvancedVbr, JapaneseTextsComeFromTheTable) {
    QTranslator* japanese = install_translation(*QCoreApplication::instance(), true);
    open(300);
    {
        auto d = dialog();
        settle(*d);
        // Each text that the walk returns counts as a failure, so the loop body must never run for
        // the test to pass.
        for (const std::string& text :
             test::text_walk{japanese_texts()}.english(*d, "advanced VBR"))
            ADD_FAILURE() << "not from the table: " << text;
    }
    // The translator is installed on the application, which later tests share, so it is taken out
    // again once the dialog is gone.
    QCoreApplication::removeTranslator(japanese);
}

TEST_F(AdvancedVbr, RangesRunFromTheEarlierPointWithTheGopTail) {
    open(300);
    auto d = dialog();
    vinfo_frame_record* r = nullptr;
    d->go_to(60, false);
    control<QPushButton>(*d, 1155)->click();  // In from Current
    d->go_to(30, false);
    control<QPushButton>(*d, 1156)->click();  // Out from Current
    EXPECT_EQ(d->position(), 30);
    type(*d, 1102, "3000");
    type(*d, 1103, "4000");
    control<QPushButton>(*d, 1162)->click();
    // The points were set in reverse, In at 60 and Out at 30, yet the limit starts at 30. Behind
    // the later point it covers 13 more frames: 73 still has it and 74 does not.
    struct row {
        int frame;
        bool limited;
    } rows[] = {{29, false}, {30, true}, {60, true}, {73, true}, {74, false}};
    for (const row& x : rows) {
        ASSERT_EQ(vinfo_get_record(err, x.frame, &r), 0);
        EXPECT_EQ(r->upper_limit != 0, x.limited) << x.frame;
    }
    // Fix locks the same frames; a locked frame shows no limit bar.
    control<QPushButton>(*d, 1161)->click();
    // Frame 45 lies well inside the range of 30 to 73.
    ASSERT_EQ(vinfo_get_record(err, 45, &r), 0);
    EXPECT_TRUE(r->locked);
    settle(*d);
    d->go_to(200, false);  // the band away from the range
    d->go_to(30, false, false);
    d->go_to(200, false, false);
    const QRgb bar = qRgb(16, 16, 128);
    EXPECT_FALSE(column_has(*d, 45, bar));
    // Frame 100 lies outside the range and was never locked. Finding the bar there shows that the
    // colour is right and that its absence at 45 means something.
    EXPECT_TRUE(column_has(*d, 100, bar));
}

TEST_F(AdvancedVbr, MovesStayInTheStreamOnGopStarts) {
    open(600);
    auto d = dialog();
    // With 600 frames in GOPs of 15 the last GOP starts at 585, so no move may end beyond it. A
    // step past either end stops at 0 or 585, and moves from inside a GOP, such as 100 or 500,
    // still end on a GOP start.
    struct row {
        int id;
        int from;
        int to;
    } rows[] = {{1178, 100, 0},    // -10m near the start
                {1179, 500, 585},  // +10m near the end: the last GOP
                {1183, 0, 300},   {1182, 300, 0}, {1185, 0, 15},
                {1184, 30, 15},   {1146, 0, 585}, {1145, 585, 0}};
    for (const row& r : rows) {
        d->go_to(r.from, false);
        control<QPushButton>(*d, r.id)->click();
        EXPECT_EQ(d->position(), r.to) << r.id;
        // The callback has to hear of the same frame that the dialog reports.
        EXPECT_EQ(shown.back(), r.to);
    }
    // A jump with history keeps the position before it.
    d->go_to(450, false);
    control<QPushButton>(*d, 1145)->click();
    control<QPushButton>(*d, 1177)->click();
    EXPECT_EQ(d->position(), 450);
}

TEST_F(AdvancedVbr, MarksKeepFiveHundredTwelve) {
    open(600);
    auto d = dialog();
    auto* marks = control<QComboBox>(*d, 1188);
    // With no marks in the file there is nothing to choose.
    EXPECT_FALSE(marks->isEnabled());
    for (int i = 0; i < 513; ++i) {
        d->go_to(i, false);
        control<QLineEdit>(*d, 1186)->setText(QString("m%1").arg(i));
        control<QPushButton>(*d, 1187)->click();
    }
    // Frames 0..14 share a GOP: one mark there, renamed each time.
    EXPECT_EQ(marks->itemText(0).mid(13), "m14");
    int count = 0;
    // Counts the used slots of the table, those with a key, so that the list is compared with what
    // is stored and not with a fixed number.
    for (int i = 0; i < VIREO_MARKS; ++i)
        if (const vireo_mark* m = vinfo_get_mark(err, i); m && m->key) ++count;
    EXPECT_EQ(count, marks->count());
    marks->setCurrentIndex(0);
    control<QPushButton>(*d, 1189)->click();
    EXPECT_EQ(marks->count(), count - 1);
}

TEST_F(AdvancedVbr, AFullMarkTableDropsTheFirst) {
    open(600);
    // The marks are added directly, each at a frame of its own. Through the dialog, frames of one
    // GOP would share a mark and the table would not fill.
    for (int i = 0; i < 513; ++i) vinfo_add_mark(err, ("m" + std::to_string(i)).c_str(), i);
    auto d = dialog();
    auto* marks = control<QComboBox>(*d, 1188);
    EXPECT_EQ(marks->count(), 512);
    // The 513th mark pushes out m0, so the list begins with m1.
    EXPECT_TRUE(marks->itemText(0).endsWith("m1"));
}

TEST_F(AdvancedVbr, ScaleButtonsKeepTheirInvariants) {
    const int ids[] = {1131, 1131, 1137, 1135, 1138, 1138, 1131, 1136, 1132, 1137, 1135, 1131};
    for (bool q : {false, true}) {
        // The same rules are checked at two sizes: a top of 30 in steps of 1, and a top of
        // 40,000,000 in steps of 1,000,000.
        graph_scale s = q ? graph_scale{30, 0} : graph_scale{40000000, 0};
        const double step = q ? 1 : 1000000;
        for (int n = 0; n < 200; ++n) {
            // Picks the buttons in a mixed but repeatable order, so a failure can be reproduced.
            // With 12 entries, n = 0 takes index 0, n = 1 takes 7, and n = 5 takes (35 + 1) % 12,
            // again 0.
            const int id = ids[(n * 7 + n / 5) % std::size(ids)];
            move_scale(s, id, step);
            EXPECT_GT(s.top, s.bottom) << id;
            EXPECT_GE(s.top, step);
            EXPECT_GE(s.bottom, 0);
        }
        graph_scale low{step, 0};
        move_scale(low, 1131, step);  // the top never goes below a step
        EXPECT_EQ(low.top, step);
        // The top drops from 3 steps to 2 and meets the bottom, which then gives way to 1, keeping
        // the top above it.
        graph_scale close{3 * step, 2 * step};
        move_scale(close, 1131, step);  // lowered onto the bottom: the bottom moves down
        EXPECT_EQ(close.top, 2 * step);
        EXPECT_EQ(close.bottom, step);
        graph_scale zero{5 * step, 0};
        move_scale(zero, 1135, step);  // shifting down from 0 does nothing
        EXPECT_EQ(zero.bottom, 0);
        EXPECT_EQ(zero.top, 5 * step);
        move_scale(zero, 1137, step);
        EXPECT_EQ(zero.bottom, 0);
    }
}

TEST_F(AdvancedVbr, GraphShowsTheBandFlagsAndBlackBeyondTheStream) {
    open(300);
    auto d = dialog();
    settle(*d);
    d->go_to(150, false);
    const QRgb band = qRgb(255, 128, 0), flagged = qRgb(255, 0, 255);
    // The band covers two columns on each side of the current frame 150. The column of 150 itself
    // has another colour, and 153 is already outside.
    struct row {
        int frame;
        bool band;
    } rows[] = {{148, true}, {149, true}, {150, false}, {151, true}, {152, true}, {153, false}};
    for (const row& r : rows)
        EXPECT_EQ(pixel(*d, r.frame, d->graph().height() / 2) == band, r.band)
            << r.frame << " " << std::hex << pixel(*d, r.frame, d->graph().height() / 2);
    // A sequence start (every fourth GOP) has the flagged background.
    EXPECT_EQ(pixel(*d, 120, 3), flagged);
    EXPECT_NE(pixel(*d, 135, 3), flagged);
    // 300 frames in a 720-column pane: the rest stays black.
    EXPECT_EQ(d->view_offset(), 0);
    // The first column past the stream is the 2-pixel border plus 300 frames. The steps of 37 and
    // 13 sample the area without reading every pixel.
    for (int x = 2 + 300; x < d->graph().width(); x += 37)
        for (int y = 0; y < d->graph().height(); y += 13)
            EXPECT_EQ(d->graph().pixel(x, y), qRgb(0, 0, 0));
    // The quantiser view draws on its own scale.
    control<QRadioButton>(*d, 1134)->click();
    // The label shows the top of the scale in use, so its text proves that the button changed the
    // scale.
    EXPECT_EQ(control<QLabel>(*d, 1130)->text(), QString::asprintf("%.1f", quantiser_scale().top));
}

TEST_F(AdvancedVbr, CommittedPlansRepaintOnTheDialogsThread) {
    open(300);
    auto d = dialog();
    auto* frames = control<QLabel>(*d, 1107);
    // The label stays empty until a plan has been committed and its call delivered to this thread,
    // so the test has to run the event loop while it waits.
    ASSERT_TRUE(test::deliver_until([&] { return !frames->text().isEmpty(); }))
        << "no plan committed";
    EXPECT_EQ(frames->text(), "300");
    EXPECT_EQ(control<QLabel>(*d, 1140)->text(), "Clean");
    vinfo_frame_record* r = nullptr;
    ASSERT_EQ(vinfo_get_record(err, 0, &r), 0);
    // The plan has to reach the stored records too, not just the labels.
    EXPECT_GT(r->committed.group_rate, 0);
    // VIREOSP_SCREENSHOTS names a folder to keep the picture of the dialog in.
    d->go_to(100, false);
    d->adjustSize();
    const QPixmap shot = d->grab();
    EXPECT_GT(shot.width(), d->graph().width());
    if (const char* dir = std::getenv("VIREOSP_SCREENSHOTS"))
        EXPECT_TRUE(shot.save(QString(dir) + "/advanced_vbr.png"));
    d->accept();
    // Accepting gives the dialog result 1.
    EXPECT_EQ(d->result(), 1);
}

// The stream information writes its counts and its rates in one form, the desktop's: where
// "." groups thousands the rates' decimal sign is ",", so that neither reads as the other.
TEST_F(AdvancedVbr, StreamInformationWritesCountsAndRatesInTheDesktopsForm) {
    // A default-built QLocale copies the current default, which is put back at the end for the
    // tests that follow.
    const QLocale before;
    const struct {
        const char* locale;
        QString group, decimal;
    } forms[] = {{"es_ES", ".", ","}, {"de_DE", ".", ","}, {"en_US", ",", "."}};
    for (const auto& f : forms) {
        SCOPED_TRACE(f.locale);
        // Set before the dialog is built, so that all its texts are written in this form.
        QLocale::setDefault(QLocale(f.locale));
        // `f` refers to the array element itself, so its address tells whether this is the first
        // round, when nothing is open yet.
        if (&f != forms) vinfo_close(err);  // the last one the fixture closes
        open(300);
        auto d = dialog();
        auto* bytes = control<QLabel>(*d, 1109);
        ASSERT_TRUE(test::deliver_until([&] { return !bytes->text().isEmpty(); }))
            << "no plan committed";
        // At least one group separator is required, so a number below 1,000 would not pass. In
        // German form "1.234.567" matches. The separator is escaped because a bare "." would match
        // any character.
        const QRegularExpression grouped("^[1-9][0-9]{0,2}(" + QRegularExpression::escape(f.group) +
                                         "[0-9]{3})+$");
        EXPECT_TRUE(grouped.match(bytes->text()).hasMatch()) << bytes->text().toStdString();
        // Leading spaces are allowed, then digits, the decimal sign and exactly two places, such
        // as "6000,00" in German form.
        const QRegularExpression fixed("^ *[0-9]+" + QRegularExpression::escape(f.decimal) +
                                       "[0-9]{2}$");
        for (int id : {1110, 1111, 1113, 1115, 1116, 1118}) {
            const QString text = control<QLabel>(*d, id)->text();
            EXPECT_TRUE(fixed.match(text).hasMatch()) << id << ": \"" << text.toStdString() << '"';
        }
        d->reject();
    }
    QLocale::setDefault(before);
}

TEST_F(AdvancedVbr, RangeCommandsDuringPlansBindTheNextCommit) {
    open(600);
    auto d = dialog();
    // Drives the dialog as a user would: sets both points, types the limits, then presses the
    // command button `id`, which acts on what was entered before it.
    auto range = [&](int in, int out, int min, int max, int id) {
        d->go_to(in, false);
        control<QPushButton>(*d, 1155)->click();
        d->go_to(out, false);
        control<QPushButton>(*d, 1156)->click();
        type(*d, 1102, QString::number(min));
        type(*d, 1103, QString::number(max));
        control<QPushButton>(*d, id)->click();
    };
    // Ranges set, fixed and reset while the plans they start are running.
    const int ids[3] = {1162, 1161, 1163};
    for (int i = 0; i < 12; ++i) {
        // The starts run from 300 to 375 and come round twice. Six is a multiple of three, so a
        // start meets the same button both times, with a higher minimum in the second round.
        range(300 + 15 * (i % 6), 330 + 15 * (i % 6), 2500 + 100 * i, 4000, ids[i % 3]);
        // Lets calls posted so far arrive between two commands, so that commits and edits mix.
        QCoreApplication::processEvents();
    }
    // This range lies clear of the earlier ones, which all start at 300 or later, so the limit
    // read at frame 160 can only come from here.
    range(150, 165, 2500, 3000, 1162);
    // The plan committed last was made over the last range: its groups keep its limit.
    settle(*d);
    EXPECT_EQ(control<QLabel>(*d, 1140)->text(), "Clean");
    // The records are read under this lock, and a failed try would leave it empty. Being declared
    // after the dialog, it is released before the dialog goes.
    const auto records = d->planner().try_read_records();
    ASSERT_TRUE(records.owns_lock());
    vinfo_frame_record* r = nullptr;
    ASSERT_EQ(vinfo_get_record(err, 160, &r), 0);
    EXPECT_GT(r->upper_limit, 0);
    EXPECT_GT(r->committed.group_rate, 0);
    // Leaves 1 % for rounding in the planned rate.
    EXPECT_LE(r->committed.group_rate, r->upper_limit * 1.01f);
}

}  // namespace
}  // namespace vireosp

#include "vireosp/dialogs/EncodeSettingDialog.h"
#include "vireosp/model/JobList.h"

namespace vireosp {
namespace {

TEST_F(AdvancedVbr, EncodeSettingTakesTheReturnedRates) {
    job_ptr j = make_job();
    j->settings.video_type = sources::mode::kMultipassVbr;
    EncodeSettingDialog d(*j);
    // Stands in for the bit allocation dialog, so none opens. Returning 1 means accepted, and the
    // four values are what the settings dialog has to take over.
    d.run_bitalloc = [](sources::job&, int32_t& mn, int32_t& mx, int32_t& avg, int32_t& bias) {
        mn = 1000, mx = 8000, avg = 4000, bias = 55;
        return 1;
    };
    control<QPushButton>(d, 1037)->click();
    EXPECT_TRUE(d.changed());
    // The rates land in the dialog's working copy, and the edit fields show them with grouped
    // thousands.
    EXPECT_EQ(d.working_copy().settings.vbr_bitrate_avg, 4000);
    EXPECT_EQ(d.working_copy().settings.vbr_exponent, 55);
    EXPECT_EQ(control<QLineEdit>(d, 1029)->text(), "4,000");
    EXPECT_EQ(control<QLineEdit>(d, 1031)->text(), "1,000");
}

TEST_F(AdvancedVbr, AMissingFileIsReportedAndChangesNothing) {
    job_ptr j = make_job();
    j->settings.video_type = sources::mode::kMultipassVbr;
    // Nothing writes this file, so opening it has to fail.
    j->vaf_file = box.file("missing.vaf");
    int32_t mn = 0, mx = 0, avg = 0, bias = 0;
    // The answer is queued before the call that brings up the message box.
    prompts->AnswerMsgBox(win::vbOK);
    EXPECT_EQ(bitalloc_dialog_run(nullptr, *j, mn, mx, avg, bias), 0);
    EXPECT_EQ(prompts->Shown().back().title, "Vireo - Error");
    // Although the call returns 0, the outputs that started at 0 have to hold the job's own
    // average and bias.
    EXPECT_EQ(avg, j->settings.vbr_bitrate_avg);
    EXPECT_EQ(bias, j->settings.vbr_exponent);
}

}  // namespace
}  // namespace vireosp

// The 3:2 pulldown dialog and the phase calculators.
#include <QButtonGroup>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include "platformui/UpDown.h"

#include "vireosp/dialogs/EncodeSettingDialog.h"
#include "vireosp/dialogs/PulldownDialog.h"
#include "vireosp/dialogs/testing/DialogFixture.h"
#include "vireosp/model/JobList.h"

namespace vireosp {
namespace {

constexpr uint32_t tc(int h, int m, int s, int f) {
    return uint32_t(h) << 24 | uint32_t(m) << 16 | uint32_t(s) << 8 | uint32_t(f);
}

struct Pulldown : test::DialogFixture {
    job_ptr j = make_job();
    std::vector<pulldown_entry> list = std::vector<pulldown_entry>(kPulldownEntries);
    std::vector<int32_t> shown;
    Pulldown() {
        sources::job_set_frame_rate(j.get(), 4);
        j->settings.start_timecode = tc(1, 0, 0, 0);
    }
    std::unique_ptr<PulldownDialog> dialog() {
        return std::make_unique<PulldownDialog>(list.data(), *j,
                                                [this](int32_t f) { shown.push_back(f); });
    }
    static void set_in(QWidget& d, uint32_t t) {
        for (int i = 0; i < 4; ++i)
            control<QLineEdit>(d, 1280 + i)
                ->setText(QString::asprintf("%02u", t >> (24 - 8 * i) & 0xff));
    }
    static bool checked(QWidget& d, int id) { return control<QRadioButton>(d, id)->isChecked(); }
};

TEST_F(Pulldown, SetDeleteAndTheTitle) {
    pulldown_set(list.data(), tc(1, 0, 1, 0), 0, 5);
    auto d = dialog();
    EXPECT_EQ(d->windowTitle(), "3:2 pulldown list");
    EXPECT_EQ(d->diagram(), 158);    // phase 1, code 5
    EXPECT_TRUE(checked(*d, 1295));  // A1
    set_in(*d, tc(1, 0, 2, 0));
    control<QRadioButton>(*d, 1288)->click();  // video
    EXPECT_EQ(d->diagram(), 153);
    for (int id = 1295; id <= 1304; ++id) EXPECT_FALSE(checked(*d, id)) << id;
    EXPECT_TRUE(control<QPushButton>(*d, 1324)->isEnabled());
    control<QPushButton>(*d, 1305)->click();
    EXPECT_EQ(d->windowTitle(), "3:2 pulldown list*");
    auto* view = control<QTreeWidget>(*d, 1279);
    ASSERT_EQ(view->topLevelItemCount(), 2);
    EXPECT_EQ(view->topLevelItem(0)->text(1), "60");
    EXPECT_EQ(view->topLevelItem(1)->text(0), "01:00:02:00 / 1");
    EXPECT_EQ(view->topLevelItem(1)->text(2), "Video");
    EXPECT_EQ(d->current(), 1);
    // Deleting the last entry shows the new last one; the list is as it was again.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(view, &del);
    EXPECT_EQ(d->current(), 0);
    EXPECT_EQ(d->windowTitle(), "3:2 pulldown list");
    // Deleting the only entry hides the diagram.
    d->remove_current();
    EXPECT_EQ(d->diagram(), 0);
    // Automatic detection hides the diagram and the calculators' Calc buttons.
    control<QRadioButton>(*d, 1287)->click();
    EXPECT_FALSE(control<QPushButton>(*d, 1324)->isEnabled());
    EXPECT_FALSE(control<QPushButton>(*d, 1361)->isEnabled());
    // 00:00:00:00 cannot be stored.
    set_in(*d, 0);
    prompts->AnswerMsgBox(win::vbOK);
    control<QPushButton>(*d, 1305)->click();
    EXPECT_EQ(prompts->Shown().back().text, "00:00:00:00 is not allowed");
    EXPECT_EQ(prompts->Shown().back().title, "Vireo - Error");
    EXPECT_EQ(pulldown_count(d->working()), 0);
    d->reject();
    EXPECT_EQ(pulldown_count(list.data()), 1);  // the caller's list is untouched
}

TEST_F(Pulldown, CalculatorsFollowTheInPoint) {
    pulldown_set(list.data(), tc(1, 0, 1, 0), 0, 5);  // A1
    auto d = dialog();
    auto calc_tc = [&] {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = v << 8 | uint32_t(control<QLineEdit>(*d, 1309 + i)->text().toInt());
        return v;
    };
    control<QPushButton>(*d, 1308)->click();  // "->" at A1 stays on the In point
    EXPECT_EQ(calc_tc(), tc(1, 0, 1, 0));
    EXPECT_TRUE(checked(*d, 1318));  // A
    EXPECT_TRUE(checked(*d, 1316));  // length 2
    // A calculator point before the In point: "Calc phase" gives S, the In point itself.
    const char* before[4] = {"01", "00", "00", "10"};
    for (int i = 0; i < 4; ++i) control<QLineEdit>(*d, 1309 + i)->setText(before[i]);
    control<QPushButton>(*d, 1324)->click();
    EXPECT_EQ(calc_tc(), tc(1, 0, 1, 0));
    EXPECT_TRUE(checked(*d, 1316));
    // "<- Set phase" from that result keeps the phase code.
    control<QRadioButton>(*d, 1291)->click();  // code 3 for now
    control<QRadioButton>(*d, 1293)->click();  // back to 5
    control<QPushButton>(*d, 1323)->click();
    EXPECT_TRUE(checked(*d, 1293));
    // The up-down moves the calculator one frame and the preview follows.
    control<platformui::UpDown>(*d, 1403)->stepUp();
    EXPECT_EQ(calc_tc(), tc(1, 0, 1, 1));
    EXPECT_EQ(shown.back(), 31);
    // Choosing a letter sets field and length.
    control<QRadioButton>(*d, 1321)->click();  // D
    EXPECT_TRUE(checked(*d, 1315));
    EXPECT_TRUE(checked(*d, 1317));
}

TEST_F(Pulldown, EncodeSettingKeepsFrameOffsets) {
    job_ptr w = make_job();
    sources::job_set_frame_rate(w.get(), 3);
    w->settings.start_timecode = tc(1, 0, 0, 0);
    w->settings.chapter_count = 1;
    w->settings.chapter_frames[0].first = 50;
    w->settings.chapters[0].kind = 5;
    EncodeSettingDialog d(*w);
    auto* button = control<QPushButton>(d, 1233);
    EXPECT_FALSE(button->isEnabled());
    control<QCheckBox>(d, 1228)->click();
    EXPECT_TRUE(button->isEnabled());
    d.run_pulldown = [](sources::job_chapter* entries, const sources::job&) {
        EXPECT_EQ(entries[0].first_key, tc(1, 0, 2, 0));  // frame 50 at 25 a second
        pulldown_set(entries, tc(1, 0, 4, 0), 1, 6);
        return 1;
    };
    button->click();
    const sources::job_settings& s = d.working_copy().settings;
    ASSERT_EQ(s.chapter_count, 2);
    EXPECT_EQ(s.chapter_frames[0].first, 50u);
    EXPECT_EQ(s.chapter_frames[1].first, 100u);
    EXPECT_EQ(s.chapters[1].kind, 6);
    EXPECT_TRUE(d.changed());
}

}  // namespace
}  // namespace vireosp

namespace vireosp {
namespace {

TEST_F(Pulldown, EncodeSettingTakesThePendingTimecodeAndANewDetectedList) {
    struct row {
        uint32_t pending, start;
        uint32_t ref;
        QStringList shown;
        uint32_t stored;
    } rows[] = {{tc(1, 0, 0, 0), 0, 30, {"01", "00", "00", "00"}, tc(0, 59, 58, 20)},
                {0, tc(2, 0, 0, 0), 25, {"02", "00", "01", "00"}, tc(2, 0, 0, 0)}};
    for (const row& r : rows) {
        job_ptr w = make_job();
        sources::job_set_frame_rate(w.get(), 3);
        w->settings.tc_ref_offset = r.pending;
        w->settings.start_timecode = r.start;
        w->settings.tc_ref_frame = r.ref;
        EncodeSettingDialog d(*w);
        QStringList shown;
        for (int i = 0; i < 4; ++i) shown << control<QLineEdit>(d, 1274 + i)->text();
        EXPECT_EQ(shown, r.shown);
        EXPECT_EQ(d.working_copy().settings.start_timecode, r.stored);
        EXPECT_EQ(d.working_copy().settings.tc_ref_offset, 0u);
        EXPECT_FALSE(d.changed());
        // Encode Now: a run that detected a pulldown list changes the dialog.
        d.encode_now = [](sources::job& work) {
            work.settings.chapter_count = 1;
            work.settings.chapters[0].first_key = tc(1, 0, 0, 1);
        };
        control<QPushButton>(d, 1234)->click();
        EXPECT_TRUE(d.changed());
    }
}

}  // namespace
}  // namespace vireosp

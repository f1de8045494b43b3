// Numbers typed into the settings dialogs' edits that have up-downs beside them, left with Tab
// and taken with Enter (the default button), by key events on the shown dialog as a user's keys
// come: what the edit shows is what the dialog stores. Tab goes past the up-down, which never
// takes the focus and never writes a number of its own back; its arrows step the number the
// edit shows at that moment.
#include <QApplication>
#include <QLineEdit>
#include <QtTest/QTest>

#include "platformui/UpDown.h"
#include "vireosp/dialogs/EncodeSettingDialog.h"
#include "vireosp/dialogs/QualityDialog.h"
#include "vireosp/dialogs/TemplateSettingDialog.h"
#include "vireosp/dialogs/testing/DialogFixture.h"

namespace vireosp {
namespace {

using sources::job_settings;
namespace mode = sources::mode;

struct TypedNumbers : test::DialogFixture {
    // The dialog shown and active, so that it takes keys and the focus moves.
    static void show(QDialog& d) {
        d.show();
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    }
    // `text` typed into edit `id` in place of what it shows, then Tab (Shift+Tab where `back`):
    // where the focus went.
    static QWidget* type_and_tab(QDialog& d, int id, const QString& text, bool back = false) {
        QLineEdit* e = control<QLineEdit>(d, id);
        e->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(e, text);
        if (back)
            QTest::keyClick(e, Qt::Key_Backtab, Qt::ShiftModifier);
        else
            QTest::keyClick(e, Qt::Key_Tab);
        return QApplication::focusWidget();
    }
    static void enter() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }

    struct rate_case {
        uint32_t mode;
        int id;
        QString typed;
        int32_t job_settings::*field;
        int32_t stored;
        // The passes edit is left backwards: Tab from it goes to "Bit allocation...", where
        // Enter presses that button, as on any button with the focus.
        bool back = false;
    };
    // One case for every rate edit of the settings dialogs, in the layout that shows it; the
    // numbers sit between each field's bounds and off the arrows' steps.
    static constexpr int32_t kBefore[] = {4300, 40, 1500, 8000, 6000, 2000, 9000, 2};
    const std::vector<rate_case> rates = {
        {mode::kCbr, 1023, "3333", &job_settings::cbr_bitrate, 3333},
        {mode::kCbr, 1023, "3,333", &job_settings::cbr_bitrate, 3333},
        {mode::kProgramStream, 1023, "7777", &job_settings::cbr_bitrate, 7777},
        {mode::kOpv, 1026, "77", &job_settings::q_factor, 77},
        {mode::kOpv, 1027, "1234", &job_settings::opv_bitrate_min, 1234},
        {mode::kOpv, 1028, "8765", &job_settings::opv_bitrate_max, 8765},
        {mode::kMultipassVbr, 1029, "5555", &job_settings::vbr_bitrate_avg, 5555},
        {mode::kMultipassVbr, 1031, "1111", &job_settings::vbr_bitrate_min, 1111},
        {mode::kMultipassVbr, 1033, "8888", &job_settings::vbr_bitrate_max, 8888},
        {mode::kMultipassVbr, 1021, "5", &job_settings::vbr_pass, 5, true},
        {mode::kMultipassCbr, 1021, "7", &job_settings::vbr_pass, 7, true},
    };
    static void set_rates(job_settings& s, uint32_t m) {
        s.video_type = m;
        s.cbr_bitrate = kBefore[0], s.q_factor = kBefore[1];
        s.opv_bitrate_min = kBefore[2], s.opv_bitrate_max = kBefore[3];
        s.vbr_bitrate_avg = kBefore[4], s.vbr_bitrate_min = kBefore[5];
        s.vbr_bitrate_max = kBefore[6], s.vbr_pass = kBefore[7];
    }
    static std::string name(const rate_case& c) {
        return std::to_string(c.id) + " \"" + c.typed.toStdString() + "\" in mode " +
               std::to_string(c.mode);
    }
};

TEST_F(TypedNumbers, EncodeSettingStoresTheTypedRateAfterTabAndEnter) {
    for (const rate_case& c : rates) {
        SCOPED_TRACE(name(c));
        job_ptr j = make(c.mode, 720, 480, 4, 2);
        set_rates(j->settings, c.mode);
        EncodeSettingDialog d(*j);
        ASSERT_NO_FATAL_FAILURE(show(d));
        QWidget* next = type_and_tab(d, c.id, c.typed, c.back);
        EXPECT_EQ(qobject_cast<platformui::UpDown*>(next), nullptr);
        EXPECT_NE(next, control<QLineEdit>(d, c.id));
        enter();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(d.working_copy().settings.*c.field, c.stored);
    }
}

TEST_F(TypedNumbers, TemplateSettingReplacesWithTheTypedRateAfterTabAndEnter) {
    for (const rate_case& c : rates) {
        if (c.mode == mode::kProgramStream) continue;  // its own template mode stands for it
        SCOPED_TRACE(name(c));
        job_ptr r = make_job();
        sources::job_set_frame_rate(r.get(), 4);
        set_rates(r->settings, c.mode);
        TemplateSettingDialog d(*r);
        ASSERT_NO_FATAL_FAILURE(show(d));
        QWidget* next = type_and_tab(d, c.id, c.typed, c.back);
        EXPECT_EQ(qobject_cast<platformui::UpDown*>(next), nullptr);
        enter();
        EXPECT_EQ(d.action(), template_action::replace);
        EXPECT_EQ(r->settings.*c.field, c.stored);
    }
}

// The Quality setting's numbers beside their sliders: the typed one is the one OK keeps.
TEST_F(TypedNumbers, QualityStoresTheTypedNumberAfterTabAndEnter) {
    const struct {
        int id;
        QString typed;
        uint8_t picture_params::*field;
        int stored;
    } cases[] = {
        {1253, "7", &picture_params::h_filter_idx, 7},
        {1257, "33", &picture_params::v_filter_val, 33},
        {1264, "50", &picture_params::q_char_f, 50},
        {1264, "99", &picture_params::q_char_f, 64},  // above the maximum: the maximum
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " \"" + c.typed.toStdString() + "\"");
        picture_params p;
        QualityDialog d(p);
        ASSERT_NO_FATAL_FAILURE(show(d));
        QWidget* next = type_and_tab(d, c.id, c.typed);
        EXPECT_EQ(qobject_cast<platformui::UpDown*>(next), nullptr);
        EXPECT_EQ(control<QLineEdit>(d, c.id)->text(), QString::number(c.stored));
        enter();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(p.*c.field, c.stored);
    }
}

// The arrows step the number the edit shows, typed or written, never one they saw before, and
// keep to their range; a click leaves the focus where it was.
TEST_F(TypedNumbers, ArrowsStepTheNumberTheEditShows) {
    job_ptr j = make(mode::kCbr, 720, 480, 4, 2);
    set_rates(j->settings, mode::kCbr);
    EncodeSettingDialog d(*j);
    ASSERT_NO_FATAL_FAILURE(show(d));
    auto* cbr = control<QLineEdit>(d, 1023);
    auto* arrows = control<platformui::UpDown>(d, 2023);
    const struct {
        QString typed;  // empty: none, the edit as the last step left it
        int steps;
        QString shown;
        int32_t stored;
    } steps[] = {
        {"3333", 1, "3,833", 3833}, {"", 1, "4,333", 4333},        {"3,333", -2, "2,333", 2333},
        {"600", -1, "500", 500},    {"14800", 2, "15,000", 15000}, {"", 1, "15,000", 15000},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.typed.toStdString() + " " + std::to_string(s.steps));
        if (!s.typed.isEmpty()) {
            cbr->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(cbr, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(cbr, s.typed);
        }
        arrows->stepBy(s.steps);
        EXPECT_EQ(cbr->text(), s.shown);
        EXPECT_EQ(d.working_copy().settings.cbr_bitrate, s.stored);
    }
    EXPECT_EQ(QApplication::focusWidget(), cbr);
    d.reject();
}

}  // namespace
}  // namespace vireosp

// Numbers typed into the settings dialogs' edits that have up-downs beside them, left with Tab
// and taken with Enter (the default button), by key events on the shown dialog as a user's keys
// come: what the edit shows is what the dialog stores. Tab goes past the up-down, which never
// takes the focus and never writes a number of its own back; its arrows step the number the
// edit shows at that moment.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QtTest/QTest>

#include "platformui/UpDown.h"
#include "vireosp/dialogs/EncodeSettingDialog.h"
#include "vireosp/dialogs/QualityDialog.h"
#include "vireosp/dialogs/TemplateSettingDialog.h"
#include "vireosp/dialogs/testing/DialogFixture.h"
#include "vireosp/model/Text.h"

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
        for (QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClicks(e, QString(c));
                continue;
            }
            // A key of the desktop's own keyboard: no key code, its text.
            for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent key(t, 0, Qt::NoModifier, QString(c));
                QApplication::sendEvent(e, &key);
            }
        }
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
    // `text` with its digits in `locale`'s own ("3333" in Arabic-Indic digits under ar_EG).
    static QString in_digits_of(const QLocale& locale, const QString& text) {
        const char32_t zero = locale.zeroDigit().toUcs4().value(0, U'0');
        QString out;
        for (QChar c : text)
            if (c.isDigit()) {
                const char32_t d = zero + char32_t(c.digitValue());
                out += QString::fromUcs4(&d, 1);
            } else {
                out += c;
            }
        return out;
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

// On a desktop that writes its own digits, the rates typed in them are the numbers the boxes
// keep, shown with the desktop's group sign; never the field's floor.
TEST_F(TypedNumbers, RatesTypedInTheDesktopsDigitsAreTheirNumbers) {
    const QLocale before;
    for (const char* name_of_locale : {"ar_EG", "fa_IR"}) {
        const QLocale locale(name_of_locale);
        ASSERT_NE(locale.zeroDigit(), QChar(u'0')) << name_of_locale;
        QLocale::setDefault(locale);
        const QString group = locale.groupSeparator();
        for (const rate_case& c : rates) {
            const QString typed = in_digits_of(locale, c.typed);
            SCOPED_TRACE(std::string(name_of_locale) + " " + name(c) + " as \"" +
                         typed.toStdString() + "\"");
            job_ptr j = make(c.mode, 720, 480, 4, 2);
            set_rates(j->settings, c.mode);
            {
                EncodeSettingDialog d(*j);
                ASSERT_NO_FATAL_FAILURE(show(d));
                type_and_tab(d, c.id, typed, c.back);
                EXPECT_EQ(control<QLineEdit>(d, c.id)->text(),
                          QString::fromStdString(number_text(c.stored)));
                enter();
                EXPECT_EQ(d.result(), QDialog::Accepted);
                EXPECT_EQ(d.working_copy().settings.*c.field, c.stored);
            }
            if (c.mode == mode::kProgramStream) continue;
            job_ptr r = make_job();
            sources::job_set_frame_rate(r.get(), 4);
            set_rates(r->settings, c.mode);
            TemplateSettingDialog d(*r);
            ASSERT_NO_FATAL_FAILURE(show(d));
            type_and_tab(d, c.id, typed, c.back);
            enter();
            EXPECT_EQ(d.action(), template_action::replace);
            EXPECT_EQ(r->settings.*c.field, c.stored);
        }
        // The start timecode and "Frame #" in those digits too.
        job_ptr j = make(mode::kCbr, 720, 480, 4, 2);
        EncodeSettingDialog d(*j);
        ASSERT_NO_FATAL_FAILURE(show(d));
        type_and_tab(d, 1230, in_digits_of(locale, "12"));
        type_and_tab(d, 1274, in_digits_of(locale, "01"));
        EXPECT_EQ(d.working_copy().settings.tc_ref_frame, 12u);
        d.reject();
    }
    QLocale::setDefault(before);
}

// Tab through the title, "Frame #" and the start timecode with nothing typed changes nothing:
// OK stays off, and so does Replace; a timecode typed turns them on.
TEST_F(TypedNumbers, TabThroughTheStartTimecodeChangesNothing) {
    job_ptr j = make(mode::kCbr, 720, 480, 4, 2);
    j->settings.tc_ref_frame = 5;
    job_ptr r = make_job();
    sources::job_set_frame_rate(r.get(), 4);
    r->settings.tc_ref_offset = 0x01020304;
    r->settings.tc_ref_frame = 5;
    EncodeSettingDialog encode(*j);
    TemplateSettingDialog templ(*r);
    const std::pair<QDialog*, int> dialogs[] = {{&encode, 1002}, {&templ, 1414}};
    for (auto [d, title] : dialogs) {
        SCOPED_TRACE(d->windowTitle().toStdString());
        ASSERT_NO_FATAL_FAILURE(show(*d));
        auto* ok = control<QPushButton>(*d, 1);
        control<QLineEdit>(*d, title)->setFocus(Qt::MouseFocusReason);
        QStringList passed;
        for (int tabs = 0; tabs < 10 && !passed.contains("1277"); ++tabs) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            passed << QApplication::focusWidget()->objectName();
            EXPECT_FALSE(ok->isEnabled()) << "at " << passed.back().toStdString();
        }
        for (const char* id : {"1230", "1274", "1275", "1276", "1277"})
            EXPECT_TRUE(passed.contains(id)) << id << ": " << passed.join(" ").toStdString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_FALSE(ok->isEnabled()) << "past the frames";
        type_and_tab(*d, 1276, "07");
        EXPECT_TRUE(ok->isEnabled());
        d->hide();
    }
    EXPECT_EQ(r->settings.tc_ref_offset, 0x01020704u);
    EXPECT_EQ(r->settings.tc_ref_frame, 5u);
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

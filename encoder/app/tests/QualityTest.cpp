// The Quality setting dialog and the named presets.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "vireosp/dialogs/DisplayExtensionDialog.h"
#include "vireosp/dialogs/EncodeSettingDialog.h"
#include "vireosp/dialogs/QualityDialog.h"
#include "vireosp/dialogs/testing/DialogFixture.h"
#include "vireosp/model/JobList.h"

namespace vireosp {
namespace {

// Drives the picture quality dialogs through their controls, found by numeric id, and compares
// what the controls show with the dialog's working values. A quality set is tied to a named simple
// setting or preset only while its values match, so the tests change single values and watch the
// name, the checked button and the slider follow. Other dialogs are replaced by function hooks
// such as run_save and run_quality, which fill in the data and return a result code, so no modal
// window has to run. The fixture's set is the starting point: tests copy it or hand it to the
// dialog directly.
struct Quality : test::DialogFixture {
    picture_params set;  // the defaults: natural picture, level 2
    // Returns the id of the first checked button, or "none", since the dialog may leave all four
    // unchecked when the values match no setting.
    QString checked_kind(QWidget& d) {
        for (int id : {1238, 1239, 1240, 1245})
            if (control<QRadioButton>(d, id)->isChecked()) return QString::number(id);
        return "none";
    }
    // Answers the save dialog with a typed name.
    static std::function<int(picture_params&)> save_as(const QString& name) {
        // The name is captured by value because the returned function runs later, when the
        // temporary QString passed by the caller is gone.
        return [name](picture_params& p) {
            SaveParamsDialog s(p);
            s.findChild<QLineEdit*>("1273")->setText(name);
            s.accept();
            return s.result();
        };
    }
};

// Rows with slider_shown false still expect the slider at 2 and q_char_f at 16, the set's own
// values. Kind 255 stays unnamed even with a valid level such as 1, and so does kind 3 with level
// 0. Only the row with kind 1 and level 3 loads a table entry, which moves q_char_f from 16 to 2.
TEST_F(Quality, OpeningByKind) {
    struct row {
        uint8_t kind, level;
        QString checked;
        bool slider_shown;
        int slider;
        int q_char_f;
    } rows[] = {{255, 255, "none", false, 2, 16},
                {255, 1, "none", false, 2, 16},
                {1, 3, "1239", true, 3, 2},  // the CG entry's values replace the set's
                {3, 0, "none", false, 2, 16}};
    for (const row& r : rows) {
        // A fresh copy for each row keeps one row's values out of the next.
        picture_params p = set;
        p.kind = r.kind;
        p.level = r.level;
        QualityDialog d(p);
        EXPECT_EQ(checked_kind(d), r.checked) << int(r.kind);
        // isVisibleTo asks whether the control would show if the dialog did. The dialog is never
        // shown here, so isVisible would be false for each control.
        EXPECT_EQ(control<QSlider>(d, 1241)->isVisibleTo(&d), r.slider_shown) << int(r.kind);
        EXPECT_EQ(control<QLabel>(d, 1249)->isVisibleTo(&d), r.slider_shown);
        EXPECT_EQ(control<QSlider>(d, 1241)->value(), r.slider) << int(r.kind);
        EXPECT_EQ(control<QLineEdit>(d, 1264)->text(), QString::number(r.q_char_f));
        EXPECT_FALSE(control<QComboBox>(d, 1246)->isVisibleTo(&d));
        EXPECT_FALSE(control<QRadioButton>(d, 1245)->isEnabled());  // no presets
    }
}

// The match runs from values to name: typing the numbers of a table entry is enough to select its
// button, without touching the simple setting's controls.
TEST_F(Quality, DetailsIdentifyTheSettingAndOkFollowsTheBytes) {
    QualityDialog d(set);
    auto* ok = control<QPushButton>(d, 1);
    EXPECT_FALSE(ok->isEnabled());
    // Animation at level 2 from the natural picture's values, one control at a time.
    control<QCheckBox>(d, 1259)->click();  // dither on
    type(d, 1261, "12");
    type(d, 1264, "24");
    // Names count levels from 1 while the slider counts from 0, so level 2 reads "(3)".
    EXPECT_EQ(d.working().name_text(), "Animation (3)");
    EXPECT_EQ(checked_kind(d), "1240");
    // Edit 1264 and slider 1263 hold the same value, so typing 24 moves the slider too.
    EXPECT_EQ(control<QSlider>(d, 1263)->value(), 24);
    EXPECT_TRUE(ok->isEnabled());
    // A value no entry has with that q_char_f hides the slider and empties the name.
    type(d, 1257, "5");
    EXPECT_EQ(checked_kind(d), "none");
    EXPECT_FALSE(control<QSlider>(d, 1241)->isVisibleTo(&d));
    EXPECT_EQ(d.working().name_text(), "");
    EXPECT_EQ(d.working().kind, 255);
    // Out of range on leaving the edit: to the limits.
    struct row {
        int id;
        QString typed, shown;
    } rows[] = {{1261, "200", "128"}, {1253, "1", "2"}, {1264, "99", "64"}, {1257, "0", "1"}};
    // Each row goes past one limit: 200 comes down to 128 and 99 to 64, while 1 goes up to 2 and 0
    // up to 1.
    for (const row& r : rows) {
        type(d, r.id, r.typed);
        EXPECT_EQ(control<QLineEdit>(d, r.id)->text(), r.shown) << r.id;
    }
    // The simple setting's slider takes the table's values.
    control<QRadioButton>(d, 1238)->click();
    // Level 4 of Nature brings its own q_char_f of 8 and also rewrites the detail edit 1257,
    // replacing the limit values left by the rows above.
    control<QSlider>(d, 1241)->setValue(4);
    EXPECT_EQ(d.working().name_text(), "Nature (5)");
    EXPECT_EQ(d.working().q_char_f, 8);
    EXPECT_EQ(control<QLineEdit>(d, 1257)->text(), "8");
    // OK compares values and does not remember that something was touched: back at level 2 the set
    // equals the opening one, so the button goes off after all these edits.
    control<QSlider>(d, 1241)->setValue(2);
    EXPECT_FALSE(ok->isEnabled());            // the opening values again
    control<QRadioButton>(d, 1090)->click();  // zigzag
    EXPECT_TRUE(ok->isEnabled());
    d.accept();
    EXPECT_EQ(set.als, 0);
}

// Two dialogs share the stored presets: d saves, replaces and removes, while e loads what d
// stored. The name holds a slash, dots and a backslash to show that it survives the list, the
// questions and the registry key unchanged.
TEST_F(Quality, PresetsSaveReplaceLoadAndRemove) {
    QualityDialog d(set);
    auto* presets = control<QComboBox>(d, 1246);
    auto* use = control<QRadioButton>(d, 1245);
    type(d, 1264, "30");  // no simple setting has it
    d.run_save = save_as("a/..\\b");
    control<QPushButton>(d, 1220)->click();
    ASSERT_EQ(presets->count(), 1);
    EXPECT_EQ(presets->currentText(), "a/..\\b");
    EXPECT_TRUE(use->isEnabled());
    // Replacing asks and adds no entry.
    prompts->AnswerMsgBox(win::vbYes);
    // The second save uses the same name, so it meets the stored preset and asks; the count of 1
    // afterwards shows that the entry was overwritten.
    control<QPushButton>(d, 1220)->click();
    EXPECT_EQ(prompts->Shown().back().text, "Replace 'a/..\\b' ?");
    EXPECT_EQ(presets->count(), 1);
    EXPECT_EQ(picture_preset_names(), std::vector<std::string>{"a/..\\b"});

    // Another dialog loads it, with the defaults for a missing value.
    win::RegKey key;
    // Opens the preset's own key, whose name goes through RegKeyName because the raw name holds
    // path separators. The key is edited before e loads the preset, and the ASSERT stops the test
    // if there is no key to edit.
    ASSERT_EQ(win::RegKey::Open(
                  win::Hive::CurrentUser,
                  std::string(kProductKey) + "/pict_params/" + win::RegKeyName("a/..\\b"), key),
              win::RegResult::Success);
    key.DeleteValue("dither_max");
    key.SetDWord("h_filter_idx", 1000);  // out of range: brought to 10
    picture_params other;
    QualityDialog e(other);
    control<QRadioButton>(e, 1245)->click();
    EXPECT_TRUE(control<QComboBox>(e, 1246)->isVisibleTo(&e));
    EXPECT_FALSE(control<QSlider>(e, 1241)->isVisibleTo(&e));
    // The untouched value comes back as saved, the deleted one as its default of 8, and the 1000
    // as 10.
    EXPECT_EQ(e.working().q_char_f, 30);
    EXPECT_EQ(e.working().dither_max, 8);
    EXPECT_EQ(e.working().h_filter_idx, 10);
    EXPECT_EQ(e.working().name_text(), "a/..\\b");
    // A detail change leaves the preset.
    type(e, 1264, "31");
    EXPECT_EQ(checked_kind(e), "none");
    EXPECT_EQ(control<QComboBox>(e, 1246)->currentIndex(), -1);
    EXPECT_EQ(e.working().kind, 255);

    // Removing the last preset disables "Use Template".
    control<QRadioButton>(d, 1245)->click();
    // The answer is queued before the click because the question is asked while the click is being
    // handled.
    prompts->AnswerMsgBox(win::vbYes);
    control<QPushButton>(d, 1272)->click();
    EXPECT_EQ(prompts->Shown().back().text, "Are you sure you want to delete 'a/..\\b' ?");
    EXPECT_EQ(presets->count(), 0);
    EXPECT_FALSE(use->isEnabled());
    EXPECT_FALSE(use->isChecked());
    EXPECT_FALSE(presets->isVisibleTo(&d));
    EXPECT_TRUE(picture_preset_names().empty());
}

TEST_F(Quality, EncodeSettingWritesTheAcceptedSet) {
    job_ptr j = make_job();
    EncodeSettingDialog d(*j);
    // Stands in for the quality dialog: it applies kind 1 at level 0 and reports acceptance. The
    // name "CG (1)" must then reach user_text along with the values.
    d.run_quality = [](picture_params& p) {
        apply_simple_setting(p, 1, 0);
        return int(QDialog::Accepted);
    };
    control<QPushButton>(d, 1097)->click();
    EXPECT_TRUE(d.changed());
    EXPECT_EQ(d.working_copy().settings.q_char_f, 5);
    EXPECT_STREQ(d.working_copy().settings.user_text, "CG (1)");
}

// The dialog edits its own values and writes to s only on accept. Unchecking 1427 empties the
// colour boxes but remembers the choice, so index 1 returns and not the opening 6.
TEST_F(Quality, DisplayExtensionColourBoxesAndOk) {
    job_ptr j = make_job();
    sources::job_settings& s = j->settings;
    DisplayExtensionDialog d(s);
    auto* primaries = control<QComboBox>(d, 1428);
    EXPECT_EQ(primaries->currentIndex(), 6);  // SMPTE 170M
    EXPECT_EQ(control<QComboBox>(d, 1429)->count(), 9);
    EXPECT_EQ(control<QComboBox>(d, 1430)->itemText(4), "FCC");
    primaries->setCurrentIndex(1);
    control<QCheckBox>(d, 1427)->setChecked(false);
    EXPECT_EQ(primaries->currentIndex(), -1);
    EXPECT_FALSE(primaries->isEnabled());
    control<QCheckBox>(d, 1427)->setChecked(true);
    EXPECT_EQ(primaries->currentIndex(), 1);  // the chosen one comes back
    type(d, 1431, "720");
    control<QComboBox>(d, 1426)->setCurrentIndex(1);
    EXPECT_EQ(s.display_width, 540);  // nothing before OK
    d.accept();
    EXPECT_EQ(s.display_width, 720);
    EXPECT_EQ(s.video_format, 1);
    EXPECT_EQ(s.color_primaries, 1);
}

// Shift decides whether dialog 177 opens, and its answer decides whether the box stays checked. A
// rejected dialog undoes the click, leaving both the box and the kPanScan flag off.
TEST_F(Quality, PanScanWithShiftOpensTheDisplayExtension) {
    struct row {
        bool shift;
        int answer;  // of dialog 177; -1 when it must not open
        bool checked;
    } rows[] = {
        {false, -1, true}, {true, QDialog::Accepted, true}, {true, QDialog::Rejected, false}};
    for (const row& r : rows) {
        job_ptr j = make_job();
        EncodeSettingDialog d(*j);
        int opened = 0;
        d.shift_held = [&] { return r.shift; };
        d.run_display = [&](sources::job_settings&) {
            ++opened;
            return r.answer;
        };
        control<QCheckBox>(d, 1368)->click();
        // Rejected is 0 and Accepted is 1, so both count as one opening; only -1 stands for none.
        EXPECT_EQ(opened, r.answer >= 0 ? 1 : 0);
        EXPECT_EQ(control<QCheckBox>(d, 1368)->isChecked(), r.checked);
        EXPECT_EQ(bool(d.working_copy().settings.flags & sources::flag::kPanScan), r.checked);
    }
}

}  // namespace
}  // namespace vireosp

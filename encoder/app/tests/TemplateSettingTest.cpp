// The Template setting dialog.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "platformui/UpDown.h"

#include "vireosp/dialogs/TemplateSettingDialog.h"
#include "vireosp/dialogs/testing/DialogFixture.h"
#include "vireosp/model/JobList.h"

namespace vireosp {
namespace {

// Drives the Template setting dialog on a job record that it edits in place: the tests read r
// while the dialog is still open. Closing it reports an action (add, replace, remove or none) for
// the caller to carry out, and a later test lets the main window do so on the template list. The
// record's mode is set before a dialog is built, because the opening controls depend on it. The
// last tests step the rate arrows, in this dialog and in the Encode setting.
struct TemplateSetting : test::DialogFixture {
    job_ptr r = make_job();
    TemplateSetting() { sources::job_set_frame_rate(r.get(), 4); }
    static bool visible(QWidget& d, int id) { return control<QLineEdit>(d, id)->isVisibleTo(&d); }
};

// The labels' letters lead to their boxes, so that they show underlined, never as "&".
TEST_F(TemplateSetting, LabelsLeadToTheirBoxes) {
    TemplateSettingDialog d(*r);
    const std::pair<QString, int> rows[] = {
        {"&Title", 1414}, {"&Mode", 1018}, {"Aspect &Ratio", 1065}};
    for (const auto& [text, id] : rows) {
        SCOPED_TRACE(text.toStdString());
        QLabel* label = nullptr;
        // The text is compared with its "&" because QLabel keeps the marker in text(); with a
        // buddy set it is drawn as an underline.
        for (QLabel* l : d.findChildren<QLabel*>())
            if (l->text() == text) label = l;
        // Both ASSERTs stop the test before a null label or buddy is used below.
        ASSERT_NE(label, nullptr);
        ASSERT_NE(label->buddy(), nullptr);
        EXPECT_EQ(label->buddy()->objectName(), QString::number(id));
    }
    d.reject();
}

// The stored CD modes have no entry of their own: they open on the matching multiplexed entry, and
// the box still holds 8 entries.
TEST_F(TemplateSetting, CdModesOpenOnTheirMultiplexedModes) {
    struct row {
        uint32_t stored;
        QString shown;
        std::vector<int> fields;
    } rows[] = {
        {sources::mode::kSvcd, "MPEG-2 (PS : Video + Audio)", {1023}},
        {sources::mode::kVcd, "MPEG-1 (SS : Video + Audio)", {1023}},
        {sources::mode::kOpv, "MPEG-2 (ES, One-pass VBR)", {1026, 1027, 1028}},
    };
    for (const row& x : rows) {
        r->settings.video_type = x.stored;
        TemplateSettingDialog d(*r);
        EXPECT_EQ(control<QComboBox>(d, 1018)->currentText(), x.shown);
        EXPECT_EQ(control<QComboBox>(d, 1018)->count(), 8);
        // Goes through all seven rate edits, so a field that shows by mistake fails as well as one
        // that is missing. An edit's up-down has its id plus 1000, as 2023 for 1023, and must show
        // or hide with it.
        for (int id : {1023, 1026, 1027, 1028, 1029, 1031, 1033}) {
            const bool shown = std::count(x.fields.begin(), x.fields.end(), id) == 1;
            EXPECT_EQ(visible(d, id), shown) << x.shown.toStdString() << " " << id;
            EXPECT_EQ(control<platformui::UpDown>(d, id + 1000)->isVisibleTo(&d), shown) << id;
        }
        d.reject();
    }
}

TEST_F(TemplateSetting, MultipassCbrFixesTheInformationFile) {
    r->settings.video_type = sources::mode::kCbr;
    // Starts at 0, so that the 1 found later can only come from the change of mode.
    r->vaf_out = 0;
    TemplateSettingDialog d(*r);
    EXPECT_FALSE(control<QPushButton>(d, 1)->isEnabled());  // Replace waits for a change
    control<QComboBox>(d, 1018)->setCurrentIndex(1);        // multipass CBR
    EXPECT_TRUE(visible(d, 1023));
    EXPECT_TRUE(visible(d, 1021));
    auto* vaf = control<QCheckBox>(d, 1012);
    // Multipass CBR turns the information file on and locks the box, and the record already holds
    // the 1 before the dialog is accepted.
    EXPECT_TRUE(vaf->isChecked());
    EXPECT_FALSE(vaf->isEnabled());
    EXPECT_EQ(r->vaf_out, 1);
    EXPECT_TRUE(control<QPushButton>(d, 1)->isEnabled());
    d.accept();
    EXPECT_EQ(d.action(), template_action::replace);
    EXPECT_EQ(d.result(), 1);
}

TEST_F(TemplateSetting, TimecodeAndFrameAreKeptAsTyped) {
    TemplateSettingDialog d(*r);
    const char* typed[4] = {"02", "75", "10", "40"};
    for (int i = 0; i < 4; ++i) type(d, 1274 + i, typed[i]);
    type(d, 1230, "123");
    // The timecode is packed a byte to a field, hours highest: 02 is 2, 3b is 59 (typed 75), 0a is
    // 10 and 1d is 29 (typed 40).
    EXPECT_EQ(r->settings.tc_ref_offset, 0x023b0a1du);  // minutes 59, frames 29 at most
    EXPECT_EQ(r->settings.tc_ref_frame, 123u);
    type(d, 1414, "Mine");
    EXPECT_EQ(r->title, "Mine");
    control<QPushButton>(d, 1205)->click();
    EXPECT_EQ(d.action(), template_action::add);
}

TEST_F(TemplateSetting, DeleteOnAnUnchangedTemplate) {
    TemplateSettingDialog d(*r);
    EXPECT_FALSE(d.changed());
    // Removing needs no edit first, unlike Replace. It closes with result 1 as the other actions
    // do, so a caller must read action() to tell them apart.
    control<QPushButton>(d, 1206)->click();
    EXPECT_EQ(d.action(), template_action::remove);
    EXPECT_EQ(d.result(), 1);
    // A second dialog is used because the first has already finished with its action; Cancel gives
    // no action and result 0.
    TemplateSettingDialog e(*r);
    control<QPushButton>(e, 2)->click();
    EXPECT_EQ(e.action(), template_action::none);
    EXPECT_EQ(e.result(), 0);
}

}  // namespace
}  // namespace vireosp

#include "vireosp/model/Templates.h"
#include "vireosp/ui/MainWindow.h"

namespace vireosp {
namespace {

// The replaced run_template plays the user: it renames the record, then calls carry_out with the
// row's action and returns it. The rows build on each other, since the copy added by the first is
// the current template in the next two.
TEST_F(TemplateSetting, MenuClicksEditAndApplyTheAction) {
    JobList list;
    list.templates().setup(list.defaults());
    MainWindow w(list);
    ASSERT_EQ(list.templates().items().size(), 1u);  // "Standard" in slot 0, current
    const int slot = list.templates().items()[0].slot;
    int opened = 0;
    struct row {
        bool shift;
        int action;
        size_t items;
        std::string current;
    } rows[] = {{false, 1, 2, "Copy"},  // a plain click on the current one: add, made current
                {true, 2, 2, "Copy"},   // Shift: replace the edited one, current stays
                {true, 0, 2, "Copy"}};
    for (const row& r : rows) {
        w.run_template = [&](sources::job& record, const std::function<bool(int)>& carry_out) {
            ++opened;
            // The title is set before carry_out, so the stored template takes the new name.
            record.title = r.action == 1 ? "Copy" : "Renamed";
            EXPECT_TRUE(carry_out(r.action));
            return r.action;
        };
        // A plain click must land on the checked item to open the dialog, so its slot is looked
        // up. Shift clicks go to the first template, which is no longer current after the first
        // row, and this shows that editing it leaves the current one alone.
        const int clicked = r.shift ? slot : [&] {
            for (const template_item& i : list.templates().items())
                if (i.checked) return i.slot;
            return slot;
        }();
        w.template_clicked(clicked, r.shift);
        EXPECT_EQ(list.templates().items().size(), r.items);
        EXPECT_EQ(list.defaults().title, r.current);
    }
    EXPECT_EQ(opened, 3);
    // The name comes from the second row; the third, with action 0, adds and changes nothing in
    // the list.
    EXPECT_EQ(list.templates().items()[0].name, "Renamed");
    // A plain click on another item only selects it.
    w.run_template = [&](sources::job&, const std::function<bool(int)>&) { return ++opened, 0; };
    w.template_clicked(slot, false);
    EXPECT_EQ(opened, 3);
    // Selecting the first template loads its record into the defaults, so the title changes from
    // "Copy" to "Renamed".
    EXPECT_EQ(list.defaults().title, "Renamed");
}

}  // namespace
}  // namespace vireosp

#include "platformui/UpDown.h"

#include "vireosp/dialogs/EncodeSettingDialog.h"

namespace vireosp {
namespace {

// The average rate is the upper limit of the minimum rate. One step of 500 takes it from 6000 to
// 5500, and the limit, the edit's text and the record must all move together.
TEST_F(TemplateSetting, RateArrowsStepCoupleAndMarkChanged) {
    r->settings.video_type = sources::mode::kMultipassVbr;
    r->settings.vbr_bitrate_avg = 6000;
    r->settings.vbr_bitrate_min = 2000;
    r->settings.vbr_bitrate_max = 9000;
    TemplateSettingDialog d(*r);
    auto* avg = control<platformui::UpDown>(d, 2029);
    auto* min = control<platformui::UpDown>(d, 2031);
    EXPECT_EQ(avg->Step(), 500);
    EXPECT_EQ(min->High(), 6000);
    avg->stepDown();
    EXPECT_EQ(control<QLineEdit>(d, 1029)->text(), "5,500");
    EXPECT_EQ(r->settings.vbr_bitrate_avg, 5500);
    EXPECT_EQ(min->High(), 5500);  // the partner's range follows
    EXPECT_TRUE(control<QPushButton>(d, 1)->isEnabled());
    // These up-downs belong to other fields of the group and have their own step and range.
    EXPECT_EQ(control<platformui::UpDown>(d, 2026)->Step(), 10);
    EXPECT_EQ(control<platformui::UpDown>(d, 2021)->High(), 9);
}

// The limit holds for a Super Video CD job at 480 by 480: a step of 500 from 2000 would give 2500,
// so the rate is brought to 2460 in both the edit and the working copy.
TEST_F(TemplateSetting, SuperVideoCdRateArrowStopsAt2460) {
    job_ptr j = make_job();
    sources::job_set_frame_rate(j.get(), 4);
    j->settings.video_type = sources::mode::kSvcd;
    j->settings.source_width = j->settings.source_height = 480;
    j->settings.cbr_bitrate = 2000;
    EncodeSettingDialog d(*j);
    auto* cbr = control<platformui::UpDown>(d, 2023);
    cbr->stepUp();  // 2,000 to 2,500
    // What the edit shows is what OK keeps.
    EXPECT_EQ(control<QLineEdit>(d, 1023)->text(), "2,460");
    EXPECT_EQ(d.working_copy().settings.cbr_bitrate, 2460);
    // The next step starts from the 2,460 shown, and is refused again.
    cbr->stepUp();
    // A repeated step at the limit must change neither the text nor the stored rate.
    EXPECT_EQ(control<QLineEdit>(d, 1023)->text(), "2,460");
    EXPECT_EQ(d.working_copy().settings.cbr_bitrate, 2460);
}

}  // namespace
}  // namespace vireosp

/*
 * Drives the plug-in's dialogs through their control ids and checks what arrives in the host's
 * stored block, the written files and the product key. A dialog test fills the block with store(),
 * installs a modal runner that plays the user, and then calls host->settings_dialog(), which hands
 * the opened dialog to that runner; the runner has to be in place before the call. A button that
 * opens a sub-dialog enters the same runner again before the click returns, so runners tell
 * dialogs apart by type or object name. Other tests call the pulldown list functions directly,
 * build a dialog without running it, or run an export.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "Support.h"
#include "vireo/control/testing/vinfo_synth.h"
#include "vireo/premiere/Dialogs.h"
#include "vireo/premiere/Japanese.h"
#include "vireo/premiere/Runtime.h"
#include "vireosp/dialogs/AdvancedVbrDialog.h"
#include "vireosp/dialogs/Japanese.h"
#include "vireosp/dialogs/PulldownDialog.h"
#include "vireosp/dialogs/VideoSettingDialog.h"
#include "vireosp/dialogs/testing/TextWalk.h"
#include "win/Registry.h"

namespace {

namespace fs = std::filesystem;
using plugin_test::PluginFixture;
using vireo_premiere::settings_record;

// Compares the record byte for byte, reserved fields and unused list entries included, so a
// difference in any of them counts. `block` must hold at least sizeof(settings_record), 204,720
// bytes.
bool same_as_host(const settings_record& working, const void* block) {
    return std::memcmp(&working, block, sizeof working) == 0;
}

// Accepting the Video CD mode forces the audio settings that format needs. The record starts with
// CRC on and rate index 9 (384 kbit/s), so the later checks can only pass if OK rewrote both.
TEST_F(PluginFixture, VideoCdOnOk) {
    store([](settings_record& s) { s.audio_crc = 1, s.audio_rate_index = 9; });
    // The answer is queued before the dialog runs, because accept() raises its message box while
    // the runner is still executing.
    prompts->AnswerMsgBox(win::vbYes);
    win::SetModalRunner([](QDialog& d) {
        auto* dialog = dynamic_cast<vireo_premiere::SettingsDialog*>(&d);
        // Any other dialog that comes up gets result 0, the same value as QDialog::Rejected.
        if (dialog == nullptr) return 0;
        dialog->choose_mode(9);
        dialog->accept();
        return d.result();
    });
    host->settings_dialog();
    const settings_record& s = record();
    // The mode is stored as a single bit at the list position: position 9 gives 1 << 9 = 512.
    EXPECT_EQ(s.mode, 512u);
    EXPECT_EQ(s.vinfo_output, 0);
    EXPECT_EQ(s.audio_rate_index, 6);  // 224 kbit/s
    EXPECT_EQ(s.audio_mode, 1);        // stereo
    EXPECT_EQ(s.audio_crc, 0);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_NE(shown()[0].find("changed for Video CD."), std::string::npos);
}

// Runs the same sub-dialog edits twice, ending the main dialog with Cancel and then with OK.
// Accepting the sub-dialog changes the main dialog's working copy in both runs; the main dialog's
// ending decides whether the host's block follows.
TEST_F(PluginFixture, VideoSubDialogEditsFollowTheMainDialog) {
    const struct {
        const char* what;
        bool accept;
    } cases[] = {{"Cancel", false}, {"OK", true}};
    for (const auto& c : cases) {
        store([](settings_record&) {});
        // A copy is needed because the block itself may be rewritten during the run. The length is
        // the record's size, which Settings.h fixes with a static_assert.
        const std::vector<uint8_t> before(static_cast<uint8_t*>(host->stored_block()),
                                          static_cast<uint8_t*>(host->stored_block()) + 204720);
        uint32_t working_options = 0;
        // Serves both dialogs: the click on 1120 below opens the video dialog, which comes back in
        // here and takes the first branch. By the time click() returns, the sub-dialog has been
        // accepted.
        win::SetModalRunner([&](QDialog& d) {
            if (auto* video = dynamic_cast<vireosp::VideoSettingDialog*>(&d)) {
                EXPECT_TRUE(video->findChild<QWidget*>("1424")->isHidden());  // no frame rate
                video->findChild<QCheckBox*>("1433")->setChecked(true);       // USCC
                video->findChild<QCheckBox*>("1060")->setChecked(false);
                video->accept();
                return d.result();
            }
            d.findChild<QPushButton*>("1120")->click();
            // Read after the sub-dialog has closed but before the main dialog ends, so it shows
            // the edit in the job's own flag layout, ahead of the conversion to the record.
            working_options =
                dynamic_cast<vireo_premiere::SettingsDialog&>(d).working_copy().settings.flags;
            if (c.accept)
                d.accept();
            else
                d.reject();
            return d.result();
        });
        host->settings_dialog();
        // The sub-dialog's edit reached the dialog's working copy (USCC at the program's bit 30)
        // and, on OK only, the record, USCC at bit 29.
        EXPECT_TRUE(working_options & sources::flag::kUscc) << c.what;
        EXPECT_FALSE(working_options & 1u << 19) << c.what;
        // Holds for both endings: after Cancel the plug-in's working record must match the stored
        // block just as it does after OK.
        EXPECT_TRUE(same_as_host(*vireo_premiere::state().working, host->stored_block())) << c.what;
        const bool unchanged = std::memcmp(before.data(), host->stored_block(), 204720) == 0;
        EXPECT_EQ(unchanged, !c.accept) << c.what;
        if (c.accept) {
            const uint32_t options = record().options;
            // The mask covers bits 29 and 30 together, so the check fails both when USCC is lost
            // and when the program's bit 30 leaks into the record: of 0x60000000 only 0x20000000
            // may remain.
            EXPECT_EQ(options & (3u << 29), 1u << 29);
            EXPECT_FALSE(options & 1u << 19);
        }
    }
}

// Covers loading a list with a malformed line in it, a round trip through write_pdn, and the cap
// on the number of entries. Frame numbers in the file are counted from the start timecode, which
// is why that is set before loading.
TEST_F(PluginFixture, PulldownListFilesLoadBack) {
    auto s = std::make_unique<settings_record>();
    vireo_premiere::settings_defaults(*s);
    s->start_timecode = VIREO_KEY(2, 0, 0, 0);
    // Gives entry 3 a non-zero key in advance; otherwise the check that loading three lines clears
    // the entry after them would prove nothing.
    for (int i = 0; i < 10; ++i) s->pulldown[i].first_tc = 1;  // an older, longer list
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // load_pdn opens the file. The last line is well formed but follows the malformed one, and so
    // must not be loaded.
    std::ofstream(dir.file("three.pdn"))
        << "3:2pdn=0 5 1 0 2 -1\n3:2pdn=10 15 0 1 2 3\n"
           "3:2pdn=20 25 1 1 0 0\nnot a line\n3:2pdn=30 35 0 0 0 0\n";
    ASSERT_TRUE(vireo_premiere::load_pdn(*s, dir.file("three.pdn")));
    EXPECT_EQ(s->pulldown_count, 3);
    EXPECT_EQ(s->pulldown_frame_list[1].first, 10);
    // Frame 10 counted from 02:00:00:00 is 02:00:00:10; the second number of each line is
    // converted the same way, so 25 becomes 02:00:00:25.
    EXPECT_EQ(s->pulldown[1].first_tc, VIREO_KEY(2, 0, 0, 10));
    EXPECT_EQ(s->pulldown[2].second_tc, VIREO_KEY(2, 0, 0, 25));
    EXPECT_EQ(s->pulldown[0].values[3], -1);
    EXPECT_EQ(s->pulldown[3].first_tc, 0u);  // the list ends after the last line read

    // What the plug-in writes, it reads back.
    ASSERT_TRUE(vireo_premiere::write_pdn(*s, dir.file("again.pdn")));
    // The copy keeps the start timecode, which the load needs to rebuild the same keys, while the
    // cleared list makes sure the keys compared below come from the file.
    auto t = std::make_unique<settings_record>(*s);
    std::memset(t->pulldown, 0, sizeof t->pulldown);
    ASSERT_TRUE(vireo_premiere::load_pdn(*t, dir.file("again.pdn")));
    EXPECT_EQ(t->pulldown_count, 3);
    // Four entries are compared although three are loaded: the fourth is the cleared one that ends
    // the list.
    EXPECT_EQ(std::memcmp(t->pulldown, s->pulldown, 4 * sizeof s->pulldown[0]), 0);
    EXPECT_EQ(std::memcmp(t->pulldown_frame_list, s->pulldown_frame_list,
                          3 * sizeof s->pulldown_frame_list[0]),
              0);

    // Line i starts at frame i, so a list cut at 8,192 entries must end with frame 8191 at index
    // 8191. A list this long fills the array and leaves no slot for a cleared entry after it. The
    // explicit close flushes the lines before they are read.
    std::ofstream big(dir.file("big.pdn"));
    for (int i = 0; i < 9000; ++i) big << "3:2pdn=" << i << " " << i + 1 << " 0 0 0 0\n";
    big.close();
    ASSERT_TRUE(vireo_premiere::load_pdn(*s, dir.file("big.pdn")));
    EXPECT_EQ(s->pulldown_count, 8192);
    EXPECT_EQ(s->pulldown_frame_list[8191].first, 8191);
}

// An export of telecined material with option bit 27 set must leave a .pdn file that loads back to
// the very list the working settings hold.
TEST_F(PluginFixture, TelecinedExportWritesItsPulldownList) {
    const std::string name = dir.file("film.m2v");
    store([&](settings_record& s) {
        s.options |= 1u << 27;
        std::strcpy(s.video_name, name.c_str());
    });
    host->src.telecine = true;
    host->src.audio = false;
    host->src.width = 352, host->src.height = 240, host->src.end = 60;
    // The path passed here is not where the result is expected: the list file is looked for beside
    // the record's video name, with .pdn appended to the full name, giving film.m2v.pdn.
    host->run_export(dir.file("ignored"));
    EXPECT_TRUE(shown().empty());
    ASSERT_TRUE(fs::exists(name + ".pdn"));
    const settings_record& exported = *vireo_premiere::state().working;
    auto loaded = std::make_unique<settings_record>(exported);
    std::memset(loaded->pulldown, 0, sizeof loaded->pulldown);
    ASSERT_TRUE(vireo_premiere::load_pdn(*loaded, name + ".pdn"));
    // Without this check, two empty lists would satisfy the comparisons that follow.
    EXPECT_GT(loaded->pulldown_count, 0);
    EXPECT_EQ(loaded->pulldown_count, exported.pulldown_count);
    // Compares all 8,192 entries. The loaded copy was zeroed first, so the exported list must also
    // be zero beyond its count.
    EXPECT_EQ(std::memcmp(loaded->pulldown, exported.pulldown, sizeof exported.pulldown), 0);
}

// The duration is the frame count divided by the rate of the code. For 100 frames, code 3 gives
// 100 / 25 = 4.000 s, code 7 gives 100 / 59.94 = 1.668 s and code 8 gives 100 / 60 = 1.667 s. The
// leading blanks belong to the "%8.3f" and "%4d" formats.
TEST_F(PluginFixture, PerformanceDurations) {
    const struct {
        int32_t code;
        const char* duration;
    } cases[] = {{3, "   4.000"}, {7, "   1.668"}, {1, "   4.171"}, {8, "   1.667"}};
    for (const auto& c : cases) {
        vireo_premiere::performance_reset();
        vireo_premiere::the_runtime().perf.frames = 100;
        // The dialog is neither shown nor run, so its labels have to be filled by the constructor;
        // the frame count must therefore be set first.
        vireo_premiere::PerformanceDialog d(c.code);
        EXPECT_EQ(d.findChild<QLabel*>("1027")->text().toStdString(), c.duration) << c.code;
        EXPECT_EQ(d.findChild<QLabel*>("1021")->text().toStdString(), " 100");
    }
}

}  // namespace

namespace {

// Extensions are kept in the product key rather than in the settings record, so accepting their
// dialog takes effect even though the settings dialog around it is cancelled.
TEST_F(PluginFixture, ExtensionsNameTheNextOutputs) {
    store([](settings_record&) {});
    win::SetModalRunner([](QDialog& d) {
        if (auto* e = dynamic_cast<vireo_premiere::ExtensionsDialog*>(&d)) {
            e->findChild<QLineEdit*>("video2ext")->setText("m2v");
            e->findChild<QLineEdit*>("vinfoext")->setText("info");
            e->accept();
            return d.result();
        }
        d.findChild<QPushButton*>("1395")->click();
        d.reject();
        return d.result();
    });
    host->settings_dialog();
    win::RegKey key;
    ASSERT_EQ(win::RegKey::Open(win::Hive::CurrentUser, vireo_premiere::kProductKey, key),
              win::RegResult::Success);
    std::string value;
    key.QueryString("video2ext", value);
    EXPECT_EQ(value, "m2v");
    // The next export names its outputs with them.
    host->src.end = 5, host->src.audio = false;
    host->run_export(dir.file("take"));
    EXPECT_TRUE(fs::exists(dir.file("take.m2v")));
    EXPECT_TRUE(fs::exists(dir.file("take.info")));
}

}  // namespace

namespace {

// The fields show the timecode of the reference frame, not that of frame 0, and typing into them
// moves the start timecode while the reference frame stays as it is.
TEST_F(PluginFixture, TimecodeFieldsShowAndSetTheReferenceFrame) {
    store([](settings_record& s) {
        s.start_timecode = VIREO_KEY(1, 0, 0, 0);
        s.reference_frame = 30;
    });
    std::string shown_fields;
    win::SetModalRunner([&](QDialog& d) {
        for (int id = 1167; id <= 1170; ++id)
            shown_fields += d.findChild<QLineEdit*>(QString::number(id))->text().toStdString();
        const char* typed[4] = {"02", "00", "00", "00"};
        for (int i = 0; i < 4; ++i) {
            auto* e = d.findChild<QLineEdit*>(QString::number(1167 + i));
            // setText() does not emit editingFinished, which a user leaving the field would cause,
            // so it is emitted by hand after each of the four fields.
            e->setText(typed[i]);
            emit e->editingFinished();
        }
        d.accept();
        return d.result();
    });
    host->settings_dialog();
    EXPECT_EQ(shown_fields, "01000100");  // frame 30 at 30 frames a second
    // Frame 30 is to read 02:00:00:00, so the start lies 30 frames, or one second, earlier:
    // 01:59:59:00.
    EXPECT_EQ(record().start_timecode, VIREO_KEY(1, 59, 59, 0));
    EXPECT_EQ(record().reference_frame, 30);
}

}  // namespace

namespace {

// The settings dialog on the host's block: `inside` drives it (and any
// sub-dialog it opens), then OK.
template <typename Inside>
void edit_settings(Inside inside) {
    // A result of -2 from `inside` means the dialog is still open and should be accepted here; any
    // other value is passed on as that dialog's result. This only installs the runner, which runs
    // later, so `inside` is captured by copy, while the test locals it refers to must live until
    // host->settings_dialog() returns.
    win::SetModalRunner([inside](QDialog& d) {
        const int result = inside(d);
        if (result != -2) return result;
        d.accept();
        return d.result();
    });
}

// Enters text and then signals the end of editing, which setText() alone does not do. A missing
// field records a fatal failure but returns from this helper only; the calling test goes on.
void type(QDialog& d, int id, const QString& text) {
    auto* e = d.findChild<QLineEdit*>(QString::number(id));
    ASSERT_NE(e, nullptr) << id;
    e->setText(text);
    emit e->editingFinished();
}

// Each case picks a mode, types into one rate field and reads one record member through a member
// pointer. Besides plain values, the table covers clamping, 20000 becoming 15000, and digits of
// other scripts, four Arabic threes becoming 3333.
TEST_F(PluginFixture, RateFieldsOfEveryModeReachTheRecord) {
    const struct {
        int position;  // in the mode list
        int id;
        const char* typed;
        int32_t settings_record::*field;
        int32_t stored;
    } cases[] = {
        {0, 1023, "4000", &settings_record::cbr_rate, 4000},
        {2, 1026, "70", &settings_record::opv_quality, 70},
        {2, 1028, "8000", &settings_record::opv_rate2, 8000},
        {4, 1029, "5000", &settings_record::vbr_average, 5000},
        {4, 1031, "1500", &settings_record::vbr_minimum, 1500},
        {4, 1033, "20000", &settings_record::vbr_maximum, 15000},  // the upper limit
        {1, 1021, "3", &settings_record::passes, 3},
        // Typed in the digits of an Arabic and of a Persian desktop.
        {0, 1023, "\u0663\u0663\u0663\u0663", &settings_record::cbr_rate, 3333},
        {4, 1031, "\u06F1\u06F2\u06F0\u06F0", &settings_record::vbr_minimum, 1200},
        {1, 1021, "\u0664", &settings_record::passes, 4},
    };
    for (const auto& c : cases) {
        store([](settings_record&) {});
        edit_settings([&](QDialog& d) {
            auto* dialog = dynamic_cast<vireo_premiere::SettingsDialog*>(&d);
            if (dialog == nullptr) return -2;
            // The mode comes first because it decides which rate fields are on show. isVisibleTo()
            // asks whether the field would be visible if the dialog were, so the dialog need not
            // be on screen.
            dialog->choose_mode(c.position);
            EXPECT_TRUE(d.findChild<QLineEdit*>(QString::number(c.id))->isVisibleTo(&d)) << c.typed;
            type(d, c.id, c.typed);
            return -2;
        });
        host->settings_dialog();
        EXPECT_EQ(record().mode, 1u << c.position) << c.typed;
        EXPECT_EQ(record().*c.field, c.stored) << c.id << " " << c.typed;
    }
}

// Filter numbers and audio kinds do not run in step: filter 1 stands for kind 0, and no filter
// leads to kind 1. With All Files the record, which starts as WAV, ends as WAV.
TEST_F(PluginFixture, AudioFileFilterSetsTheAudioKind) {
    const struct {
        int32_t filter;  // 1 MPEG-1, 2 WAV, 3 AIFF, 4 All Files
        int32_t kind;
    } cases[] = {{1, 0}, {2, 2}, {3, 3}, {4, 2}};
    for (const auto& c : cases) {
        // Stored anew for each case; otherwise the kind chosen in the case before would decide
        // which filter the chooser opens on.
        store([](settings_record& s) {
            s.mode = 1;
            s.audio_kind = 2;
        });
        const std::string name = dir.file("sound" + std::to_string(c.filter));
        prompts->AnswerSave(name, c.filter);
        edit_settings([&](QDialog& d) {
            if (!dynamic_cast<vireo_premiere::SettingsDialog*>(&d)) return -2;
            d.findChild<QPushButton*>("1119")->click();
            return -2;
        });
        host->settings_dialog();
        // The chooser opened on the current kind's filter.
        EXPECT_EQ(prompts->Shown().back().file.filterIndex, 2) << c.filter;
        EXPECT_EQ(record().audio_kind, c.kind) << c.filter;
        EXPECT_EQ(std::string(record().audio_name), name) << c.filter;
    }
}

// Loading a file from the pulldown dialog writes to the settings at once, so cancelling that
// dialog does not undo it; the OK of the main dialog then carries the list to the host.
TEST_F(PluginFixture, PulldownFileLoadsIntoTheWorkingSettings) {
    store([](settings_record& s) {
        s.options |= sources::flag::kPulldownDetection;
        s.start_timecode = VIREO_KEY(2, 0, 0, 0);
    });
    std::ofstream(dir.file("list.pdn")) << "3:2pdn=0 5 1 0 2 0\n3:2pdn=10 15 0 1 2 3\n";
    prompts->AnswerOpen(dir.file("list.pdn"));
    uint32_t shown_key = 0;
    edit_settings([&](QDialog& d) {
        if (auto* list = dynamic_cast<vireosp::PulldownDialog*>(&d)) {
            d.findChild<QPushButton*>("1383")->click();
            shown_key = list->working()[1].first_key;
            d.reject();  // the load stays in the settings all the same
            // Returns the real result instead of -2, because edit_settings would answer -2 by
            // accepting the dialog that was just rejected.
            return d.result();
        }
        d.findChild<QPushButton*>("1140")->click();
        return -2;
    });
    host->settings_dialog();
    EXPECT_EQ(shown_key, VIREO_KEY(2, 0, 0, 10));
    EXPECT_EQ(prompts->Shown().back().file.filter, "Pulldown List (*.pdn)|*.pdn");
    EXPECT_EQ(record().pulldown_count, 2);
    EXPECT_EQ(record().pulldown_frame_list[1].first, 10);
    EXPECT_EQ(record().pulldown[1].second_tc, VIREO_KEY(2, 0, 0, 15));
    EXPECT_EQ(record().pulldown[1].values[3], 3);
    EXPECT_EQ(record().pulldown[2].first_tc, 0u);
}

// Checks the path from an analysis file through the bit-allocation dialog to the record, and then
// the parameter block that planning_build makes from that record.
TEST_F(PluginFixture, BitAllocationPlansOverThePlanningBuild) {
    char err[VIREO_ERRTEXT_MAX] = "";
    // An analysis pass at 29.97 frames a second wrote the file.
    auto analysed = std::make_unique<vireo_params>();
    vireo_params_default(analysed.get());
    analysed->ve_frame_rate_idx = 4;
    // writeVinfo is given no parameter block, so the frame rate is set here, before the file is
    // written.
    ASSERT_EQ(vireo_set_params(err, analysed.get()), 0) << err;
    vireo::test::SynthOptions o;
    o.pictures = 300;
    const std::string vaf = dir.file("plan.vaf");
    ASSERT_EQ(vireo::test::writeVinfo(err, vaf, vireo::test::synthRecords(o)), 0) << err;
    store([&](settings_record& s) {
        // Mode 16 is 1 << 4, list position 4, the mode whose average, minimum and maximum rates
        // are editable.
        s.mode = 16;
        std::strcpy(s.vinfo_name, vaf.c_str());
    });
    int32_t planned_rate = 0;
    edit_settings([&](QDialog& d) {
        if (auto* vbr = dynamic_cast<vireosp::AdvancedVbrDialog*>(&d)) {
            planned_rate = vbr->limit();
            type(d, 1098, "5000");
            d.accept();
            return d.result();
        }
        d.findChild<QPushButton*>("1138")->click();
        return -2;
    });
    host->settings_dialog();
    EXPECT_TRUE(prompts->Shown().empty());  // the file opened over the planning build
    EXPECT_EQ(planned_rate, 15000);
    EXPECT_EQ(record().vbr_average, 5000);

    // The block: multipass VBR without audio, the defaults' rate and size.
    auto job = vireosp::make_job();
    vireo_premiere::record_to_job(record(), *job);
    auto p = std::make_unique<vireo_params>();
    vireo_premiere::planning_build(*job, *p);
    auto defaults = std::make_unique<vireo_params>();
    vireo_params_default(defaults.get());
    EXPECT_EQ(p->ve_exec_mode, VE_EXEC_MODE_MULTIPASS_VBR);
    EXPECT_EQ(p->ae_audio_enable, 0);
    EXPECT_EQ(p->ve_frame_rate_idx, defaults->ve_frame_rate_idx);
    EXPECT_EQ(p->ve_w, defaults->ve_w);
    // The index counts in units of 400 bit/s: 5000 kbit/s is 5,000,000 / 400 = 12,500.
    EXPECT_EQ(p->ve_VBR_brate_avg_idx, 5000 * 1000 / 400);
    EXPECT_STREQ(p->ve_vinfo_path, vaf.c_str());
}

}  // namespace

namespace {

// The owner is found by window texts: a summary naming both formats, below a window whose title
// says Adobe Premiere. The second case lacks the title and the third lacks the audio format, and
// either gap must leave the dialog without a parent.
TEST_F(PluginFixture, SettingsDialogIsOwnedByTheHostsExportPanel) {
    const struct {
        const char* caption;
        const char* summary;
        bool owned;
    } cases[] = {
        {"Adobe Premiere 6.0 - project", "MPEG-2 MP@ML 720 x 576, MPEG-1 Audio", true},
        {"Other editor", "MPEG-2 MP@ML 720 x 576, MPEG-1 Audio", false},
        {"Adobe Premiere 6.0 - project", "MPEG-2 MP@ML 720 x 576", false},
    };
    for (const auto& c : cases) {
        // The host's window, a frame, the export panel and its summary line.
        QWidget top;
        top.setWindowTitle(c.caption);
        // Frame, panel and label are all owned by `top`, which is destroyed at the end of each
        // pass, so the search cannot come upon the panel of an earlier case.
        auto* frame = new QWidget(&top);
        auto* panel = new QWidget(frame);
        new QLabel(c.summary, panel);
        store([](settings_record&) {});
        // Starts as a widget that is never the right answer, neither the panel nor null, so the
        // check also fails if the runner is not called.
        QWidget* owner = &top;
        win::SetModalRunner([&](QDialog& d) {
            owner = d.parentWidget();
            d.reject();
            return d.result();
        });
        host->settings_dialog();
        EXPECT_EQ(owner, c.owned ? panel : nullptr) << c.caption << " / " << c.summary;
    }
}

}  // namespace

namespace {

TEST_F(PluginFixture, AboutShowsTheCoresVersionAndChangesNothing) {
    store([](settings_record&) {});
    const std::vector<uint8_t> before(static_cast<uint8_t*>(host->stored_block()),
                                      static_cast<uint8_t*>(host->stored_block()) + 204720);
    QString version;
    edit_settings([&](QDialog& d) {
        if (d.objectName() == "about") {
            version = d.findChild<QLabel*>("1054")->text();
            d.accept();
            return d.result();
        }
        d.findChild<QPushButton*>("1144")->click();
        return -2;
    });
    host->settings_dialog();
    EXPECT_EQ(version, "SDK Version 2.67 Vireo Core (built at Nov 13 2002 18:45:37)");
    // The settings dialog was closed with OK, yet nothing was edited, so the block must come back
    // identical to the last byte.
    EXPECT_EQ(std::memcmp(before.data(), host->stored_block(), 204720), 0);
}

}  // namespace

namespace {

// Choosing a mode renames the output with the extension set for that kind of stream. Position 5,
// stored as 1 << 5 = 32, takes the program extension, so out.m2v becomes out.vob.
TEST_F(PluginFixture, ModeChangesTakeThePluginsExtensions) {
    vireo_premiere::state().ext.program = "vob";
    const std::string name = dir.file("out.m2v");
    store([&](settings_record& s) {
        s.mode = 1;
        std::strcpy(s.video_name, name.c_str());
    });
    edit_settings([&](QDialog& d) {
        dynamic_cast<vireo_premiere::SettingsDialog&>(d).choose_mode(5);  // program stream
        return -2;
    });
    host->settings_dialog();
    EXPECT_EQ(record().mode, 32u);
    EXPECT_EQ(std::string(record().video_name), dir.file("out.vob"));
}

}  // namespace

namespace {

TEST_F(PluginFixture, JapaneseTextsCoverThePluginsAndTheSharedDialogs) {
    // Forced, so the test does not depend on the user's language.
    ASSERT_TRUE(vireo_premiere::install_texts(true));
    store([](settings_record&) {});
    QString audio, mode, quality, extensions;
    std::vector<std::string> english;
    edit_settings([&](QDialog& d) {
        if (auto* box = d.findChild<QComboBox*>("1145")) audio = box->itemText(1);
        if (auto* box = d.findChild<QComboBox*>("1040")) mode = box->itemText(0);
        quality = d.findChild<QPushButton*>("1121")->text();
        // Built while the texts are installed, because a dialog takes its texts when it is
        // created. It is a local with `d` as parent, and leaves its parent's child list when the
        // lambda ends, before `d` is destroyed.
        vireo_premiere::ExtensionsDialog e(vireo_premiere::state().ext, &d);
        extensions = e.windowTitle();
        // Every text of the plug-in's own dialogs comes from one of the two tables.
        const vireosp::test::text_walk walk{vireo_premiere::japanese_texts(),
                                            vireosp::japanese_texts()};
        vireo_premiere::PerformanceDialog p(0, &d);
        for (auto [w, name] : {std::pair<QWidget*, const char*>{&d, "settings"},
                               {&e, "extensions"},
                               {&p, "performance"}})
            for (const std::string& t : walk.english(*w, name, {"Vireo Studio"}))
                english.push_back(t);
        return -2;
    });
    host->settings_dialog();
    // ADD_FAILURE is not fatal, so remove_texts() below is still reached and later tests get
    // English texts. The checks after the removal work on strings copied while the dialog was
    // open.
    for (const std::string& t : english) ADD_FAILURE() << "not from the tables: " << t;
    vireo_premiere::remove_texts();
    EXPECT_EQ(audio, QString("ジョイントステレオ"));  // the plug-in's own control
    EXPECT_EQ(mode, QString("MPEG-2 (ES, 1 パス CBR)"));
    EXPECT_EQ(quality, QString("画質(&Q)..."));  // the program's dialog it shares
    EXPECT_EQ(extensions, QString("拡張子"));
    // Taken out again, the texts are English.
    EXPECT_EQ(QObject::tr("Joint Stereo"), QString("Joint Stereo"));
}

}  // namespace
namespace {

// The settings dialog as the plug-in places its controls: audio settings at the head, the frame
// rate with the start timecode, a label for each name, and OK, About and Cancel at the foot.
TEST_F(PluginFixture, SettingsDialogLaysOutItsControlsLabelled) {
    store([](settings_record&) {});
    edit_settings([&](QDialog& d) {
        // Positions and isVisible() mean something only once the dialog is sized, shown and its
        // pending layout events are handled.
        d.adjustSize();
        d.show();
        QApplication::processEvents();
        // Maps to the dialog's coordinates, since controls may sit in different containers and
        // their own y values could not be compared. A missing control fails the test and yields -1
        // instead of a null access.
        auto top = [&](const char* name) {
            QWidget* w = d.findChild<QWidget*>(name);
            EXPECT_NE(w, nullptr) << name;
            return w ? w->mapTo(&d, QPoint(0, 0)).y() : -1;
        };
        EXPECT_LT(top("1019"), top("1106"));  // audio bit rate above the start timecode
        EXPECT_LT(top("1106"), top("1380"));  // frame rate under it
        EXPECT_LT(top("1380"), top("1110"));  // then the names
        for (const char* edit : {"1110", "1118"}) {
            bool labelled = false;
            // A label counts only if it is visible, has text and names the edit as its buddy,
            // which is also what makes its shortcut key move the focus there.
            for (QLabel* l : d.findChildren<QLabel*>())
                labelled = labelled || (l->isVisible() && l->buddy() &&
                                        l->buddy()->objectName() == edit && !l->text().isEmpty());
            EXPECT_TRUE(labelled) << edit;
        }
        auto* box = d.findChild<QDialogButtonBox*>();
        EXPECT_NE(box->findChild<QPushButton*>("1144"), nullptr);      // About among OK and Cancel
        EXPECT_FALSE(d.findChild<QPushButton*>("1234")->isVisible());  // no Encode Now
        const int foot = box->mapTo(&d, QPoint(0, 0)).y();
        // Compares only the visible direct children of the dialog with the button box; the box and
        // its own buttons are left out, since they cannot lie above themselves.
        for (QWidget* w : d.findChildren<QWidget*>())
            if (w->isVisible() && w != box && !box->isAncestorOf(w) && w->parentWidget() == &d)
                EXPECT_LT(w->mapTo(&d, QPoint(0, 0)).y(), foot) << w->objectName().toStdString();
        return -2;
    });
    host->settings_dialog();
}

}  // namespace

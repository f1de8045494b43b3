// F1 in the program's dialogs opens the dialog's page of the shipped help at
// the control's pop-up topic.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "vireo/control/testing/vinfo_synth.h"
#include "vireosp/dialogs/AdvancedVbrDialog.h"
#include "vireosp/dialogs/AudioSettingDialog.h"
#include "vireosp/dialogs/DisplayExtensionDialog.h"
#include "vireosp/dialogs/EncodeSettingDialog.h"
#include "vireosp/dialogs/FileSettingsDialog.h"
#include "vireosp/dialogs/FilesListDialog.h"
#include "vireosp/dialogs/Help.h"
#include "vireosp/dialogs/PulldownDialog.h"
#include "vireosp/dialogs/QualityDialog.h"
#include "vireosp/dialogs/QuantMatrixDialog.h"
#include "vireosp/dialogs/TemplateSettingDialog.h"
#include "vireosp/dialogs/VideoSettingDialog.h"
#include "vireosp/dialogs/ViewOptionDialog.h"
#include "vireosp/dialogs/testing/DialogFixture.h"
#include "vireosp/dialogs/testing/HelpCheck.h"
#include "vireosp/testing/AppTest.h"
#include "vireosp/ui/ExtensionsPage.h"
#include "win/Help.h"
#include "win/Modal.h"

namespace vireosp {
namespace {

struct Help : test::DialogFixture {
    help_check check{HELP_DIR};
};

TEST_F(Help, F1OnEveryControlOpensItsTopicOnTheDialogsPage) {
    job_ptr j = make_job();
    // The clip's own player stands aside: the dialog shows no pictures here.
    const auto saved_preview = clip_preview();
    clip_preview() = [](QWidget*, sources::clip&) { return clip_player{}; };
    sources::clip c;
    c.video_path = box.file("in.avi");
    c.end_frame = c.out_point = 100;
    std::vector<pulldown_entry> pulldowns(kPulldownEntries);
    int32_t rate_code = 4;
    picture_params params;
    matrix_choice matrices;
    QString matrix_name;
    // The bit-allocation dialog plans over a video information file.
    auto vbr = std::make_unique<vireo_params>();
    char err[VIREO_ERRTEXT_MAX] = "";
    vireo_params_default(vbr.get());
    vbr->ve_frame_rate_idx = 4;
    ASSERT_EQ(vireo_set_params(err, vbr.get()), 0) << err;
    vireo::test::SynthOptions o;
    o.pictures = 60;
    const std::string vaf = box.file("v.vaf");
    ASSERT_EQ(vireo::test::writeVinfo(err, vaf, vireo::test::synthRecords(o)), 0) << err;
    int created = 0;
    ASSERT_EQ(vinfo_open(err, vbr.get(), vaf.c_str(), 0, &created, 1), 0) << err;
    const struct {
        const char* page;
        std::function<std::unique_ptr<QDialog>()> make;
    } dialogs[] = {
        {"encode-setting", [&] { return std::make_unique<EncodeSettingDialog>(*j); }},
        {"video-setting", [&] { return std::make_unique<VideoSettingDialog>(j->settings); }},
        {"frame-rate-setting", [&] { return std::make_unique<FrameRateDialog>(rate_code); }},
        {"audio-setting", [&] { return std::make_unique<AudioSettingDialog>(*j, true); }},
        {"quality-setting", [&] { return std::make_unique<QualityDialog>(params); }},
        {"save-parameter-set", [&] { return std::make_unique<SaveParamsDialog>(params); }},
        {"quantize-matrices", [&] { return std::make_unique<QuantMatrixDialog>(matrices); }},
        {"template-setting", [&] { return std::make_unique<TemplateSettingDialog>(*j); }},
        {"display-extension",
         [&] { return std::make_unique<DisplayExtensionDialog>(j->settings); }},
        {"view-option", [&] { return std::make_unique<ViewOptionDialog>(); }},
        {"files-list", [&] { return std::make_unique<FilesListDialog>(*j, 0); }},
        {"file-settings", [&] { return std::make_unique<FileSettingsDialog>(*j, c, false); }},
        {"pulldown-list",
         [&] { return std::make_unique<PulldownDialog>(pulldowns.data(), *j, nullptr); }},
        {"save-quantize-matrices",
         [&] { return std::make_unique<SaveMatrixDialog>(QStringList{"a"}, matrix_name); }},
        {"advanced-vbr", [&] { return std::make_unique<AdvancedVbrDialog>(*vbr, nullptr); }},
    };
    for (const auto& d : dialogs) {
        std::unique_ptr<QDialog> dialog = d.make();
        check.every_control(*dialog, d.page);
    }
    vinfo_close(err);
    clip_preview() = saved_preview;
}

TEST_F(Help, OptionSheetHelpButtonOpensTheContentsAndF1ThePagesTopics) {
    std::string contents;
    win::SetModalRunner([&](QDialog& sheet) {
        sheet.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Help)->click();
        if (!check.opened().empty()) contents = check.opened()[0];
        auto* tabs = sheet.findChild<QTabWidget*>();
        for (int page = 0; page < tabs->count(); ++page) {
            tabs->setCurrentIndex(page);
            check.every_control(sheet, "options", tabs->currentWidget());
        }
        return 0;
    });
    show_option_sheet(nullptr, 0);
    win::SetModalRunner({});
    EXPECT_EQ(contents, check.url("index", 0));
    EXPECT_TRUE(check.anchor_exists(contents));
}

// Where no page opener is installed, or the one there fails, the Help button says where the page
// is, as the modeller does; so does the About page's web page button, naming the address.
TEST_F(Help, OptionSheetHelpButtonWithoutAPageOpenerSaysSo) {
    const win::HelpOpener recording = win::SetHelpOpener({});
    const QByteArray path = qgetenv("PATH");
    std::filesystem::create_directory(box.file("bin"));
    const struct {
        const char* name;
        const char* script;  // none: no xdg-open at all
    } cases[] = {{"no opener", nullptr}, {"a failing opener", "exit 3"}};
    const struct {
        const char* name;
        std::function<void(QDialog&)> press;
        std::string said;
    } buttons[] = {
        {"Help",
         [](QDialog& sheet) {
             sheet.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Help)->click();
         },
         "The page " + help_folder() +
             "/index.html could not be opened: no program to show it was found."},
        {"Vireo Studio Web Page",
         [](QDialog& sheet) {
             auto* tabs = sheet.findChild<QTabWidget*>();
             tabs->setCurrentIndex(3);
             tabs->currentWidget()->findChild<QPushButton*>("1055")->click();
         },
         "The page " + settings().web_page +
             " could not be opened: no program to show it was found."},
    };
    for (const auto& b : buttons)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(b.name) + ", " + c.name);
            const std::string opener = box.file("bin/xdg-open");
            std::filesystem::remove(opener);
            if (c.script) {
                std::ofstream(opener) << "#!/bin/sh\n" << c.script << "\n";
                std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
            }
            qputenv("PATH", QByteArray::fromStdString(box.file("bin")));
            prompts->AnswerMsgBox(win::vbOK);
            const size_t before = prompts->Shown().size();
            win::SetModalRunner([&](QDialog& sheet) {
                b.press(sheet);
                // A failing opener is heard of when it ends.
                QDeadlineTimer deadline(10000);
                while (prompts->Shown().size() == before && !deadline.hasExpired())
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
                return 0;
            });
            show_option_sheet(nullptr, 0);
            win::SetModalRunner({});
            qputenv("PATH", path);
            ASSERT_EQ(prompts->Shown().size(), before + 1);
            EXPECT_EQ(prompts->Shown().back().text, b.said);
            EXPECT_EQ(prompts->Shown().back().style & 0x70, win::vbExclamation);
        }
    win::SetHelpOpener(recording);
}

TEST_F(Help, ContentsListsEveryPage) {
    EXPECT_TRUE(check.contents_link_every_page());
}

}  // namespace
}  // namespace vireosp

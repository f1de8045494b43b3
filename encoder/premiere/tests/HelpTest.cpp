// F1 in the plug-in's dialogs, opened by the test host, opens the dialog's
// page of the shipped help at the control's pop-up topic.
#include <QDialog>
#include <QPushButton>

#include "Support.h"
#include "vireo/premiere/Dialogs.h"
#include "vireo/premiere/Runtime.h"
#include "vireosp/dialogs/VideoSettingDialog.h"
#include "vireosp/dialogs/testing/HelpCheck.h"
#include "win/Modal.h"

namespace {

using plugin_test::PluginFixture;
using vireo_premiere::settings_record;

TEST_F(PluginFixture, F1InTheSettingsDialogsOpensTheirPagesAtTheControlsTopics) {
    vireosp::help_check check(HELP_DIR);
    store([](settings_record&) {});
    bool video_seen = false;
    win::SetModalRunner([&](QDialog& d) {
        if (auto* video = dynamic_cast<vireosp::VideoSettingDialog*>(&d)) {
            check.every_control(*video, "video-setting");
            video_seen = true;
            return 0;
        }
        // The plug-in's ids, not the program's, name the topics.
        check.every_control(d, "plugin-settings");
        d.findChild<QPushButton*>("1120")->click();
        vireo_premiere::ExtensionsDialog extensions(vireo_premiere::state().ext, &d);
        check.every_control(extensions, "plugin-extensions");
        vireo_premiere::PerformanceDialog performance(0, &d);
        check.every_control(performance, "plugin-performance");
        d.reject();
        return d.result();
    });
    host->settings_dialog();
    win::SetModalRunner({});
    EXPECT_TRUE(video_seen);
}

}  // namespace

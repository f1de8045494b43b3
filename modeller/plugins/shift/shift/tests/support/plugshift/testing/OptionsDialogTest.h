// The options dialogs of the Shift and Scale plug-ins offscreen: a private
// settings store, the C locale, and a showing driven from the test.
#pragma once

#include <OptionKit.h>
#include <UiTestSupport.h>

#include <zui/Modal.h>
#include <zutil/VbNumber.h>

#include <QDialog>
#include <QPushButton>
#include <QToolButton>

#include <functional>

namespace sstest {

class OptionsDialogTest : public uitest::SettingsTest {
protected:
    void SetUp() override {
        uitest::SettingsTest::SetUp();
        vb::SetUserLocale(QLocale::c());
    }
    void TearDown() override {
        zui::SetModalRunner({});
        vb::SetUserLocale(QLocale::system());
        uitest::SettingsTest::TearDown();
    }
    // Shows the dialog and lets drive work on the open window.
    template <class Dialog>
    void Show(Dialog& dialog, std::function<void(QDialog&)> drive) {
        zui::SetModalRunner([&](QDialog& window) {
            drive(window);
            return window.result();
        });
        dialog.Show();
    }
    static zplugframe::NumberBox* Box(QDialog& w, const char* name) {
        return w.findChild<zplugframe::NumberBox*>(name);
    }
    static void Click(QDialog& w, const char* name) { w.findChild<QPushButton*>(name)->click(); }
    static void Arrow(QDialog& w, const char* name, bool up) {
        auto* arrows = w.findChild<zplugframe::UpDownArrows*>(name);
        (up ? arrows->UpButton() : arrows->DownButton())->click();
    }
};

}  // namespace sstest

// The options dialogs of the Shift and Scale plug-ins offscreen: a private
// settings store, the C locale, and a showing driven from the test.
#pragma once

#include <dialogs/testing/UiTestSupport.h>
#include <plugframe/OptionKit.h>

#include <dialogs/Modal.h>
#include <util/VbNumber.h>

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
        dialogs::SetModalRunner({});
        vb::SetUserLocale(QLocale::system());
        uitest::SettingsTest::TearDown();
    }
    // Shows the dialog and lets drive work on the open window.
    template <class Dialog>
    void Show(Dialog& dialog, std::function<void(QDialog&)> drive) {
        dialogs::SetModalRunner([&](QDialog& window) {
            drive(window);
            return window.result();
        });
        dialog.Show();
    }
    static plugframe::NumberBox* Box(QDialog& w, const char* name) {
        return w.findChild<plugframe::NumberBox*>(name);
    }
    static void Click(QDialog& w, const char* name) { w.findChild<QPushButton*>(name)->click(); }
    static void Arrow(QDialog& w, const char* name, bool up) {
        auto* arrows = w.findChild<plugframe::UpDownArrows*>(name);
        (up ? arrows->UpButton() : arrows->DownButton())->click();
    }
};

}  // namespace sstest

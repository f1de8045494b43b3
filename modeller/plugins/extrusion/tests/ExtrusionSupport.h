// The extrusion tests' fixture: plug-in meshes, a private settings store, a
// Qt application, and a modal runner that drives "Extrude Options".
#pragma once

#include <dialogs/testing/UiTestSupport.h>
#include <plugframe/testing/PluginTestSupport.h>

#include <dialogs/Modal.h>
#include <win/Settings.h>

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace extrusiontest {

using namespace plugintest;

class ExtrusionTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        ASSERT_TRUE(temp.isValid());
        win::SetSettingsRoot(temp.filePath("settings").toStdString());
    }
    void TearDown() override {
        dialogs::SetModalRunner({});
        win::SetSettingsRoot({});
        PluginTest::TearDown();
    }

    // Every modal show runs `drive` on the window instead of waiting for a
    // user, then closes it as drive left it (rejected when still open).
    void DriveDialogs(std::function<void(QDialog&)> drive) {
        dialogs::SetModalRunner([this, drive](QDialog& dialog) {
            ++shows;
            dialog.show();
            drive(dialog);
            if (dialog.isVisible()) dialog.reject();
            return dialog.result();
        });
    }
    static QLineEdit* Box(QDialog& d, const char* name) { return d.findChild<QLineEdit*>(name); }
    static QPushButton* Button(QDialog& d, const char* name) {
        return d.findChild<QPushButton*>(name);
    }
    static QCheckBox* Region(QDialog& d) { return d.findChild<QCheckBox*>("chkRegion"); }

    // One quad of side `w` by `h` in z = 0, wound counter-clockwise seen from +z.
    com::Ref<meshedit::Mesh> Rectangle(float w, float h) {
        return MakeMesh(*sg, {{0, 0, 0}, {w, 0, 0}, {w, h, 0}, {0, h, 0}}, {{0, 1, 2, 3}});
    }

    QTemporaryDir temp;
    int shows = 0;
};

}  // namespace extrusiontest

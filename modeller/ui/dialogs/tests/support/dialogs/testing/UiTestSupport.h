// A QApplication for the whole test program, and a private settings store.
#pragma once

#include <win/Settings.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

namespace uitest {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "modellerui_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) app_ = new QApplication(argc, argv);
    }
    void TearDown() override { delete app_; }

private:
    QApplication* app_ = nullptr;
};

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        win::SetSettingsRoot(temp.filePath("settings").toStdString());
    }
    void TearDown() override { win::SetSettingsRoot({}); }
    QTemporaryDir temp;
};

}  // namespace uitest

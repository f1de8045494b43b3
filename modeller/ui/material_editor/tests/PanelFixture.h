// A material panel under the offscreen platform, with its settings, temp
// folder and prompts private to the test, and a host that answers from its
// fields and counts what it was asked.
#pragma once

#include "material_editor/frmMaterial.h"

#include <com/testing/TempDir.h>
#include <material_editor/testing/EmptyMaterialHost.h>
#include <util/modFile.h>
#include <util/modWarn.h>
#include <win/Files.h>
#include <win/Prompt.h>
#include <win/Settings.h>
#include <win/testing/ScriptedPrompt.h>

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace material_editor::testing {

inline void EnsureApp() {
    static int argc = 1;
    static char name[] = "material_editor_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

struct TestHost : EmptyMaterialHost {
    std::map<int32_t, int32_t> mirrored;
    int32_t lastPanel = -1, mainHeight = 0, tabsHeight = 0, selectedTab = 1, arranged = 0;
    bool animating = false, raytracer = false, recording = false;
    int32_t recordingChanges = 0, selections = 0;
    std::string chosenTexture;
    std::function<void(frmMaterial&)> raytraceDialog;
    std::function<QImage(frmMaterial&)> raytrace;
    ObjectRef activeMesh;
    GroupRef activeFrame;

    void MirrorSection(int32_t code, int32_t value) override { mirrored[code] = value; }
    void SetLastPanelOpened(int32_t code) override { lastPanel = code; }
    bool ArrangingPanels() override { return false; }
    void ArrangeMainPanels() override { ++arranged; }
    int32_t MainInnerHeight() override { return mainHeight; }
    int32_t TabsHeight() override { return tabsHeight; }
    int32_t SelectedTab() override { return selectedTab; }
    bool Animating() override { return animating; }
    std::string SelectTextureFile() override { return chosenTexture; }
    bool CheckRaytracerAvailable() override { return raytracer; }
    void SetRecording(bool on) override {
        recording = on;
        ++recordingChanges;
    }
    void ShowRaytraceAttributes(frmMaterial& panel) override {
        if (raytraceDialog) raytraceDialog(panel);
    }
    QImage RaytracePreview(frmMaterial& panel, int32_t, int32_t) override {
        return raytrace ? raytrace(panel) : QImage();
    }
    ObjectRef ActiveMeshBuilder() override { return activeMesh; }
    GroupRef ActiveFrame() override { return activeFrame; }
    void SelectObject(const GroupRef&, const ObjectRef&) override { ++selections; }
};

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApp();
        win::SetProgramFolder(ZINTRA_BIN_DIR);
        win::SetTempFolder(dir.path().string());
        win::SetSettingsRoot(dir.path().string());
        modFile::SetApplicationFolder(dir.path().string());
        prompts = std::make_shared<win::testing::ScriptedPromptService>();
        previous = win::SetPromptService(prompts);
        modWarn::SetTipBox([this](const std::string& text, QWidget*) {
            tips.push_back(text);
            return true;
        });
    }
    void TearDown() override {
        panel.reset();
        modWarn::SetTipBox({});
        win::SetPromptService(previous);
        modFile::SetApplicationFolder({});
        win::SetSettingsRoot({});
        win::SetTempFolder({});
        win::SetProgramFolder({});
    }
    frmMaterial& Load() {
        panel = std::make_unique<frmMaterial>(host);
        panel->Form_Load();
        return *panel;
    }
    // Closes the panel as the program does and opens a new one.
    frmMaterial& Reopen() {
        panel->Form_QueryUnload();
        panel->Form_Unload();
        panel.reset();
        return Load();
    }
    // A picture file of the given extension in the test's folder.
    std::string Picture(const std::string& name, int side = 16) {
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(QColor(200, 100, 50, 255));
        const std::string path = dir.file(name);
        EXPECT_TRUE(image.save(QString::fromStdString(path)));
        return path;
    }
    std::string Setting(const std::string& key) {
        return win::GetSetting("Zintra", "Application", key, "<none>");
    }
    void Store(const std::string& key, const std::string& value) {
        win::SaveSetting("Zintra", "Application", key, value);
    }

    com::testing::TempDir dir{"material-panel"};
    std::shared_ptr<win::testing::ScriptedPromptService> prompts;
    std::shared_ptr<win::PromptService> previous;
    std::vector<std::string> tips;
    TestHost host;
    std::unique_ptr<frmMaterial> panel;
};

}  // namespace material_editor::testing

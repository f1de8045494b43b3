// A window for driving the surface model headless: toggles, controls and
// the active item are plain fields; what the model asks is counted.
#pragma once

#include <surface/SurfaceWindow.h>

#include <map>
#include <string>
#include <vector>

namespace surface::testing {

// Tests set the public fields to play the user and read them to see what the model did. The
// overrides with empty bodies leave no trace, so a test cannot tell whether they were called.
class FakeSurfaceWindow : public SurfaceWindow {
public:
    // A key not listed here counts as up, since ButtonDown looks it up with operator[], which adds
    // it as false.
    std::map<std::string, bool> buttons{{"RenderSolid", true}};
    int32_t quality = 2, curveIndex = 2;
    std::string sizeText = "1";
    com::Ref<ZintraSG::ZintraGroup2> activeFrame;
    com::Ref<ZintraSG::ZintraObject2> activeMesh;
    bool objectChanged = false, canUndo = false, canRedo = false;
    int32_t renders = 0, releases = 0;
    std::vector<ContextMenu> menus;
    std::vector<std::pair<ViewImage, std::string>> images;

    // Adds 1 for true and 0 for false, so calls with false are not counted.
    void RenderViews(bool flag) override { renders += flag; }
    void pReleaseActive() override {
        ++releases;
        activeFrame = nullptr;
        activeMesh = nullptr;
    }
    bool ButtonDown(const std::string& key) override { return buttons[key]; }
    void SetButtonDown(const std::string& key, bool down) override {
        static const char* const group[] = {"RenderSolid", "RenderTranslucent", "RenderWireframe",
                                            "RenderHide"};
        // The four render buttons act as a radio group. Pressing RenderHide first clears all four,
        // RenderSolid included, and then sets RenderHide. Releasing a button changes that one
        // alone, so all four can be up. Other keys do not touch the group.
        for (const char* k : group)
            if (down && key == k)
                for (const char* other : group) buttons[other] = false;
        buttons[key] = down;
    }
    int32_t Quality() override { return quality; }
    void SetQuality(int32_t value) override { quality = value; }
    void SetCurveTypeIndex(int32_t index) override { curveIndex = index; }
    std::string SurfaceSizeText() override { return sizeText; }
    void SetSurfaceSizeText(const std::string& text) override { sizeText = text; }
    float SnapInterval() override { return 0.025f; }
    com::Ref<ZintraSG::ZintraGroup2> ActiveFrame() override { return activeFrame; }
    com::Ref<ZintraSG::ZintraObject2> ActiveMeshBuilder() override { return activeMesh; }
    void SetObjectChanged(bool changed) override { objectChanged = changed; }
    void SetUndoCommands(bool undo, bool redo) override { canUndo = undo, canRedo = redo; }
    void ShowViewImage(ViewImage plane, const std::string& name) override {
        images.emplace_back(plane, name);
    }
    void ShowScene(const com::Ref<ZintraSG::ZintraGroup2>&) override {}
    void SetSceneOrigin(float, float, float) override {}
    void RefreshBoundingBox(bool) override {}
    void PopupMenu(const ContextMenu& menu) override { menus.push_back(menu); }
};

}  // namespace surface::testing

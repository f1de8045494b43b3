// The program around a benchmark's scene for File > Import: no window, no
// events to handle, nothing shown.
#pragma once

#include <formats/modImport.h>

namespace benchimport {

class BenchHost : public formats::modImport::ImportHost {
public:
    explicit BenchHost(scene::clsSceneDataBase* scene, scene::HierarchyTree* tree = nullptr)
        : scene_(scene), tree_(tree) {}
    scene::clsSceneDataBase* Scene() override { return scene_; }
    // The import's progress window keeps no events waiting here.
    void HandleMessages() override {}
    scene::HierarchyTree* Tree() override { return tree_; }
    void SetSceneChanged() override {}
    void SelectEditTool() override {}
    void EnterModellingMode() override {}
    void FinishImport(bool) override {}
    void ClearUndoAndRender() override {}
    void RenderViews() override {}
    void SaveSceneProperties() override {}
    void MoveToSliderTime() override {}
    int32_t ProgramMode() override { return 0; }
    void SetProgramMode(int32_t) override {}
    void SetBusyPointer(bool) override {}
    QWidget* Window() override { return nullptr; }

private:
    scene::clsSceneDataBase* scene_;
    scene::HierarchyTree* tree_;
};

}  // namespace benchimport

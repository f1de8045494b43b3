// A clipboard host for tests and benchmarks: two scene documents (the
// clipboard's defaults to the scene itself), the Select tool, modelling
// mode, a grid of 10 at the origin, and every other request ignored.
// Override what a case needs to see.
#pragma once

#include <clipboard/modClipboard.h>

namespace modClipboard::testing {

class PlainClipboardHost : public ClipboardHost {
public:
    scene::clsSceneDataBase* scene = nullptr;
    scene::clsSceneDataBase* clipboard = nullptr;

    scene::clsSceneDataBase& Scene() override { return *scene; }
    scene::clsSceneDataBase& ClipboardScene() override { return clipboard ? *clipboard : *scene; }
    scene::HierarchyTree* Tree() override { return nullptr; }
    std::string CurrentTool() override { return "Select"; }
    int32_t AlternateSelectionMode() override { return 0; }
    int32_t CurrentMode() override { return 0; }
    void PushUndoEntry(int32_t, const com::Ref<ZintraSG::ZintraObject2>&,
                       const com::Ref<ZintraSG::ZintraGroup2>&, int32_t, int32_t,
                       int32_t) override {}
    void DeleteSelectedFaces(const ZintraSG::ZGXSelection&,
                             const com::Ref<ZintraSG::ZintraObject2>&,
                             const com::Ref<ZintraSG::ZintraGroup2>&) override {}
    void ReleaseSelection(bool, bool) override {}
    void DeleteHierarchyComponents(scene::clsSceneDataBase&,
                                   const com::Ref<ZintraSG::ZintraGroup2>&, int32_t) override {}
    ZintraSG::ZGXVector GridOrigin() override { return {0, 0, 0}; }
    float GridSize() override { return 10; }
    int32_t SliderValue() override { return 0; }
    void MarkSceneChanged() override {}
    void RenumberUndoEntries(int32_t, int32_t, int32_t, int32_t) override {}
    void ApplyDisplayMode() override {}
};

}  // namespace modClipboard::testing

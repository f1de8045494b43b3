// A group's animation script: its own sandboxed engine, entry "AnimateGroup"
// (time, group), and the edit offer that saves the group after OK.
#include "scene/SceneObjects.h"
#include "scene/clsSceneDataBase.h"

#include <util/ErrorTrap.h>

namespace scene {

inline constexpr const char* kFrameSource = "clsFrame";

clsFrame::clsFrame()
    : script_(com::WithSource(kFrameSource, [] { return ObjectScript("AnimateGroup", 30000); })) {}

void clsFrame::Clear() {
    rmfFrame = nullptr;
}

ScriptSite clsFrame::SiteOf(clsSceneDataBase& scene, HierarchyTree* tree) {
    std::string name;
    if (tree && rmfFrame) {
        if (const auto* node = tree->Find(NodeKey(rmfFrame->GetAppData()))) name = node->text;
    }
    auto frame = rmfFrame;
    com::Ref<clsFrame> self(this);
    ScriptSite site{scene,
                    scene.Scripts(),
                    scene.Undo(),
                    scene.ClockValues(),
                    false,
                    name,
                    nullptr,
                    frame,
                    [&scripts = scene.Scripts(), frame] { return scripts.GroupWrapper(frame); },
                    [&scene, self, frame] {
                        const int32_t slider = scene.ClockValues().slot;
                        const int32_t time = scene.ClockValues().mode == 0 ? 0 : slider;
                        scene.SaveGroup(frame, time,
                                        self->KeyFrameSubPath(static_cast<float>(slider)), 1, true);
                    }};
    site.group = true;
    return site;
}

bool clsFrame::LoadScript(clsSceneDataBase& scene, const std::string& text, bool showErrors,
                          HierarchyTree* tree) {
    return util::Trapped(kFrameSource,
                         [&] { return script_.Load(SiteOf(scene, tree), text, showErrors); });
}

void clsFrame::RunAnimationScript(clsSceneDataBase& scene, HierarchyTree* tree) {
    util::Trapped(kFrameSource, [&] {
        if (GetScript().empty()) return;
        script_.Run(SiteOf(scene, tree));
    });
}

}  // namespace scene

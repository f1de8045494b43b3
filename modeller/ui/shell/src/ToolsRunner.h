// What a script's or an outside plug-in's run from the Tools menu asks of
// the program: the views' selection and drawing, the document window's
// scene, mode, undo and display state.
#pragma once

#include <scripting/ToolsScripts.h>

#include <functional>

namespace documents {
class DocumentWindow;
}
namespace editviews {
class ViewsState;
}

namespace shell {

class ToolsRunner final : public scripting::ToolsRunHost {
public:
    // switchToModelling unchecks Animate and selects the active item again.
    ToolsRunner(documents::DocumentWindow& window, editviews::ViewsState& views,
                std::function<void()> switchToModelling);

    int32_t AlternateSelectionMode() override;
    bool InAnimationMode() override;
    void SwitchToModelling() override;
    com::Ref<com::Object> NewApplication() override;
    void ClearUndoStacks() override;
    void SetBusy(bool busy) override;
    void RenderViews() override;
    void CleanUp() override;
    std::optional<std::string> EditScript(const std::string& title, const std::string& text,
                                          int32_t line, int32_t column) override;
    void ReleaseHighlights() override;
    dao::Database* SceneDatabase() override;

private:
    documents::DocumentWindow& window_;
    editviews::ViewsState& views_;
    std::function<void()> switchToModelling_;
};

}  // namespace shell

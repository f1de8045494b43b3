// The hosts of the material, component and operations panels: what each
// panel asks of the program, answered from the services the window hands
// over and a few steps only the window can take. The panel column answers
// their column members.
#pragma once

#include "shell/PanelColumn.h"

#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <com/Ref.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QWidget;
class frmOperations;
class frmViewMulti;
namespace animation {
class Clock;
}
namespace documents {
class DocumentSession;
class DocumentWindow;
}  // namespace documents
namespace editviews {
class ViewsState;
class ViewsWindow;
}  // namespace editviews
namespace modes {
class ModeHooks;
}
namespace program {
class AnimationBar;
}
namespace scene {
class HierarchyTree;
}

namespace shell {

struct PanelServices {
    using ObjectRef = com::Ref<ZintraSG::ZintraObject2>;
    using GroupRef = com::Ref<ZintraSG::ZintraGroup2>;

    PanelColumn& column;
    // The owner of the pickers the panels open.
    documents::DocumentWindow& window;
    documents::DocumentSession& documents;
    editviews::ViewsState& views;
    // The scene, the program mode, the edit tool and the display mode.
    editviews::ViewsWindow& viewsWindow;
    frmViewMulti& viewMulti;
    animation::Clock& clock;
    // Its software devices around the panels' own renderers.
    program::AnimationBar& bar;
    // Holds the position and miscellaneous labels.
    QWidget& statusArea;

    // ---- what only the window does ----
    std::function<scene::HierarchyTree*()> hierarchyTree;
    std::function<void(bool enabled)> enableComponentCommands, enableOperationButtons;
    std::function<void(int32_t action, const ObjectRef& mesh, const GroupRef& group, int32_t undoID,
                       int32_t storage, bool noLayer)>
        pushUndoEntry;
    std::function<void()> clearUndoStacks;
    std::function<modes::ModeHooks&()> hooks;
    std::function<void(const std::string& operation)> showOperationParameters;
};

class PanelHosts {
public:
    explicit PanelHosts(PanelServices services) : services_(std::move(services)) {}

    // Each makes its panel over its host, in the client area.
    material_editor::frmMaterial* NewMaterialPanel(QWidget* client);
    components::frmComponent* NewComponentPanel(QWidget* client);
    ::frmOperations* NewOperationsPanel(QWidget* client);

private:
    class MaterialHost;    // MaterialPanelHost.cpp
    class ComponentsHost;  // ComponentPanelHost.cpp
    class OperationsHost;  // OperationsPanelHost.cpp

    PanelServices services_;
    // shared: destroyed where incomplete
    std::shared_ptr<MaterialHost> material_;
    std::shared_ptr<ComponentsHost> components_;
    std::shared_ptr<OperationsHost> operations_;
};

}  // namespace shell

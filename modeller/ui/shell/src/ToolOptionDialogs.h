// The tool option dialogs, modal over the main window: the deform tool's,
// the clone's, the Bridge button's and the ghost play's from a right press
// on their buttons, Operation Parameters for a palette operation with
// parameters, and the primitive options, one dialog for the program's run.
#pragma once

#include <functional>
#include <string>

class QAction;
class QWidget;
namespace editviews {
class ViewsState;
}
namespace scene {
struct PrimitiveDialogValues;
}
namespace tooloptions {
class frmOptionsPrimitives;
}

namespace shell {

class ToolOptionDialogs {
public:
    // `tabs` is the panel column the dialogs stand beside; `applyDeformRange`
    // brings the deform tool's range onto the views as its dialog changes it.
    ToolOptionDialogs(QWidget& window, std::function<QWidget*()> tabs, editviews::ViewsState& views,
                      std::function<void()> applyDeformRange);

    void ShowDeformToolOptions();
    void ShowCloneOptions();
    void ShowBridgeToolOptions();
    void ShowGhostOptions();
    void ShowOperationParameters(const std::string& operation);
    bool EditPrimitive(scene::PrimitiveDialogValues& values);
    // A right press on the edit band's `bridge` button or the animation
    // band's Play Ghost opens its options.
    void ConnectRightPresses(QWidget& editBand, QAction* bridge, QWidget& animationBand);

private:
    QWidget& window_;
    std::function<QWidget*()> tabs_;
    editviews::ViewsState& views_;
    std::function<void()> applyDeformRange_;
    // Made on first use, a child of the window.
    tooloptions::frmOptionsPrimitives* primitives_ = nullptr;
};

}  // namespace shell

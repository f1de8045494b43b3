// The edit tools: the current tool applied to the edit band and every view,
// the alternate-selection mode, the second band's layout and the tool
// buttons' handlers.
#pragma once

#include <program/CommandBind.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QWidget;
class frmViewMulti;
namespace ZintraEditport {
class Editport;
}
namespace editviews {
class ViewsState;
}
namespace modes {
struct ModesState;
}

namespace shell {

class EditTools {
public:
    // What only the window answers; each is asked at call time.
    struct Window {
        // The tool buttons (0 "Select", 9 "Navigate") and the object
        // operation buttons (Union ... Group).
        std::function<const std::vector<QAction*>&()> toolButtons, objectOperations;
        // The program modes' state, the current tool's tag with it.
        std::function<modes::ModesState&()> modes;
        // The item bound to a command id.
        std::function<QAction*(const std::string& id)> action;
        std::function<frmViewMulti*()> viewMulti;
        std::function<void(int32_t)> setMouseButtonMode;
    };

    // `mode` is the program's mode (0 modelling); `window` gives the errors
    // their title.
    EditTools(QWidget& window, std::vector<ZintraEditport::Editport*>& views,
              editviews::ViewsState& state, const int32_t& mode, Window hooks);

    // Binds the tool and object-operation buttons to their handlers.
    void ConnectButtons();
    // A right press on a tool button of `band` is its press with button 2.
    void ConnectRightPresses(QWidget& band);
    // "EditTool.0" ... on the tool buttons, each running its click.
    void RegisterCommands(const program::CommandBind& bind);
    // A tool button's click and press (button 2, right, on the Deform Tool
    // opens its options).
    void Click(int index);
    void MouseDown(int index, int button);
    void LayoutEditToolbar(bool show);
    void ApplyEditTool();
    void ApplyAlternateSelectionMode();
    // The pressed object-operation button (0 Union ... 7 Group); -1 none.
    int32_t ObjectOperation() const;

private:
    int PressedObjectOperation() const;
    void ReleaseObjectOperations();
    void ShowBand2();
    bool ViewsCreated() const;
    std::string Title() const;

    QWidget& window_;
    std::vector<ZintraEditport::Editport*>& views_;
    editviews::ViewsState& state_;
    const int32_t& mode_;
    Window hooks_;
};

}  // namespace shell

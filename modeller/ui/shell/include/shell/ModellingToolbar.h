// The modelling toolbar: axis constraints, coordinate and highlight modes and
// snapping, handed to every edit view; and the mouse buttons' mode.
#pragma once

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

class ModellingToolbar {
public:
    // What only the window answers; each is asked at call time.
    struct Window {
        // The modelling toolbar's button of a key ("ConstrainX", "SnapTo", ...).
        std::function<QAction*(const std::string& key)> button;
        std::function<modes::ModesState&()> modes;
        std::function<frmViewMulti*()> viewMulti;
    };

    // `window` gives the errors their title.
    ModellingToolbar(QWidget& window, std::vector<ZintraEditport::Editport*>& views,
                     editviews::ViewsState& state, Window hooks);

    // Groups the coordinate and highlight buttons, presses the standard ones
    // and binds every button to its handler.
    void ConnectButtons();
    // A button's click, by key.
    void ButtonClick(const std::string& key);
    // 2: the left button edits and the middle one navigates, in every view.
    void SetMouseButtonMode(int32_t mode);

private:
    void ApplyAxisConstraints();
    void SetCoordinateMode(int32_t mode);
    void SetHighlightMode(int32_t mode);
    std::string Title() const;

    QWidget& window_;
    std::vector<ZintraEditport::Editport*>& views_;
    editviews::ViewsState& state_;
    Window hooks_;
};

}  // namespace shell

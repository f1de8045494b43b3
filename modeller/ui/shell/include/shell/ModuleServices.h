// What the shell's module procedures (modMain's start-up and shutdown, edit
// tools, view-wide edit settings and active object) work on: the main
// window's views' state, the program modes' shared state, which lives here,
// the edit tools, the clipboard and the start-up's steps on the window. The
// window installs them while it lives; the procedures find them through
// modMain::Services().
#pragma once

#include <modes/Modes.h>

#include <functional>

namespace editviews {
class ViewsState;
}
namespace modClipboard {
class SceneClipboard;
}

namespace shell {

class EditTools;

struct ModuleServices {
    editviews::ViewsState& views;
    modes::ModesState modes;
    // The edit tools, made with the window's commands after these services.
    std::function<EditTools&()> editTools;
    // The program's clipboard: the start-up makes its document once the
    // window is first drawn, the shutdown closes it.
    std::function<modClipboard::SceneClipboard&()> clipboard;
    // The start-up's two steps on the window: the load with the views'
    // drawing held back, and the window shown; then, once the splash is gone,
    // the views may draw, `settle` runs (the settings applied) with their
    // drawing still held back, and they draw as asked again.
    std::function<void()> start;
    std::function<void(const std::function<void()>& settle)> ready;
    // The shutdown's step on the window: the window's scene graph released,
    // its scene database closed.
    std::function<void()> closeScene;
};

}  // namespace shell

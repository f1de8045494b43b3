// What the edit band's state means for the window: where the second band's
// frames go, which of its buttons show, and what applying an edit tool does
// to one view. Pure rules over the values the main window keeps; the window
// applies them to its buttons and views.
#pragma once

#include <modes/Modes.h>

#include <cstdint>
#include <string>

namespace modes {

// Lays out the second band: a showing layout places the frames from the top
// of the band, a hiding one moves them off it. In animation mode a showing
// layout places the frames and leaves what is visible as it was.
void LayOutBand2(EditBand2& band, bool show, bool animation);

// Which of the second band's buttons show: a button shows while it and its
// frame are visible and the frame is on the band.
struct Band2Buttons {
    bool resetFrameOrientation = false, relax = false, toggleSkeletal = false, skin = false;
    bool duplicate = false;
    bool objectOperations[kObjectOperationCount] = {};
};
Band2Buttons ShownButtons(const EditBand2& band);

// What applying the edit tool does to one view, in this order: release the
// selection, set the edit mode, set the mouse icon (a cursor file in
// <program>/System), set the mouse pointer.
struct ViewToolPlan {
    bool applies = false;  // false: the view stays as it is (no such tool, Navigate)
    bool release = false;
    int32_t editMode = 0;
    const char* cursor = nullptr;  // none: the icon stays as it is
    int32_t mousePointer = 0;
};
// `pressedOperation` is the pressed object operation's index, -1 for none.
ViewToolPlan PlanEditTool(const std::string& tool, int pressedOperation, bool activeObject,
                          bool objectSelection);

}  // namespace modes

// The mouse cursor as the controls' navigation uses it: read it, warp it,
// hide and show it. Where the platform refuses to warp (offscreen, Wayland)
// Warp answers false and navigation counts relative motion instead.
#pragma once

#include <QPoint>
#include <QSize>

#include <memory>

namespace ztrcommon {

class CursorService {
public:
    virtual ~CursorService() = default;
    // The cursor's screen position in pixels.
    virtual QPoint Pos() = 0;
    // Moves the cursor to a screen position; false when the platform does
    // not let the program move it.
    virtual bool Warp(const QPoint& pos) = 0;
    // Hides (false) or shows (true) the cursor; hides and shows count in
    // pairs, so the cursor shows again after as many shows as hides.
    virtual void Show(bool show) = 0;
    // The primary screen's size in pixels.
    virtual QSize ScreenSize() = 0;
};

// The cursor of the running Qt application.
std::shared_ptr<CursorService> QtCursorService();

}  // namespace ztrcommon

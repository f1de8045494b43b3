// Mouse navigation: the drag's steps into camera changes, and the
// on-screen controls' parts into camera steps or velocities.
#include "ViewportInternal.h"

namespace ZintraViewport {

void Viewport::NavigateMouseDrag(float&, float&) {}
void Viewport::ApplyMouseNavigation(int32_t, float) {}
void Viewport::ApplyNavControlDrag(float&, float&) {}

void Viewport::SetCursorService(std::shared_ptr<ztrcontrols::CursorService> cursor) {
    cursor_ = std::move(cursor);
}

ztrcontrols::CursorService& Viewport::Cursor() {
    if (!cursor_) cursor_ = ztrcontrols::QtCursorService();
    return *cursor_;
}

}  // namespace ZintraViewport

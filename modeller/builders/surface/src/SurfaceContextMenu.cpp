/*
 * Chooses the context menu and its enabled items from the active frame, and keeps the view number.
 * Looking at the item is offered in view 0 only.
 */
#include "surface/SurfaceModel.h"

namespace surface {

void SurfaceModel::ShowContextMenu(int32_t view) {
    lngContextView = view;
    ContextMenu menu;
    const auto frame = window_.ActiveFrame();
    if (frame && frame->GetAppData() % 100 == kControlPointKind) {
        menu.controlPoint = true;
        menu.ungroup = lngActiveGroupKeys.size() > 1;
        menu.lookAt = view == 0;
    } else if (frame) {
        menu.lookAt = view == 0;
        menu.deleteItem = true;
    }
    window_.PopupMenu(menu);
}

}  // namespace surface

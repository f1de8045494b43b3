// The editing view in which a builder previews its object inside the open
// scene: it looks like the main window's views (grid from the program's
// settings, face culling, the active view's colour and the first enabled
// perspective view's camera), and a group the user moves in it is stored.
#pragma once

#include "buildercommon/BuilderContext.h"

#include <ZintraEditport/Editport.h>

namespace buildercommon {

// Grid, culling and colour; then the camera when a main view gives one.
void MatchMainViews(ZintraEditport::Editport& view, const BuilderContext& context);

// Stores the view's active group when it is one of the scene's groups, at
// time 0 and animation style 1: true when it was written.
bool StoreMovedGroup(ZintraEditport::Editport& view, scene::clsSceneDataBase* scene);

}  // namespace buildercommon

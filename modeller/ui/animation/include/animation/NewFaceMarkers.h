// Faces that a tool operation created carry one reserved colour until the
// program has taken them up; this turns them back into plain white faces.
#pragma once

#include <ZintraSG/NewFaceMarkers.h>

namespace animation {

using ZintraSG::kNewFaceMarker;

// Every face of `mesh` whose colour is exactly the marker becomes opaque
// white; no mesh does nothing.
void ClearNewFaceMarkers(ZintraSG::ZintraObject2* mesh);

}  // namespace animation

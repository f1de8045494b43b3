// Faces that a tool operation created carry one reserved colour until the
// program has taken them up; this turns them back into plain white faces.
#pragma once

#include <cstdint>

namespace ZintraSG {

class ZintraObject2;

// The new-face marker: alpha 0xFD over white, compared as the whole value.
inline constexpr uint32_t kNewFaceMarker = 0xFDFFFFFFu;

// Every face of `mesh` whose colour is exactly the marker becomes opaque
// white. Reads the faces in place: a wrapper per face costs more than the
// test on a played frame.
void ClearNewFaceMarkers(ZintraObject2& mesh);

}  // namespace ZintraSG

// The working selection records the plug-ins build from Modify's arguments
// and hand to the library routines.
#pragma once

#include <ZintraOperation6/Operation.h>
#include <plugmesh/PlugMesh.h>

#include <vector>

namespace plugframe {

// SelectionType 1 with ActiveFaces = list. An empty list raises error 9.
ZintraSG::ZGXSelection FaceRecord(const std::vector<int32_t>& list);
// AffectedPoints = list. An empty list raises error 9.
ZintraSG::ZGXSelection PointRecord(const std::vector<int32_t>& list);

// The mesh of a Modify call; error 91 when there is none.
meshedit::Mesh& RequireObject(ZintraOperation6::ModifyArgs& args);

}  // namespace plugframe

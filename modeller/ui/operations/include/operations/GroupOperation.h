// An operation run once on a group's branch mesh, split back into the
// group's objects: the groups below follow the change of the mesh's size,
// every object takes its slice of the result (bones keep theirs) and records
// a "SysGroup" layer. The layer store and the program host do the recording.
#pragma once

#include "operations/GroupSplit.h"
#include "operations/OperationsPanelHost.h"

#include <cstdint>
#include <vector>

namespace operations {

struct MaterialData;

// The keys of the active group and, when `hierarchy`, of every group below
// it, breadth first, each group's children in the scene graph's order; a
// child without application data is left out with everything below it.
std::vector<int32_t> GroupWalk(scene::clsSceneDataBase& scene, int32_t activeKey, bool hierarchy);

// The branch mesh's box in scene coordinates.
ZGXBox BranchBox(ZintraSG::ZintraObject2& branch, ZintraSG::ZintraGroup2& group);

// Splits the operation's result (the branch mesh as it now stands) into the
// objects, moves the groups below the active one, saves them and records the
// layers under `undoID`. `before` is the branch box before the operation.
// False, with nothing changed, when the result's size does not match the
// objects and bones it was collected from.
bool SplitGroupResult(OperationsPanelHost& host, const ObjectRef& branch, const GroupRef& active,
                      const ZGXBox& before, int32_t alternateMode, int32_t undoID,
                      const MaterialData& data);

}  // namespace operations

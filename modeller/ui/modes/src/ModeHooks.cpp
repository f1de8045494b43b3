#include "modes/ModeHooks.h"

#include <scene/RecordKeys.h>

#include <modes/ModeSteps.h>

namespace modes {

void EmptyModeHooks::CalculateAffectedVertices(scene::clsSceneDataBase& scene,
                                               scene::clsSkeletal& bone, bool relax) {
    ForgetAffectedVertices(scene, bone, relax);
}

void ForgetAffectedVertices(scene::clsSceneDataBase& scene, scene::clsSkeletal& bone, bool relax) {
    bone.VertexIndices.clear();
    bone.VertexX.clear();
    bone.VertexY.clear();
    bone.VertexZ.clear();
    bone.VertexWeights.clear();
    if (bone.lngMeshID == 0 || !relax) return;
    auto group = FrameRecord(scene, scene::FrameCode(bone.lngFrameID))->rmfFrame;
    auto parent = group->GetParent();
    ZintraSG::ZGXVector position{}, direction{}, up{};
    group->GetPosition(parent, position);
    group->GetOrientation(parent, direction, up);
    bone.RelaxedPose = {position.x,  position.Y, position.Z, direction.x, direction.Y,
                        direction.Z, up.x,       up.Y,       up.Z};
}

}  // namespace modes

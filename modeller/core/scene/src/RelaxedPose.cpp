#include "scene/RelaxedPose.h"

#include "scene/RecordKeys.h"
#include "scene/clsSceneDataBase.h"

#include <string>

namespace scene {

std::vector<SkinBone> BonesOfSkin(clsSceneDataBase& scene, int32_t meshID) {
    std::vector<SkinBone> bones;
    for (const auto& entry : scene.colSkeletal()) {
        const auto& bone = entry.second;
        if (bone->lngMeshID != meshID) continue;
        const std::string key = FrameKey(bone->lngFrameID);
        bones.push_back({bone, scene.colFrames().Item(key)->rmfFrame});
    }
    return bones;
}

RelaxedPose::RelaxedPose(clsSceneDataBase& scene, std::vector<SkinBone> bones)
    : root_(scene.rmfScene()), bones_(std::move(bones)) {
    saved_.resize(bones_.size());
    for (size_t k = 0; k < bones_.size(); ++k) {
        bones_[k].frame->GetPosition(root_, saved_[k].position);
        bones_[k].frame->GetOrientation(root_, saved_[k].direction, saved_[k].up);
    }
    for (const SkinBone& b : bones_) {
        b.record->PutInRelaxedPose(*b.frame);
    }
}

RelaxedPose::~RelaxedPose() {
    for (size_t k = 0; k < bones_.size(); ++k) {
        const Placement& p = saved_[k];
        try {
            bones_[k].frame->SetPosition(root_, p.position.x, p.position.Y, p.position.Z);
            bones_[k].frame->SetOrientation(root_, p.direction.x, p.direction.Y, p.direction.Z,
                                            p.up.x, p.up.Y, p.up.Z);
        } catch (...) {
            // A group that cannot be put back leaves the others to be.
        }
    }
}

}  // namespace scene

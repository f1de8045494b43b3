#include "modes/RelaxedPose.h"

#include <scene/RecordKeys.h>
#include <scene/SceneObjects.h>
#include <scene/clsSceneDataBase.h>

#include <string>

namespace modes {

std::vector<SkinBone> BonesOfSkin(scene::clsSceneDataBase& scene, int32_t meshID) {
    std::vector<SkinBone> bones;
    for (const auto& entry : scene.colSkeletal()) {
        const auto& bone = entry.second;
        if (bone->lngMeshID != meshID) continue;
        const std::string key = scene::FrameKey(bone->lngFrameID);
        bones.push_back({bone, scene.colFrames().Item(key)->rmfFrame});
    }
    return bones;
}

RelaxedPose::RelaxedPose(scene::clsSceneDataBase& scene, std::vector<SkinBone> bones)
    : root_(scene.rmfScene()), bones_(std::move(bones)) {
    saved_.resize(bones_.size());
    for (size_t k = 0; k < bones_.size(); ++k) {
        bones_[k].frame->GetPosition(root_, saved_[k].position);
        bones_[k].frame->GetOrientation(root_, saved_[k].direction, saved_[k].up);
    }
    for (const SkinBone& b : bones_) {
        const auto& p = b.record->RelaxedPose;
        auto parent = b.frame->GetParent();
        b.frame->SetPosition(parent, p[0], p[1], p[2]);
        b.frame->SetOrientation(parent, p[3], p[4], p[5], p[6], p[7], p[8]);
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

}  // namespace modes

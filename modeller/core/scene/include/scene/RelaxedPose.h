// A skin's bones held in their relaxed pose for the length of a scope: the
// bones' groups are placed at their stored relaxed pose (relative to each
// group's parent) and put back at their scene placement on every way out.
#pragma once

#include <ZintraSG/ZGXTypes.h>
#include <ZintraSG/ZintraGroup2.h>
#include <com/Ref.h>

#include <cstdint>
#include <vector>

namespace scene {

class clsSceneDataBase;
class clsSkeletal;

struct SkinBone {
    com::Ref<clsSkeletal> record;
    com::Ref<ZintraSG::ZintraGroup2> frame;
};

// The bones whose skin is the object of that Mesh ID, in collection order,
// with their groups.
std::vector<SkinBone> BonesOfSkin(clsSceneDataBase& scene, int32_t meshID);

class RelaxedPose {
public:
    RelaxedPose(clsSceneDataBase& scene, std::vector<SkinBone> bones);
    ~RelaxedPose();
    RelaxedPose(const RelaxedPose&) = delete;
    RelaxedPose& operator=(const RelaxedPose&) = delete;
    const std::vector<SkinBone>& Bones() const { return bones_; }

private:
    struct Placement {
        ZintraSG::ZGXVector position, direction, up;
    };
    com::Ref<ZintraSG::ZintraGroup2> root_;
    std::vector<SkinBone> bones_;
    std::vector<Placement> saved_;
};

}  // namespace scene

/*
 * Turns a direction and an up vector held in a float array by up to three successive rotations,
 * letting a throwaway scene graph group do the arithmetic.
 */
#include "transform/EditAxes.h"

#include <ZintraSG/ZintraGroup2.h>

namespace transform {

void TurnEditAxes(ZintraSG::ZintraSceneGraph& sg, std::vector<float>& ecd,
                  const std::vector<float>& od) {
    auto root = sg.CreateGroup(com::Nothing);
    auto child = sg.CreateGroup(root);
    float* e = &ecd[15];
    child->SetOrientation(root, e[0], e[1], e[2], e[3], e[4], e[5]);
    const float axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // The order matters: turns do not commute, and each is combined after the one before.
    for (int i = 0; i < 3; ++i)
        if (od[size_t(i)] != 0)
            child->AddRotation(ZintraSG::ZGXCombineAfter, axes[i][0], axes[i][1], axes[i][2],
                               od[size_t(i)]);
    ZintraSG::ZGXVector dir, up;
    child->GetOrientation(root, dir, up);
    e[0] = dir.x, e[1] = dir.Y, e[2] = dir.Z, e[3] = up.x, e[4] = up.Y, e[5] = up.Z;
}

}  // namespace transform

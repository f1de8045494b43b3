// The plane shadows are cast on: a point on it and its normal, as the
// scene's Properties row keeps them. The program's properties record is
// one, so the scene reads what the program last read or picked; its host
// hands it once and the scene only reads it.
#pragma once

namespace scene {

struct ShadowTarget {
    float ShadowTargetPointX = 0, ShadowTargetPointY = 0.001f, ShadowTargetPointZ = 0;
    float ShadowTargetNormalX = 0, ShadowTargetNormalY = 1, ShadowTargetNormalZ = 0;
};

}  // namespace scene

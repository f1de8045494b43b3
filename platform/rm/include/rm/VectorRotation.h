// One turn of many vectors about the same axis by the same angle, as
// VectorRotate turns each (the motion import turns five vectors a channel).
#pragma once

#include <rm/Math.h>

namespace rm {

// One turn for many vectors: the axis's unit and the angle's sine and cosine
// taken once; each vector comes out exactly as VectorRotate gives it.
class VectorRotation {
public:
    VectorRotation(const Vector& axis, float theta);
    Vector operator()(const Vector& v) const;

private:
    bool noAxis_;
    Vector k_;
    float c_ = 1, s_ = 0;
};

}  // namespace rm

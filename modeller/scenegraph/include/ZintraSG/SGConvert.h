// Record conversions between the library's vectors and the engine's.
#pragma once

#include <ZintraSG/ZGXTypes.h>

#include <rm/Math.h>

namespace ZintraSG {

inline rm::Vector ToRM(const ZGXVector& v) {
    return {v.x, v.Y, v.Z};
}
inline ZGXVector FromRM(const rm::Vector& v) {
    return {v.x, v.y, v.z};
}

}  // namespace ZintraSG

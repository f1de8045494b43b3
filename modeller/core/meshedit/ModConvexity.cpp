#include "meshedit/ModConvexity.h"

#include "meshedit/modFace.h"
#include "meshedit/modNormal.h"

#include <cmath>

namespace ModConvexity {

bool IsPolygonConvex(meshedit::SceneGraph& SceneGraph, std::span<const meshedit::ZGXVector> Points,
                     bool Loose) {
    return meshedit::Step("modConvexity", [&] {
        const float tolerance = Loose ? 0.01f : 0.001f;
        const auto n = modNormal::GetPolygonNormal(SceneGraph, Points);
        meshedit::ZGXVector corner[3];
        for (size_t i = 0; i < Points.size(); ++i) {
            modFace::GetCornerPoints(Points, int32_t(i), corner);
            const auto t = modNormal::GetTriangleNormal(SceneGraph, corner);
            if (std::fabs(t.x - n.x) > tolerance || std::fabs(t.Y - n.Y) > tolerance ||
                std::fabs(t.Z - n.Z) > tolerance)
                return false;
        }
        return true;
    });
}

}  // namespace ModConvexity

#include "modDeform.h"

namespace modDeform {

float DeformPoints(geometry::Mesh& Mesh, float Radius, const geometry::ZGXVector& Centre,
                   const geometry::ZGXVector& Direction) {
    return geometry::Step("modDeform", [&] {
        int32_t n = Mesh.GetPointCount();
        if (n <= 0) return 0.0f;
        std::vector<geometry::ZGXVector> points;
        Mesh.GetPoints(0, n, points);
        auto& sg = geometry::SharedSceneGraph();
        float result = 0;
        for (auto& p : points) {
            const float distance = sg.VectorModulus(geometry::Sub(p, Centre));
            if (!(distance < Radius)) continue;
            const float m = Radius - distance;
            p = {p.x + m * Direction.x, p.Y + m * Direction.Y, p.Z + m * Direction.Z};
            if (m > result) result = m;
        }
        Mesh.SetPoints(0, n, points);
        return result;
    });
}

}  // namespace modDeform

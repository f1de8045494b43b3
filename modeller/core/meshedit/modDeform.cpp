#include "meshedit/modDeform.h"

namespace modDeform {

float DeformPoints(meshedit::Mesh& Mesh, float Radius, const meshedit::ZGXVector& Centre,
                   const meshedit::ZGXVector& Direction) {
    return meshedit::Step("modDeform", [&] {
        int32_t n = Mesh.GetPointCount();
        if (n <= 0) return 0.0f;
        std::vector<meshedit::ZGXVector> points;
        Mesh.GetPoints(0, n, points);
        auto& sg = meshedit::SharedSceneGraph();
        float result = 0;
        for (auto& p : points) {
            const float distance = sg.VectorModulus(meshedit::Sub(p, Centre));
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

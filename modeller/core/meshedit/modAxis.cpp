#include "meshedit/modAxis.h"

#include <ZintraSG/ZintraFace2.h>

namespace modAxis {

void CreateRotationRangeArc(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Mesh,
                            const meshedit::ZGXVector& Reference, const meshedit::ZGXVector& Axis,
                            int32_t Minimum, int32_t Maximum) {
    meshedit::Step("modAxis", [&] {
        // A full turn or more is drawn up to 360 degrees.
        const int32_t upper = int64_t(Maximum) >= int64_t(Minimum) + 360 ? 360 : Maximum;
        auto at = [&](int32_t degree) {
            meshedit::ZGXVector v;
            SceneGraph.VectorRotate(v, Reference, Axis,
                                    float(double(degree) / 180 * double(meshedit::kPi)));
            SceneGraph.VectorScale(v, v, 0.15f);
            return v;
        };
        std::vector<meshedit::ZGXVector> points{{0, 0, 0}};
        std::vector<int32_t> data;
        for (int32_t d = Minimum; d <= upper; ++d) {
            const auto p = int32_t(points.size());
            points.push_back(at(d));
            data.insert(data.end(), {3, 0, p, p + 1, 3, p + 1, p, 0});
        }
        points.push_back(at(Minimum <= upper ? upper : Minimum - 1));
        data.push_back(0);
        com::Ref<ZintraSG::ZintraFaceArray> faces;
        Mesh.AddFaces(int32_t(points.size()), points, 0, {}, data, faces);
    });
}

}  // namespace modAxis

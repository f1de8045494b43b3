#include "meshedit/modBounding.h"

namespace modBounding {

namespace {
const std::string kSource = "modBounding";
}

meshedit::ZGXBox GetBoundingBox(std::span<const meshedit::ZGXVector> Points) {
    return meshedit::Step(kSource, [&] {
        if (Points.empty()) com::Raise(com::err::SubscriptOutOfRange, kSource);
        meshedit::ZGXBox box{Points[0], Points[0]};
        auto widen = [](float v, float& mn, float& mx) {
            if (v < mn)
                mn = v;
            else if (v > mx)
                mx = v;
        };
        for (size_t i = 1; i < Points.size(); ++i) {
            widen(Points[i].x, box.Min.x, box.Max.x);
            widen(Points[i].Y, box.Min.Y, box.Max.Y);
            widen(Points[i].Z, box.Min.Z, box.Max.Z);
        }
        return box;
    });
}

const std::vector<int32_t>& BoxFaceData() {
    static const std::vector<int32_t> data = [] {
        const int32_t sides[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {5, 1, 0, 4},
                                     {2, 6, 7, 3}, {1, 5, 6, 2}, {0, 3, 7, 4}};
        std::vector<int32_t> d;
        for (int pass = 0; pass < 2; ++pass)
            for (const auto& s : sides) {
                d.push_back(4);
                for (int k = 0; k < 4; ++k) d.push_back(pass == 0 ? s[k] : s[3 - k]);
            }
        d.push_back(0);
        return d;
    }();
    return data;
}

com::Ref<meshedit::Mesh> CreateBoxMesh(meshedit::SceneGraph& SceneGraph,
                                       const meshedit::ZGXBox& Box) {
    return meshedit::Step(kSource, [&] {
        auto mesh = SceneGraph.CreateObject();
        const auto& a = Box.Min;
        const auto& b = Box.Max;
        const std::vector<meshedit::ZGXVector> points = {
            {a.x, a.Y, a.Z}, {a.x, b.Y, a.Z}, {b.x, b.Y, a.Z}, {b.x, a.Y, a.Z},
            {a.x, a.Y, b.Z}, {a.x, b.Y, b.Z}, {b.x, b.Y, b.Z}, {b.x, a.Y, b.Z}};
        com::Ref<ZintraSG::ZintraFaceArray> faces;
        mesh->AddFaces(8, points, 0, {meshedit::ZGXVector{}}, BoxFaceData(), faces);
        return mesh;
    });
}

}  // namespace modBounding

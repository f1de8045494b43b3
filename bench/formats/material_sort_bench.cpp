// Grouping the faces of one mesh by appearance, as the RIB and OBJ writers
// do: 200,000 triangles over 1,000 appearances (colour and material power),
// with triangulation.
//
//   material_sort_bench [RUNS]  prints the median [min .. max] of RUNS (at least five) in
//                               ms, CPU beside wall, and the machine's load
#include <meshedit/GeometryTrap.h>
#include <meshedit/modMaterialSort.h>

#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/ZintraMaterialTwo.h>

#include "bench/RunStats.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    constexpr int kFaces = 200000, kLooks = 1000;
    auto& sg = meshedit::SharedSceneGraph();
    auto mesh = sg.CreateObject();
    std::vector<ZintraSG::ZGXVector> points;
    std::vector<int32_t> data;
    for (int i = 0; i <= kFaces / 2; ++i) {
        points.push_back({float(i), 0, 0});
        points.push_back({float(i), 1, 0});
    }
    for (int i = 0; i < kFaces / 2; ++i) {
        const int a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
        data.insert(data.end(), {3, a, 0, c, 0, d, 0, 3, a, 0, d, 0, b, 0});
    }
    data.push_back(0);
    com::Ref<ZintraSG::ZintraFaceArray> faces;
    mesh->AddFaces(int32_t(points.size()), points, 1, {{0, 0, 1}}, data, faces);
    std::vector<com::Ref<ZintraSG::ZintraMaterialTwo>> materials;
    for (int m = 0; m < 10; ++m) materials.push_back(sg.CreateMaterial(float(m * 10)));
    for (int32_t f = 0; f < faces->GetSize(); ++f) {
        auto face = faces->GetElement(f);
        const int look = int((uint32_t(f) * 2654435761u) % kLooks);
        face->SetColor(int32_t(0xFF000000u + uint32_t(look / 10)));
        face->SetMaterial(materials[size_t(look % 10)]);
    }
    // The call alone: the writer holds the groups while it writes, and lets
    // them go afterwards.
    int32_t groupCount = 0;
    benchstats::Runs took;
    for (int run = 0; run < std::max(runs, 5); ++run) {
        std::vector<modMaterialSort::MaterialGroup> groups;
        std::vector<ZintraSG::ZGXVector> p, n;
        std::vector<float> uv;
        int32_t pc = 0, nc = 0, uc = 0;
        groupCount = 0;
        took.Add(benchstats::Measure([&] {
            modMaterialSort::SortFacesByMaterial(*mesh, groups, groupCount, p, pc, n, nc, uv, uc,
                                                 true);
        }));
    }
    benchstats::PrintLoad();
    std::printf("grouping %d faces over %d appearances: %s ms\n", kFaces, groupCount,
                benchstats::WallCpu(took, 1, 1000).c_str());
    return 0;
}

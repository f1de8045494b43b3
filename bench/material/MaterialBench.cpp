// A material on a large mesh: a textured face list rebuilt into its mesh,
// and a cylinder wrap of a whole mesh. Prints the median [min .. max] of five
// runs of each in milliseconds, CPU beside wall, and the machine's load.
#include <bench/BenchMeshes.h>
#include <plugmesh/modMaterialApply.h>

#include <ZintraSG/ZintraGroup2.h>

#include <QImage>

#include <cstdio>
#include <functional>

#include "bench/RunStats.h"

namespace {

using benchmesh::Torus;

void Report(const char* name, int size, const char* unit, double limitMs,
            const std::function<com::Ref<meshedit::Mesh>()>& make,
            const std::function<void(meshedit::Mesh&)>& work) {
    const benchstats::Runs runs =
        benchstats::RepeatOnFresh(5, make, [&](com::Ref<meshedit::Mesh>& m) { work(*m); });
    std::printf("%-40s %7d %-6s %s ms (target below %.0f ms)\n", name, size, unit,
                benchstats::WallCpu(runs, 1, 1000).c_str(), limitMs);
}

}  // namespace

int main() {
    benchstats::PrintLoad();
    auto sg = com::New<meshedit::SceneGraph>();
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    auto texture = sg->CreateTextureFromSurface(picture);
    auto scene = sg->CreateGroup(com::Nothing);
    auto frame = sg->CreateGroup(scene);
    const modMaterial::MaterialLook look{0x3366CC, 60, 20, 50, 0, std::string(60, ' ')};
    // A torus of 100 x 1000 quads: 100,000 faces over 100,000 points.
    auto torus = [&] { return Torus(*sg, 100, 1000); };

    Report("textured list of 1,000 faces", 100000, "faces", 200, torus, [&](meshedit::Mesh& m) {
        std::vector<int32_t> list;
        for (int32_t f = 0; f < 100000; f += 100) list.push_back(f);
        com::Ref<ZintraSG::ZintraWrap2> wrap;
        plugmesh::modMaterial::ApplyMaterialToFaces(*sg, m, wrap, *frame, com::Nothing,
                                                    ZintraSG::ZGXSelectFace, list, texture, {},
                                                    {0, 0, 1}, {0, 1, 0}, look, true, true, true);
    });
    modMaterial::WrapSettings cylinder;
    cylinder.WrapType = ZintraSG::ZGXWrapCylinder;
    Report("cylinder wrap of the whole mesh", 100000, "points", 50, torus, [&](meshedit::Mesh& m) {
        com::Ref<ZintraSG::ZintraWrap2> wrap;
        modMaterial::ApplyMaterialToMesh(*sg, m, wrap, *frame, com::Nothing, texture, cylinder,
                                         {0, 0, 1}, {0, 1, 0}, look, true);
    });
    return 0;
}

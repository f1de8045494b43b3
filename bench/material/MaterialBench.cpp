// A material on a large mesh: a textured face list rebuilt into its mesh,
// and a cylinder wrap of a whole mesh. Prints the best of three runs of each
// in milliseconds.
#include <bench/BenchMeshes.h>
#include <plugmesh/modMaterialApply.h>

#include <ZintraSG/ZintraGroup2.h>

#include <QImage>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

using benchmesh::Torus;

void Report(const char* name, int size, const char* unit, double limitMs,
            const std::function<com::Ref<meshedit::Mesh>()>& make,
            const std::function<void(meshedit::Mesh&)>& work) {
    double best = 1e30, bestCpu = 1e30;
    for (int run = 0; run < 3; ++run) {
        auto mesh = make();
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t cpuStart = std::clock();
        work(*mesh);
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
        bestCpu = std::min(bestCpu, 1000.0 * double(std::clock() - cpuStart) / CLOCKS_PER_SEC);
    }
    std::printf("%-40s %7d %-6s %9.1f ms wall %9.1f ms cpu (target below %.0f ms)\n", name, size,
                unit, best, bestCpu, limitMs);
}

}  // namespace

int main() {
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
        modMaterial::ApplyMaterialToFaces(*sg, m, wrap, *frame, com::Nothing,
                                          ZintraSG::ZGXSelectFace, list, texture, {}, {0, 0, 1},
                                          {0, 1, 0}, look, true, true, true);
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

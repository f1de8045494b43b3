// The plug-in mesh library on closed tori of quads or triangles: relaxing in
// place, whole-object division, division of a face selection and centroid
// smoothing. Prints the median [min .. max] of five runs of each in
// milliseconds, CPU beside wall, and the machine's load.
#include <bench/BenchMeshes.h>
#include <plugmesh/modDivide.h>
#include <plugmesh/modOptimizeGeometry.h>
#include <plugmesh/modSmoothDivide.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include "bench/RunStats.h"

namespace {

using benchmesh::Torus;
using meshedit::ZGXVector;

// Only the cases whose name holds this text (the first argument).
const char* gFilter = "";

// Five runs: make the input afresh, time the work on it.
void Report(const char* name, int faces, double limitMs,
            const std::function<com::Ref<meshedit::Mesh>()>& make,
            const std::function<void(meshedit::Mesh&)>& work) {
    if (!std::strstr(name, gFilter)) return;
    // Wall time, and the processor time of this process (which a busy
    // machine inflates less).
    const benchstats::Runs runs =
        benchstats::RepeatOnFresh(5, make, [&](com::Ref<meshedit::Mesh>& m) { work(*m); });
    std::printf("%-44s %7d faces %s ms", name, faces, benchstats::WallCpu(runs, 1, 1000).c_str());
    if (limitMs > 0) std::printf(" (target below %.0f ms)", limitMs);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) gFilter = argv[1];
    benchstats::PrintLoad();
    auto sg = com::New<meshedit::SceneGraph>();
    auto relax = [&](meshedit::Mesh& m) {
        modSmoothDivide::SmoothDivide(*sg, m, ZintraSG::ZGXGreaterThan, 0, 5, true, 0, 0);
    };
    Report(
        "SmoothDivide relax, quads", 10000, 50, [&] { return Torus(*sg, 100, 100, false); }, relax);
    // Its parts: the optimisation it starts with, and the normals it ends with.
    Report(
        "  of which OptimizeMesh with joining", 10000, 0,
        [&] { return Torus(*sg, 100, 100, false); },
        [&](meshedit::Mesh& m) { modOptimizeGeometry::OptimizeMesh(*sg, m, true); });
    Report(
        "  of which OptimizeMesh without joining", 10000, 0,
        [&] { return Torus(*sg, 100, 100, false); },
        [&](meshedit::Mesh& m) { modOptimizeGeometry::OptimizeMesh(*sg, m, false); });
    Report(
        "  of which CreaseApproximate", 10000, 0, [&] { return Torus(*sg, 100, 100, false); },
        [&](meshedit::Mesh& m) { m.CreaseApproximate(); });
    Report(
        "SmoothDivide relax, triangles", 100352, 500, [&] { return Torus(*sg, 224, 224, true); },
        relax);
    Report(
        "DivideObject, triangles", 50000, 1000, [&] { return Torus(*sg, 250, 100, true); },
        [&](meshedit::Mesh& m) { modDivide::DivideObject(*sg, m); });
    std::vector<int32_t> selected;
    for (int32_t f = 0; f < 50000; f += 50) selected.push_back(f);
    Report(
        "DivideSelectedFaces, 1000 of the triangles", 50000, 1000,
        [&] { return Torus(*sg, 250, 100, true); },
        [&](meshedit::Mesh& m) { modDivide::DivideSelectedFaces(*sg, m, selected); });
    Report(
        "CentroidSmoothDivide, quads", 20000, 1000, [&] { return Torus(*sg, 200, 100, false); },
        [&](meshedit::Mesh& m) {
            modSmoothDivide::CentroidSmoothDivide(*sg, m, "More Than", 100, 200);
        });
    return 0;
}

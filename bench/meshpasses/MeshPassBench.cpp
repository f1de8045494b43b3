// The smoothing command and the visual build on closed quad cages (a torus
// of u x v quads): Smooth(3) and a full build on 5000 quads, and the point
// refresh of a 1000-quad cage smoothed twice after one point moved, which
// is the interactive drag path.
#include "ZintraSG/ZintraSG.h"

#include <benchmark/benchmark.h>

#include "bench/GoogleBenchMain.h"

#include <cmath>

using namespace ZintraSG;

namespace {

com::Ref<ZintraObject2> Torus(ZintraSceneGraph& sg, int u, int v) {
    auto object = sg.CreateObject();
    std::vector<ZGXVector> points, normals{{0, 0, 1}};
    std::vector<int32_t> data;
    for (int i = 0; i < u; ++i)
        for (int j = 0; j < v; ++j) {
            const double a = 2 * M_PI * i / u, b = 2 * M_PI * j / v;
            const double r = 3 + std::cos(b);
            points.push_back({float(r * std::cos(a)), float(r * std::sin(a)), float(std::sin(b))});
        }
    auto at = [&](int i, int j) { return (i % u) * v + (j % v); };
    for (int i = 0; i < u; ++i)
        for (int j = 0; j < v; ++j) {
            data.push_back(4);
            for (int p : {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}) {
                data.push_back(p);
                data.push_back(0);
            }
        }
    data.push_back(0);
    com::Ref<ZintraFaceArray> faces;
    object->AddFaces(int32_t(points.size()), points, 1, normals, data, faces);
    return object;
}

void SmoothThree(benchmark::State& state) {
    auto sg = com::New<ZintraSceneGraph>();
    auto object = Torus(*sg, 100, 50);
    object->CaptureModel();
    const ZGXObject base = object->Level(0);
    for (auto _ : state) {
        object->Level(0) = base;
        object->Smooth(3, ZGXGreaterThan, 0, 0);
        benchmark::DoNotOptimize(object->Level(0).FaceListCount);
    }
    state.counters["faces"] = double(object->Level(0).FaceListCount);
}
BENCHMARK(SmoothThree)->Unit(benchmark::kMillisecond);

void FullVisualBuild(benchmark::State& state) {
    auto sg = com::New<ZintraSceneGraph>();
    auto object = Torus(*sg, 100, 50);
    object->SetSmoothingLevel(int32_t(state.range(0)));
    for (auto _ : state) {
        object->BuildVisual({}, 0, true);
        benchmark::DoNotOptimize(object->RenderMeshBuilder()->GetFaceCount());
    }
    state.counters["faces"] = double(object->RenderMeshBuilder()->GetFaceCount());
}
BENCHMARK(FullVisualBuild)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void DragRefresh(benchmark::State& state) {
    auto sg = com::New<ZintraSceneGraph>();
    auto object = Torus(*sg, 40, 25);
    object->SetSmoothingLevel(2);
    object->BuildVisual({}, 0, true);
    float z = 0;
    for (auto _ : state) {
        z = z > 0.5f ? 0 : z + 0.01f;
        object->SetPoint(0, 4, 0, z);
        object->BuildVisual({}, 0, false);
        benchmark::DoNotOptimize(object->RenderMeshBuilder()->GetVertexCount());
    }
    state.counters["faces"] = double(object->RenderMeshBuilder()->GetFaceCount());
}
BENCHMARK(DragRefresh)->Unit(benchmark::kMillisecond);

}  // namespace

ZINTRA_BENCHMARK_MAIN()

// The mesh object's bridge on a grid of n x n quads (one vertex and normal
// per grid point): capture into level 0, emission back into the mesh
// builder, and the vertex lists of the vertex buffers.
#include "ZintraSG/ZintraSG.h"

#include <benchmark/benchmark.h>

#include "bench/GoogleBenchMain.h"

using namespace ZintraSG;

namespace {

com::Ref<ZintraObject2> Grid(ZintraSceneGraph& sg, int n) {
    auto object = sg.CreateObject();
    std::vector<ZGXVector> points, normals;
    std::vector<int32_t> data;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x) {
            points.push_back({float(x), float(y), float((x * y) % 5) * 0.1f});
            normals.push_back({0, 0, 1});
        }
    auto at = [n](int x, int y) { return y * (n + 1) + x; };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            data.push_back(4);
            for (int v : {at(x, y), at(x + 1, y), at(x + 1, y + 1), at(x, y + 1)}) {
                data.push_back(v);
                data.push_back(v);
            }
        }
    data.push_back(0);
    com::Ref<ZintraFaceArray> faces;
    object->AddFaces(int32_t(points.size()), points, int32_t(normals.size()), normals, data, faces);
    for (int32_t v = 0; v < int32_t(points.size()); ++v)
        object->SetTextureCoordinates(v, points[size_t(v)].x / float(n),
                                      points[size_t(v)].Y / float(n));
    return object;
}

void Capture(benchmark::State& state) {
    auto sg = com::New<ZintraSceneGraph>();
    const int n = int(state.range(0));
    auto object = Grid(*sg, n);
    for (auto _ : state) {
        object->SetModelCurrent(false);
        object->CaptureModel();
        benchmark::DoNotOptimize(object->Level(0).EdgeListCount);
    }
    state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(Capture)->Arg(64)->Arg(200)->Unit(benchmark::kMillisecond);

void Emit(benchmark::State& state) {
    auto sg = com::New<ZintraSceneGraph>();
    const int n = int(state.range(0));
    auto object = Grid(*sg, n);
    object->CaptureModel();
    for (auto _ : state) {
        object->SetRMDataCurrent(false);
        object->BuildRMData({}, 0);
        benchmark::DoNotOptimize(object->GetPointCount());
    }
    state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(Emit)->Arg(64)->Arg(200)->Unit(benchmark::kMillisecond);

void VertexLists(benchmark::State& state) {
    auto sg = com::New<ZintraSceneGraph>();
    const int n = int(state.range(0));
    auto object = Grid(*sg, n);
    object->CaptureFaceMaterials(object->FaceMaterialList(), object->FaceMaterialListCount());
    auto device = com::New<Direct3DDevice8>();
    for (auto _ : state) {
        object->BuildVertexBuffers(device);
        benchmark::DoNotOptimize(object->GetPrimitiveCount(0));
    }
    state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(VertexLists)->Arg(64)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

ZINTRA_BENCHMARK_MAIN()

// Re-applying Shift and Scale layers through the host on grids of quads:
// a ShiftSix layer and a ScaleTwo edge-sliding layer of 1,000 faces on a
// 10,000-face mesh and on one of 100,000 points, and a Scale face layer of
// all 10,000 faces of a mesh.
#include <BenchMeshes.h>
#include <zscene/OperationHost.h>

#include <benchmark/benchmark.h>

#include <ZintraFace2.h>
#include <ZintraGroup2.h>
#include <ZintraSceneGraph.h>
#include <meshobject/ZintraObject2.h>

namespace {

using benchmesh::Block;
using benchmesh::Grid;
using ZintraSG::ZGXVector;
using Mesh = ZintraSG::ZintraObject2;
using SceneGraph = ZintraSG::ZintraSceneGraph;

const zscene::OperationHost& Host() {
    static zscene::OperationHost host(ZINTRA_BIN_DIR "/Operations");
    return host;
}

struct Scene {
    explicit Scene(int32_t n) : mesh(Grid(*sg, n)) {}
    com::Ref<SceneGraph> sg = com::New<SceneGraph>();
    com::Ref<ZintraSG::ZintraGroup2> root = sg->CreateGroup(com::Nothing);
    com::Ref<ZintraSG::ZintraGroup2> frame = sg->CreateGroup(root);
    com::Ref<Mesh> mesh;

    ZintraOperation6::ModifyArgs Args(int32_t version, std::vector<int32_t> faces) {
        ZintraOperation6::ModifyArgs a;
        a.Object = mesh;
        a.ObjectFrame = frame;
        a.SelectionType = ZintraSG::ZGXSelectFace;
        a.SelectionDataLongs = std::move(faces);
        a.Operation = ZintraSG::ZGXModifyReapply;
        a.Version = version;
        a.EditCoordinateData.assign(34, 0);
        auto& e = a.EditCoordinateData;
        e[2] = e[4] = e[17] = e[19] = 1;
        return a;
    }
};

void Run(benchmark::State& state, const char* name, ZintraOperation6::ModifyArgs& a) {
    auto op = Host().Create(name);
    if (!op) {
        state.SkipWithError("plug-in not found");
        return;
    }
    for (auto _ : state) op->Modify(a);
    state.counters["points"] = double(a.Object->GetPointCount());
    state.counters["faces"] = double(a.Object->GetFaceCount());
}

void BM_ShiftSixReapply(benchmark::State& state) {
    const auto n = int32_t(state.range(0));
    Scene s(n);
    auto a = s.Args(100, Block(n));
    a.DataSingles = {0.001f, 0, 0, 0, 0, 0.01f, 0, 0};
    a.DataLongs = {0, 0, 0, 0};
    Run(state, "ShiftSix", a);
}
BENCHMARK(BM_ShiftSixReapply)->Arg(100)->Arg(316)->Unit(benchmark::kMillisecond);

void BM_ScaleTwoSlideReapply(benchmark::State& state) {
    const auto n = int32_t(state.range(0));
    Scene s(n);
    auto a = s.Args(200, Block(n));
    a.DataSingles = {1.0001f, 1.0001f, 1.0001f, 0, 0};
    a.DataLongs = {0, 0, 0, 0, 0, 1};
    Run(state, "ScaleTwo", a);
}
BENCHMARK(BM_ScaleTwoSlideReapply)->Arg(100)->Arg(316)->Unit(benchmark::kMillisecond);

void BM_ScaleFaceLayerReapply(benchmark::State& state) {
    Scene s(100);
    std::vector<int32_t> all(10000);
    for (int32_t f = 0; f < 10000; ++f) all[size_t(f)] = f;
    auto a = s.Args(300, all);
    a.DataSingles = {0, 0, 1, 0, 1, 0, 0.0001f, 0.0001f, 0, 0};
    a.DataLongs = {0, 0, 0, 0};
    Run(state, "Scale", a);
}
BENCHMARK(BM_ScaleFaceLayerReapply)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

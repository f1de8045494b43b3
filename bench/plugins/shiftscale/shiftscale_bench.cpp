// Re-applying Shift and Scale layers through the host on grids of quads:
// a ShiftSix layer and a ScaleTwo edge-sliding layer of 1,000 faces on a
// 10,000-face mesh and on one of 100,000 points, and a Scale face layer of
// all 10,000 faces of a mesh.
#include <bench/PluginReapplyBench.h>

#include <benchmark/benchmark.h>

#include "bench/GoogleBenchMain.h"

#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <ZintraSG/ZintraSceneGraph.h>

namespace {

using benchmesh::Block;
using benchmesh::Grid;
using ZintraSG::ZGXVector;
using Mesh = ZintraSG::ZintraObject2;
using SceneGraph = ZintraSG::ZintraSceneGraph;

using pluginbench::Run;
using pluginbench::Scene;

void BM_ShiftSixReapply(benchmark::State& state) {
    const auto n = int32_t(state.range(0));
    Scene s(n);
    auto a = s.Args(100, Block(n));
    a.DataSingles = {0.001f, 0, 0, 0, 0, 0.01f, 0, 0};
    a.DataLongs = {0, 0, 0, 0};
    Run(state, "ShiftSix", a);
}
BENCHMARK(BM_ShiftSixReapply)->Arg(100)->Arg(316)->Unit(benchmark::kMillisecond);

// The same after three re-applications: what each further one costs.
void BM_ShiftSixReapplyAgain(benchmark::State& state) {
    const auto n = int32_t(state.range(0));
    Scene s(n);
    auto a = s.Args(100, Block(n));
    a.DataSingles = {0.001f, 0, 0, 0, 0, 0.01f, 0, 0};
    a.DataLongs = {0, 0, 0, 0};
    Run(state, "ShiftSix", a, 3);
}
BENCHMARK(BM_ShiftSixReapplyAgain)->Arg(100)->Arg(316)->Unit(benchmark::kMillisecond);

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

ZINTRA_BENCHMARK_MAIN()

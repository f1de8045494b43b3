// The scene graph's hot paths: the find-or-append index filling a level of
// 100,000 points (256 and 65536 buckets), the collection walk over 10,000
// live frames, and the pick lookup of an object at the end of a wide tree.
#include "ZintraSG/ZintraSG.h"
#include "ZintraSG/modConvertData.h"
#include "ZintraSG/modIndex2.h"

#include <benchmark/benchmark.h>

#include "bench/GoogleBenchMain.h"

using namespace ZintraSG;

namespace {

void IndexPoints(benchmark::State& state) {
    const int32_t type = int32_t(state.range(0));
    const int32_t n = 100000;
    for (auto _ : state) {
        std::vector<ZGXPoint> list(size_t(n) + 1);
        int32_t count = 0;
        std::vector<int32_t> table(type ? 65536 : 256);
        ZGXPoint p;
        for (int32_t i = 0; i < n; ++i) {
            p.Point = {float(i % 317) * 0.37f, float(i / 317) * 0.29f, float(i % 7)};
            modIndex2::IndexPoint(p, list, count, table, type);
        }
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(IndexPoints)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void CollectLiveFrames(benchmark::State& state) {
    auto sg = com::New<ZintraSceneGraph>();
    auto root = sg->CreateGroup(com::Nothing);
    for (int i = 0; i < 10000; ++i) sg->CreateGroup(root);
    for (auto _ : state) sg->CollectGarbage();
    state.SetItemsProcessed(state.iterations() * 10001);
    root = com::Nothing;
    sg->CollectGarbage();
}
BENCHMARK(CollectLiveFrames)->Unit(benchmark::kMicrosecond);

void LookUpLastObject(benchmark::State& state) {
    auto sg = com::New<ZintraSceneGraph>();
    auto root = sg->CreateGroup(com::Nothing);
    com::Ref<ZintraObject2> last;
    for (int i = 0; i < 1000; ++i) {
        auto g = sg->CreateGroup(root);
        last = sg->CreateObject();
        g->AddObject(last);
    }
    const rm::MeshBuilder* visual = last->CurrentMeshBuilder().Get();
    for (auto _ : state) benchmark::DoNotOptimize(modConvertData::RMToObject(visual, root));
    root = com::Nothing;
    sg->CollectGarbage();
}
BENCHMARK(LookUpLastObject)->Unit(benchmark::kMicrosecond);

}  // namespace

ZINTRA_BENCHMARK_MAIN()

// Speed of the mesh-building paths the modeller runs on every primitive drop
// and builder update: lathe primitives, normal generation, optimisation and
// ear clipping.
#include <meshedit/modNormal.h>
#include <meshedit/modOptimize.h>
#include <meshedit/modPrimitiveCreation.h>
#include <meshedit/modTessellate.h>

#include <benchmark/benchmark.h>

#include "bench/GoogleBenchMain.h"

#include <cmath>
#include <numeric>

namespace {

void BM_Sphere(benchmark::State& state) {
    auto sg = com::New<meshedit::SceneGraph>();
    const auto n = int32_t(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(modPrimitiveCreation::CreateSphere(*sg, n, 2 * n));
    state.counters["faces"] = double((n - 1) * 2 * n);
}
BENCHMARK(BM_Sphere)->Arg(12)->Arg(48)->Unit(benchmark::kMillisecond);

void BM_GenerateNormals(benchmark::State& state) {
    auto sg = com::New<meshedit::SceneGraph>();
    const auto n = int32_t(state.range(0));
    auto mesh = modPrimitiveCreation::CreateSphere(*sg, n, 2 * n);
    std::vector<int32_t> faces(size_t(mesh->GetFaceCount()));
    std::iota(faces.begin(), faces.end(), 0);
    for (auto _ : state) modNormal::GenerateNormals(*sg, *mesh, 0.9f, faces, {});
    state.counters["faces"] = double(faces.size());
}
BENCHMARK(BM_GenerateNormals)->Arg(12)->Arg(48)->Unit(benchmark::kMillisecond);

void BM_Optimize(benchmark::State& state) {
    auto sg = com::New<meshedit::SceneGraph>();
    auto mesh = modPrimitiveCreation::CreateCube(*sg, int32_t(state.range(0)));
    for (auto _ : state) modOptimize::OptimizeObject(*sg, *mesh, false, true);
    state.counters["faces"] = double(mesh->GetFaceCount());
}
BENCHMARK(BM_Optimize)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

void BM_TessellatePolygon(benchmark::State& state) {
    auto sg = com::New<meshedit::SceneGraph>();
    std::vector<meshedit::ZGXVector> star;
    const auto n = int32_t(state.range(0));
    for (int32_t i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n, r = i % 2 ? 0.5 : 1.0;
        star.push_back({float(r * std::cos(a)), float(r * std::sin(a)), 0});
    }
    for (auto _ : state) benchmark::DoNotOptimize(modTessellate::TessellatePolygon(*sg, star));
}
BENCHMARK(BM_TessellatePolygon)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

ZINTRA_BENCHMARK_MAIN()

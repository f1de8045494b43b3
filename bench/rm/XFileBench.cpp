// Loading and saving a mesh of about 100,000 faces as a .x text file.
#include "Grid.h"
#include "rm/MeshBuilder.h"
#include "rm/XFile.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void BM_SaveText(benchmark::State& state) {
    auto m = MakeGrid(kGrid);
    QTemporaryDir dir;
    std::string path = dir.filePath("grid.x").toStdString();
    for (auto _ : state) m->Save(path);
    state.counters["faces"] = m->GetFaceCount();
}
BENCHMARK(BM_SaveText)->Unit(benchmark::kMillisecond);

void BM_LoadText(benchmark::State& state) {
    auto m = MakeGrid(kGrid);
    QTemporaryDir dir;
    std::string path = dir.filePath("grid.x").toStdString();
    m->Save(path);
    for (auto _ : state) {
        rm::MeshBuilder back;
        back.Load(path);
        benchmark::DoNotOptimize(back.GetFaceCount());
    }
    state.counters["faces"] = m->GetFaceCount();
}
BENCHMARK(BM_LoadText)->Unit(benchmark::kMillisecond);

void BM_ParseOnly(benchmark::State& state) {
    auto m = MakeGrid(kGrid);
    std::string text =
        rm::xfile::FormatText(rm::xfile::FromMeshBuilder(*m, rm::save::All), rm::save::All);
    for (auto _ : state) benchmark::DoNotOptimize(rm::xfile::Parse(text).meshes.size());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

void BM_GenerateNormals(benchmark::State& state) {
    auto m = MakeGrid(kGrid);
    for (auto _ : state) m->GenerateNormals(0.5f, rm::kGenerateNormalsUseCreaseAngle);
}
BENCHMARK(BM_GenerateNormals)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

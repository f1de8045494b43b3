// Loading and saving a mesh of about 100,000 faces as a .x text file.
#include "rm/MeshBuilder.h"
#include "rm/XFile.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A wavy grid of n x n quads split into triangles: 2 n^2 faces, with
// per-vertex normals and texture coordinates and two materials.
com::Ref<rm::MeshBuilder> MakeGrid(int n) {
    std::vector<rm::Vector> v, nn;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x) {
            float fx = float(x) / n, fy = float(y) / n;
            v.push_back({fx, fy, 0.1f * std::sin(fx * 20) * std::cos(fy * 20)});
            nn.push_back(rm::VectorNormalize({-std::cos(fx * 20), std::sin(fy * 20), 1}));
        }
    std::vector<int32_t> data;
    auto at = [n](int x, int y) { return y * (n + 1) + x; };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            int a = at(x, y), b = at(x, y + 1), c = at(x + 1, y + 1), d = at(x + 1, y);
            for (int t : {3, a, a, b, b, c, c, 3, a, a, c, c, d, d}) data.push_back(t);
        }
    data.push_back(0);
    auto m = com::New<rm::MeshBuilder>();
    m->AddFaces(v, nn, data);
    for (int i = 0; i < m->GetVertexCount(); ++i) m->SetTextureCoordinates(i, v[i].x, v[i].y);
    auto red = com::New<rm::Material>(5.0f);
    red->SetName("red");
    for (int f = 0; f < m->GetFaceCount(); f += 2) m->GetFace(f)->SetMaterial(red.Get());
    return m;
}

constexpr int kGrid = 224;  // 100,352 faces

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

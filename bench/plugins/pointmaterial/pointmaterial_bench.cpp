// Re-applying ScaleSix, Deform and MaterialTwo layers through the host on
// grids of quads: a ScaleSix border slide of 1,000 faces on a 10,000-face
// mesh, a Deform layer on 10,000 faces, and a textured MaterialTwo face layer
// of 1,000 faces in 10,000 and of 5,000 in 100,000.
#include <bench/PluginReapplyBench.h>

#include <benchmark/benchmark.h>

#include "bench/GoogleBenchMain.h"

#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <ZintraSG/ZintraSceneGraph.h>
#include <ZintraSG/ZintraTexture2.h>
#include <meshedit/modMaterial.h>

#include <QImage>

namespace {

using benchmesh::Block;
using benchmesh::Grid;
using ZintraSG::ZGXVector;
using Mesh = ZintraSG::ZintraObject2;
using SceneGraph = ZintraSG::ZintraSceneGraph;

using pluginbench::Run;
using pluginbench::Scene;

void BM_ScaleSixSlideReapply(benchmark::State& state) {
    Scene s(100);
    auto a = s.Args(100, Block(100));
    a.DataSingles = {0, 1.0001f, 1.0001f, 1.0001f, 0, 0};
    a.DataLongs = {0, 0, 0, 0, 1};
    Run(state, "ScaleSix", a);
}
BENCHMARK(BM_ScaleSixSlideReapply)->Unit(benchmark::kMillisecond);

// Version 300 creases and rebuilds the render data after the pull.
void BM_DeformReapply(benchmark::State& state) {
    Scene s(100);
    auto a = s.Args(int32_t(state.range(0)), {});
    a.SelectionType = ZintraSG::ZGXSelectObject;
    a.DataSingles = {0, 0, 1, 0, 1, 0, 50, 50, 0, 0, 0, 0.0001f, 30};
    Run(state, "Deform", a);
}
BENCHMARK(BM_DeformReapply)->Arg(300)->Arg(200)->Unit(benchmark::kMillisecond);

// Version 300 after three re-applications: what each further one costs.
void BM_DeformReapplyAgain(benchmark::State& state) {
    Scene s(100);
    auto a = s.Args(300, {});
    a.SelectionType = ZintraSG::ZGXSelectObject;
    a.DataSingles = {0, 0, 1, 0, 1, 0, 50, 50, 0, 0, 0, 0.0001f, 30};
    Run(state, "Deform", a, 3);
}
BENCHMARK(BM_DeformReapplyAgain)->Unit(benchmark::kMillisecond);

void BM_MaterialTwoTexturedFaces(benchmark::State& state) {
    const auto n = int32_t(state.range(0));
    Scene s(n);
    auto a = s.Args(100, Block(n, int32_t(state.range(1))));
    modMaterial::MaterialSettings m;
    m.Red = 0.5f, m.DiffusePercent = 100;
    a.DataSingles.assign(6, 0);
    modMaterial::EncodeMaterialLayerData(m, a.DataSingles, a.DataLongs);
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    a.Texture = s.sg->CreateTextureFromSurface(picture);
    a.SceneCamera = s.sg->CreateGroup(s.root);
    Run(state, "MaterialTwo", a);
}
BENCHMARK(BM_MaterialTwoTexturedFaces)
    ->Args({100, 40})
    ->Args({316, 200})
    ->Unit(benchmark::kMillisecond);

}  // namespace

ZINTRA_BENCHMARK_MAIN()

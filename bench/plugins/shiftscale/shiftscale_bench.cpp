// Re-applying Shift and Scale layers through the host on grids of quads:
// a ShiftSix layer and a ScaleTwo edge-sliding layer of 1,000 faces on a
// 10,000-face mesh and on one of 100,000 points, and a Scale face layer of
// all 10,000 faces of a mesh.
#include <zscene/OperationHost.h>

#include <benchmark/benchmark.h>

#include <ZintraFace2.h>
#include <ZintraGroup2.h>
#include <ZintraSceneGraph.h>
#include <meshobject/ZintraObject2.h>

namespace {

using ZintraSG::ZGXVector;
using Mesh = ZintraSG::ZintraObject2;
using SceneGraph = ZintraSG::ZintraSceneGraph;

// An n x n grid of unit quads in the XY plane.
com::Ref<Mesh> Grid(SceneGraph& sg, int32_t n) {
    std::vector<ZGXVector> points;
    for (int32_t y = 0; y <= n; ++y)
        for (int32_t x = 0; x <= n; ++x) points.push_back({float(x), float(y), 0});
    std::vector<int32_t> data;
    for (int32_t y = 0; y < n; ++y)
        for (int32_t x = 0; x < n; ++x) {
            const int32_t a = y * (n + 1) + x;
            data.insert(data.end(), {4, a, a + 1, a + n + 2, a + n + 1});
        }
    data.push_back(0);
    auto mesh = sg.CreateObject();
    com::Ref<ZintraSG::ZintraFaceArray> added;
    mesh->AddFaces(int32_t(points.size()), points, 0, {}, data, added);
    return mesh;
}

// A 25 x 40 block of faces of an n-wide grid: 1,000 faces.
std::vector<int32_t> Block(int32_t n) {
    std::vector<int32_t> faces;
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 25; ++x) faces.push_back(y * n + x);
    return faces;
}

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

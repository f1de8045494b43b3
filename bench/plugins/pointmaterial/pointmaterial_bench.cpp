// Re-applying ScaleSix, Deform and MaterialTwo layers through the host on
// grids of quads: a ScaleSix border slide of 1,000 faces on a 10,000-face
// mesh, a Deform layer on 10,000 faces, and a textured MaterialTwo face layer
// of 1,000 faces in 10,000 and of 5,000 in 100,000.
#include <zscene/OperationHost.h>

#include <benchmark/benchmark.h>

#include <ZintraFace2.h>
#include <ZintraGroup2.h>
#include <ZintraSceneGraph.h>
#include <ZintraTexture2.h>
#include <meshobject/ZintraObject2.h>
#include <modMaterial.h>

#include <QImage>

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

// A block of faces of an n-wide grid, 25 wide: rows x 25 faces.
std::vector<int32_t> Block(int32_t n, int32_t rows = 40) {
    std::vector<int32_t> faces;
    for (int32_t y = 0; y < rows; ++y)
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

BENCHMARK_MAIN();

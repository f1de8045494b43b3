// Speed of the transform library and of the Bend plug-in on grids of quads:
// a Bend re-application on 10,000 faces, a region extrusion of 1,000 faces
// in 10,000, and shifting and scaling 1,000 faces of a 100,000-point mesh;
// and the deform dialog's preview refresh of a 10,000-face mesh, its four
// views rendered offscreen.
#include <bench/BenchMeshes.h>
#include <meshedit/modAffectedVertices.h>
#include <plugdeform/DeformWindow.h>
#include <plugdeform/modMain.h>
#include <scene/OperationPluginLoader.h>
#include <transform/modExtrude.h>
#include <transform/modScale.h>
#include <transform/modShift.h>

#include <benchmark/benchmark.h>

#include "bench/GoogleBenchMain.h"

#include <ZintraSG/ZintraGroup2.h>

#include <QApplication>
#include <QCheckBox>

namespace {

using benchmesh::Block;
using benchmesh::Grid;
using meshedit::ZGXVector;

std::vector<float> EditData() {
    std::vector<float> d(34, 0);
    d[17] = 1, d[19] = 1;
    return d;
}

void BM_BendReapply(benchmark::State& state) {
    static scene::OperationPluginLoader host(ZINTRA_BIN_DIR "/Operations");
    auto bend = host.Create("Bend");
    if (!bend) {
        state.SkipWithError("Bend.so was not found");
        return;
    }
    auto sg = com::New<meshedit::SceneGraph>();
    ZintraOperation6::ModifyArgs a;
    a.Object = Grid(*sg, 100);
    a.Operation = ZintraSG::ZGXModifyReapply;
    a.Version = 200;
    plugdeform::modMain::WriteDeformData(a.DataSingles, 0, 0, 1, 0, 1, 0, {0, 1, 0, -1, 5},
                                         {-5, -2.5f, 0, 2.5f, 5}, {0, 0, 2, 0, 0});
    for (auto _ : state) bend->Modify(a);
    state.counters["faces"] = double(a.Object->GetFaceCount());
}
BENCHMARK(BM_BendReapply)->Unit(benchmark::kMillisecond);

void BM_ExtrudeRegion(benchmark::State& state) {
    auto sg = com::New<meshedit::SceneGraph>();
    auto grid = Grid(*sg, 100);
    for (auto _ : state) {
        state.PauseTiming();
        auto mesh = sg->CreateObject();
        mesh->AddObject(grid);
        ZintraSG::ZGXSelection s;
        s.ActiveFaces = Block(100);
        s.ActiveFacesCount = int32_t(s.ActiveFaces.size());
        modAffectedVertices::DetermineAffectedVertices(*mesh, s);
        state.ResumeTiming();
        modExtrude::ExtrudeFaces(*sg, *mesh, s, 1, 0.1f, true, 1, true);
    }
    state.counters["faces"] = double(grid->GetFaceCount());
}
BENCHMARK(BM_ExtrudeRegion)->Unit(benchmark::kMillisecond);

struct BigGrid {
    com::Ref<meshedit::SceneGraph> sg = com::New<meshedit::SceneGraph>();
    com::Ref<ZintraSG::ZintraGroup2> scene = sg->CreateGroup(com::Nothing);
    com::Ref<ZintraSG::ZintraGroup2> frame = sg->CreateGroup(scene);
    com::Ref<meshedit::Mesh> mesh = Grid(*sg, 316);  // 317^2 = 100,489 points
};

void BM_ShiftSelection(benchmark::State& state) {
    BigGrid g;
    const auto faces = Block(316);
    const auto edit = EditData();
    for (auto _ : state)
        modShift::ShiftSelection(*g.mesh, *g.frame, ZintraSG::ZGXSelectFace, faces,
                                 ZintraSG::ZGXCoordinateWorld, edit, 0.001f, 0, 0, 0, 0, 0.01f, 0,
                                 0, 0, 0, 0, false);
    state.counters["points"] = double(g.mesh->GetPointCount());
}
BENCHMARK(BM_ShiftSelection)->Unit(benchmark::kMillisecond);

void BM_ScaleSelection(benchmark::State& state) {
    BigGrid g;
    const auto faces = Block(316);
    const auto edit = EditData();
    for (auto _ : state) {
        float x = 1.001f, y = 1, z = 1;
        modScale::ScaleSelection(*g.mesh, *g.frame, ZintraSG::ZGXSelectFace, faces, 0,
                                 ZintraSG::ZGXCoordinateWorld, edit, x, y, z, 0, 0, 0, 0, 0, false);
    }
    state.counters["points"] = double(g.mesh->GetPointCount());
}
BENCHMARK(BM_ScaleSelection)->Unit(benchmark::kMillisecond);

// One refresh as a drag step or the wireframe box starts it: the deform of
// the preview copies and the rendering of all four views.
void BM_DialogPreview(benchmark::State& state) {
    auto sg = com::New<meshedit::SceneGraph>();
    plugdeform::frmMain dialog("Bend", ZINTRA_BIN_DIR "/Operations/Bend.so", sg);
    auto work = Grid(*sg, 100);
    std::vector<int32_t> all(size_t(work->GetPointCount()));
    for (size_t i = 0; i < all.size(); ++i) all[i] = int32_t(i);
    auto preview = sg->CreateObject();
    preview->AddObject(work);
    dialog.rmmbSourceMeshBuilder = work;
    dialog.rmmbSourcePreviewMeshBuilder = preview;
    dialog.SetDeformAffectedVertices(all, all);
    dialog.lngVersion = 200;
    std::vector<float> layer;
    plugdeform::modMain::WriteDeformData(layer, 0, 0, 1, 0, 1, 0, {0, 1, 0, -1, 5},
                                         {-5, -2.5f, 0, 2.5f, 5}, {0, 0, 2, 0, 0});
    dialog.SetDeformControlPoints(layer);
    for (auto _ : state) dialog.chkWireframe_Click();
    state.counters["faces"] = double(work->GetFaceCount());
    state.counters["refreshes"] = double(dialog.PreviewCount());
}
BENCHMARK(BM_DialogPreview)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return benchstats::RunGoogleBenchmarks(argc, argv);
}

// The plug-ins through the host on a closed torus of 100 x 100 quads
// (10,000 faces): ExtrudeSix of 1,000 neighbouring faces as one region, Trim
// of 1,000 points, Delete of 5,000 faces. Prints the median, fastest and
// slowest of five runs of each in milliseconds, wall and CPU, with its limit
// on the median; a first argument runs only the cases whose name holds it.
#include <bench/BenchMeshes.h>
#include <bench/RunStats.h>
#include <scene/OperationPluginLoader.h>

#include <plugmesh/PlugMesh.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

using meshedit::ZGXVector;
constexpr int kU = 100, kV = 100;

// Only the cases whose name holds this text (the first argument).
const char* gFilter = "";

bool Report(const scene::OperationPluginLoader& host, meshedit::SceneGraph& sg, const char* name,
            const char* operation, double limitMs,
            const std::function<void(ZintraOperation6::ModifyArgs&)>& prepare) {
    if (!std::strstr(name, gFilter)) return true;
    benchstats::Runs runs;
    int32_t faces = 0;
    for (int run = 0; run < 5; ++run) {
        ZintraOperation6::ModifyArgs a;
        a.Object = benchmesh::Torus(sg, kU, kV);
        a.Version = 200;
        prepare(a);
        auto op = host.Create(operation);
        if (!op) {
            std::printf("%s: plug-in %s not found\n", name, operation);
            return false;
        }
        runs.Add(benchstats::Measure([&] { op->Modify(a); }));
        faces = a.Object->GetFaceCount();
    }
    std::printf("%-44s %s ms  (limit %.0f ms; %d faces after; load %.2f)\n", name,
                benchstats::WallCpu(runs, 1, 1000).c_str(), limitMs, faces,
                benchstats::LoadAverage());
    return runs.Wall().median < limitMs;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) gFilter = argv[1];
    scene::OperationPluginLoader host(ZINTRA_OPERATIONS_DIR);
    auto sg = com::New<meshedit::SceneGraph>();
    bool ok = true;
    ok &= Report(host, *sg, "ExtrudeSix, region of 1,000 of 10,000 faces", "ExtrudeSix", 100,
                 [](ZintraOperation6::ModifyArgs& a) {
                     a.SelectionType = ZintraSG::ZGXSelectFace;
                     for (int32_t f = 0; f < 1000; ++f) a.SelectionDataLongs.push_back(f);
                     a.DataSingles = {0.1f, 0, 1};
                 });
    ok &= Report(host, *sg, "Trim, 1,000 points of a 10,000-face mesh", "Trim", 200,
                 [](ZintraOperation6::ModifyArgs& a) {
                     a.SelectionType = ZintraSG::ZGXSelectPoint;
                     for (int32_t p = 0; p < kU * kV; p += 10) a.SelectionDataLongs.push_back(p);
                 });
    ok &= Report(host, *sg, "Delete, 5,000 of 10,000 faces", "Delete", 100,
                 [](ZintraOperation6::ModifyArgs& a) {
                     a.SelectionType = ZintraSG::ZGXSelectFace;
                     for (int32_t f = 0; f < kU * kV; f += 2) a.SelectionDataLongs.push_back(f);
                 });
    std::printf(ok ? "all within their limits\n" : "some beyond their limits\n");
    return 0;
}

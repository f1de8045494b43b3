// Latency of the context menu's selection commands on large meshes: All
// Edges on a 50,176-face grid, the edge loop round a 512-segment torus ring,
// and Grow of 10,000 selected faces of the same grid. Each figure is the
// median of the runs, each run from the same starting selection.
// Usage: editport_commands_bench [repetitions, default 10]
#include "ZintraEditport/Editport.h"
#include "bench/BenchMeshes.h"

#include <meshedit/modAffectedVertices.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

using namespace ZintraEditport;
using Clock = std::chrono::steady_clock;

void Open(Editport& e) {
    e.SetClientSize(800, 600);
    ztrcommon::PropertyBag bag;
    bag.SetRaw("Enabled", true);
    e.ReadProperties(bag);
    if (e.EditportState() != ztrRunning) {
        std::fprintf(stderr, "the control did not start\n");
        std::exit(1);
    }
    e.SetEditMode(ztrFaceEditing);
}

void MakeActive(Editport& e, const ObjectRef& mesh) {
    GroupRef frame = e.csZGX()->CreateGroup(e.Scene());
    mesh->SetAppData(111);
    frame->AddObject(mesh);
    e.SetActiveFrame(frame);
    e.SetActiveMeshBuilder(mesh);
}

// The median of the runs of `command`, each from `start`.
double Time(Editport& e, const ZGXSelection& start, const char* command, int repetitions) {
    std::vector<double> ms;
    for (int i = 0; i < repetitions; ++i) {
        e.SetActiveSelection(start);
        const auto a = Clock::now();
        e.MenuCommand(command);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - a).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void Expect(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "%s\n", what);
        std::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    constexpr int32_t n = 224;  // 50,176 faces
    {
        Editport e;
        Open(e);
        MakeActive(e, benchmesh::Grid(*e.csZGX(), n));
        const double ms = Time(e, ZGXSelection{}, "mnuSelectAllEdges", repetitions);
        Expect(e.udtActiveSelection().ActiveEdgesCount == 2 * n * (n + 1), "All Edges miscounted");
        std::printf("All Edges, %d faces (%d edges): %.2f ms\n", n * n,
                    e.udtActiveSelection().ActiveEdgesCount, ms);
    }
    {
        Editport e;
        Open(e);
        constexpr int u = 512, v = 16;
        MakeActive(e, benchmesh::Torus(*e.csZGX(), u, v));
        ZGXSelection start;
        start.SelectionType = ZintraSG::ZGXSelectEdge;
        start.ActiveEdgesFaces = {5 * v + 3};
        start.ActiveEdgesPoints = {0};
        start.ActiveEdgesCount = 1;
        const double ms = Time(e, start, "mnuSelectLoop", repetitions);
        Expect(e.udtActiveSelection().ActiveEdgesCount == u, "the loop missed the ring");
        std::printf("Edge Loop, torus of %d faces, ring of %d edges: %.2f ms\n", u * v, u, ms);
    }
    {
        Editport e;
        Open(e);
        MakeActive(e, benchmesh::Grid(*e.csZGX(), n));
        ZGXSelection start;
        start.SelectionType = ZintraSG::ZGXSelectFace;
        std::set<int32_t> corners;
        for (int32_t f = 0; f < 10000; ++f) {
            start.ActiveFaces.push_back(f);
            const int32_t a = (f / n) * (n + 1) + f % n;
            corners.insert({a, a + 1, a + n + 2, a + n + 1});
        }
        start.ActiveFacesCount = 10000;
        start.AffectedPoints.assign(corners.begin(), corners.end());
        start.AffectedPointsCount = int32_t(corners.size());
        const double ms = Time(e, start, "mnuSelectGrow", repetitions);
        // Rows 0 to 43 and 144 faces of row 44 grow into all of row 44 and
        // the first 145 faces of row 45.
        Expect(e.udtActiveSelection().ActiveFacesCount == 44 * n + n + 145,
               "Grow did not add one ring");
        std::printf("Grow, 10000 of %d faces: %.2f ms\n", n * n, ms);
        // The shared affected-points routine the mouse press calls, on the
        // same selection, through its position index.
        ZGXSelection copy = start;
        const auto a = Clock::now();
        for (int r = 0; r < repetitions; ++r) {
            copy = start;
            modAffectedVertices::DetermineAffectedVertices(*e.ActiveMeshBuilder(), copy);
        }
        const double shared =
            std::chrono::duration<double, std::milli>(Clock::now() - a).count() / repetitions;
        Expect(copy.AffectedPoints == start.AffectedPoints, "the affected points differ");
        std::printf("Shared DetermineAffectedVertices on the same 10,000 faces: %.2f ms\n", shared);
    }
    return 0;
}

// Latency of the editing viewport's hover, highlight, drag and selection
// work on large meshes: the hover update in the deform mode over a
// 200,704-vertex grid (pick, range sphere, the points within range); the
// fast face highlight of a 100,489-vertex grid with 20,000 selected faces
// (removed and built again, as a drag does at every step; the scene graph
// frees the old highlight later, in its collection); one step of a
// vertex-move drag of a face on a 5,000-quad cage smoothed twice, end to
// end (the request, a host that moves the affected points and refreshes the
// shown surface, the highlight, the render of the 800 x 600 view); and a
// point-mode area selection over half of a 99,856-vertex grid. Each figure
// is the median [fastest .. slowest] step in ms, wall and CPU (all threads),
// with the machine's load.
// Usage: editport_bench [repetitions, default 30]
#include "ZintraEditport/Editport.h"
#include "ZintraEditport/testing/EditportAccess.h"

#include <ZintraSG/testing/MeshSupport.h>
#include <bench/RunStats.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace ZintraEditport;
using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A flat n x n grid of quads in the plane z = 10, 10 units wide, centred
// on the view axis.
ObjectRef Grid(ZintraSG::ZintraSceneGraph& sg, int n) {
    std::vector<ZGXVector> points;
    points.reserve(size_t(n) * size_t(n));
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            points.push_back(
                {-5 + 10.0f * float(c) / float(n - 1), -5 + 10.0f * float(r) / float(n - 1), 10});
    std::vector<int32_t> data;
    for (int r = 0; r + 1 < n; ++r)
        for (int c = 0; c + 1 < n; ++c) {
            const int32_t i = r * n + c;
            data.insert(data.end(), {4, i, i + n, i + n + 1, i + 1});
        }
    data.push_back(0);
    ObjectRef mesh = sg.CreateObject();
    com::Ref<ZintraSG::ZintraFaceArray> faces;
    mesh->AddFaces(int32_t(points.size()), points, 0, {}, data, faces);
    mesh->SetAppData(111);
    return mesh;
}

void Open(Editport& e) {
    e.SetClientSize(800, 600);
    ztrcommon::PropertyBag bag;
    bag.SetRaw("Enabled", true);
    e.ReadProperties(bag);
    if (e.EditportState() != ztrRunning) {
        std::fprintf(stderr, "the control did not start\n");
        std::exit(1);
    }
}

// A host that has its views rendered.
struct RenderingHost : PreviewHost {
    std::optional<bool> Fill() override { return true; }
};

// Wall and CPU of each step, as "wall median [min .. max]  cpu ..." in ms.
template <class F>
std::string Time(int repetitions, F&& step) {
    benchstats::Runs runs;
    for (int i = 0; i < repetitions; ++i) runs.Add(benchstats::Measure([&] { step(i); }));
    return benchstats::WallCpu(runs, 2, 1000) + " ms";
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;

    {
        Editport e;
        Open(e);
        GroupRef frame = e.csZGX()->CreateGroup(e.Scene());
        ObjectRef mesh = Grid(*e.csZGX(), 448);
        frame->AddObject(mesh);
        e.SetEditMode(ztrMeshDeforming);
        e.SetDeformToolRange(0.5f);
        Internals(e).UpdateDynamicHighlight(0, 400 * 15, 300 * 15);  // the pick's caches
        size_t inRange = 0;
        const std::string ms = Time(repetitions, [&](int i) {
            Internals(e).UpdateDynamicHighlight(0, float(400 + i % 7) * 15, 300 * 15);
            inRange = Internals(e).udtDynamicSelection().ActivePoints.size();
        });
        if (inRange == 0) {
            std::fprintf(stderr, "the hover found no points in range\n");
            return 1;
        }
        std::printf("hover update, deform mode, %d vertices (%zu in range): %s\n",
                    mesh->GetPointCount(), inRange, ms.c_str());
    }
    {
        Editport e;
        Open(e);
        GroupRef frame = e.csZGX()->CreateGroup(e.Scene());
        ObjectRef mesh = Grid(*e.csZGX(), 317);
        frame->AddObject(mesh);
        ZGXSelection s;
        s.SelectionType = ZintraSG::ZGXSelectFace;
        s.ActiveMeshID = 111;
        for (int32_t f = 0; f < 20000; ++f) s.ActiveFaces.push_back(f * 4);
        s.ActiveFacesCount = int32_t(s.ActiveFaces.size());
        e.SetActiveFrame(frame);
        e.SetActiveMeshBuilder(mesh);
        e.SetActiveSelection(s);
        const std::string ms = Time(repetitions, [&](int) {
            Internals(e).RemoveActiveHighlight();
            Internals(e).BuildFaceHighlight(true);
        });
        if (!e.ManipulationMesh() || e.ManipulationMesh()->GetFaceCount() != 20000) {
            std::fprintf(stderr, "the highlight does not hold the selected faces\n");
            return 1;
        }
        std::printf("fast face highlight, %d vertices, 20000 faces: %s\n", mesh->GetPointCount(),
                    ms.c_str());
    }
    {
        Editport e;
        RenderingHost host;
        e.SetHost(&host);
        Open(e);
        GroupRef frame = e.csZGX()->CreateGroup(e.Scene());
        frame->SetAppData(111);
        ObjectRef cage = e.csZGX()->CreateObject();
        sgtest::AddTorus(*cage, 100, 50);
        cage->SetAppData(111);
        cage->SetSmoothingLevel(2);
        cage->BuildVisual({}, 0, true);
        frame->AddObject(cage);
        e.SetCameraPosition(0, 0, -12);
        e.SetCameraOrientation(0, 0, 1, 0, 1, 0);
        e.SetEditMode(ztrFaceEditing);
        ZGXSelection s;
        s.SelectionType = ZintraSG::ZGXSelectFace;
        s.ActiveMeshID = 111;
        s.ActiveFaces = {0};
        s.ActiveFacesCount = 1;
        s.AffectedPoints = {0, 50, 51, 1};
        s.AffectedPointsCount = 4;
        e.SetActiveFrame(frame);
        e.SetActiveMeshBuilder(cage);
        e.SetActiveSelection(s);
        int32_t first = 0, n = cage->GetPointCount();
        std::vector<ZGXVector> start;
        cage->GetPoints(first, n, start);
        DragState(e).udtDragStartPoints = start;
        // The host: the affected points by the whole drag, then the shown
        // surface follows them.
        std::vector<double> refreshMs;
        QObject::connect(
            &e, &Editport::evtreqMoveVertices,
            [&](int32_t, int32_t, const std::vector<int32_t>& points, float x, float y, float z,
                bool, bool) {
                for (int32_t p : points)
                    cage->SetPoint(p, start[size_t(p)].x + x, start[size_t(p)].Y + y,
                                   start[size_t(p)].Z + z);
                const auto a = Clock::now();
                cage->BuildVisual({}, 0, false);
                refreshMs.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - a).count());
            });
        e.RenderScene();
        const std::string ms = Time(repetitions, [&](int i) {
            Internals(e).DragMoveVertices(0.01f * float(i % 20 + 1), 0, 0);
            e.RenderScene();
        });
        ZGXVector moved;
        cage->GetPoint(50, moved);
        if (!(moved.x > start[50].x)) {
            std::fprintf(stderr, "the drag did not move the face\n");
            return 1;
        }
        std::printf(
            "vertex-move drag step, 5000-quad cage smoothed twice (%d faces shown), "
            "800 x 600: %s (the host's point refresh: %.2f ms)\n",
            cage->RenderMeshBuilder()->GetFaceCount(), ms.c_str(), Median(refreshMs));
    }
    {
        Editport e;
        Open(e);
        GroupRef frame = e.csZGX()->CreateGroup(e.Scene());
        ObjectRef mesh = Grid(*e.csZGX(), 316);
        frame->AddObject(mesh);
        e.SetEditMode(ztrFaceGroupSelecting);
        e.RenderScene();
        // From the top-left corner to the middle of the right edge.
        DragState(e).sngMouseDownX = 0;
        DragState(e).sngMouseDownY = 0;
        DragState(e).blnAreaSelectPoints = true;
        DragState(e).blnAreaSelectFrontOnly = false;
        size_t found = 0;
        const std::string ms = Time(repetitions, [&](int) {
            Internals(e).ClearSelection(e.udtActiveSelection());
            Internals(e).AreaSelect(800 * 15, 300 * 15);
            found = e.udtActiveSelection().ActivePoints.size();
        });
        if (found == 0) {
            std::fprintf(stderr, "the area selection found no points\n");
            return 1;
        }
        std::printf("area selection, points, %d vertices (%zu inside): %s\n", mesh->GetPointCount(),
                    found, ms.c_str());
    }
    std::printf("load average: %.1f\n", benchstats::LoadAverage());
    return 0;
}

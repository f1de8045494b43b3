// Latency of the editing viewport's hover and highlight work on large
// meshes: the hover update in the deform mode over a 200,704-vertex grid
// (pick, range sphere, the points within range), and the fast face
// highlight of a 100,489-vertex grid with 20,000 selected faces (removed
// and built again, as a drag does at every step; the scene graph frees the
// old highlight later, in its collection).
// Usage: editport_bench [repetitions, default 30]
#include "ZintraEditport/Editport.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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
    ztrcontrols::PropertyBag bag;
    bag.SetRaw("Enabled", true);
    e.ReadProperties(bag);
    if (e.EditportState() != ztrRunning) {
        std::fprintf(stderr, "the control did not start\n");
        std::exit(1);
    }
}

template <class F>
double Time(int repetitions, F&& step) {
    std::vector<double> ms;
    for (int i = 0; i < repetitions; ++i) {
        const auto a = Clock::now();
        step(i);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - a).count());
    }
    return Median(ms);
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
        e.UpdateDynamicHighlight(0, 400 * 15, 300 * 15);  // the pick's caches
        size_t inRange = 0;
        const double ms = Time(repetitions, [&](int i) {
            e.UpdateDynamicHighlight(0, float(400 + i % 7) * 15, 300 * 15);
            inRange = e.udtDynamicSelection().ActivePoints.size();
        });
        if (inRange == 0) {
            std::fprintf(stderr, "the hover found no points in range\n");
            return 1;
        }
        std::printf("hover update, deform mode, %d vertices (%zu in range): %.2f ms\n",
                    mesh->GetPointCount(), inRange, ms);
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
        const double ms = Time(repetitions, [&](int) {
            e.RemoveActiveHighlight();
            e.BuildFaceHighlight(true);
        });
        if (!e.ManipulationMesh() || e.ManipulationMesh()->GetFaceCount() != 20000) {
            std::fprintf(stderr, "the highlight does not hold the selected faces\n");
            return 1;
        }
        std::printf("fast face highlight, %d vertices, 20000 faces: %.2f ms\n",
                    mesh->GetPointCount(), ms);
    }
    return 0;
}

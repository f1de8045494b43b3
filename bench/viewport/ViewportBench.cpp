// Frames per second of the viewport control rendering the benchmarks'
// 100,352-triangle grid at 800 x 600 through RenderScene in surface mode,
// with AntiAlias 1 and 2 (the latter renders 1600 x 1200 and reduces it),
// and at 8 x 6 pixels, where the frame costs what is not pixels. Each case
// renders five batches; it prints frames a second as the median [slowest ..
// fastest] batch, the CPU milliseconds a frame takes, and the machine's load.
// Usage: viewport_bench [seconds per case, default 2]
#include <bench/Grid.h>
#include "ZintraViewport/Viewport.h"
#include "ZintraViewport/testing/ViewportAccess.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/RunStats.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string FramesPerSecond(int antiAlias, int width, int height, double seconds) {
    ZintraViewport::Viewport v;
    v.SetClientSize(width, height);
    ztrcommon::PropertyBag bag;
    bag.SetRaw("ExposeDDSurface", true);
    bag.SetRaw("AntiAlias", antiAlias);
    v.ReadProperties(bag);
    auto sg = Internals(v).SceneGraph;
    auto scene = sg->CreateGroup(com::Nothing);
    auto holder = sg->CreateGroup(scene);
    holder->RMFrame()->AddScale(rm::CombineType::Replace, 2.4f, 2.4f, 2.4f);
    holder->RMFrame()->AddTranslation(rm::CombineType::After, -1.2f, -1.2f, 0);
    holder->RMFrame()->AddRotation(rm::CombineType::After, 1, 0, 0, -0.3f);
    auto mesh = MakeGrid(kGrid);
    mesh->SetColorRGB(0.8f, 0.85f, 1);
    holder->RMFrame()->AddVisual(mesh.Get());
    auto sun = sg->CreateGroup(scene);
    sun->SetOrientation(scene, 0.5f, -1, 1, 0, 1, 0);
    sun->AddLight(sg->CreateLightRGB(rm::LightType::Directional, 0.9f, 0.9f, 0.9f));
    scene->AddLight(sg->CreateLightRGB(rm::LightType::Ambient, 0.2f, 0.2f, 0.2f));
    v.SetScene(scene);
    v.Camera()->SetPosition(scene, 0, 0.3f, -2.4f);
    v.Camera()->SetOrientation(scene, 0, -0.12f, 1, 0, 1, 0);
    Internals(v).ApplyCameraMovement(false);
    v.SetBackClippingPlane(100);
    v.SetEnabled(true);  // the first frame
    for (int i = 0; i < 3; ++i) v.RenderScene();
    std::vector<double> fps, cpuMs;
    for (int batch = 0; batch < 5; ++batch) {
        int frames = 0;
        const auto start = Clock::now();
        const double cpu0 = benchstats::CpuSeconds();
        double elapsed = 0;
        while (elapsed < seconds / 5) {
            v.RenderScene();
            ++frames;
            elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        }
        fps.push_back(frames / elapsed);
        cpuMs.push_back(1000 * (benchstats::CpuSeconds() - cpu0) / frames);
    }
    if (v.FrontImage().size() != QSize(width, height)) {
        std::fprintf(stderr, "the window shows no %d x %d picture\n", width, height);
        std::exit(1);
    }
    return benchstats::Text(benchstats::SpreadOf(fps), 1) + " fps, cpu " +
           benchstats::Text(benchstats::SpreadOf(cpuMs), 3) + " ms a frame";
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
    benchstats::PrintLoad();
    std::printf("viewport, %d triangles at 800 x 600, surface mode\n", 2 * kGrid * kGrid);
    for (int aa : {1, 2})
        std::printf("  AntiAlias %d: %s\n", aa, FramesPerSecond(aa, 800, 600, seconds).c_str());
    // What a frame costs besides its pixels (the scene walk and the meshes).
    std::printf("  at 8 x 6, AntiAlias 1: %s\n", FramesPerSecond(1, 8, 6, seconds).c_str());
    return 0;
}

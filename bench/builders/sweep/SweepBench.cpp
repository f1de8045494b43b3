// One drag step of the lathe builder at its heaviest: a profile of 64
// intervals turned in 64 steps (quality 10), so 64 x 64 quads. Each step
// moves a control point, redraws the profile display, rebuilds the solid
// and renders a 640 x 480 preview of it. The window must keep up with the
// mouse: 30 steps a second or more.
// Usage: sweep_bench [repetitions, default 30]
#include <ZintraEditport/Editport.h>
#include <buildercommon/CurveDisplay.h>
#include <buildercommon/CurveSampling.h>
#include <meshedit/GeometryTrap.h>
#include <sweep/SweepEvaluation.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct RenderingHost : ZintraEditport::PreviewHost {
    std::optional<bool> Fill() override { return true; }
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;

    sweep::SweepState state;
    state.ResetToDefaults();
    state.quality = 10;
    state.curveType = 0;
    // 4 × √(4 + 1.5 × 170) rounds to 64 intervals.
    for (const auto& p : {std::array<float, 2>{5, -45}, {45, -45}, {45, 45}, {5, 45}})
        state.source.Append(p[0], p[1], 0, false);
    const int32_t intervals = buildercommon::GetCurveSampleCount(state.source.x, state.source.y,
                                                                 state.source.z, state.quality);

    RenderingHost host;
    ZintraEditport::Editport view;
    view.SetHost(&host);
    view.SetClientSize(640, 480);
    ztrcommon::PropertyBag bag;
    bag.SetRaw("Enabled", true);
    view.ReadProperties(bag);
    auto& sg = meshedit::SharedSceneGraph();
    auto frame = view.csZGX()->CreateGroup(view.Scene());
    auto object = sg.CreateObject();
    auto control = sg.CreateObject(), curve = sg.CreateObject();
    frame->AddObject(object);
    view.SetCameraPosition(0, 0, -15);
    ZintraEditport::GroupRef target = frame;
    view.LookAt(target, 0);

    std::vector<double> ms;
    for (int i = 0; i < repetitions; ++i) {
        const auto a = Clock::now();
        state.source.x[1] = 40 + float(i % 10);
        buildercommon::DrawCurve(
            *control, *curve,
            {state.source.x, state.source.y, state.source.z, state.source.subPath},
            {0, 0.25f, state.curveType, state.quality, true});
        sweep::BuildSweepObject(state, *object, false);
        view.RenderScene();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - a).count());
    }
    const double median = Median(ms);
    std::printf("lathe drag step: %d profile intervals x %d turn steps, %d faces, 640 x 480\n",
                intervals, sweep::PathSampleCount(state), object->GetFaceCount());
    std::printf("median %.2f ms per step, %.1f steps per second (need 30)\n", median,
                1000.0 / median);
    return 0;
}

#include "buildercommon/CurveDisplay.h"

#include "buildercommon/CurveSampling.h"

#include <meshedit/modDrawLine.h>

#include <vector>

namespace buildercommon {
namespace {

struct LineData {
    std::vector<ZintraSG::ZGXVector> points;
    std::vector<int32_t> data;
    int32_t nextPoint = 0, nextData = 0;

    void Add(int32_t plane, float x1, float y1, float z1, float x2, float y2, float z2, float w) {
        if (plane == 1)
            modDrawLine::AddLineFaceDataSide(points, nextPoint, data, nextData, y1, z1, y2, z2, w);
        else if (plane == 2)
            modDrawLine::AddLineFaceDataTop(points, nextPoint, data, nextData, x1, z1, x2, z2, w);
        else
            modDrawLine::AddLineFaceDataFront(points, nextPoint, data, nextData, x1, y1, x2, y2, w);
    }
    void Into(ZintraSG::ZintraObject2& mesh) {
        if (nextPoint == 0) return;
        data.resize(size_t(nextData));
        data.push_back(0);
        points.resize(size_t(nextPoint));
        com::Ref<ZintraSG::ZintraFaceArray> faces;
        mesh.AddFaces(nextPoint, points, 0, {}, data, faces);
    }
};

}  // namespace

void DrawCurve(ZintraSG::ZintraObject2& control, ZintraSG::ZintraObject2& curve,
               const CurvePoints& p, const CurveStyle& style) {
    const auto count = p.x.size();
    curve.Clear();
    LineData lines;
    for (const Run& run : SplitRuns(p.subPath)) {
        if (run.last == run.first) continue;
        const auto m = size_t(run.last - run.first + 1);
        const auto xs = p.x.subspan(size_t(run.first), m);
        const auto ys = p.y.subspan(size_t(run.first), m);
        const auto zs = p.z.subspan(size_t(run.first), m);
        const int32_t k = SegmentIntervals(style.curveType, xs, ys, zs, style.quality);
        const Samples s = EvaluateRun(style.curveType, xs, ys, zs, k);
        for (size_t j = 0; j < size_t(k); ++j) {
            lines.Add(style.plane, s.x[j], s.y[j], s.z[j], s.x[j + 1], s.y[j + 1], s.z[j + 1],
                      style.width);
            if (style.plane == 0 && style.mirror)
                lines.Add(0, -s.x[j], s.y[j], 0, -s.x[j + 1], s.y[j + 1], 0, style.width);
        }
    }
    lines.Into(curve);
    curve.SetQuality(128);
    curve.SetColorRGB(1, 0, 0);
    if (style.plane == 1) curve.Translate(-400, 0, 0);
    if (style.plane == 2) curve.Translate(0, -400, 0);

    control.Clear();
    LineData polygon;
    if (count >= 3) {
        for (size_t i = 0; i + 1 < count; ++i)
            polygon.Add(style.plane, p.x[i], p.y[i], p.z[i], p.x[i + 1], p.y[i + 1], p.z[i + 1],
                        style.width / 2);
    }
    polygon.Into(control);
    if (style.plane == 1) control.Translate(-500, 0, 0);
    if (style.plane == 0) control.Translate(0, 0, 1);
    if (style.plane == 2) control.Translate(0, -500, 0);
    control.SetQuality(128);
    control.SetColorRGB(0.9f, 0.9f, 0.9f);
}

}  // namespace buildercommon

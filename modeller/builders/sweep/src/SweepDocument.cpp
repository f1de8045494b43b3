#include "sweep/SweepDocument.h"

#include "sweep/SweepEntries.h"

#include <buildercommon/BuilderDocument.h>

#include <cmath>

namespace sweep {

LoadedDocument ReadSweepRow(const dao::Recordset& row, SweepState& state) {
    LoadedDocument result;
    const dao::Value source = row.Collect("Source");
    if (!source.IsNull() && source.AsLong() != SourceOf(state.sweepType)) return result;
    buildercommon::ControlPoints points;
    if (!buildercommon::ReadControlPoints(row, points)) return result;

    SweepState read = state;
    if (const auto v = row.Collect("SourceCurveQuality"); !v.IsNull()) read.quality = v.AsLong();
    if (const auto v = row.Collect("SourceCurveExtrudeScale"); !v.IsNull())
        read.scaleText = std::to_string(v.AsLong());
    if (const auto v = row.Collect("SourceCurveSweepRotate"); !v.IsNull())
        read.rotateText = OneDecimal(v.AsSingle());
    if (const auto v = row.Collect("SourceCurveType"); !v.IsNull()) read.curveType = v.AsLong();
    if (const auto v = row.Collect("SourceCurveSurfaceTextureSideViewFileName"); !v.IsNull()) {
        read.sideViewFileName = v.AsText();
        result.sideView = read.sideViewFileName;
    }
    TakeStoredPoints(points, read.source, read.path);
    state = std::move(read);
    result.valid = true;
    return result;
}

LoadedDocument LoadSweepDocument(const std::string& path, SweepState& state) {
    LoadedDocument result;
    buildercommon::ReadBuilderRow(path,
                                  [&](dao::Recordset& row) { result = ReadSweepRow(row, state); });
    return result;
}

buildercommon::ControlPoints StoredPoints(const PointList& source, const PointList& path) {
    buildercommon::ControlPoints points;
    for (int32_t i = 0; i < source.Count(); ++i) {
        points.points.push_back({source.x[size_t(i)], source.y[size_t(i)], source.z[size_t(i)]});
        points.subPath.push_back(source.subPath[size_t(i)] ? 1 : 0);
        points.type.push_back(0);
    }
    for (int32_t i = 0; i < path.Count(); ++i) {
        points.points.push_back({path.x[size_t(i)], path.y[size_t(i)], path.z[size_t(i)]});
        points.subPath.push_back(0);
        points.type.push_back(1);
    }
    return points;
}

void TakeStoredPoints(const buildercommon::ControlPoints& points, PointList& source,
                      PointList& path) {
    for (size_t i = 0; i < points.points.size(); ++i) {
        const auto& p = points.points[i];
        if (points.type[i] != 0)
            path.Append(p.x, p.y, p.z, false);
        else
            source.Append(p.x, p.y, p.z, points.subPath[i] == 1);
    }
}

void WriteSweepFields(const SweepState& state, dao::Recordset& row) {
    row.SetCollect("Source", dao::Value(SourceOf(state.sweepType)));
    row.SetCollect("SourceCurveQuality", dao::Value(state.quality));
    row.SetCollect("SourceCurveType", dao::Value(state.curveType));
    const auto scale = NumberOf(state.scaleText);
    const auto rotate = NumberOf(state.rotateText);
    if (!scale || !rotate) com::Raise(13, "frmSweep", "Type mismatch");
    row.SetCollect("SourceCurveExtrudeScale", dao::Value(int32_t(std::nearbyint(*scale))));
    row.SetCollect("SourceCurveSweepRotate", dao::Value(float(*rotate)));
    row.SetCollect(
        "SourceCurveSurfaceTextureSideViewFileName",
        state.sideViewFileName.empty() ? dao::Value() : dao::Value(state.sideViewFileName));
    buildercommon::WriteControlPoints(row, StoredPoints(state.source, state.path));
}

}  // namespace sweep

#include "sweep/SweepEditing.h"

#include <meshedit/modAlignment.h>
#include <util/modGenerallyUseful.h>

namespace sweep {

float Limit(float v) {
    return v < kCubeMin ? kCubeMin : v > kCubeMax ? kCubeMax : v;
}

Position AppendControlPoint(PointList& list, const Position& p, float interval) {
    const Position snapped{modAlignment::SnapToInterval(p.x, interval),
                           modAlignment::SnapToInterval(p.y, interval),
                           modAlignment::SnapToInterval(p.z, interval)};
    list.Append(Limit(snapped.x), Limit(snapped.y), Limit(snapped.z), false);
    return snapped;
}

void InsertPointAfter(PointList& list, int32_t n) {
    const int32_t count = list.Count();
    if (count < 2 || n < 0 || n >= count) return;
    if (n == count - 1) --n;
    const auto at = size_t(n) + 1;
    list.x.insert(list.x.begin() + long(at), (list.x[at - 1] + list.x[at]) / 2);
    list.y.insert(list.y.begin() + long(at), (list.y[at - 1] + list.y[at]) / 2);
    list.z.insert(list.z.begin() + long(at), (list.z[at - 1] + list.z[at]) / 2);
    list.subPath.insert(list.subPath.begin() + long(at), 0);
}

void DeletePoint(PointList& list, int32_t n) {
    if (n < 0 || n >= list.Count()) return;
    list.x.erase(list.x.begin() + n);
    list.y.erase(list.y.begin() + n);
    list.z.erase(list.z.begin() + n);
    list.subPath.erase(list.subPath.begin() + n);
}

std::string LengthText(float v) {
    return modGenerallyUseful::FormatLength(v / 10);
}

namespace {

std::string Triple(int32_t sweepType, bool path, const Position& p, bool withZ) {
    if (path) {
        std::string text = LengthText(p.z) + ", " + LengthText(p.y);
        return sweepType == kExtrude ? text + ", " + LengthText(p.x) : text;
    }
    std::string text = LengthText(p.x) + ", " + LengthText(p.y);
    return withZ && sweepType == kExtrude ? text + ", " + LengthText(p.z) : text;
}

}  // namespace

std::string PositionText(int32_t sweepType, bool path, const Position& p, bool withZ) {
    return "Position: " + Triple(sweepType, path, p, withZ);
}

std::string MovingText(int32_t sweepType, bool path, const Position& p, const Position& start) {
    return "Moving: " +
           Triple(sweepType, path, {p.x - start.x, p.y - start.y, p.z - start.z}, false);
}

}  // namespace sweep

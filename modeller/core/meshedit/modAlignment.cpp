#include "modAlignment.h"

#include <cmath>
#include <limits>

namespace modAlignment {

namespace {
const std::string kSource = "modAlignment";
}

float SnapToInterval(float Value, float Interval) {
    return geometry::Step(kSource, [&] {
        const long double q = static_cast<long double>(Value) / Interval;
        const long double k = std::nearbyint(q);  // ties to even in the default rounding mode
        if (!(std::fabs(k) <= std::numeric_limits<int32_t>::max()))
            com::Raise(com::err::Overflow, kSource);
        return float(double(int32_t(k)) * double(Interval));
    });
}

geometry::ZGXVector SnapVectorToInterval(const geometry::ZGXVector& Vector, float Interval) {
    return geometry::Step(kSource, [&] {
        return geometry::ZGXVector{SnapToInterval(Vector.x, Interval),
                                   SnapToInterval(Vector.Y, Interval),
                                   SnapToInterval(Vector.Z, Interval)};
    });
}

void SnapObjectSize(geometry::Mesh& Mesh, float Interval, int32_t Mode, bool Centre) {
    const int32_t kind = geometry::Step(kSource, [&] { return Mesh.GetAppData() % 100; });
    if ((kind / 10) * 10 == 60 || kind == 80 || kind == 16) return;
    const bool movable = kind == 11 || kind == 40;
    geometry::ZGXBox box;
    geometry::Step(kSource, [&] { Mesh.GetBox(box); });
    if (Centre && movable) {
        geometry::Step(kSource, [&] {
            Mesh.Translate(-(box.Min.x + box.Max.x) / 2, -(box.Min.Y + box.Max.Y) / 2,
                           -(box.Min.Z + box.Max.Z) / 2);
            Mesh.GetBox(box);
        });
    }
    if (Mode != 1) return;
    auto factor = [&](float mn, float mx) {
        const float s = mx - mn;
        float t = SnapToInterval(s, Interval);
        if (t < Interval && s != 0) t = Interval;
        return s == 0 ? 1.0f : t / s;
    };
    const float fx = factor(box.Min.x, box.Max.x), fy = factor(box.Min.Y, box.Max.Y),
                fz = factor(box.Min.Z, box.Max.Z);
    geometry::Step(kSource, [&] { Mesh.Resize(fx, fy, fz); });
    if (!movable) return;
    geometry::Step(kSource, [&] { Mesh.GetBox(box); });
    const float grid = Centre ? Interval / 2 : Interval;
    auto offset = [&](float mn) { return SnapToInterval(mn, grid) - mn; };
    const float ox = offset(box.Min.x), oy = offset(box.Min.Y), oz = offset(box.Min.Z);
    geometry::Step(kSource, [&] { Mesh.Translate(ox, oy, oz); });
}

void SnapGroupPosition(const com::Ref<ZintraSG::ZintraGroup2>& RelativeGroup,
                       ZintraSG::ZintraGroup2& Group, const geometry::ZGXBox& Box, float Interval,
                       int32_t Mode) {
    if (Mode == 0) return;
    if (Box.Max.x - Box.Min.x <= 0.0001f && Box.Max.Y - Box.Min.Y <= 0.0001f &&
        Box.Max.Z - Box.Min.Z <= 0.0001f)
        return;
    geometry::ZGXVector o;
    geometry::Step(kSource, [&] { Group.Transform(o, {0, 0, 0}); });
    geometry::ZGXVector target;
    if (Mode == 1) {
        geometry::ZGXVector m;
        geometry::Step(kSource, [&] { Group.Transform(m, Box.Min); });
        const auto snapped = SnapVectorToInterval(m, Interval);
        target = geometry::Add(o, geometry::Sub(snapped, m));
    } else {
        target = SnapVectorToInterval(o, Interval);
    }
    geometry::Step(kSource,
                   [&] { Group.SetPosition(RelativeGroup, target.x, target.Y, target.Z); });
}

}  // namespace modAlignment

#include "meshedit/modAlignment.h"

#include <cmath>
#include <limits>

namespace modAlignment {

namespace {
const std::string kSource = "modAlignment";
}

float SnapToInterval(float Value, float Interval) {
    return meshedit::Step(kSource, [&] {
        const long double q = static_cast<long double>(Value) / Interval;
        const long double k = std::nearbyint(q);  // ties to even in the default rounding mode
        if (!(std::fabs(k) <= std::numeric_limits<int32_t>::max()))
            com::Raise(com::err::Overflow, kSource);
        return float(double(int32_t(k)) * double(Interval));
    });
}

meshedit::ZGXVector SnapVectorToInterval(const meshedit::ZGXVector& Vector, float Interval) {
    return meshedit::Step(kSource, [&] {
        return meshedit::ZGXVector{SnapToInterval(Vector.x, Interval),
                                   SnapToInterval(Vector.Y, Interval),
                                   SnapToInterval(Vector.Z, Interval)};
    });
}

void SnapObjectSize(meshedit::Mesh& Mesh, float Interval, int32_t Mode, bool Centre) {
    const int32_t kind = meshedit::Step(kSource, [&] { return Mesh.GetAppData() % 100; });
    if ((kind / 10) * 10 == 60 || kind == 80 || kind == 16) return;
    const bool movable = kind == 11 || kind == 40;
    meshedit::ZGXBox box;
    meshedit::Step(kSource, [&] { Mesh.GetBox(box); });
    if (Centre && movable) {
        meshedit::Step(kSource, [&] {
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
    meshedit::Step(kSource, [&] { Mesh.Resize(fx, fy, fz); });
    if (!movable) return;
    meshedit::Step(kSource, [&] { Mesh.GetBox(box); });
    const float grid = Centre ? Interval / 2 : Interval;
    auto offset = [&](float mn) { return SnapToInterval(mn, grid) - mn; };
    const float ox = offset(box.Min.x), oy = offset(box.Min.Y), oz = offset(box.Min.Z);
    meshedit::Step(kSource, [&] { Mesh.Translate(ox, oy, oz); });
}

void SnapGroupPosition(const com::Ref<ZintraSG::ZintraGroup2>& RelativeGroup,
                       ZintraSG::ZintraGroup2& Group, const meshedit::ZGXBox& Box, float Interval,
                       int32_t Mode) {
    if (Mode == 0) return;
    if (Box.Max.x - Box.Min.x <= 0.0001f && Box.Max.Y - Box.Min.Y <= 0.0001f &&
        Box.Max.Z - Box.Min.Z <= 0.0001f)
        return;
    meshedit::ZGXVector o;
    meshedit::Step(kSource, [&] { Group.Transform(o, {0, 0, 0}); });
    meshedit::ZGXVector target;
    if (Mode == 1) {
        meshedit::ZGXVector m;
        meshedit::Step(kSource, [&] { Group.Transform(m, Box.Min); });
        const auto snapped = SnapVectorToInterval(m, Interval);
        target = meshedit::Add(o, meshedit::Sub(snapped, m));
    } else {
        target = SnapVectorToInterval(o, Interval);
    }
    meshedit::Step(kSource,
                   [&] { Group.SetPosition(RelativeGroup, target.x, target.Y, target.Z); });
}

}  // namespace modAlignment

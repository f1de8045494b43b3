#include "ZintraEditport/AreaSelection.h"

#include <algorithm>
#include <cmath>

namespace ZintraEditport {

using ZintraSG::ZGXVector;

namespace {

struct D3 {
    double x, y, z;
};

D3 Of(const ZGXVector& v) {
    return {v.x, v.Y, v.Z};
}
D3 Sub(const D3& a, const D3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
D3 Cross(const D3& a, const D3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(const D3& a, const D3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The volume's faces by corner, each wound so that it looks into the
// volume; the planes are turned inwards by the volume's centre anyway.
constexpr int kFaces[6][4] = {{3, 2, 1, 0}, {4, 5, 6, 7}, {1, 5, 4, 0},
                              {3, 7, 6, 2}, {7, 3, 0, 4}, {2, 6, 5, 1}};

}  // namespace

AreaVolume::AreaVolume(const std::array<ZGXVector, 8>& corners) {
    D3 centre{0, 0, 0};
    double size = 0;
    for (const ZGXVector& c : corners) centre = {centre.x + c.x, centre.y + c.Y, centre.z + c.Z};
    centre = {centre.x / 8, centre.y / 8, centre.z / 8};
    for (const ZGXVector& c : corners)
        size = std::max(size, std::sqrt(Dot(Sub(Of(c), centre), Sub(Of(c), centre))));
    for (int f = 0; f < 6; ++f) {
        // Newell's normal: sound for a quad whose corners coincide in pairs.
        D3 n{0, 0, 0}, mid{0, 0, 0};
        for (int k = 0; k < 4; ++k) {
            const D3 a = Of(corners[size_t(kFaces[f][k])]),
                     b = Of(corners[size_t(kFaces[f][(k + 1) % 4])]);
            n = {n.x + (a.y - b.y) * (a.z + b.z), n.y + (a.z - b.z) * (a.x + b.x),
                 n.z + (a.x - b.x) * (a.y + b.y)};
            mid = {mid.x + a.x / 4, mid.y + a.y / 4, mid.z + a.z / 4};
        }
        const double length = std::sqrt(Dot(n, n));
        if (!(length > 0)) {
            empty_ = true;
            return;
        }
        n = {n.x / length, n.y / length, n.z / length};
        double depth = Dot(n, Sub(centre, mid));
        if (depth < 0) n = {-n.x, -n.y, -n.z}, depth = -depth;
        // The centre on a side: the rectangle has no width or no height.
        if (!(depth > size * 1e-6)) {
            empty_ = true;
            return;
        }
        planes_[size_t(f)] = {{n.x, n.y, n.z}, -Dot(n, mid)};
    }
}

bool AreaVolume::Contains(const ZGXVector& p) const {
    if (empty_) return false;
    for (const Plane& s : planes_)
        if (s.n[0] * p.x + s.n[1] * p.Y + s.n[2] * p.Z + s.d < 0) return false;
    return true;
}

std::vector<int32_t> AreaSelectElements(const AreaVolume& volume,
                                        const std::vector<ZGXVector>& points,
                                        const std::vector<int32_t>& faceData,
                                        const ZGXVector& viewDirection, bool selectPoints,
                                        bool frontOnly) {
    std::vector<int32_t> found;
    if (volume.Empty()) return found;
    const D3 view = Of(viewDirection);
    const size_t pointCount = points.size();
    // Per point: 0 not yet tested, 1 outside, 2 inside, 3 taken.
    std::vector<uint8_t> state(selectPoints ? pointCount : 0, 0);
    std::vector<int32_t> corners;
    size_t at = 0;
    for (int32_t face = 0; at < faceData.size(); ++face) {
        const int32_t n = faceData[at++];
        if (n <= 0) break;
        if (faceData.size() - at < size_t(n) * 2) break;
        corners.clear();
        bool valid = true;
        for (int32_t j = 0; j < n; ++j) {
            const int32_t p = faceData[at + size_t(j) * 2];
            valid &= p >= 0 && size_t(p) < pointCount;
            corners.push_back(p);
        }
        at += size_t(n) * 2;
        if (!valid) continue;

        if (frontOnly) {
            // The face's normal as the engine makes it: a fan from corner 0.
            D3 normal{0, 0, 0};
            const D3 a = Of(points[size_t(corners[0])]);
            for (int32_t j = 1; j + 1 < n; ++j) {
                const D3 c = Cross(Sub(Of(points[size_t(corners[size_t(j)])]), a),
                                   Sub(Of(points[size_t(corners[size_t(j) + 1])]), a));
                normal = {normal.x + c.x, normal.y + c.y, normal.z + c.z};
            }
            if (Dot(normal, view) >= 0) continue;
        }

        if (selectPoints) {
            for (int32_t p : corners) {
                uint8_t& s = state[size_t(p)];
                if (s == 0) s = volume.Contains(points[size_t(p)]) ? 2 : 1;
                if (s == 2) {
                    found.push_back(p);
                    s = 3;
                }
            }
        } else {
            double sx = 0, sy = 0, sz = 0;
            for (int32_t p : corners) {
                const ZGXVector& v = points[size_t(p)];
                sx += v.x, sy += v.Y, sz += v.Z;
            }
            const ZGXVector centre{float(sx / n), float(sy / n), float(sz / n)};
            if (volume.Contains(centre)) found.push_back(face);
        }
    }
    return found;
}

}  // namespace ZintraEditport

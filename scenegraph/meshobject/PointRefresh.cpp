// Following point moves through a divided level without dividing again:
// the division's layout says where each centre, midpoint and corner went.
#include "meshobject/ObjectTrap.h"
#include "meshobject/ZintraObject2.h"

namespace ZintraSG {

// Recomputes the positions of a divided level from the points of the level it came from. For each
// source face it derives the centre, edge midpoints and corners, then writes them through point
// indices already stored in Destination. Destination must keep the face order this walk assumes: n
// consecutive faces for each source face of n points.
void ZintraObject2::RefreshDividedPoints(const ZGXObject& Source, ZGXObject& Destination) {
    ObjectTrap([&] {
        LevelEdited(Destination);
        ZGXObject& D = Destination;
        auto at = [&](int32_t point) -> ZGXVector& {
            return Used(D.PointList, D.PointListCount, point).Point;
        };
        std::vector<ZGXVector> P, M;
        int32_t s = 0;
        for (int32_t fi = 0; fi < Source.FaceListCount; ++fi) {
            const ZGXFace& f = Used(Source.FaceList, Source.FaceListCount, fi);
            const int32_t n = f.PointCount;
            if (n <= 0 || size_t(n) > f.PointList.size()) RaiseObjectBadIndex();
            P.resize(size_t(n));
            M.resize(size_t(n));
            ZGXVector sum;
            for (int32_t j = 0; j < n; ++j) {
                P[size_t(j)] =
                    Used(Source.PointList, Source.PointListCount, f.PointList[size_t(j)].Point)
                        .Point;
                sum = {sum.x + P[size_t(j)].x, sum.Y + P[size_t(j)].Y, sum.Z + P[size_t(j)].Z};
            }
            for (int32_t j = 0; j < n; ++j) {
                const ZGXVector& a = P[size_t(j)];
                const ZGXVector& b = P[size_t(j + 1 < n ? j + 1 : 0)];
                M[size_t(j)] = {(a.x + b.x) / 2.0f, (a.Y + b.Y) / 2.0f, (a.Z + b.Z) / 2.0f};
            }
            const float fn = float(n);
            // ApplicationData holds the centre's index plus one, so 1 names point 0.
            at(f.ApplicationData - 1) = {sum.x / fn, sum.Y / fn, sum.Z / fn};
            for (int32_t j = 0; j < n; ++j) {
                const ZGXFace& q = Used(D.FaceList, D.FaceListCount, s + j);
                if (q.PointList.size() < 4) RaiseObjectBadIndex();
                // Face s + j surrounds corner j: with n = 4 and j = 0, it takes M[3], P[0] and
                // M[0].
                at(q.PointList[1].Point) = M[size_t(j > 0 ? j - 1 : n - 1)];
                at(q.PointList[2].Point) = P[size_t(j)];
                at(q.PointList[3].Point) = M[size_t(j)];
            }
            // After a triangle and a square, s has gone from 0 to 3 to 7.
            s += n;
        }
    });
}

}  // namespace ZintraSG

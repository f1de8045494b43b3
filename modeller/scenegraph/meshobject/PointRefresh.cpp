// Following point moves through a divided level without dividing again:
// the division's layout says where each centre, midpoint and corner went.
// A drag moves a few points of a large cage: the refresh then recomputes
// only the derived points those reach, with the very arithmetic of the whole
// refresh, so that both leave the same values.
#include "ObjectTrap.h"
#include "ZintraSG/ZintraObject2.h"

#include <algorithm>
#include <cstring>

namespace ZintraSG {

namespace {

// Comparing bytes rather than floats lets a NaN equal itself and tells 0.0 from -0.0, so a point
// counts as unmoved only if its stored value is identical.
bool SameBits(const ZGXVector& a, const ZGXVector& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The result depends on the order of the values. The multiplication carries differences only
// towards the high bits; adding the shifted h brings some back down.
uint64_t Mix(uint64_t h, uint64_t v) {
    return (h ^ v) * 0x100000001b3ULL + (h >> 29);
}

// Whether D was divided from S in the layout that the part refresh relies
// on: every corner, face centre and edge midpoint a point of its own (the
// division merges points that fall together), and the divided faces naming
// them as the division made them.
bool DividedLayoutFits(const ZGXObject& S, const ZGXObject& D) {
    // With the counts known to fit the lists, the loops below can index up to them directly.
    if (S.PointListCount < 0 || size_t(S.PointListCount) > S.PointList.size() ||
        S.FaceListCount < 0 || size_t(S.FaceListCount) > S.FaceList.size() || S.EdgeListCount < 0 ||
        size_t(S.EdgeListCount) > S.EdgeList.size() || D.PointListCount < 0 ||
        size_t(D.PointListCount) > D.PointList.size() || D.FaceListCount < 0 ||
        size_t(D.FaceListCount) > D.FaceList.size())
        return false;
    // One mark per divided point: claim fails for a number out of range and for a point already
    // claimed, which is how merged points show up.
    std::vector<uint8_t> taken(size_t(D.PointListCount), 0);
    auto claim = [&](int32_t p) {
        if (p < 0 || p >= D.PointListCount || taken[size_t(p)]) return false;
        taken[size_t(p)] = 1;
        return true;
    };
    // Source point i must keep the number i in the divided level; RefreshMovedPoints copies
    // corners on that basis.
    for (int32_t i = 0; i < S.PointListCount; ++i)
        if (!claim(i)) return false;
    // ApplicationData holds the number of the derived point plus one, so an entry left at 0
    // becomes -1 here and is refused.
    for (int32_t f = 0; f < S.FaceListCount; ++f)
        if (!claim(S.FaceList[size_t(f)].ApplicationData - 1)) return false;
    for (int32_t e = 0; e < S.EdgeListCount; ++e)
        if (!claim(S.EdgeList[size_t(e)].ApplicationData - 1)) return false;
    // First divided face of the current source face. A face of n corners owns n consecutive
    // divided faces, so faces of 4 and 3 corners own 0 to 3 and 4 to 6.
    int64_t s = 0;
    for (int32_t fi = 0; fi < S.FaceListCount; ++fi) {
        const ZGXFace& f = S.FaceList[size_t(fi)];
        const int32_t n = f.PointCount;
        if (n <= 0 || size_t(n) > f.PointList.size() || size_t(n) > f.EdgeList.size() ||
            s + n > D.FaceListCount)
            return false;
        for (int32_t j = 0; j < n; ++j) {
            const ZGXFace& q = D.FaceList[size_t(s + j)];
            const int32_t e = f.EdgeList[size_t(j)],
                          before = f.EdgeList[size_t(j > 0 ? j - 1 : n - 1)];
            if (q.PointList.size() < 4 || e < 0 || e >= S.EdgeListCount || before < 0 ||
                before >= S.EdgeListCount)
                return false;
            const ZGXEdge& edge = S.EdgeList[size_t(e)];
            const int32_t a = f.PointList[size_t(j)].Point,
                          b = f.PointList[size_t(j + 1 < n ? j + 1 : 0)].Point;
            // An edge may be stored in either direction, hence the comparison by smaller and
            // larger end. In divided face j, entry 2 is corner j, entry 3 the midpoint of the edge
            // leaving it and entry 1 the midpoint of the edge arriving.
            if (std::min(a, b) != std::min(edge.Point[0], edge.Point[1]) ||
                std::max(a, b) != std::max(edge.Point[0], edge.Point[1]) ||
                q.PointList[2].Point != a || q.PointList[3].Point != edge.ApplicationData - 1 ||
                q.PointList[1].Point != S.EdgeList[size_t(before)].ApplicationData - 1)
                return false;
        }
        s += n;
    }
    return true;
}

// Covers the point and face counts and the point positions of levels 1 to n. Level 0 is left out
// because its points are the ones expected to move; they are compared with refresh_.base instead.
uint64_t DerivedHash(const std::array<ZGXObject, ZintraObject2::kLevelCount>& levels, int32_t n) {
    uint64_t h = 0xcbf29ce484222325ULL;
    for (int32_t k = 1; k <= n; ++k) {
        const ZGXObject& L = levels[size_t(k)];
        h = Mix(h, uint64_t(uint32_t(L.PointListCount)) << 32 | uint32_t(L.FaceListCount));
        const int32_t count = std::min<int32_t>(L.PointListCount, int32_t(L.PointList.size()));
        for (int32_t i = 0; i < count; ++i) {
            const ZGXVector& p = L.PointList[size_t(i)].Point;
            uint32_t bits[3];
            std::memcpy(bits, &p, sizeof bits);
            h = Mix(Mix(h, uint64_t(bits[0]) << 32 | bits[1]), bits[2]);
        }
    }
    return h;
}

}  // namespace

// Writes the unsmoothed positions of the whole level, face by face. A corner or midpoint shared by
// several faces is written once for each, with the same value, because a + b and b + a round
// alike.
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
            // For a triangle (0,0,0), (6,0,0), (0,6,0) the centre is (2,2,0) and the midpoints in
            // M are (3,0,0), (3,3,0) and (0,3,0).
            at(f.ApplicationData - 1) = {sum.x / fn, sum.Y / fn, sum.Z / fn};
            for (int32_t j = 0; j < n; ++j) {
                const ZGXFace& q = Used(D.FaceList, D.FaceListCount, s + j);
                if (q.PointList.size() < 4) RaiseObjectBadIndex();
                // Corner 0 has no midpoint before it in M, so it wraps to the last one, that of
                // the closing edge.
                at(q.PointList[1].Point) = M[size_t(j > 0 ? j - 1 : n - 1)];
                at(q.PointList[2].Point) = P[size_t(j)];
                at(q.PointList[3].Point) = M[size_t(j)];
            }
            s += n;
        }
    });
}

// Returns false, with the levels and Moved untouched, when the kept state does not match the
// present levels. On success Moved holds the last level's recomputed points. The kept base and
// hash are not renewed here: once derived points have changed, the next call fails the hash test
// until KeepRefreshState has run.
bool ZintraObject2::RefreshMovedPoints(int32_t levels, std::vector<int32_t>& Moved) {
    const ZGXObject& L0 = levels_[0];
    // The range of levels is tested first because it guards the indexing after it, and the hash
    // last because it walks every derived point.
    if (levels < 1 || levels >= kLevelCount || refresh_.base.size() != size_t(L0.PointListCount) ||
        size_t(L0.PointListCount) > L0.PointList.size() ||
        refresh_.faceNormals.size() != size_t(levels_[size_t(levels)].FaceListCount) ||
        DerivedHash(levels_, levels) != refresh_.derivedHash)
        return false;
    return ObjectTrap([&] {
        Moved.clear();
        for (int32_t i = 0; i < L0.PointListCount; ++i)
            if (!SameBits(L0.PointList[size_t(i)].Point, refresh_.base[size_t(i)]))
                Moved.push_back(i);
        std::vector<int32_t> faces, vertices, edges, next;
        std::vector<uint8_t> faceSeen, vertexSeen, edgeSeen;
        // The levels must go upwards, since each reads the finished, smoothed points of the one
        // before.
        for (int32_t k = 1; k <= levels; ++k) {
            const ZGXObject& S = levels_[size_t(k - 1)];
            ZGXObject& D = levels_[size_t(k)];
            auto at = [&](int32_t point) -> ZGXVector& {
                return Used(D.PointList, D.PointListCount, point).Point;
            };
            auto source = [&](int32_t point) -> const ZGXVector& {
                return Used(S.PointList, S.PointListCount, point).Point;
            };
            faces.clear(), vertices.clear(), edges.clear();
            faceSeen.assign(size_t(S.FaceListCount), 0);
            vertexSeen.assign(size_t(S.PointListCount), 0);
            edgeSeen.assign(size_t(S.EdgeListCount), 0);
            // The mark keeps each list free of duplicates, and Element raises on a bad index
            // before it can enter a list.
            auto add = [](std::vector<uint8_t>& seen, std::vector<int32_t>& list, int32_t i) {
                uint8_t& mark = Element(seen, i);
                if (!mark) mark = 1, list.push_back(i);
            };
            // The faces around a moved point get a new centre; their corners
            // and edges start from the divided positions again.
            for (int32_t p : Moved) {
                const ZGXPoint& point = Used(S.PointList, S.PointListCount, p);
                for (int32_t j = 0; j < point.FaceCount; ++j)
                    add(faceSeen, faces, Element(point.FaceList, j));
            }
            for (int32_t fi : faces) {
                const ZGXFace& f = Used(S.FaceList, S.FaceListCount, fi);
                const int32_t n = f.PointCount;
                // The corners are added in the same order as in RefreshDividedPoints; float sums
                // depend on order, and another one could change the last bits.
                ZGXVector sum;
                for (int32_t j = 0; j < n; ++j) {
                    const ZGXVector& P = source(Element(f.PointList, j).Point);
                    sum = {sum.x + P.x, sum.Y + P.Y, sum.Z + P.Z};
                    add(vertexSeen, vertices, f.PointList[size_t(j)].Point);
                    add(edgeSeen, edges, Element(f.EdgeList, j));
                }
                const float fn = float(n);
                at(f.ApplicationData - 1) = {sum.x / fn, sum.Y / fn, sum.Z / fn};
            }
            // A corner's smoothing reads all its edges at their midpoints.
            for (int32_t i : vertices) {
                // The divided level still holds the smoothed position from the last refresh.
                // Smoothing must start from the source position again, or its effect would pile up
                // with each drag.
                at(i) = source(i);
                const ZGXPoint& point = S.PointList[size_t(i)];
                // This also brings in edges outside the touched faces. The centres of the faces
                // beyond need no update, as none of their corners moved.
                for (int32_t j = 0; j < point.EdgeCount; ++j)
                    add(edgeSeen, edges, Element(point.EdgeList, j));
            }
            for (int32_t e : edges) {
                const ZGXEdge& edge = S.EdgeList[size_t(e)];
                const ZGXVector &a = source(edge.Point[0]), &b = source(edge.Point[1]);
                at(edge.ApplicationData - 1) = {(a.x + b.x) / 2.0f, (a.Y + b.Y) / 2.0f,
                                                (a.Z + b.Z) / 2.0f};
            }
            // Centres, corners and midpoints must all be in place before this, because smoothing
            // one point reads others.
            SmoothLevelPart(S, D, attributes_.SmoothingCondition, attributes_.SmoothingAngle,
                            attributes_.SmoothingTension, &vertices, &edges);
            // Corners keep their numbers, while centres and midpoints are found through
            // ApplicationData. In a regular quad grid, away from its border, one moved point
            // touches 4 faces, 9 corners and 24 edges, so 37 points pass to the next level.
            next = vertices;
            for (int32_t fi : faces) next.push_back(S.FaceList[size_t(fi)].ApplicationData - 1);
            for (int32_t e : edges) next.push_back(S.EdgeList[size_t(e)].ApplicationData - 1);
            Moved.swap(next);
        }
        return true;
    });
}

// Records what RefreshMovedPoints compares against, so it must run once the levels are final and
// refresh_.faceNormals has an entry for each face of the last one. Checked skips the layout test
// when the caller already knows that the layout fits.
void ZintraObject2::KeepRefreshState(int32_t levels, bool Checked) {
    // Cleared first and set only at the end, so each early return leaves the state marked as
    // unusable.
    refresh_.valid = false;
    if (levels < 1 || levels >= kLevelCount) return;
    if (!Checked)
        for (int32_t k = 1; k <= levels; ++k)
            if (!DividedLayoutFits(levels_[size_t(k - 1)], levels_[size_t(k)])) return;
    const ZGXObject& L0 = levels_[0];
    if (refresh_.faceNormals.size() != size_t(levels_[size_t(levels)].FaceListCount) ||
        size_t(L0.PointListCount) > L0.PointList.size())
        return;
    refresh_.base.resize(size_t(L0.PointListCount));
    for (int32_t i = 0; i < L0.PointListCount; ++i)
        refresh_.base[size_t(i)] = L0.PointList[size_t(i)].Point;
    refresh_.derivedHash = DerivedHash(levels_, levels);
    refresh_.valid = true;
}

}  // namespace ZintraSG

// Division of a level: every face becomes one quad per corner, made of the
// face's centre, the incoming edge's midpoint, the corner and the outgoing
// edge's midpoint (less where those points coincide).
#include "DerivedLevel.h"
#include "ObjectTrap.h"
#include "ZintraSG/CornerLoop.h"
#include "ZintraSG/LargePages.h"
#include "ZintraSG/ZintraObject2.h"
#include "ZintraSG/modIndex2.h"

#include <algorithm>

namespace ZintraSG {

namespace {

// Empty tables of the source's size and type, so that its buckets copy over
// one to one.
void ShapeTablesLike(const ZGXObject& from, ZGXObject& to) {
    // CopyIndexedLists later replaces the three tables but not their types, so the types have to
    // be set here. A bucket found under one type would mean nothing under another.
    to.PointHashTableType = from.PointHashTableType;
    to.PointHashTable.assign(from.PointHashTable.size(), 0);
    to.NormalHashTableType = from.NormalHashTableType;
    to.NormalHashTable.assign(from.NormalHashTable.size(), 0);
    to.UVHashTableType = from.UVHashTableType;
    to.UVHashTable.assign(from.UVHashTable.size(), 0);
}

}  // namespace

// Works on corner numbers, not point numbers: kept lists the positions in PointList that stay.
// When it returns false the face is left as it was, so the caller has to clear it. EdgeList is not
// touched, so call this before edges are linked.
bool DropRepeatedCorners(ZGXFace& q) {
    const auto& c = q.PointList;
    auto pointOf = [&](int32_t i) { return c[size_t(i)].Point; };
    // Most faces: nothing to drop, and nothing allocated to find that out.
    if (!MeetsAPointTwice(q.PointCount, pointOf)) return true;
    std::vector<int32_t> kept;
    if (!KeepCorners(q.PointCount, pointOf, kept)) return false;
    // c refers to q.PointList itself, so the kept corners are gathered in a separate list and
    // moved in only once all are read.
    decltype(q.PointList) corners;
    corners.reserve(kept.size());
    for (const int32_t k : kept) corners.push_back(c[size_t(k)]);
    q.PointCount = int32_t(corners.size());
    q.PointList = std::move(corners);
    return true;
}

void CopyIndexedLists(const ZGXObject& source, ZGXObject& result, int32_t factor) {
    // A negative PointListCount becomes a huge size_t and fails the last test, so the copies below
    // never run past a list.
    if (source.NormalListCount <= 0 || source.UVListCount <= 0 ||
        size_t(source.NormalListCount) > source.NormalList.size() ||
        size_t(source.UVListCount) > source.UVList.size() ||
        size_t(source.PointListCount) > source.PointList.size())
        RaiseObjectBadIndex();
    result.PointHashTable = source.PointHashTable;
    result.NormalHashTable = source.NormalHashTable;
    result.UVHashTable = source.UVHashTable;

    // The factor adds room only: the counts stay the source's, so every old index keeps its
    // meaning and the copied tables and chain links stay valid.
    result.NormalList.assign(size_t(factor) * size_t(source.NormalListCount), ZGXNormal{});
    std::copy_n(source.NormalList.begin(), source.NormalListCount, result.NormalList.begin());
    result.NormalListCount = source.NormalListCount;
    result.UVList.assign(size_t(factor) * size_t(source.UVListCount), ZGXUVCoordinate{});
    std::copy_n(source.UVList.begin(), source.UVListCount, result.UVList.begin());
    result.UVListCount = source.UVListCount;
    RoomOnLargePages(result.PointList, size_t(factor) * size_t(source.PointListCount));
    result.PointList.assign(size_t(factor) * size_t(source.PointListCount), ZGXPoint{});
    // The points' face and edge lists stay behind, since LinkCorners appends to them and would
    // otherwise mix the source's adjacency with the new one.
    for (int32_t i = 0; i < source.PointListCount; ++i) {
        result.PointList[size_t(i)].Point = source.PointList[size_t(i)].Point;
        result.PointList[size_t(i)].NextPoint = source.PointList[size_t(i)].NextPoint;
    }
    result.PointListCount = source.PointListCount;
}

ZGXObject StartDerivedLevel(const ZGXObject& source) {
    ZGXObject result;
    MakeHashTable(result.EdgeHashTable, result.EdgeHashTableType, source.FaceListCount);
    ShapeTablesLike(source, result);
    return result;
}

ZGXObject ZintraObject2::DivideLevel(ZGXObject& SourceLevel) {
    LevelRoom none;
    return DivideLevel(SourceLevel, none);
}

namespace {
// A face as a new one is, its lists' room kept.
void ClearKeepingRoom(ZGXFace& f) {
    f.PointList.clear();
    f.EdgeList.clear();
    f.PointCount = 0;
    f.Material = 0;
    f.TextureTopology[0] = f.TextureTopology[1] = 0;
    f.ApplicationData = 0;
}

// The new points of a face before they are indexed: its centre and its edges'
// midpoints, positions and texture coordinates.
struct FacePlaces {
    bool ok = false;  // false: the face names a corner, edge or coordinate it lacks
    ZGXVector centre;
    ZGXUV centreUV;
    // Entry j lies between corner j and the next corner, wrapping at the end, and so goes with
    // EdgeList[j].
    std::vector<ZGXVector> mid;
    std::vector<ZGXUV> midUV;
};

// Both limits matter because a list may hold spare entries past its count. The sign is tested
// before the cast, which would turn -1 into a huge index.
bool Within(int32_t i, int32_t count, size_t size) {
    return i >= 0 && i < count && size_t(i) < size;
}

// Failure is only noted in ok, since a face is measured up to seven faces early; DivideLevel
// raises when that face's turn comes. For a triangle (0,0,0), (4,0,0), (0,4,0) the midpoints are
// (2,0,0), (2,2,0), (0,2,0) and the centre is about (1.33, 1.33, 0).
void Measure(const ZGXObject& S, const ZGXFace& f, FacePlaces& m) {
    const int32_t n = f.PointCount;
    m.ok = n > 0 && size_t(n) <= f.PointList.size() && size_t(n) <= f.EdgeList.size();
    if (!m.ok) return;
    m.mid.resize(size_t(n));
    m.midUV.resize(size_t(n));
    ZGXVector sum;
    ZGXUV sumUV;
    for (int32_t j = 0; j < n; ++j) {
        const int32_t k = j + 1 < n ? j + 1 : 0;
        const ZGXFacePoint& cj = f.PointList[size_t(j)];
        const ZGXFacePoint& ck = f.PointList[size_t(k)];
        if (!Within(cj.Point, S.PointListCount, S.PointList.size()) ||
            !Within(ck.Point, S.PointListCount, S.PointList.size()) ||
            !Within(cj.UV, S.UVListCount, S.UVList.size()) ||
            !Within(ck.UV, S.UVListCount, S.UVList.size())) {
            m.ok = false;
            return;
        }
        const ZGXVector& P = S.PointList[size_t(cj.Point)].Point;
        const ZGXVector& Q = S.PointList[size_t(ck.Point)].Point;
        const ZGXUV& T = S.UVList[size_t(cj.UV)].Coordinate;
        const ZGXUV& U = S.UVList[size_t(ck.UV)].Coordinate;
        sum = {sum.x + P.x, sum.Y + P.Y, sum.Z + P.Z};
        sumUV = {sumUV.U + T.U, sumUV.V + T.V};
        m.mid[size_t(j)] = {(P.x + Q.x) / 2, (P.Y + Q.Y) / 2, (P.Z + Q.Z) / 2};
        m.midUV[size_t(j)] = {(T.U + U.U) / 2, (T.V + U.V) / 2};
    }
    const float fn = float(n);
    m.centre = {sum.x / fn, sum.Y / fn, sum.Z / fn};
    m.centreUV = {sumUV.U / fn, sumUV.V / fn};
}

// Faces measured ahead of their division, so that their look-ups' memory is
// on its way while the faces before them are divided.
constexpr int32_t kLookAhead = 8;
}  // namespace

// Writes to the source as well: each divided face's ApplicationData gets its centre's point index
// plus one, and each edge it uses its midpoint's, with 0 meaning none. Room's lists are moved out,
// so the caller must not count on their contents afterwards.
ZGXObject ZintraObject2::DivideLevel(ZGXObject& SourceLevel, LevelRoom& Room) {
    return ObjectTrap([&] {
        LevelEdited(SourceLevel);
        ZGXObject& S = SourceLevel;
        ZGXObject result = StartDerivedLevel(S);
        // An empty level returns before Room is touched and before CopyIndexedLists, which would
        // raise for a level without normals.
        if (S.PointListCount == 0 || S.FaceListCount == 0) return result;
        if (size_t(S.FaceListCount) > S.FaceList.size() ||
            size_t(std::max(S.EdgeListCount, 0)) > S.EdgeList.size())
            RaiseObjectBadIndex();
        // The lent lists must be in place before CopyIndexedLists fills the points and before
        // AdoptFacesAndEdges makes room for edges, or their memory would go unused.
        result.PointList = std::move(Room.points);
        result.EdgeList = std::move(Room.edges);
        // Old points, edge midpoints and face centres together come to about four times the points
        // on a closed quad mesh: a cube gives 8 + 12 + 6 = 26, within 4 * 8 = 32.
        CopyIndexedLists(S, result, 4);

        // Links left by an earlier division would name midpoints that this
        // result does not hold.
        for (int32_t e = 0; e < S.EdgeListCount; ++e) S.EdgeList[size_t(e)].ApplicationData = 0;

        // Kept faces lend their corner and edge lists: cleared, not freed.
        std::vector<ZGXFace> faces = std::move(Room.faces);
        if (faces.empty()) RoomOnLargePages(faces, 4 * size_t(S.FaceListCount) + 1);
        faces.resize(4 * size_t(S.FaceListCount) + 1);
        for (ZGXFace& q : faces) ClearKeepingRoom(q);
        int32_t N = 0;
        const int64_t made = facesMade_;
        modIndex2::PointIndexer points(result.PointList, result.PointListCount,
                                       result.PointHashTable, result.PointHashTableType,
                                       modIndex2::PointIndexer::Rule::Chains);
        auto pointAt = [](const ZGXVector& at) {
            ZGXPoint p;
            p.Point = at;
            return p;
        };
        auto indexPoint = [&](const ZGXVector& at) { return points.Index(pointAt(at)); };
        modIndex2::UVIndexer uvs(result.UVList, result.UVListCount, result.UVHashTable,
                                 result.UVHashTableType, modIndex2::UVIndexer::Rule::Chains);
        auto indexUV = [&](const ZGXUV& uv) { return uvs.Index({uv, 0}); };
        // The midpoint of a source edge, made by the first face that reaches it.
        auto midpointOf = [&](int32_t edgeIndex, const ZGXVector& at) {
            // The index is stored plus one so that point 0 differs from "not made": point 26 is
            // stored as 27. The second face on an edge takes the stored index without a look-up,
            // and its own position is ignored.
            ZGXEdge& e = Used(S.EdgeList, S.EdgeListCount, edgeIndex);
            if (e.ApplicationData != 0) return e.ApplicationData - 1;
            const int32_t p = indexPoint(at);
            e.ApplicationData = p + 1;
            return p;
        };

        std::vector<FacePlaces> ahead(kLookAhead);
        auto measureAhead = [&](int32_t fi) {
            if (fi >= S.FaceListCount) return;
            const ZGXFace& f = S.FaceList[size_t(fi)];
            // The eight slots form a ring. While face 8 is divided, face 15 is measured into slot
            // 7, whose face 7 is finished; a longer reach would overwrite places still needed.
            FacePlaces& m = ahead[size_t(fi % kLookAhead)];
            Measure(S, f, m);
            if (!m.ok) return;
            points.Prefetch(pointAt(m.centre));
            uvs.Prefetch({m.centreUV, 0});
            for (int32_t j = 0; j < f.PointCount; ++j) {
                const int32_t e = f.EdgeList[size_t(j)];
                // Measure does not check edge indices, so the range is tested before the edge is
                // read. An edge whose midpoint exists needs no point look-up and so no prefetch.
                if (Within(e, S.EdgeListCount, S.EdgeList.size()) &&
                    S.EdgeList[size_t(e)].ApplicationData == 0)
                    points.Prefetch(pointAt(m.mid[size_t(j)]));
                uvs.Prefetch({m.midUV[size_t(j)], 0});
            }
        };
        // Measures faces 0 to 6; the main loop adds face 7 on its first pass and one more on each
        // later pass.
        for (int32_t fi = 0; fi + 1 < kLookAhead; ++fi) measureAhead(fi);

        for (int32_t fi = 0; fi < S.FaceListCount; ++fi) {
            measureAhead(fi + kLookAhead - 1);
            ZGXFace& f = S.FaceList[size_t(fi)];
            const int32_t n = f.PointCount;
            const FacePlaces& m = ahead[size_t(fi % kLookAhead)];
            if (!m.ok) RaiseObjectBadIndex();
            const std::vector<ZGXVector>& mid = m.mid;
            const std::vector<ZGXUV>& midUV = m.midUV;
            // The order of these calls sets the numbering of new points. For a quad whose points
            // are all new it is the centre, then the midpoints of edges 3, 0, 1 and 2.
            const int32_t c = indexPoint(m.centre);
            const int32_t t = indexUV(m.centreUV);
            f.ApplicationData = c + 1;
            // Four quads a face fall short when many faces have five corners or more. Growing
            // here, before q is bound, keeps that reference valid through the inner loop.
            if (faces.size() < size_t(N) + size_t(n) + 1) faces.resize(size_t(N) + size_t(n) + 1);

            // p trails j by one corner, starting at the last, so edge p comes into corner j and
            // edge j leaves it. Centre, incoming midpoint, corner, outgoing midpoint turns the
            // same way round as the source face.
            int32_t p = n - 1;
            for (int32_t j = 0; j < n; ++j) {
                ZGXFace& q = faces[size_t(N)];
                q.PointCount = 4;
                q.PointList.assign(4, ZGXFacePoint{});
                q.PointList[0] = {c, 0, t};
                q.PointList[1].Point = midpointOf(f.EdgeList[size_t(p)], mid[size_t(p)]);
                q.PointList[1].UV = indexUV(midUV[size_t(p)]);
                q.PointList[2] = f.PointList[size_t(j)];
                q.PointList[3].Point = midpointOf(f.EdgeList[size_t(j)], mid[size_t(j)]);
                q.PointList[3].UV = indexUV(midUV[size_t(j)]);
                q.Material = f.Material;
                q.TextureTopology[0] = f.TextureTopology[0];
                q.TextureTopology[1] = f.TextureTopology[1];
                p = j;
                // N moves on only for a quad that is kept; a dropped one is cleared and its slot
                // serves the next corner.
                if (DropRepeatedCorners(q))
                    ++N;
                else
                    ClearKeepingRoom(q);
            }
            // The count is set from its starting value, not added to, so these interim updates and
            // the final one never count a face twice.
            if ((fi & 1023) == 1023) {
                facesMade_ = made + N;
                ReportWork();
            }
        }
        facesMade_ = made + N;
        // Entries past N are cut off there. With N at 0 the call falls back to BuildFacesAndEdges,
        // which then adds no faces.
        AdoptFacesAndEdges(result, std::move(faces), N);
        return result;
    });
}

}  // namespace ZintraSG

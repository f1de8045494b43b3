// The faces of a level and their adjacency: edges, each face's edges, each
// edge's faces, each point's faces and outgoing edges.
#include "ObjectTrap.h"
#include "ZintraSG/LargePages.h"
#include "ZintraSG/ZintraObject2.h"
#include "ZintraSG/modIndex2.h"

#include <algorithm>

namespace ZintraSG {

namespace {

// The edge of a fresh indexer's list with key's points, appended when there
// is none. Each edge it lists is in the edge list of the point it was made
// from: a look at both ends' few edges finds it without a table.
int32_t FoundOrAppended(const ZGXObject& L, modIndex2::EdgeIndexer& edges, const ZGXEdge& key) {
    for (const int32_t end : key.Point) {
        const ZGXPoint& point = Used(L.PointList, L.PointListCount, end);
        const int32_t count = std::min(point.EdgeCount, int32_t(point.EdgeList.size()));
        for (int32_t j = 0; j < count; ++j) {
            const int32_t e = point.EdgeList[size_t(j)];
            if (e < 0 || e >= L.EdgeListCount) continue;
            const ZGXEdge& edge = L.EdgeList[size_t(e)];
            if (edge.Point[0] == key.Point[0] && edge.Point[1] == key.Point[1]) return e;
        }
    }
    return edges.AppendAbsent(key);
}

// Links corner by corner face i of L, whose points are in place, to its
// edges (found or added through edges, an indexer over L's edge list), and
// its points and edges to it.
void LinkCorners(ZGXObject& L, modIndex2::EdgeIndexer& edges, ZGXFace& face, int32_t i) {
    const int32_t n = face.PointCount;
    for (int32_t j = 0; j < n; ++j) {
        const int32_t a = face.PointList[size_t(j)].Point;
        const int32_t b = face.PointList[size_t(j + 1 < n ? j + 1 : 0)].Point;
        ZGXEdge key;
        key.Point[0] = std::min(a, b);
        key.Point[1] = std::max(a, b);
        const int32_t e = edges.Fresh() ? FoundOrAppended(L, edges, key) : edges.Index(key);
        face.EdgeList[size_t(j)] = e;
        ZGXPoint& point = Used(L.PointList, L.PointListCount, a);
        Append(point.EdgeList, point.EdgeCount, e);
        ZGXEdge& edge = L.EdgeList[size_t(e)];
        Append(edge.FaceList, edge.FaceCount, i);
        Append(point.FaceList, point.FaceCount, i);
    }
}

// Two edges a face: enough for a closed mesh of quads. Entries past the
// count are overwritten whole when used, so they keep the room of their
// lists until then, and are reset by EndEdges.
size_t MakeEdgeRoom(ZGXObject& L, int32_t NewFaceCount) {
    const size_t edgeRoom =
        std::max(size_t(std::max(L.EdgeListCount, 0)), 2 * size_t(NewFaceCount) + 1);
    if (L.EdgeList.empty()) RoomOnLargePages(L.EdgeList, edgeRoom);
    if (L.EdgeList.size() < edgeRoom) L.EdgeList.resize(edgeRoom);
    return edgeRoom;
}

void EndEdges(ZGXObject& L, int32_t NewFaceCount, size_t edgeRoom) {
    L.FaceListCount = NewFaceCount;
    const size_t used = size_t(L.EdgeListCount);
    L.EdgeList.resize(std::max(edgeRoom, used));
    for (size_t e = used; e < L.EdgeList.size(); ++e) L.EdgeList[e] = ZGXEdge{};
}

}  // namespace

void ZintraObject2::BuildFacesAndEdges(ZGXObject& TargetLevel, const std::vector<ZGXFace>& NewFaces,
                                       int32_t NewFaceCount) {
    ObjectTrap([&] {
        LevelEdited(TargetLevel);
        ZGXObject& L = TargetLevel;
        if (NewFaceCount >= 1) {
            if (size_t(NewFaceCount) > NewFaces.size()) RaiseObjectBadIndex();
            const size_t edgeRoom = MakeEdgeRoom(L, NewFaceCount);
            modIndex2::EdgeIndexer edges(L.EdgeList, L.EdgeListCount, L.EdgeHashTable,
                                         L.EdgeHashTableType);
            L.FaceList.resize(std::max(L.FaceList.size(), size_t(NewFaceCount)));
            for (int32_t i = 0; i < NewFaceCount; ++i) {
                const ZGXFace& source = NewFaces[size_t(i)];
                const int32_t n = source.PointCount;
                if (n < 0 || size_t(n) > source.PointList.size()) RaiseObjectBadIndex();
                ZGXFace& face = L.FaceList[size_t(i)];
                face.Material = source.Material;
                face.TextureTopology[0] = source.TextureTopology[0];
                face.TextureTopology[1] = source.TextureTopology[1];
                face.PointCount = n;
                face.ApplicationData = 0;
                face.PointList.assign(source.PointList.begin(), source.PointList.begin() + n);
                face.EdgeList.assign(size_t(n), 0);
                LinkCorners(L, edges, face, i);
            }
            EndEdges(L, NewFaceCount, edgeRoom);
        }
        rmDataCurrent_ = false;
    });
}

void ZintraObject2::AdoptFacesAndEdges(ZGXObject& TargetLevel, std::vector<ZGXFace>&& NewFaces,
                                       int32_t NewFaceCount) {
    if (!TargetLevel.FaceList.empty() || NewFaceCount < 1 ||
        size_t(NewFaceCount) > NewFaces.size()) {
        BuildFacesAndEdges(TargetLevel, NewFaces, NewFaceCount);
        return;
    }
    ObjectTrap([&] {
        LevelEdited(TargetLevel);
        ZGXObject& L = TargetLevel;
        const size_t edgeRoom = MakeEdgeRoom(L, NewFaceCount);
        modIndex2::EdgeIndexer edges(L.EdgeList, L.EdgeListCount, L.EdgeHashTable,
                                     L.EdgeHashTableType);
        L.FaceList = std::move(NewFaces);
        L.FaceList.resize(size_t(NewFaceCount));
        for (int32_t i = 0; i < NewFaceCount; ++i) {
            ZGXFace& face = L.FaceList[size_t(i)];
            const int32_t n = face.PointCount;
            if (n < 0 || size_t(n) > face.PointList.size()) RaiseObjectBadIndex();
            face.ApplicationData = 0;
            face.PointList.resize(size_t(n));
            face.EdgeList.assign(size_t(n), 0);
            LinkCorners(L, edges, face, i);
        }
        EndEdges(L, NewFaceCount, edgeRoom);
        rmDataCurrent_ = false;
    });
}

}  // namespace ZintraSG

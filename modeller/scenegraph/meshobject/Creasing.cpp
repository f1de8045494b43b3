// Creased vertex normals: each corner takes its point's smooth normal, an
// edge's normal or its face's normal, by which of its two edges bend less
// than the crease angle.
#include "ObjectTrap.h"
#include "ZintraSG/LargePages.h"
#include "ZintraSG/SGTrap.h"
#include "ZintraSG/ZintraObject2.h"
#include "ZintraSG/ZintraSceneGraph.h"
#include "ZintraSG/modIndex2.h"

#include <algorithm>
#include <cmath>

namespace ZintraSG {

void ZintraObject2::CreaseLevel(ZGXObject& Level, float CreaseAngle) {
    ObjectTrap([&] {
        ZGXObject& L = Level;
        ZintraSceneGraph& sg = Deref(sceneGraph_);
        const float creaseCosine = float(std::cos(double(CreaseAngle / 180.0f * 3.141593f)));

        MakeHashTable(L.NormalHashTable, L.NormalHashTableType, L.PointListCount);
        RoomOnLargePages(L.NormalList, size_t(std::max(L.PointListCount, 0)) + 1);
        L.NormalList.assign(size_t(std::max(L.PointListCount, 0)) + 1, ZGXNormal{});
        L.NormalListCount = 0;
        const size_t nf = size_t(std::max(L.FaceListCount, 0));
        const size_t np = size_t(std::max(L.PointListCount, 0));
        const size_t ne = size_t(std::max(L.EdgeListCount, 0));
        std::vector<ZGXVector> faceNormals(nf), pointNormals(np), edgeNormals(ne);
        std::vector<int32_t> faceIndex(nf), pointIndex(np), edgeIndex(ne);
        std::vector<float> edgeCosines(ne);

        for (int32_t f = 0; f < L.FaceListCount; ++f) {
            const ZGXFace& face = Used(L.FaceList, L.FaceListCount, f);
            if (face.PointCount < 3) continue;
            auto P = [&](int32_t c) {
                return Used(L.PointList, L.PointListCount, Element(face.PointList, c).Point).Point;
            };
            const ZGXVector p0 = P(0), p1 = P(1), p2 = P(2);
            ZGXVector& n = faceNormals[size_t(f)];
            sg.VectorCrossProduct(n, {p1.x - p0.x, p1.Y - p0.Y, p1.Z - p0.Z},
                                  {p2.x - p1.x, p2.Y - p1.Y, p2.Z - p1.Z});
            sg.VectorNormalize(n);
        }

        for (int32_t e = 0; e < L.EdgeListCount; ++e) {
            const ZGXEdge& edge = Used(L.EdgeList, L.EdgeListCount, e);
            if (edge.FaceCount == 1) {
                edgeCosines[size_t(e)] = -1.0f;
                continue;
            }
            const ZGXVector& a = Element(faceNormals, Element(edge.FaceList, 0));
            const ZGXVector& b = Element(faceNormals, Element(edge.FaceList, 1));
            float cosine = sg.VectorDotProduct(a, b);
            // Coplanar faces along an axis give exactly 1: kept as a crease.
            if (cosine == 1.0f) cosine = -1.0f;
            edgeCosines[size_t(e)] = cosine;
            edgeNormals[size_t(e)] = {a.x + b.x, a.Y + b.Y, a.Z + b.Z};
        }

        for (int32_t p = 0; p < L.PointListCount; ++p) {
            const ZGXPoint& point = L.PointList[size_t(p)];
            ZGXVector& sum = pointNormals[size_t(p)];
            for (int32_t j = 0; j < point.FaceCount; ++j) {
                const ZGXVector& n = Element(faceNormals, Element(point.FaceList, j));
                sum = {sum.x + n.x, sum.Y + n.Y, sum.Z + n.Z};
            }
        }

        // Each point, edge and face normal enters the list once, at first use.
        modIndex2::NormalIndexer normalIndex(L.NormalList, L.NormalListCount, L.NormalHashTable,
                                             L.NormalHashTableType,
                                             modIndex2::NormalIndexer::Rule::Chains);
        auto indexOf = [&](std::vector<int32_t>& index, std::vector<ZGXVector>& normals, int32_t i,
                           bool normalise) {
            int32_t& slot = Element(index, i);
            if (slot == 0) {
                ZGXVector& v = normals[size_t(i)];
                if (normalise) sg.VectorNormalize(v);
                slot = 1 + normalIndex.Index({v, 0});
            }
            return slot - 1;
        };
        auto smooth = [&](int32_t e) { return Element(edgeCosines, e) > creaseCosine; };

        bool renumbered = false;
        for (int32_t f = 0; f < L.FaceListCount; ++f) {
            ZGXFace& face = L.FaceList[size_t(f)];
            const int32_t n = face.PointCount;
            for (int32_t k = 0; k < n; ++k) {
                ZGXFacePoint& corner = Element(face.PointList, k);
                const int32_t before = corner.Normal;
                const int32_t current = Element(face.EdgeList, k);
                const int32_t previous = Element(face.EdgeList, k > 0 ? k - 1 : n - 1);
                const bool currentSmooth = smooth(current), previousSmooth = smooth(previous);
                if (currentSmooth && previousSmooth)
                    corner.Normal = indexOf(pointIndex, pointNormals, corner.Point, true);
                else if (currentSmooth)
                    corner.Normal = indexOf(edgeIndex, edgeNormals, current, true);
                else if (previousSmooth)
                    corner.Normal = indexOf(edgeIndex, edgeNormals, previous, true);
                else
                    corner.Normal = indexOf(faceIndex, faceNormals, f, false);
                renumbered = renumbered || corner.Normal != before;
            }
        }
        if (renumbered) CornerNormalsEdited(L);
    });
}

}  // namespace ZintraSG

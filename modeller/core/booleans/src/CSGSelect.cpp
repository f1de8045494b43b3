// Which faces make up the result: faces outside the other operand's box
// marked at once, the rest classified by a ray from their centroid, and the
// kept ones copied into the result mesh.
#include "booleans/modCSG.h"

#include "CSGInternal.h"

#include <meshedit/modVector.h>
#include <util/ErrorTrap.h>

#include <cmath>
#include <unordered_map>

namespace modCSG {

void MarkFacesOutsideBox(const IndexedMesh& other, IndexedMesh& mesh) {
    util::Trapped(kSource, [&] {
        for (IndexedFace& face : mesh.FaceList)
            if (!face.Deleted && face.Status == 0 && IsFaceOutsideBox(mesh.PointList, face, other))
                face.Status = 2;
    });
}

bool IsFaceOutsideBox(const std::vector<ZGXVector>& points, const IndexedFace& face,
                      const IndexedMesh& other) {
    for (const IndexedFace& side : other.BoxFaceList) {
        if (side.PointList.empty()) continue;
        const ZGXVector& planePoint = other.BoxPointList.at(size_t(side.PointList[0]));
        bool met = false;
        for (int32_t p : face.PointList) {
            ZGXVector at;
            if (PlaneCrossing(planePoint, side.Normal, points.at(size_t(p)), side.Normal, at) ==
                1) {
                met = true;
                break;
            }
        }
        if (!met) return true;
    }
    return false;
}

ZGXVector GetFaceCentroid(const std::vector<ZGXVector>& points, const IndexedFace& face) {
    if (face.PointList.size() < 3) com::Raise(com::err::SubscriptOutOfRange, kSource);
    const ZGXVector& a = points.at(size_t(face.PointList[0]));
    const ZGXVector& b = points.at(size_t(face.PointList[1]));
    const ZGXVector& c = points.at(size_t(face.PointList[2]));
    return {(a.x + b.x + c.x) / 3, (a.Y + b.Y + c.Y) / 3, (a.Z + b.Z + c.Z) / 3};
}

bool IsPointOutside(const Ray& ray, const IndexedMesh& mesh, bool onSameFacing,
                    bool onOppositeFacing) {
    return util::Trapped(kSource, [&] {
        std::vector<RayHit> hits;
        CastRay(mesh, ray, true, hits, 1.0e14f);
        const RayHit *entering = nullptr, *leaving = nullptr;
        for (const RayHit& h : hits) {
            if (h.Side == 2 && !entering) entering = &h;
            if (h.Side == 1 && !leaving) leaving = &h;
        }
        if (entering && modVector::VectorEquals(entering->Position, ray.Position))
            return onOppositeFacing;
        if (leaving && modVector::VectorEquals(leaving->Position, ray.Position))
            return onSameFacing;
        if (!entering) return !leaving;
        if (!leaving) return true;
        return entering->Distance <= leaving->Distance;
    });
}

void ClassifyFaces(const IndexedMesh& other, IndexedMesh& mesh, bool onSameFacing,
                   bool onOppositeFacing) {
    util::Trapped(kSource, [&] {
        for (IndexedFace& face : mesh.FaceList) {
            if (face.Deleted || face.Status != 0) continue;
            Ray ray;
            ray.Position = GetFaceCentroid(mesh.PointList, face);
            ray.Direction = face.Normal;
            if (std::fabs(face.Normal.x) < 0.0001f && std::fabs(face.Normal.Y) < 0.0001f &&
                std::fabs(face.Normal.Z) < 0.0001f)
                ray.Direction = {0, 0, 1};
            face.Status = IsPointOutside(ray, other, onSameFacing, onOppositeFacing) ? 2 : 1;
        }
    });
}

bool PointIndexesDistinct(const std::vector<int32_t>& indexes) {
    for (size_t i = 0; i < indexes.size(); ++i)
        for (size_t j = i + 1; j < indexes.size(); ++j)
            if (indexes[i] == indexes[j]) return false;
    return true;
}

int32_t AddResultFace(IndexedMesh& result, const IndexedMesh& source, int32_t face, bool reverse) {
    return AddResultFace(result, source, face, reverse, {});
}

int32_t AddResultFace(IndexedMesh& result, const IndexedMesh& source, int32_t face, bool reverse,
                      const std::unordered_map<int32_t, int32_t>& own) {
    return util::Trapped(kSource, [&] {
        const IndexedFace& from = source.FaceList.at(size_t(face));
        const auto n = int32_t(from.PointList.size());
        IndexedFace made;
        modZTRMesh::InitFace(made, n - 1);
        made.Color = from.Color;
        for (int32_t i = 0; i < n; ++i) {
            const int32_t corner = from.PointList[size_t(reverse ? n - 1 - i : i)];
            int32_t index =
                modIndex::IndexPoint(source.PointList.at(size_t(corner)), result.PointList,
                                     result.PointListCount, result.PointHash);
            if (auto copy = own.find(index); copy != own.end()) index = copy->second;
            made.PointList[size_t(i)] = index;
        }
        if (!PointIndexesDistinct(made.PointList)) return -1;
        const int32_t index = modZTRMesh::AddFace(result, made, true);
        result.FaceList[size_t(index)].Status = from.Status;
        return index;
    });
}

}  // namespace modCSG

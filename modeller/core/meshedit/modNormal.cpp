#include "meshedit/modNormal.h"

#include "meshedit/modIndex2.h"

#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/modMath.h>
#include <geometry/modRMGeometry.h>

#include <memory>

namespace modNormal {

namespace {

const std::string kSource = "modNormal";

bool IsZero(const ZGXVector& v) {
    return v.x == 0 && v.Y == 0 && v.Z == 0;
}

struct NormalFace {
    ZGXVector Normal;
    std::vector<int32_t> SharedIndex;
    std::vector<ZGXVector> CornerNormal;
    std::vector<int32_t> Point;
};

struct SharedPoint {
    std::vector<int32_t> FaceList;
};

}  // namespace

ZGXVector GetTriangleNormal(meshedit::SceneGraph& SceneGraph, std::span<const ZGXVector> Points) {
    return meshedit::Step(kSource, [&] {
        if (Points.size() < 3) com::Raise(com::err::SubscriptOutOfRange, kSource);
        ZGXVector n;
        SceneGraph.VectorCrossProduct(n, meshedit::Sub(Points[1], Points[0]),
                                      meshedit::Sub(Points[2], Points[1]));
        if (!IsZero(n)) SceneGraph.VectorNormalize(n);
        return n;
    });
}

ZGXVector GetPolygonNormal(meshedit::SceneGraph& SceneGraph, std::span<const ZGXVector> Points) {
    return meshedit::Step(kSource, [&] {
        ZGXVector sum;
        if (Points.empty()) return sum;
        size_t previous = Points.size() - 1;
        for (size_t i = 0; i < Points.size(); ++i) {
            ZGXVector c;
            SceneGraph.VectorCrossProduct(c, Points[previous], Points[i]);
            sum = {float(double(sum.x) + c.x), float(double(sum.Y) + c.Y),
                   float(double(sum.Z) + c.Z)};
            previous = i;
        }
        if (!IsZero(sum)) SceneGraph.VectorNormalize(sum);
        return sum;
    });
}

ZGXVector GetFaceNormal(meshedit::SceneGraph& SceneGraph, meshedit::Face& Face) {
    return meshedit::Step(kSource, [&] {
        const int32_t n = Face.GetPointCount();
        std::vector<ZGXVector> points(static_cast<size_t>(std::max(n, 0)));
        for (int32_t i = 0; i < n; ++i) {
            ZGXVector normal;
            Face.GetPoint(i, points[size_t(i)], normal);
        }
        return GetPolygonNormal(SceneGraph, points);
    });
}

void GenerateNormals(meshedit::SceneGraph& SceneGraph, meshedit::Mesh& Mesh, float CreaseAngle,
                     std::span<const int32_t> FaceList, std::span<const int32_t> PointList) {
    // The factor is stored back exactly: AddObject would hand the mesh the
    // new object's factor.
    const float creasingFactor = Mesh.CreasingFactor();
    struct Restore {
        meshedit::Mesh& mesh;
        float factor;
        ~Restore() { mesh.SetCreasingFactor(factor); }
    } restore{Mesh, creasingFactor};

    const int32_t faceCount = meshedit::Step(kSource, [&] { return Mesh.GetFaceCount(); });
    if (faceCount <= 0) return;

    com::Ref<meshedit::Mesh> rebuilt = meshedit::Step(kSource, [&] {
        auto [points, normals, uv, data, pointCount, normalCount, uvCount, dataCount] =
            meshedit::ReadMeshGeometry(Mesh);
        // Corners of a mesh without normals carry their point index alone.
        const int32_t stride = normalCount > 0 ? 2 : 1;
        auto at = [&](size_t p) {
            if (p >= data.size()) com::Raise(com::err::SubscriptOutOfRange, kSource);
            return data[p];
        };

        std::vector<bool> affected(points.size(), PointList.empty());
        for (int32_t p : PointList)
            if (p >= 0 && size_t(p) < affected.size()) affected[size_t(p)] = true;

        std::vector<ZGXVector> positions;
        int32_t positionCount = 0;
        auto positionTable = std::make_unique<modIndex2::HashTable>();
        std::vector<int32_t> sharedOf(points.size(), -1);
        std::vector<SharedPoint> shared;
        std::vector<NormalFace> faces(static_cast<size_t>(faceCount));

        size_t cursor = 0;
        for (int32_t f = 0; f < faceCount; ++f) {
            const int32_t n = at(cursor++);
            auto& nf = faces[size_t(f)];
            com::Ref<meshedit::Face> face;
            Mesh.GetFace(f, face);
            face->GetNormal(nf.Normal);
            nf.SharedIndex.resize(size_t(n));
            nf.CornerNormal.resize(size_t(n));
            nf.Point.resize(size_t(n));
            for (int32_t i = 0; i < n; ++i) {
                const int32_t p = at(cursor);
                const int32_t k = stride == 2 ? at(cursor + 1) : -1;
                if (p < 0 || size_t(p) >= points.size())
                    com::Raise(com::err::SubscriptOutOfRange, kSource);
                int32_t s = sharedOf[size_t(p)];
                if (s < 0) {
                    s = modIndex2::IndexVector(points[size_t(p)], positions, positionCount,
                                               *positionTable);
                    if (size_t(s) >= shared.size()) shared.resize(size_t(s) + 1);
                    sharedOf[size_t(p)] = s;
                }
                nf.SharedIndex[size_t(i)] = s;
                nf.Point[size_t(i)] = p;
                nf.CornerNormal[size_t(i)] =
                    k >= 0 && size_t(k) < normals.size() ? normals[size_t(k)] : nf.Normal;
                shared[size_t(s)].FaceList.push_back(f);
                cursor += size_t(stride);
            }
        }

        for (int32_t f : FaceList) {
            if (f < 0 || f >= faceCount) com::Raise(com::err::SubscriptOutOfRange, kSource);
            auto& nf = faces[size_t(f)];
            for (size_t i = 0; i < nf.Point.size(); ++i) {
                if (!affected[size_t(nf.Point[i])]) continue;
                ZGXVector sum = nf.Normal;
                int32_t count = 1;
                for (int32_t g : shared[size_t(nf.SharedIndex[i])].FaceList) {
                    if (g == f) continue;
                    const auto& ng = faces[size_t(g)];
                    bool meets = false;
                    for (int32_t s : ng.SharedIndex)
                        if (s == nf.SharedIndex[i]) {
                            meets = true;
                            break;
                        }
                    if (!meets) continue;
                    ZGXVector b{(nf.Normal.x + ng.Normal.x) / 2, (nf.Normal.Y + ng.Normal.Y) / 2,
                                (nf.Normal.Z + ng.Normal.Z) / 2};
                    SceneGraph.VectorNormalize(b);
                    const auto a = float(ZintraSG::modMath::ArcCos(
                        double(SceneGraph.VectorDotProduct(nf.Normal, b))));
                    if (!(a + a > CreaseAngle)) {
                        sum = meshedit::Add(sum, ng.Normal);
                        ++count;
                    }
                }
                nf.CornerNormal[i] = {sum.x / float(count), sum.Y / float(count),
                                      sum.Z / float(count)};
            }
        }

        std::vector<ZGXVector> newNormals;
        int32_t newNormalCount = 0;
        auto normalTable = std::make_unique<modIndex2::HashTable>();
        std::vector<int32_t> newData;
        newData.reserve(data.size() + size_t(faceCount));
        for (int32_t f = 0; f < faceCount; ++f) {
            const auto& nf = faces[size_t(f)];
            newData.push_back(int32_t(nf.Point.size()));
            for (size_t i = 0; i < nf.Point.size(); ++i) {
                newData.push_back(nf.Point[i]);
                newData.push_back(modIndex2::IndexVector(nf.CornerNormal[i], newNormals,
                                                         newNormalCount, *normalTable));
            }
        }
        newData.push_back(0);

        auto made = SceneGraph.CreateObject();
        com::Ref<ZintraSG::ZintraFaceArray> newFaces;
        made->AddFaces(pointCount, points, newNormalCount, newNormals, newData, newFaces);
        for (int32_t f = 0; f < faceCount; ++f) {
            com::Ref<meshedit::Face> from, to;
            Mesh.GetFace(f, from);
            made->GetFace(f, to);
            meshedit::CopyFaceAttributes(*from, *to, true);
        }
        return made;
    });

    meshedit::Step(kSource, [&] {
        Mesh.Clear();
        Mesh.AddObject(rebuilt);
    });
}

}  // namespace modNormal

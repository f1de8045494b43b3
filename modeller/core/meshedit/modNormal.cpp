/*
 * Computes normals for triangles, polygons and faces, and smooths the corner normals of a mesh
 * under a crease angle. GenerateNormals reads the mesh into local tables, joins points at one
 * position, averages the normals of the faces meeting there and builds a second object from the
 * result. Only then is the mesh cleared and given that object, so an error before this leaves its
 * faces as they were. Smoothing starts from the normals the faces already store, not from the ones
 * the Get functions compute.
 */
#include "meshedit/modNormal.h"

#include "meshedit/modIndex2.h"

#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/modMath.h>
#include <com/CallLimits.h>
#include <geometry/modRMGeometry.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>

namespace modNormal {

namespace {

const std::string kSource = "modNormal";

bool IsZero(const ZGXVector& v) {
    return v.x == 0 && v.Y == 0 && v.Z == 0;
}

// The three lists run parallel, one entry a corner. CornerNormal starts as the present normal and
// ends as the one the rebuilt mesh receives.
struct NormalFace {
    ZGXVector Normal;
    std::vector<int32_t> SharedIndex;
    std::vector<ZGXVector> CornerNormal;
    std::vector<int32_t> Point;
};

// Lists a face once for each corner it has at the position, so a face touching it twice appears
// twice.
struct SharedPoint {
    std::vector<int32_t> FaceList;
};

// The faces at a shared point with one normal, and once asked, what a
// corner with that normal averages there (sum and count).
struct NormalClass {
    ZGXVector Normal;
    int32_t Count;
    std::optional<std::pair<std::array<double, 3>, int32_t>> Sum;
};

}  // namespace

// Crosses the first two edges; points after the third are ignored. Points on one line give a zero
// vector, which is returned without being normalized.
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

// Adds up the cross products of neighbouring corners, taken as vectors from the origin, around the
// closed outline. For a flat polygon the sum is twice its area long, so a unit square gives length
// 2 before normalizing. As all corners take part, concave outlines and corners on one line do not
// mislead it.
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
    // A destructor puts the factor back on each way out: the early return, an error, or the end
    // after AddObject.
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

        // An empty PointList selects every point, whereas an empty FaceList selects no face and
        // the mesh is rebuilt with its present corner normals. Indices out of range are ignored
        // here but raise an error in FaceList. Selection goes by point index, so another point at
        // the same position is not included with it.
        std::vector<bool> affected(points.size(), PointList.empty());
        for (int32_t p : PointList)
            if (p >= 0 && size_t(p) < affected.size()) affected[size_t(p)] = true;

        std::vector<ZGXVector> positions;
        int32_t positionCount = 0;
        auto positionTable = std::make_unique<modIndex2::HashTable>();
        // The shared position of each point index, -1 until first met, so that the table is asked
        // once per point. Points that get the same position number are smoothed together although
        // their indices differ.
        std::vector<int32_t> sharedOf(points.size(), -1);
        std::vector<SharedPoint> shared;
        std::vector<NormalFace> faces(static_cast<size_t>(faceCount));

        size_t cursor = 0;
        for (int32_t f = 0; f < faceCount; ++f) {
            if (f % 4096 == 4095) com::PollCall();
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
                // Stays in force unless this corner is smoothed below.
                nf.CornerNormal[size_t(i)] =
                    k >= 0 && size_t(k) < normals.size() ? normals[size_t(k)] : nf.Normal;
                shared[size_t(s)].FaceList.push_back(f);
                cursor += size_t(stride);
            }
        }

        // At each shared point the faces are counted by distinct normal:
        // whether two faces average depends on their normals alone, so a
        // corner weighs classes, not faces, and faces lying on each other
        // cost one class however many there are.
        auto key = [](const ZGXVector& v) {
            // Bit patterns give a strict order even for NaN, where comparing floats would break
            // the sort; 0 and -0 become separate classes. The copy needs the vector to begin with
            // its three floats.
            std::array<uint32_t, 3> k;
            std::memcpy(k.data(), &v, sizeof k);
            return k;
        };
        auto sameNormal = [&](const ZGXVector& a, const ZGXVector& b) { return key(a) == key(b); };
        std::vector<std::vector<NormalClass>> classesAt(shared.size());
        auto classesOf = [&](int32_t s) -> std::vector<NormalClass>& {
            // Built on first use, an empty list meaning not yet built. Normals A, B, A sort to A,
            // A, B and become A with count 2 and B with count 1.
            auto& classes = classesAt[size_t(s)];
            if (!classes.empty() || shared[size_t(s)].FaceList.empty()) return classes;
            std::vector<ZGXVector> all;
            all.reserve(shared[size_t(s)].FaceList.size());
            for (int32_t g : shared[size_t(s)].FaceList) all.push_back(faces[size_t(g)].Normal);
            std::sort(all.begin(), all.end(),
                      [&](const ZGXVector& a, const ZGXVector& b) { return key(a) < key(b); });
            for (const auto& n : all)
                if (!classes.empty() && sameNormal(classes.back().Normal, n))
                    ++classes.back().Count;
                else
                    classes.push_back({n, 1, {}});
            return classes;
        };
        // a is the angle from n to the direction half-way to m, so a + a is the angle between the
        // normals: 90 degrees apart, a is 45. An angle equal to CreaseAngle still averages, as
        // does a NaN, because the test is a negated greater-than. CreaseAngle has to be in the
        // unit ArcCos returns.
        auto averages = [&](const ZGXVector& n, const ZGXVector& m) {
            ZGXVector b{(n.x + m.x) / 2, (n.Y + m.Y) / 2, (n.Z + m.Z) / 2};
            SceneGraph.VectorNormalize(b);
            const auto a =
                float(ZintraSG::modMath::ArcCos(double(SceneGraph.VectorDotProduct(n, b))));
            return !(a + a > CreaseAngle);
        };

        size_t done = 0;
        for (int32_t f : FaceList) {
            if (++done % 4096 == 0) com::PollCall();
            if (f < 0 || f >= faceCount) com::Raise(com::err::SubscriptOutOfRange, kSource);
            auto& nf = faces[size_t(f)];
            for (size_t i = 0; i < nf.Point.size(); ++i) {
                if (!affected[size_t(nf.Point[i])]) continue;
                const int32_t s = nf.SharedIndex[i];
                auto& classes = classesOf(s);
                // The search must use the same key order as the sort in classesOf.
                auto own = std::lower_bound(classes.begin(), classes.end(), nf.Normal,
                                            [&](const NormalClass& c, const ZGXVector& n) {
                                                return key(c.Normal) < key(n);
                                            });
                if (own == classes.end() || !sameNormal(own->Normal, nf.Normal))
                    com::Raise(com::err::SubscriptOutOfRange, kSource);
                // Worked out once per normal at the position and reused by each face with that
                // normal. It reads the faces' stored normals, not the corner normals being
                // written, so the order of FaceList does not change the result.
                if (!own->Sum) {
                    std::array<double, 3> sum{};
                    int32_t count = 0;
                    for (const auto& c : classes)
                        if (averages(nf.Normal, c.Normal)) {
                            sum[0] += double(c.Normal.x) * c.Count;
                            sum[1] += double(c.Normal.Y) * c.Count;
                            sum[2] += double(c.Normal.Z) * c.Count;
                            count += c.Count;
                        }
                    own->Sum = {sum, count};
                }
                // The face itself counts once, whatever its corners at the point.
                auto [sum, count] = *own->Sum;
                // The class total, copied above so that the cached one stays intact, holds this
                // face once per corner it has here. With a count of 5 and two such corners, 5 - 2
                // + 1 = 4 normals are averaged.
                int32_t mine = 0;
                for (int32_t t : nf.SharedIndex) mine += t == s;
                // Only a normal that passes the test against itself is in the total and can be
                // taken out. The face is added below either way, so count is at least 1.
                if (averages(nf.Normal, nf.Normal)) {
                    sum[0] -= double(nf.Normal.x) * mine;
                    sum[1] -= double(nf.Normal.Y) * mine;
                    sum[2] -= double(nf.Normal.Z) * mine;
                    count -= mine;
                }
                sum[0] += nf.Normal.x, sum[1] += nf.Normal.Y, sum[2] += nf.Normal.Z;
                ++count;
                // The plain mean, not brought back to length 1: (1,0,0) and (0,1,0) give
                // (0.5,0.5,0).
                nf.CornerNormal[i] = {float(sum[0] / count), float(sum[1] / count),
                                      float(sum[2] / count)};
            }
        }

        std::vector<ZGXVector> newNormals;
        int32_t newNormalCount = 0;
        auto normalTable = std::make_unique<modIndex2::HashTable>();
        // Each face is its corner count, then a point and a normal index per corner, so a triangle
        // takes 7 entries. Normal indices are written even if the mesh had none.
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
        // Old and new faces are paired by index, which needs the new object to keep the order of
        // newData. The old faces are read here, so this has to come before Mesh.Clear.
        for (int32_t f = 0; f < faceCount; ++f) {
            if (f % 4096 == 4095) com::PollCall();
            com::Ref<meshedit::Face> from, to;
            Mesh.GetFace(f, from);
            made->GetFace(f, to);
            meshedit::CopyFaceAttributes(*from, *to, true);
        }
        return made;
    });

    // Once cleared, the mesh is given its new faces whatever the time.
    com::UnstoppableStep unstoppable;
    meshedit::Step(kSource, [&] {
        Mesh.Clear();
        Mesh.AddObject(rebuilt);
    });
}

}  // namespace modNormal

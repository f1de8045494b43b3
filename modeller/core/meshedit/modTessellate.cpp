/*
 * Turns faces into triangles in two ways. TessellateMesh rewrites a whole mesh, splitting each
 * face into a fan through FanFaceData and then carrying texture coordinates and face attributes
 * over. TessellatePolygon instead clips corners off a single outline, which also copes with
 * outlines that bend inwards, and returns a new mesh whose faces share the points by index.
 */
#include "meshedit/modTessellate.h"

#include "meshedit/modColinear.h"
#include "meshedit/modFace.h"
#include "meshedit/modNormal.h"
#include "meshedit/modVector.h"

#include <ZintraSG/ZintraFace2.h>
#include <geometry/modRMGeometry.h>

#include <cmath>

namespace modTessellate {

namespace {
const std::string kSource = "modTessellate";
using meshedit::ZGXVector;
}  // namespace

// Data holds, for each face, a corner count and then Stride indices per corner, with a 0 at the
// end. With Stride 1, {4, 0, 1, 2, 3, 0} becomes {3, 0, 1, 2, 3, 0, 2, 3, 0}. Faces with fewer
// than three corners give no triangle.
std::vector<int32_t> FanFaceData(std::span<const int32_t> Data, int32_t Stride) {
    std::vector<int32_t> out;
    const size_t s = size_t(Stride);
    size_t p = 0;
    // Stops short of the last entry, so the closing 0 is not read as a count.
    while (p + 1 < Data.size()) {
        const int32_t n = Data[p++];
        if (n < 0 || p + size_t(n) * s > Data.size())
            com::Raise(com::err::SubscriptOutOfRange, kSource);
        for (int32_t k = 0; k + 2 < n; ++k) {
            out.push_back(3);
            for (size_t corner : {size_t(0), size_t(k + 1), size_t(k + 2)})
                out.insert(out.end(), Data.begin() + std::ptrdiff_t(p + corner * s),
                           Data.begin() + std::ptrdiff_t(p + corner * s + s));
        }
        p += size_t(n) * s;
    }
    out.push_back(0);
    return out;
}

void TessellateMesh(meshedit::Mesh& Mesh) {
    com::Ref<meshedit::Mesh> rebuilt = meshedit::Step(kSource, [&]() -> com::Ref<meshedit::Mesh> {
        auto [points, normals, uv, data, pointCount, normalCount, uvCount, dataCount] =
            meshedit::ReadMeshGeometry(Mesh);
        if (pointCount <= 0 || Mesh.GetFaceCount() <= 0) return {};
        // With normals present each corner is a pair of point and normal index.
        const int32_t stride = normalCount > 0 ? 2 : 1;
        const auto fans = FanFaceData(data, stride);
        auto made = meshedit::SharedSceneGraph().CreateObject();
        com::Ref<ZintraSG::ZintraFaceArray> triangles;
        made->AddFaces(pointCount, points, normalCount, normals, fans, triangles);
        const int32_t count = made->GetPointCount();
        for (int32_t i = 0; i < count && size_t(2 * i + 1) < uv.size(); ++i)
            made->SetTextureCoordinates(i, uv[size_t(2 * i)], uv[size_t(2 * i + 1)]);
        // Runs through the new triangles in the order FanFaceData wrote them. A face of n corners
        // must advance it by n - 2 here as well, or later triangles take their attributes from the
        // wrong face.
        int32_t e = 0;
        const int32_t faces = Mesh.GetFaceCount();
        for (int32_t i = 0; i < faces; ++i) {
            com::Ref<meshedit::Face> face;
            Mesh.GetFace(i, face);
            for (int32_t t = 0; t < face->GetPointCount() - 2; ++t)
                meshedit::CopyFaceAttributes(*face, *triangles->GetElement(e++), false);
        }
        return made;
    });
    // Nothing was built, so the mesh stays as it is. It is cleared only after the rebuild is
    // complete, because the attributes are read from its old faces.
    if (!rebuilt) return;
    meshedit::Step(kSource, [&] {
        Mesh.Clear();
        Mesh.AddObject(rebuilt);
    });
}

com::Ref<meshedit::Mesh> TessellatePolygon(meshedit::SceneGraph& SceneGraph,
                                           std::span<const ZGXVector> Points) {
    return meshedit::Step(kSource, [&] {
        std::vector<ZGXVector> w(Points.begin(), Points.end());
        // Maps each remaining corner to its point number in the mesh. It has to shrink together
        // with w, or faces would name the wrong points.
        std::vector<int32_t> index(w.size());
        for (size_t j = 0; j < index.size(); ++j) index[j] = int32_t(j);
        auto mesh = SceneGraph.CreateObject();
        for (const auto& p : Points) mesh->AddPoint(p.x, p.Y, p.Z);
        mesh->AddNormal(0, 1, 0);
        auto addFace = [&](std::span<const int32_t> corners) {
            com::Ref<meshedit::Face> face;
            mesh->CreateFace(face);
            for (int32_t c : corners) face->AddPointAndNormalIndexed(c, 0);
        };
        const auto np = modNormal::GetPolygonNormal(SceneGraph, w);
        // How lenient the clipping is. It goes up by one after a pass without a cut and does not
        // come down: level 1 also cuts collinear corners, level 2 nearly collinear ones. An idle
        // pass at level 2 ends the loop.
        int level = 0;
        bool goOn = true;
        while (w.size() > 3 && goOn) {
            size_t i = 0;
            goOn = false;
            bool cutAny = false;
            while (i < w.size() && w.size() > 3) {
                const size_t prev = i == 0 ? w.size() - 1 : i - 1,
                             next = i + 1 == w.size() ? 0 : i + 1;
                const ZGXVector t[3] = {w[prev], w[i], w[next]};
                const auto nt = modNormal::GetTriangleNormal(SceneGraph, t);
                const bool degenerate = modVector::VectorEquals(t[0], t[1]) ||
                                        modVector::VectorEquals(t[1], t[2]) ||
                                        modVector::VectorEquals(t[0], t[2]);
                const bool straight = level == 1   ? modColinear::IsColinear(SceneGraph, t)
                                      : level == 2 ? modColinear::IsNearlyColinear(SceneGraph, t)
                                                   : false;
                // Such corners skip both the normal test and the search for points inside, since
                // their triangle has next to no area.
                const bool special = straight || degenerate;
                bool ear = true;
                if (!special &&
                    (std::fabs(nt.x - np.x) >= 0.001f || std::fabs(nt.Y - np.Y) >= 0.001f ||
                     std::fabs(nt.Z - np.Z) >= 0.001f))
                    ear = false;
                if (ear && !special) {
                    for (size_t k = 0; k < w.size(); ++k) {
                        if (k == prev || k == i || k == next) continue;
                        if (modFace::IsPointInPolygon(SceneGraph, t, w[k], level >= 1)) {
                            ear = false;
                            break;
                        }
                    }
                }
                if (ear) {
                    const int32_t corners[3] = {index[prev], index[i], index[next]};
                    addFace(corners);
                    w.erase(w.begin() + std::ptrdiff_t(i));
                    index.erase(index.begin() + std::ptrdiff_t(i));
                    goOn = cutAny = true;
                } else {
                    ++i;
                }
            }
            if (!cutAny && level < 2) {
                ++level;
                goOn = true;
            }
        }
        // The last triangle, or everything still uncut as one face. With fewer than three points
        // the mesh has no face.
        if (w.size() >= 3) addFace(index);
        return mesh;
    });
}

}  // namespace modTessellate

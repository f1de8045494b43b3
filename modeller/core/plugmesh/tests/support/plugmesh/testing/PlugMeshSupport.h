// Fixtures of the mesh library's tests: a scene graph per test, meshes made
// from corner lists, and faces read back.
#pragma once

#include <ZintraSG/testing/MeshSupport.h>
#include <meshedit/modBounding.h>
#include <plugmesh/PlugMesh.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace plugtest {

using meshedit::ZGXVector;

// A mesh of the given points and faces (corner lists), no normals.
inline com::Ref<meshedit::Mesh> MakeMesh(ZintraSG::ZintraSceneGraph& sg,
                                         const std::vector<ZGXVector>& points,
                                         const std::vector<std::vector<int32_t>>& faces) {
    auto mesh = sg.CreateObject();
    std::vector<int32_t> data;
    for (const auto& f : faces) {
        data.push_back(int32_t(f.size()));
        data.insert(data.end(), f.begin(), f.end());
    }
    data.push_back(0);
    com::Ref<ZintraSG::ZintraFaceArray> added;
    mesh->AddFaces(int32_t(points.size()), points, 0, {}, data, added);
    return mesh;
}

inline std::vector<int32_t> Corners(meshedit::Mesh& mesh, int32_t f) {
    com::Ref<meshedit::Face> face;
    mesh.GetFace(f, face);
    std::vector<int32_t> out;
    for (int32_t k = 0; k < face->GetPointCount(); ++k) out.push_back(face->GetPointIndex(k));
    return out;
}

inline std::vector<ZGXVector> Positions(meshedit::Mesh& mesh, int32_t f) {
    std::vector<ZGXVector> out;
    for (int32_t p : Corners(mesh, f)) {
        ZGXVector v;
        mesh.GetPoint(p, v);
        out.push_back(v);
    }
    return out;
}

// Every point of the mesh, in order.
inline std::vector<ZGXVector> AllPoints(meshedit::Mesh& mesh) {
    int32_t n = mesh.GetPointCount();
    std::vector<ZGXVector> p;
    if (n > 0) mesh.GetPoints(0, n, p);
    return p;
}

// Each face's least height (twice its area over its longest edge) over the
// diagonal of the mesh's box, by face: NaN for a face of no length; none
// for a mesh of no points.
inline std::vector<double> HeightsByFace(meshedit::Mesh& mesh) {
    const auto points = AllPoints(mesh);
    std::vector<double> heights;
    if (points.empty()) return heights;
    const meshedit::ZGXBox box = modBounding::GetBoundingBox(points);
    const double diagonal = std::hypot(double(box.Max.x) - box.Min.x, double(box.Max.Y) - box.Min.Y,
                                       double(box.Max.Z) - box.Min.Z);
    for (int32_t f = 0; f < mesh.GetFaceCount(); ++f) {
        const auto c = Corners(mesh, f);
        double nx = 0, ny = 0, nz = 0, longest = 0;
        for (size_t k = 0; k < c.size(); ++k) {
            const auto& a = points[size_t(c[k])];
            const auto& b = points[size_t(c[(k + 1) % c.size()])];
            nx += (double(a.Y) - b.Y) * (double(a.Z) + b.Z);
            ny += (double(a.Z) - b.Z) * (double(a.x) + b.x);
            nz += (double(a.x) - b.x) * (double(a.Y) + b.Y);
            longest = std::max(longest,
                               std::hypot(double(a.x) - b.x, double(a.Y) - b.Y, double(a.Z) - b.Z));
        }
        heights.push_back(longest > 0 ? std::hypot(nx, ny, nz) / longest / diagonal : std::nan(""));
    }
    return heights;
}

// HeightsByFace of the faces of some length.
inline std::vector<double> FaceHeights(meshedit::Mesh& mesh) {
    std::vector<double> heights = HeightsByFace(mesh);
    heights.erase(
        std::remove_if(heights.begin(), heights.end(), [](double h) { return std::isnan(h); }),
        heights.end());
    return heights;
}

// The least of FaceHeights; 0 for a mesh of no points.
inline double ThinnestFace(meshedit::Mesh& mesh) {
    const auto heights = FaceHeights(mesh);
    if (heights.empty()) return AllPoints(mesh).empty() ? 0 : 1e300;
    return *std::min_element(heights.begin(), heights.end());
}

// How many faces are less high than share of the mesh's diagonal.
inline int32_t ThinFaces(meshedit::Mesh& mesh, double share) {
    const auto heights = FaceHeights(mesh);
    return int32_t(
        std::count_if(heights.begin(), heights.end(), [&](double h) { return h < share; }));
}

inline int32_t ColorOf(meshedit::Mesh& mesh, int32_t f) {
    com::Ref<meshedit::Face> face;
    mesh.GetFace(f, face);
    return face->GetColor();
}

inline bool Near(const ZGXVector& a, const ZGXVector& b, float t = 1e-5f) {
    return std::fabs(a.x - b.x) <= t && std::fabs(a.Y - b.Y) <= t && std::fabs(a.Z - b.Z) <= t;
}

// Whether some point of mesh lies at v.
inline bool HasPoint(meshedit::Mesh& mesh, const ZGXVector& v, float t = 1e-5f) {
    for (int32_t i = 0; i < mesh.GetPointCount(); ++i) {
        ZGXVector p;
        mesh.GetPoint(i, p);
        if (Near(p, v, t)) return true;
    }
    return false;
}

class MeshLibraryTest : public sgtest::SceneGraphTest {
protected:
    void TearDown() override {
        util::SetGeneralErrorHandler({});
        sgtest::SceneGraphTest::TearDown();
    }
    // The 24-point cube of half-size 1, sides wound outwards.
    com::Ref<meshedit::Mesh> Cube() {
        auto mesh = sg->CreateObject();
        sgtest::AddCube(*mesh);
        return mesh;
    }
};

}  // namespace plugtest

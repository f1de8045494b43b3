// Helpers of the geometry tests: a scene graph per test, the geometry of a
// mesh read back, and an error handler that answers with a fixed value.
#pragma once

#include <ZintraSG/ZintraFace2.h>
#include <com/testing/ErrorOf.h>
#include <geometry/modRMGeometry.h>
#include <meshedit/GeometryTrap.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace geomtest {

using meshedit::ZGXVector;

using Geometry = meshedit::MeshGeometry;

inline Geometry Read(meshedit::Mesh& mesh) {
    return meshedit::ReadMeshGeometry(mesh);
}

// The corners of face i as positions.
inline std::vector<ZGXVector> FaceCorners(meshedit::Mesh& mesh, int32_t i) {
    com::Ref<meshedit::Face> face;
    mesh.GetFace(i, face);
    std::vector<ZGXVector> out(static_cast<size_t>(face->GetPointCount()));
    for (size_t k = 0; k < out.size(); ++k) {
        ZGXVector n;
        face->GetPoint(int32_t(k), out[k], n);
    }
    return out;
}

inline std::vector<int32_t> FaceIndexes(meshedit::Mesh& mesh, int32_t i) {
    com::Ref<meshedit::Face> face;
    mesh.GetFace(i, face);
    std::vector<int32_t> out(static_cast<size_t>(face->GetPointCount()));
    for (size_t k = 0; k < out.size(); ++k) out[k] = face->GetPointIndex(int32_t(k));
    return out;
}

inline bool Near(const ZGXVector& a, const ZGXVector& b, float tolerance = 1e-5f) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.Y - b.Y) <= tolerance &&
           std::fabs(a.Z - b.Z) <= tolerance;
}

inline float Length(const ZGXVector& v) {
    return std::sqrt(v.x * v.x + v.Y * v.Y + v.Z * v.Z);
}

inline std::string Text(const ZGXVector& v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.Y) + ", " + std::to_string(v.Z) +
           ")";
}

class GeometryTest : public ::testing::Test {
protected:
    void SetUp() override { sg = com::New<meshedit::SceneGraph>(); }
    void TearDown() override { util::SetGeneralErrorHandler({}); }
    com::Ref<meshedit::SceneGraph> sg;
};

// The error a call raises; number 0 when none.
inline com::Error ErrorOf(const std::function<void()>& f) {
    return com::testing::RaisedError(f);
}

}  // namespace geomtest

#include "formats/ExportMeshes.h"

#include <ZintraSG/ZintraFace2.h>
#include <meshedit/GeometryTrap.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace formats::testing {
namespace {

using ZintraSG::ZGXVector;

// Four places: A, B and C make a triangle, D lies on A.
const std::vector<ZGXVector> kPoints = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}};
constexpr int32_t A = 0, B = 1, C = 2, D = 3;

struct Face {
    std::string what;
    std::vector<int32_t> corners;
    bool kept;
};

std::vector<int32_t> Repeat(std::vector<int32_t> pattern, size_t count) {
    std::vector<int32_t> out;
    while (out.size() < count) out.push_back(pattern[out.size() % pattern.size()]);
    return out;
}

std::vector<int32_t> Then(std::vector<int32_t> first, const std::vector<int32_t>& last) {
    first.insert(first.end(), last.begin(), last.end());
    return first;
}

// Each face once in a mesh of its own, and all of them in one mesh: the
// filter keeps exactly the faces of three different places, judged by
// position, however long the face is and wherever its third place comes.
TEST(DegenerateFaces, AFaceStaysWhenItsCornersHoldThreePlaces) {
    const std::vector<Face> faces = {
        {"a triangle", {A, B, C}, true},
        {"a line of two corners", {A, B}, false},
        {"every corner on one place", Repeat({A}, 1000), false},
        {"two points on one place", Repeat({A, D}, 1000), false},
        {"two places alternating", Repeat({A, B}, 10000), false},
        {"two places by two points each", Repeat({A, B, D, B}, 1000), false},
        {"the third place at the very end", Then(Repeat({A, B}, 10000), {C}), true},
        {"three places repeated", Repeat({A, B, C}, 3000), true},
        {"three places, one of them twice", {A, D, B, C}, true},
    };
    auto& graph = meshedit::SharedSceneGraph();
    std::vector<int32_t> all;
    size_t kept = 0;
    for (const Face& face : faces) {
        std::vector<int32_t> data{int32_t(face.corners.size())};
        for (int32_t p : face.corners) data.insert(data.end(), {p, 0});
        all.insert(all.end(), data.begin(), data.end());
        data.push_back(0);
        auto mesh = graph.CreateObject();
        com::Ref<ZintraSG::ZintraFaceArray> added;
        mesh->AddFaces(int32_t(kPoints.size()), kPoints, 1, {{0, 0, 1}}, data, added);
        ASSERT_EQ(mesh->GetFaceCount(), 1) << face.what;
        EXPECT_EQ(ExportMeshes::DropDegenerateFaces(*mesh, true), face.kept ? 0 : 1) << face.what;
        EXPECT_EQ(mesh->GetFaceCount(), face.kept ? 1 : 0) << face.what;
        kept += face.kept;
    }
    all.push_back(0);
    auto mesh = graph.CreateObject();
    com::Ref<ZintraSG::ZintraFaceArray> added;
    mesh->AddFaces(int32_t(kPoints.size()), kPoints, 1, {{0, 0, 1}}, all, added);
    EXPECT_EQ(ExportMeshes::DropDegenerateFaces(*mesh, true), int32_t(faces.size() - kept));
    ASSERT_EQ(size_t(mesh->GetFaceCount()), kept);
    // The faces that stay are the kept ones, in their order.
    size_t k = 0;
    for (const Face& face : faces) {
        if (!face.kept) continue;
        com::Ref<ZintraSG::ZintraFace2> f;
        mesh->GetFace(int32_t(k++), f);
        EXPECT_EQ(f->GetPointCount(), int32_t(face.corners.size())) << face.what;
    }
}

}  // namespace
}  // namespace formats::testing

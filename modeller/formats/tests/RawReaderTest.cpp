/*
 * Checks how raw triangle text becomes named lists of points, which texts are refused, and how a
 * list ends up as a centred mesh. Three tests look only at ReadFile, on small texts or a packaged
 * model. The centring test passes ReadFile's result on to AddMeshes, once MakeImportGroup has
 * prepared the target.
 */
#include "ImportFixture.h"

#include "formats/modImportRaw.h"

#include <ZintraSG/ZintraGroup2.h>
#include <com/Error.h>

#include <gtest/gtest.h>

namespace formats::testing {
namespace {

using RawReader = ImportTest;

TEST_F(RawReader, NamesRunsAndCommentsMakeObjects) {
    const struct {
        const char* text;
        std::vector<std::string> names;
        // Corners, not triangles: the first text holds 18 numbers, which make 6 points.
        std::vector<size_t> points;
    } cases[] = {
        {"0 0 0 1 0 0 0 1 0\n0 0 1 1 0 1 0 1 1\n", {"Mesh"}, {6}},
        {"Wing 0 0 0 1 0 0 0 1 0 Tail 0 0 0\n 1 0 0 // a comment 9 9\n 0 1 0",
         {"Wing", "Tail"},
         {3, 3}},
        {"A B 0 0 0 1 0 0 0 1 0 C", {"B"}, {3}},
        {"// nothing\n", {}, {}},
    };
    for (const auto& c : cases) {
        const auto meshes = modImportRaw::ReadFile(Write("m.raw", c.text));
        // Fatal, because the loop below indexes the expected names by mesh.
        ASSERT_EQ(meshes.size(), c.names.size()) << c.text;
        for (size_t i = 0; i < meshes.size(); ++i) {
            EXPECT_EQ(meshes[i].name, c.names[i]);
            EXPECT_EQ(meshes[i].points.size(), c.points[i]);
        }
    }
}

TEST_F(RawReader, IncompleteTrianglesAreRefused) {
    // Eight numbers, ten numbers, a name inside a triangle, and nine numbers whose last is beyond
    // the range of a float.
    for (const char* text : {"0 0 0 1 0 0 0 1", "0 0 0 1 0 0 0 1 0 5", "0 0 0 1 Wing 0 0 1 0",
                             "0 0 0 1 0 0 0 1 1e39"}) {
        try {
            modImportRaw::ReadFile(Write("bad.raw", text));
            ADD_FAILURE() << text;
        } catch (const com::Error& e) {
            EXPECT_EQ(e.Number(), 321) << text;
        }
    }
}

TEST_F(RawReader, ObjectIsCentredOnItsGroup) {
    const std::string file = Write("t.raw", "0 0 0 1 0 0 0 1 0");
    ImportTarget target = Target(file);
    MakeImportGroup(target);
    modImportRaw::AddMeshes(modImportRaw::ReadFile(file), target);
    ASSERT_EQ(NewMeshes().size(), 1u);
    const auto mesh = NewMeshes()[0];
    // The corners span 0 to 1 in x and y, so 0.5 comes off both.
    const ZintraSG::ZGXVector expected[] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}};
    for (int32_t i = 0; i < 3; ++i) {
        ZintraSG::ZGXVector p;
        mesh->GetPoint(i, p);
        ExpectNear(p, expected[i]);
    }
    ExpectNear(LastGroupPosition(), {5.5f, 0.5f, 5.0f});
    EXPECT_EQ(MeshNames(), std::vector<std::string>{"Mesh"});
}

TEST_F(RawReader, PackagedModel) {
    const std::string file = Model("RAW/Wuson.raw");
    REQUIRE_MODEL(file);
    const auto meshes = modImportRaw::ReadFile(file);
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0].name, "Mesh");
    // Three points for each of 3732 triangles.
    EXPECT_EQ(meshes[0].points.size(), 3732u * 3);
}

}  // namespace
}  // namespace formats::testing

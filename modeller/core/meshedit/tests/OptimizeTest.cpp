/*
 * Checks how OptimizeObject merges points that agree in their PositionKey, and what it does with
 * repeated corners and face colours. The helper Faces builds meshes in which no two corners share
 * a point, so any sharing seen afterwards comes from the optimizer. The key tests pin down the
 * text form of a position; the mesh tests then compare the face indexes with those the keys
 * predict. The last two arguments of OptimizeObject choose whether colours are kept and whether
 * repeated corners are dropped.
 */
#include "GeometrySupport.h"

#include <com/testing/CommaLocale.h>
#include <meshedit/modOptimize.h>

#include <limits>
#include <map>
#include <string>

namespace {

using namespace geomtest;

// A mesh of one face per corner list, each corner a new point.
com::Ref<meshedit::Mesh> Faces(meshedit::SceneGraph& sg,
                               const std::vector<std::vector<ZGXVector>>& faces) {
    auto mesh = sg.CreateObject();
    for (const auto& corners : faces) {
        com::Ref<meshedit::Face> face;
        mesh->CreateFace(face);
        for (const auto& c : corners) face->AddPoint(c.x, c.Y, c.Z);
    }
    return mesh;
}

TEST(OptimizeKeyTest, FourDecimalsInFieldsOf15) {
    // Each coordinate is written with four decimals and padded with blanks to 15 characters, so a
    // key is 45 long. 0.12336 and 0.12344 both become 0.1234 and merge, while 0.12352 becomes
    // 0.1235.
    EXPECT_EQ(modOptimize::PositionKey({1, -2.5f, 0.12344f}),
              "1.0000         -2.5000        0.1234         ");
    EXPECT_EQ(modOptimize::PositionKey({0.12336f, 0, 0}).substr(0, 15),
              modOptimize::PositionKey({0.12344f, 0, 0}).substr(0, 15));
    EXPECT_NE(modOptimize::PositionKey({0.12352f, 0, 0}),
              modOptimize::PositionKey({0.12344f, 0, 0}));
    // Nearness alone does not decide: 0.00003 rounds to 0.0000 and 0.00007 to 0.0001, yet 0.00006
    // and 0.00014, twice as far apart, both round to 0.0001.
    EXPECT_NE(modOptimize::PositionKey({0.00003f, 0, 0}),
              modOptimize::PositionKey({0.00007f, 0, 0}));
    EXPECT_EQ(modOptimize::PositionKey({0.00006f, 0, 0}),
              modOptimize::PositionKey({0.00014f, 0, 0}));
    // Written out, 1e20 needs 21 digits before the point, more than its field holds, but the key
    // keeps its fixed size.
    EXPECT_EQ(modOptimize::PositionKey({1e20f, 0, 0}).size(), 45u);
    // A negative value that rounds to zero gets the key of plain zero, with no minus sign left.
    EXPECT_EQ(modOptimize::PositionKey({-0.00001f, 0, 0}),
              modOptimize::PositionKey({0, 0, 0}));  // long renderings are cut
}

// Merging follows the keys exactly: rounding ties, zeros of either sign,
// renderings too long to keep whole, and values that are not numbers.
TEST_F(GeometryTest, PointsMergeExactlyWhenTheirKeysAgree) {
    const float inf = std::numeric_limits<float>::infinity(),
                nan = std::numeric_limits<float>::quiet_NaN(),
                big = std::numeric_limits<float>::max();
    // Fractions such as 0.03125 (1/32) are exact in binary and fall midway between two
    // four-decimal values, so neighbours like 0.0312 and 0.0313 are listed to show which one they
    // join. The values around 1e9 are where the text reaches the 15-character limit.
    const float values[] = {
        0.0f,      -0.0f,      0.00001f,     -0.00001f, 0.000049f,     -0.000049f,    0.00005f,
        -0.00005f, 0.000051f,  0.03125f,     -0.03125f, 0.0312f,       0.0313f,       0.09375f,
        0.0938f,   0.15625f,   0.1562f,      -0.21875f, -0.2188f,      1.03125f,      1.00005f,
        1.0001f,   123.45675f, 999999936.0f, 1e9f,      1000000064.0f, -999999936.0f, -1e9f,
        1e14f,     -1e14f,     1e20f,        big,       -big,          inf,           -inf,
        nan,       -nan};
    std::vector<ZGXVector> corners;
    // Every value takes a turn on each axis, so all three fields of the key are tried.
    for (float v : values) corners.insert(corners.end(), {{v, 0, 0}, {0, v, 0}, {0, 0, v}});
    std::map<std::string, int32_t> first;
    std::vector<int32_t> expected;
    // Numbers the keys by first use. A new key gets the map's size before insertion as its number;
    // try_emplace leaves a known key's number alone. The result is the index list the merged face
    // should have.
    for (const auto& c : corners)
        expected.push_back(
            first.try_emplace(modOptimize::PositionKey(c), int32_t(first.size())).first->second);
    auto mesh = Faces(*sg, {corners});
    // Repeated corners must stay here, or the face would have fewer indexes than the expected
    // list.
    modOptimize::OptimizeObject(*sg, *mesh, false, false);
    EXPECT_EQ(FaceIndexes(*mesh, 0), expected);
    EXPECT_EQ(mesh->GetPointCount(), int32_t(first.size()));
}

// A desktop whose locale writes "," changes no key: a long rendering, kept
// as text, still merges with its neighbour across zero.
TEST_F(GeometryTest, KeysIgnoreTheCLibrarysLocale) {
    com::testing::CommaLocale comma;
    REQUIRE_COMMA_LOCALE(comma);
    EXPECT_EQ(modOptimize::PositionKey({1, -2.5f, 0.12344f}),
              "1.0000         -2.5000        0.1234         ");
    EXPECT_EQ(modOptimize::PositionKey({0.00001f, 0.5f, 0}),
              modOptimize::PositionKey({-0.00001f, 0.5f, 0}));
    // The first two corners share an x too long for its field and have y values that both round to
    // zero, so they merge. With the third corner, two points remain.
    auto mesh = Faces(*sg, {{{1e20f, -0.00001f, 0}, {1e20f, 0.00001f, 0}, {0, 1, 0}}});
    modOptimize::OptimizeObject(*sg, *mesh, false, false);
    EXPECT_EQ(mesh->GetPointCount(), 2);
}

TEST_F(GeometryTest, RepeatedCornersAreDroppedWhenAsked) {
    const ZGXVector a{0, 0, 0}, b{1, 0, 0}, c{1, 1, 0}, d{0, 1, 0};
    // The kept numbers are point indexes after merging, given out in order of first use, so d, c,
    // b, a also reads 0, 1, 2, 3.
    struct Case {
        std::vector<ZGXVector> corners;
        bool drop;
        std::vector<int32_t> kept;
    } cases[] = {
        {{a, b, b, c}, true, {0, 1, 2}},
        {{a, b, b, c}, false, {0, 1, 1, 2}},
        {{a, b, c, a}, true, {0, 1, 2}},
        {{a, b, a, c}, true, {0, 1, 2}},  // the first corner anywhere
        {{a, a, a}, true, {0}},
        {{d, c, b, a}, true, {0, 1, 2, 3}},
    };
    for (const auto& t : cases) {
        auto mesh = Faces(*sg, {t.corners});
        modOptimize::OptimizeObject(*sg, *mesh, false, t.drop);
        // The face survives even when a, a, a shrinks it to a single corner.
        ASSERT_EQ(mesh->GetFaceCount(), 1);
        EXPECT_EQ(FaceIndexes(*mesh, 0), t.kept);
    }
}

TEST_F(GeometryTest, SeparateQuadsOfACubeShareTheirCorners) {
    const ZGXVector p[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                            {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    const int sides[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                             {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};
    std::vector<std::vector<ZGXVector>> faces;
    for (const auto& s : sides) faces.push_back({p[s[0]], p[s[1]], p[s[2]], p[s[3]]});
    auto mesh = Faces(*sg, faces);
    for (int32_t f = 0; f < 6; ++f) {
        com::Ref<meshedit::Face> face;
        mesh->GetFace(f, face);
        // The low byte holds the face number, so a colour that ends up on another face is noticed.
        face->SetColor(0xFF000000 | f);
    }
    mesh->SetCreasingFactor(40);
    meshedit::Mesh* before = mesh.Get();
    EXPECT_EQ(mesh->GetPointCount(), 24);
    modOptimize::OptimizeObject(*sg, *mesh, true, true);
    EXPECT_EQ(mesh.Get(), before);
    EXPECT_EQ(mesh->GetPointCount(), 8);
    EXPECT_EQ(mesh->GetFaceCount(), 6);
    // Points in order of first use; colours kept when asked.
    EXPECT_EQ(FaceIndexes(*mesh, 0), (std::vector<int32_t>{0, 1, 2, 3}));
    // Side 0 has used up points 0 to 3. Side 1 shares none of them, so its corners take the next
    // four numbers.
    EXPECT_EQ(FaceIndexes(*mesh, 1), (std::vector<int32_t>{4, 5, 6, 7}));
    for (int32_t f = 0; f < 6; ++f) {
        com::Ref<meshedit::Face> face;
        mesh->GetFace(f, face);
        EXPECT_EQ(face->GetColor(), int32_t(0xFF000000 | f));
        // Dropping repeats removes nothing here, since the four corners of a side stay distinct
        // after merging.
        EXPECT_EQ(FaceIndexes(*mesh, f).size(), 4u);
    }
    ZGXVector n;
    // Normal 0 is expected to be exactly (0, 1, 0), which is not the direction of side 0, a square
    // in the plane z = 0.
    mesh->GetNormal(0, n);
    EXPECT_TRUE(Near(n, {0, 1, 0}, 0));
}

TEST_F(GeometryTest, ColoursAreDroppedUnlessAsked) {
    auto mesh = Faces(*sg, {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}});
    com::Ref<meshedit::Face> face;
    mesh->GetFace(0, face);
    face->SetColor(int32_t(0xFF00FF00u));
    modOptimize::OptimizeObject(*sg, *mesh, false, true);
    mesh->GetFace(0, face);
    EXPECT_NE(face->GetColor(), int32_t(0xFF00FF00u));
}

}  // namespace

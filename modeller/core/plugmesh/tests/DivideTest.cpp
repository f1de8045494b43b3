// Face division: positions and face order of the pieces, the marker colour
// and the neighbours that gain the middle of a shared edge.
#include "plugmesh/testing/PlugMeshSupport.h"

#include <plugmesh/modDivide.h>

#include <ZintraSG/ZintraTexture2.h>

#include <QImage>

namespace {

using namespace plugtest;

TEST_F(MeshLibraryTest, DivisionPlacesMiddlesCentroidsAndInnerPoints) {
    struct Case {
        const char* name;
        std::vector<ZGXVector> at;
        // For both triangles this point lies halfway between the middles of the two edges that
        // meet at corner 2: (0, 2) and (1, 2) give (0.5, 2). In "tie", corners 1 and 2 mirror each
        // other, and cutting at corner 1 would give (0.5, 0.25) instead, so the row pins which one
        // is taken.
        ZGXVector inner;
        size_t faces;
    } cases[] = {
        {"square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0.5f, 0.5f, 0}, 4},
        {"triangle", {{0, 0, 0}, {2, 0, 0}, {0, 4, 0}}, {0.5f, 2, 0}, 4},
        {"tie", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0.25f, 0.5f, 0}, 4},
    };
    for (const auto& c : cases) {
        std::vector<int32_t> face(c.at.size());
        // One face uses all the points in listed order, so corner k of the face is point k of the
        // case.
        for (size_t i = 0; i < face.size(); ++i) face[i] = int32_t(i);
        auto mesh = MakeMesh(*sg, c.at, {face});
        auto divided = modDivide::DivideObject(*sg, *mesh);
        EXPECT_EQ(size_t(divided->GetFaceCount()), c.faces) << c.name;
        EXPECT_TRUE(HasPoint(*divided, c.inner)) << c.name;
    }
    // The square's first piece; the triangle's last two pieces split at corner 2.
    auto square = MakeMesh(*sg, cases[0].at, {{0, 1, 2, 3}});
    auto d = modDivide::DivideObject(*sg, *square);
    const auto first = Positions(*d, 0);
    // The piece starts at the original corner 0, then runs through the middle of edge 0-1, the
    // centroid and the middle of the closing edge 3-0, which keeps the square's winding.
    EXPECT_TRUE(Near(first[0], {0, 0, 0}) && Near(first[1], {0.5f, 0, 0}) &&
                Near(first[2], {0.5f, 0.5f, 0}) && Near(first[3], {0, 0.5f, 0}));
    auto triangle = MakeMesh(*sg, cases[1].at, {{0, 1, 2}});
    d = modDivide::DivideObject(*sg, *triangle);
    const auto t2 = Positions(*d, 2), t3 = Positions(*d, 3);
    ASSERT_EQ(t2.size(), 3u);
    // Both pieces start at corner 2 and share the line from it to the inner point. Order matters
    // here: swapping the last two corners would flip a piece against its parent.
    EXPECT_TRUE(Near(t2[0], {0, 4, 0}) && Near(t2[1], {0, 2, 0}) && Near(t2[2], {0.5f, 2, 0}));
    EXPECT_TRUE(Near(t3[0], {0, 4, 0}) && Near(t3[1], {0.5f, 2, 0}) && Near(t3[2], {1, 2, 0}));
}

TEST_F(MeshLibraryTest, SelectedDivisionMarksNewFacesAndSplitsTheNeighbour) {
    // A textured two-quad strip: face 0 selected, face 1 gains the middle.
    auto strip = MakeMesh(*sg, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}},
                          {{0, 1, 2, 3}, {1, 4, 5, 2}});
    com::Ref<meshedit::Face> face;
    auto texture = sg->CreateTextureFromSurface(QImage(2, 2, QImage::Format_RGB32));
    strip->GetFace(0, face);
    face->SetTexture(texture);
    strip->GetFace(1, face);
    face->SetTexture(texture);
    face->SetColor(1234);
    face->SetTextureTopology(1, 0);
    // u equals the corner number, so an interpolated value shows which two corners it came from.
    for (int32_t k = 0; k < 4; ++k) face->SetTextureCoordinates(k, float(k), 0.5f);
    // Face 0 is listed twice, but must be divided once: four pieces plus the neighbour make the
    // five faces below.
    auto d = modDivide::DivideSelectedFaces(*sg, *strip, {0, 0});
    ASSERT_EQ(d->GetFaceCount(), 5);
    for (int32_t f = 0; f < 5; ++f) {
        d->GetFace(f, face);
        auto kept = face->GetTexture();
        ASSERT_TRUE(kept) << f;
        EXPECT_EQ(kept->RMTexture(), texture->RMTexture()) << f;
        if (f < 4) {
            EXPECT_EQ(face->GetColor(), modDivide::kNewFaceColor);
        }
    }
    // The neighbour gains the shared middle and those of its open edges.
    const auto neighbour = Positions(*d, 4);
    // Four corners plus four middles, one on each edge of the neighbour.
    ASSERT_EQ(neighbour.size(), 8u);
    // The corner is found by position, so the test doesn't depend on where the face's corner list
    // starts.
    int32_t shared = -1;
    for (size_t k = 0; k < neighbour.size(); ++k)
        if (Near(neighbour[k], {1, 0.5f, 0})) shared = int32_t(k);
    ASSERT_GE(shared, 0);
    d->GetFace(4, face);
    EXPECT_EQ(face->GetColor(), 1234);
    int32_t u = 0, v = 0;
    face->GetTextureTopology(u, v);
    EXPECT_NE(u, 0);
    float tu = 0, tv = 0;
    face->GetTextureCoordinates(shared, tu, tv);
    // The shared edge closes the neighbour, running from corner 3 (u = 3) back to corner 0 (u =
    // 0), so its middle gets 1.5.
    EXPECT_FLOAT_EQ(tu, 1.5f);
}

}  // namespace

namespace {

using namespace plugtest;

TEST_F(MeshLibraryTest, EdgeDivisionCutsBothFacesInTheirOwnOrder) {
    // (0,0)-(3,0) shared by a face above and one below.
    auto strip = MakeMesh(*sg, {{0, 0, 0}, {3, 0, 0}, {3, 1, 0}, {0, -1, 0}},
                          {{0, 1, 2}, {1, 0, 3}, {2, 1, 3}});
    com::Ref<meshedit::Face> face;
    strip->GetFace(0, face);
    face->SetColor(55);
    // u is 0, 3, 6, so each third of the edge from corner 0 to corner 1 adds 1.
    for (int32_t k = 0; k < 3; ++k) face->SetTextureCoordinates(k, float(k) * 3, 0);
    strip->SetCreasingFactor(45);
    auto d = modDivide::DivideEdge(*sg, *strip, 0, 0, 3);
    ASSERT_EQ(d->GetFaceCount(), 3);
    EXPECT_EQ(d->CreasingFactor(), 45);
    // The two cut faces come after the untouched one: old faces 0 and 1 are now 1 and 2.
    const auto first = Positions(*d, 1), second = Positions(*d, 2);
    ASSERT_EQ(first.size(), 5u);
    ASSERT_EQ(second.size(), 5u);
    EXPECT_TRUE(Near(first[1], {1, 0, 0}) && Near(first[2], {2, 0, 0}));
    // This face runs along the edge from (3, 0) to (0, 0), so it must meet the same two new points
    // in reverse.
    EXPECT_TRUE(Near(second[0], {3, 0, 0}) && Near(second[1], {2, 0, 0}) &&
                Near(second[2], {1, 0, 0}));
    EXPECT_EQ(ColorOf(*d, 1), 55);
    d->GetFace(1, face);
    float u = 0, v = 0;
    face->GetTextureCoordinates(2, u, v);
    EXPECT_FLOAT_EQ(u, 2);
    // Fewer than two divisions: an unchanged copy.
    auto same = modDivide::DivideEdge(*sg, *strip, 0, 0, 1);
    // Face 0 also keeps its index here, unlike after a real cut.
    EXPECT_EQ(Corners(*same, 0), Corners(*strip, 0));
    EXPECT_EQ(same->GetPointCount(), strip->GetPointCount());
}

}  // namespace

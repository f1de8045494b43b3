// A mesh read out whole: every point's texture coordinates as the mesh
// answers them one by one, and the face data whatever room the list held.
#include "GeometrySupport.h"

#include <meshedit/modPrimitiveCreation.h>

#include <algorithm>
#include <cstring>

namespace {

using namespace geomtest;

TEST(GeometryReadTest, TextureCoordinatesAreThoseOfEachPoint) {
    auto mesh = modPrimitiveCreation::CreateCube(meshedit::SharedSceneGraph(), 1);
    const int32_t points = mesh->GetPointCount();
    ASSERT_GT(points, 0);
    // Distinct values, so that a pair swapped or shifted shows.
    for (int32_t p = 0; p < points; ++p)
        mesh->SetTextureCoordinates(p, 0.25f + float(p) / 7, 1 - float(p) / 11);
    const Geometry g = Read(*mesh);
    ASSERT_EQ(g.uvCount, 2 * points);
    ASSERT_EQ(g.uv.size(), size_t(2 * points));
    for (int32_t p = 0; p < points; ++p) {
        float u = -1, v = -1;
        mesh->GetTextureCoordinates(p, u, v);
        EXPECT_EQ(std::memcmp(&g.uv[size_t(2 * p)], &u, sizeof u), 0) << p;
        EXPECT_EQ(std::memcmp(&g.uv[size_t(2 * p + 1)], &v, sizeof v), 0) << p;
    }
}

// The face data fills the list given; room past it keeps what it held.
TEST(GeometryReadTest, FaceDataFillsTheListAndLeavesRoomPastIt) {
    auto mesh = modPrimitiveCreation::CreateCube(meshedit::SharedSceneGraph(), 1);
    const Geometry g = Read(*mesh);
    ASSERT_EQ(g.data.size(), size_t(g.dataCount));
    for (const size_t extra : {size_t(0), size_t(5)}) {
        SCOPED_TRACE(extra);
        int32_t pointCount = g.pointCount, normalCount = g.normalCount, dataCount = g.dataCount;
        std::vector<ZGXVector> points, normals;
        std::vector<int32_t> data(g.data.size() + extra, -7);
        mesh->GetGeometry(pointCount, points, normalCount, normals, dataCount, data);
        EXPECT_EQ(dataCount, g.dataCount);
        ASSERT_EQ(data.size(), g.data.size() + extra);
        EXPECT_TRUE(std::equal(g.data.begin(), g.data.end(), data.begin()));
        EXPECT_EQ(std::count(data.begin() + g.dataCount, data.end(), -7), ptrdiff_t(extra));
    }
}

}  // namespace

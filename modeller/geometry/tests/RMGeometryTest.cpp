#include "geometry/modRMGeometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Vec {
    float x = 0, Y = 0, Z = 0;
};

// A mesh object whose geometry read behaves like the scene graph's: it
// raises when the room offered is too small and reports what is needed.
struct FakeMesh {
    std::vector<Vec> points, normals;
    std::vector<int32_t> data{0};  // face data with its ending 0
    int32_t faces = 0;
    std::vector<int32_t> roomsOffered;
    bool failOther = false;

    int32_t GetPointCount() { return int32_t(points.size()); }
    int32_t GetNormalCount() { return int32_t(normals.size()); }
    int32_t GetFaceCount() { return faces; }
    void GetTextureCoordinates(int32_t i, float& u, float& v) { u = float(i), v = float(i) + 0.5f; }
    void GetGeometry(int32_t& pc, std::vector<Vec>& p, int32_t& nc, std::vector<Vec>& n,
                     int32_t& dc, std::vector<int32_t>& d) {
        roomsOffered.push_back(dc);
        if (failOther) com::Raise(5, "rm");
        if (dc < int32_t(data.size())) {
            dc = int32_t(data.size());
            com::Raise(9, "rm");
        }
        pc = GetPointCount(), nc = GetNormalCount(), dc = int32_t(data.size());
        p = points, n = normals;
        std::copy(data.begin(), data.end(), d.begin());
    }
};

struct Result {
    std::vector<Vec> points{Vec{9, 9, 9}}, normals{Vec{9, 9, 9}};
    std::vector<float> uv{42};
    std::vector<int32_t> data{42};
    int32_t pc = -1, nc = -1, cc = -1, dc = -1;
    void Read(FakeMesh& m) {
        modRMGeometry::GetMeshGeometry(m, points, pc, normals, nc, uv, cc, data, dc);
    }
};

TEST(RMGeometryTest, ReadsATriangleWithOneUVPairPerPoint) {
    FakeMesh m;
    m.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    m.normals = {{0, 0, 1}};
    m.data = {3, 0, 0, 1, 0, 2, 0, 0};
    m.faces = 1;
    Result r;
    r.Read(m);
    // The first read offers no room and learns the exact length.
    EXPECT_EQ(m.roomsOffered, (std::vector<int32_t>{0, 8}));
    EXPECT_EQ(r.data.size(), 8u);
    EXPECT_EQ(r.pc, 3);
    EXPECT_EQ(r.nc, 1);
    EXPECT_EQ(r.data, m.data);  // cut to the reported length, ending 0 last
    EXPECT_EQ(r.dc, 8);
    EXPECT_EQ(r.cc, 6);
    EXPECT_EQ(r.uv, (std::vector<float>{0, 0.5f, 1, 1.5f, 2, 2.5f}));
    EXPECT_EQ(r.points[1].x, 1.0f);
}

TEST(RMGeometryTest, NoPointsWritesOnlyThePointCount) {
    FakeMesh m;
    Result r;
    r.Read(m);
    EXPECT_EQ(r.pc, 0);
    EXPECT_EQ(r.nc, -1);
    EXPECT_EQ(r.dc, -1);
    EXPECT_EQ(r.data, std::vector<int32_t>{42});
    EXPECT_EQ(r.points.size(), 1u);
    EXPECT_TRUE(m.roomsOffered.empty());
}

// One face of 150 corners needs 302 Longs: the buffer is sized from the mesh.
TEST(RMGeometryTest, LongFaceDataIsReadAtItsExactSize) {
    FakeMesh m;
    m.faces = 1;
    m.data = {150};
    for (int c = 0; c < 150; ++c) {
        m.points.push_back({float(c), 0, 0});
        m.data.push_back(c), m.data.push_back(0);
    }
    m.data.push_back(0);
    m.normals = {{0, 0, 1}};
    Result r;
    r.Read(m);
    EXPECT_EQ(m.roomsOffered, (std::vector<int32_t>{0, 302}));
    EXPECT_EQ(r.data, m.data);
}

// A failing read is reported, and the outputs keep what they held.
TEST(RMGeometryTest, OtherReadFailuresAreRaisedAndLeaveTheOutputs) {
    FakeMesh m;
    m.points = {{0, 0, 0}};
    m.faces = 2;
    m.failOther = true;
    Result r;
    try {
        r.Read(m);
        FAIL();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.Number(), 5);
        EXPECT_EQ(e.Source(), "modRMGeometry");
    }
    EXPECT_EQ(r.dc, -1);
    EXPECT_EQ(r.data, std::vector<int32_t>{42});
    EXPECT_EQ(r.cc, -1);
}

}  // namespace

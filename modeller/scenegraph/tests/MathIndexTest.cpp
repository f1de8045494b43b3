#include "ZintraSG/SGTrap.h"
#include "ZintraSG/ZintraSceneGraph.h"
#include "ZintraSG/modConvertData.h"
#include "ZintraSG/modIndex2.h"
#include "ZintraSG/modMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace ZintraSG;

TEST(ArcCos, ToleranceAtBothEndsAndOutOfDomain) {
    EXPECT_EQ(modMath::ArcCos(1.0), 0.0);
    EXPECT_EQ(modMath::ArcCos(1.000005), 0.0);
    EXPECT_EQ(modMath::ArcCos(-0.999995), 3.1415929794311523);
    EXPECT_EQ(modMath::ArcCos(-1.0), double(3.141593f));
    EXPECT_DOUBLE_EQ(modMath::ArcCos(0.0), 2 * std::atan(1.0));
    EXPECT_NEAR(modMath::ArcCos(0.5), std::acos(0.5), 1e-12);
    EXPECT_NEAR(modMath::ArcCos(-0.5), std::acos(-0.5), 1e-12);
    EXPECT_EQ(modMath::ArcCos(1.5), 0.0);
    EXPECT_EQ(modMath::ArcCos(-1.5), 0.0);
    EXPECT_EQ(modMath::ArcCos(std::nan("")), 0.0);
}

TEST(VectorMembers, CrossProductRotateInPlaceAndQuaternion) {
    com::Ref<ZintraSceneGraph> sg = com::New<ZintraSceneGraph>();
    ZGXVector d;
    sg->VectorCrossProduct(d, {1, 0, 0}, {0, 1, 0});
    EXPECT_FLOAT_EQ(d.Z, 1);
    sg->VectorCrossProduct(d, {0, 1, 0}, {1, 0, 0});
    EXPECT_FLOAT_EQ(d.Z, -1);
    EXPECT_FLOAT_EQ(d.x, 0);

    ZGXVector v{0, 0, 1};
    sg->VectorRotate(v, v, {0, 1, 0}, float(M_PI / 2));
    EXPECT_NEAR(v.x, 1, 1e-6);
    EXPECT_NEAR(v.Z, 0, 1e-6);

    ZGXVector n{3, 0, 4};
    sg->VectorNormalize(n);
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(sg->VectorModulus({3, 0, 4}), 5);
    EXPECT_FLOAT_EQ(sg->VectorDotProduct({1, 2, 3}, {4, 5, 6}), 32);
    ZGXVector s;
    sg->VectorScale(s, {1, -2, 3}, 2);
    EXPECT_FLOAT_EQ(s.Y, -4);

    rm::Quaternion q, r;
    sg->QuaternionFromRotation(q, {0, 0, 1}, float(M_PI / 2));
    sg->QuaternionMultiply(r, q, q);  // two quarter turns: a half turn
    EXPECT_NEAR(r.s, 0, 1e-6);
    EXPECT_NEAR(std::fabs(r.z), 1, 1e-6);
}

namespace {
// A list of points, normals or texture coordinates with its table.
template <class Entry>
struct NearLevel {
    std::vector<Entry> list;
    int32_t count = 0;
    std::vector<int32_t> table;
    int32_t type;
    explicit NearLevel(int32_t t) : table(t ? 65536 : 256), type(t) {}
};

struct PointLevel : NearLevel<ZGXPoint> {
    using NearLevel::NearLevel;
    int32_t Index(float x, float y, float z) {
        ZGXPoint p;
        p.Point = {x, y, z};
        return modIndex2::IndexPoint(p, list, count, table, type);
    }
};
}  // namespace

TEST(IndexPoint, ToleranceDependsOnTheTableType) {
    struct Case {
        int32_t type;
        float second;
        bool same;
    } cases[] = {
        {0, 1.00005f, true},   // bucket 128 both: within tolerance
        {1, 1.00005f, false},  // buckets 128 and 384: never compared
        {0, 1.0001f, false},
        {1, 1.0001f, false},
    };
    for (const auto& c : cases) {
        PointLevel level(c.type);
        EXPECT_EQ(level.Index(1, 0, 0), 0);
        int32_t second = level.Index(c.second, 0, 0);
        EXPECT_EQ(second == 0, c.same) << "type " << c.type << " x " << c.second;
        EXPECT_EQ(level.count, c.same ? 1 : 2);
    }
    EXPECT_EQ(modIndex2::BucketOfSingle(1.0f, 0), 128);
    EXPECT_EQ(modIndex2::BucketOfSingle(1.00005f, 1), 384);
}

TEST(IndexPoint, ChainsAppendAtTheTailAndFindInOrder) {
    PointLevel level(0);
    EXPECT_EQ(level.Index(1, 2, 3), 0);
    EXPECT_EQ(level.Index(3, 2, 1), 1);  // same sum, same bucket, different point
    EXPECT_EQ(level.Index(2, 2, 2), 2);  // same bucket again: the chain's third entry
    int32_t bucket = modIndex2::BucketOfSingle(6.0f, 0);
    EXPECT_EQ(level.table[size_t(bucket)], 1);
    EXPECT_EQ(level.list[0].NextPoint, 2);
    EXPECT_EQ(level.list[1].NextPoint, 3);
    EXPECT_EQ(level.list[2].NextPoint, 0);
    EXPECT_EQ(level.Index(3, 2, 1), 1);
    EXPECT_EQ(level.Index(2.00001f, 2, 2), 2);
    EXPECT_EQ(level.count, 3);
}

TEST(IndexPoint, KeepsTheWholeRecordAndUsesPresizedRoom) {
    PointLevel level(0);
    level.list.resize(10);
    ZGXPoint p;
    p.Point = {5, 6, 7};
    p.Weight = 0.5f;
    p.FaceList = {4, 9};
    p.FaceCount = 2;
    p.NextPoint = 77;  // a stale link is not kept
    EXPECT_EQ(modIndex2::IndexPoint(p, level.list, level.count, level.table, 0), 0);
    EXPECT_EQ(level.list.size(), 10u);
    EXPECT_EQ(level.list[0].Weight, 0.5f);
    EXPECT_EQ(level.list[0].FaceList, (ShortList<int32_t, 4>{4, 9}));
    EXPECT_EQ(level.list[0].NextPoint, 0);
}

TEST(IndexPoint, BadTablesAndOverflowRaiseUnderModIndex) {
    std::vector<ZGXPoint> list;
    int32_t count = 0;
    std::vector<int32_t> small(256);
    ZGXPoint p;
    p.Point = {1.00005f, 0, 0};  // bucket 384: beyond a 256-bucket table of type 1
    try {
        modIndex2::IndexPoint(p, list, count, small, 1);
        FAIL();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.Number(), com::err::SubscriptOutOfRange);
        EXPECT_EQ(e.Source(), "modIndex");
    }
    EXPECT_EQ(count, 0);

    p.Point = {3e38f, 3e38f, 0};
    try {
        modIndex2::IndexPoint(p, list, count, small, 0);
        FAIL();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.Number(), com::err::Overflow);
        EXPECT_EQ(e.Source(), "modIndex");
    }

    // A link that points outside the list.
    std::vector<int32_t> table(256);
    p.Point = {1, 0, 0};
    table[128] = 5;
    EXPECT_THROW(modIndex2::IndexPoint(p, list, count, table, 0), com::Error);
}

TEST(IndexEdge, ExactKeysAndBucketsByFirstPoint) {
    for (int32_t type : {0, 1}) {
        std::vector<ZGXEdge> edges;
        int32_t count = 0;
        std::vector<int32_t> table(type ? 65536 : 256);
        auto index = [&](int32_t a, int32_t b) {
            ZGXEdge e;
            e.Point[0] = a, e.Point[1] = b;
            return modIndex2::IndexEdge(e, edges, count, table, type);
        };
        EXPECT_EQ(index(3, 7), 0);
        EXPECT_EQ(index(7, 3), 1);  // order matters: callers put the smaller first
        EXPECT_EQ(index(3, 7), 0);
        int32_t period = type ? 65536 : 256;
        EXPECT_EQ(index(3 + period, 7), 2);
        EXPECT_EQ(edges[0].NextEdge, 3);  // shares the bucket of point 3
    }
}

namespace {
// Relinks every chain of a table in the opposite order.
template <class Entry, class Link>
void ReverseChains(std::vector<int32_t>& table, std::vector<Entry>& list, Link link) {
    for (int32_t& head : table) {
        std::vector<int32_t> chain;
        for (int32_t n = head; n != 0; n = link(list[size_t(n - 1)])) chain.push_back(n);
        int32_t next = 0;
        for (const int32_t n : chain) {
            link(list[size_t(n - 1)]) = next;
            next = n;
        }
        head = next;
    }
}

struct EdgeLevel {
    std::vector<ZGXEdge> list;
    int32_t count = 0;
    std::vector<int32_t> table;
    int32_t type;
    explicit EdgeLevel(int32_t t) : table(t ? 65536 : 256), type(t) {}
    int32_t Index(int32_t a, int32_t b) {
        ZGXEdge e;
        e.Point[0] = a, e.Point[1] = b;
        return modIndex2::IndexEdge(e, list, count, table, type);
    }
};
}  // namespace

// The indexer answers as a walk of the chains does: on the edges of a grid
// of quads filed before it and again through it, with twins chained after
// the first of their key and chains walked newest first.
TEST(EdgeIndexer, AnswersAsIndexEdge) {
    std::vector<std::pair<int32_t, int32_t>> first, then;
    const int32_t side = 300;  // 90,000 points: buckets of either table shared widely
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x + 1 < side; ++x) {
            const int32_t a = y * side + x;
            first.push_back({a, a + 1});
            if (y + 1 < side) then.push_back({a, a + side});
        }
    for (size_t k = 0; k < first.size(); k += 7) then.push_back(first[k]);  // found again
    for (int32_t type : {0, 1})
        for (int32_t variant = 0; variant < 3; ++variant) {
            EdgeLevel walk(type);
            for (const auto& [a, b] : first) walk.Index(a, b);
            if (variant >= 1) {  // twins at the chains' ends: the first of a key answers
                for (int32_t i = 0; i < 2000; i += 3) {
                    ZGXEdge twin = walk.list[size_t(i)];
                    twin.NextEdge = 0;
                    const int32_t b = modIndex2::BucketOfLong(twin.Point[0], type);
                    int32_t* tail = &walk.table[size_t(b)];
                    while (*tail != 0) tail = &walk.list[size_t(*tail - 1)].NextEdge;
                    walk.list.resize(size_t(walk.count));
                    walk.list.push_back(twin);
                    *tail = ++walk.count;
                }
            }
            if (variant == 2)  // chains walked newest first
                ReverseChains(walk.table, walk.list,
                              [](ZGXEdge& e) -> int32_t& { return e.NextEdge; });
            walk.list.resize(size_t(walk.count) + 5);  // room beyond the count
            EdgeLevel hashed = walk;
            modIndex2::EdgeIndexer indexer(hashed.list, hashed.count, hashed.table, type);
            for (size_t k = 0; k < then.size(); ++k) {
                ZGXEdge e;
                e.Point[0] = then[k].first, e.Point[1] = then[k].second;
                ASSERT_EQ(indexer.Index(e), walk.Index(e.Point[0], e.Point[1]))
                    << "type " << type << " variant " << variant << " edge " << k;
            }
            ASSERT_EQ(hashed.count, walk.count);
            EXPECT_EQ(hashed.table, walk.table);
            for (int32_t i = 0; i < walk.count; ++i)
                ASSERT_EQ(hashed.list[size_t(i)].NextEdge, walk.list[size_t(i)].NextEdge) << i;
        }
    EdgeLevel loop(0);
    loop.Index(1, 2);
    loop.Index(1, 3);
    loop.list[1].NextEdge = 1;  // back to the chain's head
    EXPECT_THROW(modIndex2::EdgeIndexer(loop.list, loop.count, loop.table, 0), com::Error);
}

// Edges appended to a fresh indexer by a caller that finds them itself are
// linked as IndexEdge links them and found by a later Index; an indexer over
// a list that held edges refuses such appends.
TEST(EdgeIndexer, FreshAppendsLinkAsIndexEdgeAndAreFoundLater) {
    for (int32_t type : {0, 1}) {
        EdgeLevel walk(type), fresh(type);
        modIndex2::EdgeIndexer indexer(fresh.list, fresh.count, fresh.table, type);
        ASSERT_TRUE(indexer.Fresh());
        for (int32_t a = 0; a < 3000; a += 3) {
            ZGXEdge e;
            e.Point[0] = a, e.Point[1] = a + 700;
            ASSERT_EQ(indexer.AppendAbsent(e), walk.Index(a, a + 700)) << a;
        }
        for (int32_t a = 0; a < 3000; a += 2) {  // every other one listed already
            ZGXEdge e;
            e.Point[0] = a, e.Point[1] = a + 700;
            ASSERT_EQ(indexer.Index(e), walk.Index(a, a + 700)) << a;
        }
        ASSERT_EQ(fresh.count, walk.count);
        EXPECT_EQ(fresh.table, walk.table);
        for (int32_t i = 0; i < walk.count; ++i)
            ASSERT_EQ(fresh.list[size_t(i)].NextEdge, walk.list[size_t(i)].NextEdge) << i;

        modIndex2::EdgeIndexer listed(walk.list, walk.count, walk.table, type);
        EXPECT_FALSE(listed.Fresh());
        ZGXEdge e;
        e.Point[0] = 1, e.Point[1] = 2;
        EXPECT_THROW(listed.AppendAbsent(e), com::Error);
    }
}

TEST(IndexNormalsAndUVs, AppendNormalIsNeverFound) {
    std::vector<ZGXNormal> normals;
    int32_t count = 0;
    std::vector<int32_t> table(256);
    EXPECT_EQ(modIndex2::AppendNormal({0, 1, 0}, normals, count), 0);
    EXPECT_EQ(modIndex2::IndexNormal({0, 1, 0}, normals, count, table, 0), 1);
    EXPECT_EQ(modIndex2::IndexNormal({0, 1.00001f, 0}, normals, count, table, 0), 1);
    EXPECT_EQ(count, 2);

    std::vector<ZGXUVCoordinate> uvs;
    int32_t uvCount = 0;
    std::vector<int32_t> uvTable(256);
    EXPECT_EQ(modIndex2::IndexUV({0.25f, 0.5f}, uvs, uvCount, uvTable, 0), 0);
    EXPECT_EQ(modIndex2::IndexUV({0.5f, 0.25f}, uvs, uvCount, uvTable, 0), 1);
    EXPECT_EQ(modIndex2::IndexUV({0.25f, 0.50004f}, uvs, uvCount, uvTable, 0), 0);

    std::vector<ZGXPointUV> pairs;
    int32_t pairCount = 0;
    std::vector<int32_t> pairTable(256);
    EXPECT_EQ(modIndex2::IndexPointUV({4, 1, 0}, pairs, pairCount, pairTable, 0), 0);
    EXPECT_EQ(modIndex2::IndexPointUV({4, 2, 0}, pairs, pairCount, pairTable, 0), 1);
    EXPECT_EQ(modIndex2::IndexPointUV({4, 1, 0}, pairs, pairCount, pairTable, 0), 0);
}

TEST(VectorConversion, BlockCopyBothWaysAndEmptySourceRefused) {
    std::vector<ZGXVector> source = {{1, 2, 3}, {-0.0f, 1e-30f, 5}, {7, 8, 9}};
    std::vector<rm::Vector> engine(9);
    modConvertData::VectorsToRM(source, engine);
    ASSERT_EQ(engine.size(), 3u);
    std::vector<ZGXVector> back = {{4, 4, 4}};
    modConvertData::RMToVectors(engine, back);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(std::memcmp(back.data(), source.data(), sizeof(ZGXVector) * 3), 0);

    try {
        modConvertData::VectorsToRM({}, engine);
        FAIL();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.Number(), com::err::SubscriptOutOfRange);
        EXPECT_EQ(e.Source(), kSource);
    }
}

// Where the whole-model weld sends each point: the lowest earlier entry
// whose every coordinate differs by less than 0.0001, the difference taken
// exactly, whatever bucket either point falls in.
std::vector<int32_t> Welded(const std::vector<ZGXVector>& points) {
    std::vector<ZGXVector> kept;
    std::vector<int32_t> at;
    auto near = [](float a, float b) { return std::fabs(double(a) - double(b)) < double(0.0001f); };
    for (const auto& p : points) {
        int32_t found = -1;
        for (size_t i = 0; i < kept.size() && found < 0; ++i)
            if (near(kept[i].x, p.x) && near(kept[i].Y, p.Y) && near(kept[i].Z, p.Z))
                found = int32_t(i);
        if (found < 0) {
            found = int32_t(kept.size());
            kept.push_back(p);
        }
        at.push_back(found);
    }
    return at;
}

// Neighbours across a cell border, pairs that straddle a bucket or sit at
// the edge of the tolerance, and points that are near nothing.
std::vector<ZGXVector> WeldCases() {
    const float border = (1.0f - 0.3711f) / 1024.0f;  // a cell border on every axis
    std::vector<ZGXVector> points = {
        {border - 0.00004f, 0, 0},
        {border + 0.00004f, 0, 0},  // across the border: near
        {border, border, border},
        {border + 0.00009f, border - 0.00009f, border},
        {1, 2, 3},
        {3, 2, 1},
        {2, 2, 2},  // one bucket
        {1.00005f, 2, 3},
        {0.99995f, 2, 3},
        {1, 2.00011f, 3},
        {1.0078125f - 0.00003f, 5, 0},
        {1.0078125f + 0.00003f, 5, 0},  // sums in two buckets of either table
        {1e-12f, 7, 0},
        {0.0001f, 7, 0},  // less than 0.0001 apart, though not as a Single
        {0, 9, 0},
        {0.0001f, 9, 0},  // 0.0001 apart: two points
        {-0.0000999f, 0, 0},
        {0.0000999f, 0, 0},
        {0, 0, 0},
    };
    // A grid with a shifted copy within the tolerance, the case of a model.
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 40; ++x) {
            points.push_back({x / 8.0f, y / 8.0f, 0});
            points.push_back({x / 8.0f + 0.00007f, y / 8.0f - 0.00007f, 0.00003f});
        }
    return points;
}

TEST(PointIndexer, WeldsByPlaceAndLinksAsIndexPoint) {
    std::vector<ZGXVector> points = WeldCases();
    const std::vector<int32_t> expected = Welded(points);
    EXPECT_EQ(expected[11], expected[10]);
    EXPECT_EQ(expected[13], expected[12]);
    EXPECT_NE(expected[15], expected[14]);
    // Points that are near nothing, not even themselves.
    for (const ZGXVector& odd :
         std::vector<ZGXVector>{{NAN, 0, 0}, {NAN, 0, 0}, {INFINITY, 0, 0}, {INFINITY, 0, 0}})
        points.push_back(odd);
    for (int32_t type : {0, 1}) {
        PointLevel cells(type), links(type);
        cells.list.resize(5);
        modIndex2::PointIndexer indexer(cells.list, cells.count, cells.table, type);
        int32_t appended = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            ZGXPoint p;
            p.Point = points[i];
            const int32_t got = indexer.Index(p);
            const int32_t want = i < expected.size() ? expected[i] : appended;
            EXPECT_EQ(got, want) << "type " << type << " point " << i;
            // New entries are chained as IndexPoint chains the same entries.
            if (got == appended) {
                ++appended;
                links.list.resize(size_t(links.count));
                links.list.push_back(p);
                links.list.back().NextPoint = 0;
                const int32_t b = modIndex2::BucketOfSingle(
                    float(double(p.Point.x) + double(p.Point.Y) + double(p.Point.Z)), type);
                int32_t* tail = &links.table[size_t(b)];
                while (*tail != 0) tail = &links.list[size_t(*tail - 1)].NextPoint;
                *tail = ++links.count;
            }
        }
        ASSERT_EQ(cells.count, appended);
        EXPECT_EQ(cells.table, links.table);
        for (int32_t i = 0; i < appended; ++i)
            EXPECT_EQ(cells.list[size_t(i)].NextPoint, links.list[size_t(i)].NextPoint) << i;
    }
    PointLevel used(0);
    used.Index(1, 2, 3);
    EXPECT_THROW(modIndex2::PointIndexer(used.list, used.count, used.table, 0), com::Error);
}

namespace {
// Meshes as subdivision meets them: a level's points indexed first, then
// its centres and midpoints, with the duplicates those bring.
struct ChainCase {
    const char* name;
    std::vector<ZGXVector> first, then;
};

std::vector<ChainCase> ChainCases() {
    std::vector<ChainCase> cases;
    // A fine sphere: thousands of points whose sums share a bucket.
    ChainCase sphere{"sphere", {}, {}};
    for (int32_t i = 0; i < 60; ++i)
        for (int32_t j = 0; j < 60; ++j) {
            const float a = float(i) * 0.1047f, b = float(j) * 0.0524f;
            sphere.first.push_back(
                {std::cos(a) * std::sin(b), std::sin(a) * std::sin(b), std::cos(b)});
        }
    for (size_t k = 0; k + 1 < sphere.first.size(); ++k) {
        const ZGXVector &p = sphere.first[k], &q = sphere.first[k + 1];
        sphere.then.push_back({(p.x + q.x) / 2, (p.Y + q.Y) / 2, (p.Z + q.Z) / 2});
        sphere.then.push_back(p);  // found again
    }
    cases.push_back(sphere);
    // The weld's hard cases, and a grid with a shifted copy within the tolerance.
    cases.push_back({"weld cases", WeldCases(), WeldCases()});
    // Large coordinates: every point far from the next, sums spread widely.
    ChainCase big{"large", {}, {}};
    for (int32_t i = 0; i < 500; ++i)
        big.first.push_back({float(i) * 37.5f, float(i % 17) * -12.25f, 1000.0f});
    big.then = big.first;
    for (ZGXVector& p : big.then) p.x += 0.00005f;
    cases.push_back(big);
    // Values asked for twice running, as a mesh without texture coordinates
    // asks for one pair throughout; one near nothing is appended each time.
    cases.push_back({"repeats",
                     {{0, 0, 0}, {0.5f, 0.5f, 0}},
                     {{0.5f, 0.5f, 0},
                      {0.5f, 0.5f, 0},
                      {INFINITY, 1, 0},
                      {INFINITY, 1, 0},
                      {2, 2, 0},
                      {2, 2, 0},
                      {0, 0, 0},
                      {-0.0f, 0, 0},
                      {NAN, 1, 1},
                      {NAN, 1, 1},
                      {2, 2, 0.00002f},
                      {2, 2, 0.00002f}}});
    // Points that are near nothing, among ordinary ones.
    cases.push_back({"odd",
                     {{NAN, 0, 0}, {1, 1, 1}, {INFINITY, 0, 0}},
                     {{NAN, 0, 0}, {INFINITY, 0, 0}, {1, 1, 1.00002f}, {-INFINITY, 1, 1}}});
    return cases;
}
}  // namespace

// The indexer under Chains answers as a walk of the chains does, on lists
// whose chains were filled before it, whose points moved since, and whose
// chains are not in list order.
TEST(PointIndexer, ChainsAnswerAsIndexPoint) {
    for (const ChainCase& c : ChainCases())
        for (int32_t type : {0, 1})
            for (int32_t variant = 0; variant < 3; ++variant) {
                PointLevel walk(type);
                for (const ZGXVector& p : c.first) walk.Index(p.x, p.Y, p.Z);
                if (variant == 1)  // moved after filing: chains keep the old buckets
                    for (int32_t i = 0; i < walk.count; i += 3)
                        walk.list[size_t(i)].Point.Z += 0.5f;
                if (variant == 2) {  // twins, in chains walked newest first
                    for (int32_t i = 1; i < walk.count; i += 3)
                        walk.list[size_t(i)].Point = walk.list[size_t(i - 1)].Point;
                    ReverseChains(walk.table, walk.list,
                                  [](ZGXPoint& e) -> int32_t& { return e.NextPoint; });
                }
                walk.list.resize(size_t(walk.count) + 7);  // room beyond the count
                PointLevel cells = walk;
                modIndex2::PointIndexer indexer(cells.list, cells.count, cells.table, type,
                                                modIndex2::PointIndexer::Rule::Chains);
                // Asking ahead for the memory of a look-up, of the next point
                // and of ones without a bucket, changes no answer or link.
                auto prefetch = [&](const ZGXVector& p) {
                    ZGXPoint point;
                    point.Point = p;
                    indexer.Prefetch(point);
                };
                for (size_t k = 0; k < c.then.size(); ++k) {
                    const ZGXVector& p = c.then[k];
                    if (k + 1 < c.then.size()) prefetch(c.then[k + 1]);
                    prefetch({3e38f, 3e38f, 3e38f});  // a sum beyond the Single range
                    prefetch({NAN, INFINITY, -INFINITY});
                    ZGXPoint point;
                    point.Point = p;
                    const int32_t got = indexer.Index(point);
                    ASSERT_EQ(got, walk.Index(p.x, p.Y, p.Z))
                        << c.name << " type " << type << " variant " << variant << " point " << k;
                }
                ASSERT_EQ(cells.count, walk.count) << c.name;
                EXPECT_EQ(cells.table, walk.table) << c.name;
                for (int32_t i = 0; i < walk.count; ++i)
                    ASSERT_EQ(cells.list[size_t(i)].NextPoint, walk.list[size_t(i)].NextPoint)
                        << c.name << " entry " << i;
            }
}

TEST(PointIndexer, BrokenChainsRaise) {
    auto filled = [] {
        PointLevel level(0);
        level.Index(1, 2, 3);
        level.Index(3, 2, 1);  // the same chain
        return level;
    };
    PointLevel beyond = filled(), loop = filled();
    beyond.list.resize(5);
    beyond.list[1].NextPoint = 4;  // past the count, inside the list
    loop.list[1].NextPoint = 1;    // back to the chain's head
    for (PointLevel* level : {&beyond, &loop}) {
        try {
            modIndex2::PointIndexer(level->list, level->count, level->table, 0,
                                    modIndex2::PointIndexer::Rule::Chains);
            ADD_FAILURE();
        } catch (const com::Error& e) {
            EXPECT_EQ(e.Number(), com::err::SubscriptOutOfRange);
            EXPECT_EQ(e.Source(), "modIndex");
        }
    }
}

TEST(MovedPointsApart, AnswersAsTheWeldWouldMerge) {
    const std::vector<ZGXVector> points = WeldCases();
    // Whether p and q weld, asked of the weld itself.
    auto merge = [](const ZGXVector& p, const ZGXVector& q) { return Welded({p, q})[1] == 0; };
    int32_t merging = 0;
    const int32_t far = 6;  // (2, 2, 2), near nothing
    for (size_t m = 0; m < points.size(); ++m) {
        bool apart = true;
        for (size_t q = 0; q < points.size(); ++q)
            if (q != m && merge(points[m], points[q])) apart = false;
        EXPECT_EQ(modIndex2::MovedPointsApart(points, {int32_t(m)}), apart) << "point " << m;
        if (!apart) {
            ++merging;
            // Among other moved points, far from it.
            EXPECT_FALSE(modIndex2::MovedPointsApart(points, {far, int32_t(m)}));
        }
    }
    EXPECT_GE(merging, 20);
    // Points that did not move are not compared with each other.
    EXPECT_TRUE(modIndex2::MovedPointsApart(points, {}));
    EXPECT_TRUE(modIndex2::MovedPointsApart(points, {5}));
}

namespace {

ZGXNormal NormalAt(const ZGXVector& v) {
    return {v, 0};
}
ZGXUVCoordinate UVAt(const ZGXVector& v) {
    return {{v.x, v.Y}, 0};
}
int32_t Walk(NearLevel<ZGXNormal>& l, const ZGXNormal& n) {
    return modIndex2::IndexNormal(n.Vector, l.list, l.count, l.table, l.type);
}
int32_t Walk(NearLevel<ZGXUVCoordinate>& l, const ZGXUVCoordinate& uv) {
    return modIndex2::IndexUV(uv.Coordinate, l.list, l.count, l.table, l.type);
}

// The normal and UV indexers answer and link as IndexNormal and IndexUV do,
// on lists filled before them, with twins in chains walked newest first.
template <class Entry, class At, class Link>
void ExpectIndexerAnswersAsTheWalk(At at, Link link) {
    for (const ChainCase& c : ChainCases())
        for (int32_t type : {0, 1})
            for (int32_t variant = 0; variant < 2; ++variant) {
                NearLevel<Entry> walk(type);
                for (const ZGXVector& v : c.first) Walk(walk, at(v));
                if (variant == 1) {  // twins, in chains walked newest first
                    for (int32_t i = 1; i < walk.count; i += 3) {
                        const int32_t next = link(walk.list[size_t(i)]);
                        walk.list[size_t(i)] = walk.list[size_t(i - 1)];
                        link(walk.list[size_t(i)]) = next;
                    }
                    ReverseChains(walk.table, walk.list, link);
                }
                walk.list.resize(size_t(walk.count) + 7);
                NearLevel<Entry> cells = walk;
                modIndex2::NearIndexer<Entry> indexer(cells.list, cells.count, cells.table, type,
                                                      modIndex2::NearIndexer<Entry>::Rule::Chains);
                for (size_t k = 0; k < c.then.size(); ++k)
                    ASSERT_EQ(indexer.Index(at(c.then[k])), Walk(walk, at(c.then[k])))
                        << c.name << " type " << type << " variant " << variant << " value " << k;
                ASSERT_EQ(cells.count, walk.count) << c.name;
                EXPECT_EQ(cells.table, walk.table) << c.name;
                for (int32_t i = 0; i < walk.count; ++i)
                    ASSERT_EQ(link(cells.list[size_t(i)]), link(walk.list[size_t(i)]))
                        << c.name << " entry " << i;
            }
}
}  // namespace

TEST(NormalAndUVIndexers, AnswerAsTheChainWalk) {
    ExpectIndexerAnswersAsTheWalk<ZGXNormal>(NormalAt,
                                             [](ZGXNormal& e) -> int32_t& { return e.NextNormal; });
    ExpectIndexerAnswersAsTheWalk<ZGXUVCoordinate>(
        UVAt, [](ZGXUVCoordinate& e) -> int32_t& { return e.NextUV; });
}

// Normals indexed at once answer, list and link as a NormalIndexer asking
// each in turn: many normals near each other across cell borders, repeats,
// values that are not finite, into both table types; and into a list that
// already holds entries, which it asks in turn.
TEST(IndexNormalsInTurn, AnswersListsAndLinksAsTheIndexerInTurn) {
    std::vector<ZGXVector> crowded;
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1 << 24);
    };
    // Clusters a few tolerances wide: chains of near values, some near two
    // entries that are not near each other.
    for (int32_t i = 0; i < 30000; ++i) {
        const int32_t c = int32_t(next() * 2000);
        const float a = float(c) * 0.0031f, b = float(c % 97) * 0.031f;
        const float jitter = 0.00025f;
        crowded.push_back({std::cos(a) * std::sin(b) + (next() - 0.5f) * jitter,
                           std::sin(a) * std::sin(b) + (next() - 0.5f) * jitter,
                           std::cos(b) + (next() - 0.5f) * jitter});
        if (i % 7 == 0) crowded.push_back(crowded[size_t(next() * float(crowded.size() - 1))]);
        if (i % 5000 == 0) {
            crowded.push_back({std::nanf(""), 0, 1});
            crowded.push_back({INFINITY, 0, 0});
            crowded.push_back({INFINITY, 0, 0});
        }
    }
    // One cell packed with values of a few buckets on a lattice finer than
    // the tolerance, among many of other buckets (x near 0 spans them):
    // most values find their first near ones are not entries.
    std::vector<ZGXVector> packed;
    for (int32_t i = 0; i < 20000; ++i) {
        const float y = 0.3f + 0.00007f * float(int32_t(next() * 13));
        const float z = 0.6f + 0.00007f * float(int32_t(next() * 13));
        const float x = i % 10 ? 0.5f + 0.000001f * next() : (next() - 0.5f) * 1e-6f;
        packed.push_back({x, y, z});
    }
    std::vector<ZGXVector> few(crowded.begin(), crowded.begin() + 100);
    struct Case {
        const char* name;
        const std::vector<ZGXVector>& values;
        bool filled;  // the list holds entries first
    } cases[] = {{"crowded", crowded, false},
                 {"packed", packed, false},
                 {"few", few, false},
                 {"filled", crowded, true}};
    for (const Case& c : cases)
        for (int32_t type : {0, 1}) {
            NearLevel<ZGXNormal> inTurn(type);
            if (c.filled)
                for (size_t k = 0; k < 50; ++k)
                    modIndex2::IndexNormal(c.values[k * 3], inTurn.list, inTurn.count, inTurn.table,
                                           type);
            inTurn.list.resize(size_t(inTurn.count) + 11);
            NearLevel<ZGXNormal> atOnce = inTurn;
            std::vector<int32_t> expected;
            {
                modIndex2::NormalIndexer indexer(inTurn.list, inTurn.count, inTurn.table, type,
                                                 modIndex2::NormalIndexer::Rule::Chains);
                for (const ZGXVector& v : c.values) expected.push_back(indexer.Index({v, 0}));
            }
            std::vector<int32_t> answers;
            modIndex2::IndexNormalsInTurn(c.values, atOnce.list, atOnce.count, atOnce.table, type,
                                          answers);
            ASSERT_EQ(answers, expected) << c.name << " type " << type;
            ASSERT_EQ(atOnce.count, inTurn.count) << c.name;
            ASSERT_EQ(atOnce.list.size(), inTurn.list.size()) << c.name;
            EXPECT_EQ(atOnce.table, inTurn.table) << c.name;
            for (int32_t i = 0; i < inTurn.count; ++i) {
                const ZGXNormal &a = atOnce.list[size_t(i)], &b = inTurn.list[size_t(i)];
                ASSERT_EQ(std::memcmp(&a.Vector, &b.Vector, sizeof a.Vector), 0)
                    << c.name << " entry " << i;
                ASSERT_EQ(a.NextNormal, b.NextNormal) << c.name << " entry " << i;
            }
            // The crowded values merge, as the case means them to.
            if (&c.values == &crowded) EXPECT_LT(inTurn.count, int32_t(c.values.size()) * 9 / 10);
        }
}

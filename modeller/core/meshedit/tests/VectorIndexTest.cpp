/*
 * Covers comparing, twisting, indexing and boxing vectors, and the way a module reports errors.
 * The comparison tolerance matters beyond its own test, because indexing merges vectors with it,
 * though only among those that share a bucket. The indexing test is therefore one sequence: the
 * list, the count and the table grow together, and the result of each call depends on the calls
 * before it.
 */
#include "GeometrySupport.h"

#include <meshedit/modBounding.h>
#include <meshedit/modIndex2.h>
#include <meshedit/modVector.h>

namespace {

using namespace geomtest;

// The cases enclose the default tolerance: a difference of 0.00009 is still equal, 0.00011 is not.
TEST(VectorTest, EqualityIsStrictlyWithinTheTolerance) {
    struct Case {
        ZGXVector a, b;
        bool equal;
    } cases[] = {
        {{1, 2, 3}, {1.00009f, 2, 3}, true},
        {{0, 0, 0}, {0, 0, 0.0002f}, false},
        {{0, 0, 0}, {0, -0.00011f, 0}, false},
        {{5, 5, 5}, {5, 5, 5}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.equal, modVector::VectorEquals(c.a, c.b)) << Text(c.a) << Text(c.b);
        EXPECT_EQ(c.equal, modVector::VectorEqualsXYZ(c.a.x, c.a.Y, c.a.Z, c.b.x, c.b.Y, c.b.Z));
    }
    // The difference must be less than the tolerance, and 0 < 0 is false, so with tolerance 0 a
    // vector does not even equal itself.
    EXPECT_FALSE(modVector::VectorEqualsWithin({1, 1, 1}, {1, 1, 1}, 0));
    EXPECT_TRUE(modVector::VectorEqualsWithin({1, 1, 1}, {1.4f, 1, 1}, 0.5f));
}

TEST(VectorTest, ListsCompareInOrderOrReversed) {
    const std::vector<ZGXVector> a = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    const std::vector<ZGXVector> r = {{2, 0, 0}, {1, 0, 0}, {0, 0, 0}};
    EXPECT_TRUE(modVector::VectorListsEqual(a, a, false));
    EXPECT_FALSE(modVector::VectorListsEqual(a, r, false));
    EXPECT_TRUE(modVector::VectorListsEqual(a, r, true));
    // Different lengths are simply unequal, but an empty first list raises a subscript error, so
    // callers must not pass one to ask whether both are empty.
    EXPECT_FALSE(modVector::VectorListsEqual(a, std::vector<ZGXVector>(2), false));
    const auto e = ErrorOf([&] { modVector::VectorListsEqual({}, a, false); });
    EXPECT_EQ(e.Number(), com::err::SubscriptOutOfRange);
    EXPECT_EQ(e.Source(), "modVector");
}

// The angle is step / steps of the given number of turns: 1 of 4 with one turn is 90 degrees and
// takes +z to +x, while 4 of 4 is back at the start.
TEST(VectorTest, TwistKeepsLengthAndTurnsByTheStepsFraction) {
    auto sg = com::New<meshedit::SceneGraph>();
    ZGXVector r;
    modVector::TwistVector(*sg, r, {0, 0, 2}, 0, 4, {0, 1, 0}, 1);
    EXPECT_TRUE(Near(r, {0, 0, 2})) << Text(r);
    modVector::TwistVector(*sg, r, {0, 0, 2}, 1, 4, {0, 1, 0}, 1);  // a quarter turn
    EXPECT_TRUE(Near(r, {2, 0, 0}, 1e-4f)) << Text(r);
    modVector::TwistVector(*sg, r, {0, 0, 2}, 4, 4, {0, 1, 0}, 1);
    EXPECT_TRUE(Near(r, {0, 0, 2}, 1e-4f)) << Text(r);
    // The stale value shows that the result is written for a zero vector too, which has no
    // direction to turn.
    r = {9, 9, 9};
    modVector::TwistVector(*sg, r, {0, 0, 0}, 1, 4, {0, 1, 0}, 1);
    EXPECT_TRUE(Near(r, {0, 0, 0}, 0));
}

// The results match bits 16 to 23 of the float: 1.0f is 0x3F800000, so 0x80 = 128, and 0.99999f is
// 0x3F7FFF58, so 0x7F = 127. The sign bit lies outside that byte, which puts -1 together with 1.
TEST(VectorIndexTest, BucketsComeFromTheBitsOfXAlone) {
    EXPECT_EQ(modIndex2::BucketOf(1.0f), 128);
    EXPECT_EQ(modIndex2::BucketOf(0.99999f), 127);
    EXPECT_EQ(modIndex2::BucketOf(1.00001f), 128);
    EXPECT_EQ(modIndex2::BucketOf(-1.0f), 128);
}

TEST(VectorIndexTest, MergesEqualVectorsOfOneBucketOnly) {
    std::vector<ZGXVector> list;
    int32_t count = 0;
    auto table = std::make_unique<modIndex2::HashTable>();
    auto index = [&](ZGXVector v) { return modIndex2::IndexVector(v, list, count, *table); };
    EXPECT_EQ(index({1, 2, 3}), 0);
    EXPECT_EQ(index({1, 2, 3}), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(index({1.00001f, 2, 3}), 0);  // same bucket, within the tolerance
    EXPECT_EQ(index({0.99999f, 2, 3}), 1);  // within the tolerance, but bucket 127
    EXPECT_EQ(index({-1, 2, 3}), 2);        // bucket 128, not equal
    EXPECT_EQ(index({5, 5, 5}), 3);         // dense indexes
    EXPECT_EQ(count, 4);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[1].x, 0.99999f);
    // Bucket 128 holds indexes 0 and 2; the repeated and the nearly equal vector added nothing to
    // it.
    EXPECT_EQ((*table)[128].VectorListCount, 2);
    EXPECT_EQ((*table)[127].VectorIndex, std::vector<int32_t>{1});
}

TEST(BoundingTest, BoxOfPoints) {
    const std::vector<ZGXVector> one = {{1, 2, 3}};
    // A single point is its own box, so the minimum cannot start from zero: that would give (0, 0,
    // 0) here.
    auto box = modBounding::GetBoundingBox(one);
    EXPECT_TRUE(Near(box.Min, {1, 2, 3}, 0) && Near(box.Max, {1, 2, 3}, 0));
    const std::vector<ZGXVector> many = {{1, 2, 3}, {-1, 5, 0}, {4, -2, 1}};
    box = modBounding::GetBoundingBox(many);
    EXPECT_TRUE(Near(box.Min, {-1, -2, 0}, 0)) << Text(box.Min);
    EXPECT_TRUE(Near(box.Max, {4, 5, 3}, 0)) << Text(box.Max);
    EXPECT_EQ(ErrorOf([] { modBounding::GetBoundingBox({}); }).Source(), "modBounding");
}

// 12 quads of a count and 4 indexes plus the closing 0 make 12 * 5 + 1 = 61 values. Face 6 starts
// at 6 * 5 = 30 and is face 0 in reverse order, which gives the other side. A flat box keeps all 8
// points, even where two coincide.
TEST_F(GeometryTest, BoxMeshHasEightPointsAndTwelveTwoSidedQuads) {
    const auto& data = modBounding::BoxFaceData();
    ASSERT_EQ(data.size(), 61u);
    EXPECT_EQ(std::vector<int32_t>(data.begin(), data.begin() + 10),
              (std::vector<int32_t>{4, 0, 1, 2, 3, 4, 7, 6, 5, 4}));
    EXPECT_EQ(std::vector<int32_t>(data.begin() + 30, data.begin() + 35),
              (std::vector<int32_t>{4, 3, 2, 1, 0}));
    EXPECT_EQ(data.back(), 0);

    auto mesh = modBounding::CreateBoxMesh(*sg, {{-1, -2, 0}, {1, 2, 0}});  // flat in z
    EXPECT_EQ(mesh->GetPointCount(), 8);
    EXPECT_EQ(mesh->GetFaceCount(), 12);
    EXPECT_EQ(FaceIndexes(*mesh, 0), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(FaceIndexes(*mesh, 6), (std::vector<int32_t>{3, 2, 1, 0}));
    ZGXVector p;
    mesh->GetPoint(6, p);
    EXPECT_TRUE(Near(p, {1, 2, 0}, 0));
}

}  // namespace

namespace {

// The module error convention: the general handler is asked once with the
// module's name and no message; "resume" runs the step once more, and a
// second failure leaves with the module's name as the source.
TEST_F(GeometryTest, ResumeRunsAFailingStepOnceMore) {
    for (int32_t answer : {int32_t(util::ZGXResume), int32_t(util::ZGXUnrecoverable)}) {
        std::vector<std::string> asked;
        util::SetGeneralErrorHandler(
            [&](const com::Error&, const std::string& location, bool show) {
                EXPECT_FALSE(show);
                asked.push_back(location);
                return answer;
            });
        const auto e = ErrorOf([] { modBounding::GetBoundingBox({}); });
        EXPECT_EQ(e.Number(), com::err::SubscriptOutOfRange);
        EXPECT_EQ(e.Source(), "modBounding");
        EXPECT_EQ(asked, std::vector<std::string>{"modBounding"}) << answer;
    }
}

}  // namespace

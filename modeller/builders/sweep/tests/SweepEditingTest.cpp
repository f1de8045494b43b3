#include <sweep/SweepEditing.h>

#include <gtest/gtest.h>

namespace sweep {
namespace {

PointList Points(std::initializer_list<float> xs) {
    PointList p;
    for (float x : xs) p.Append(x, x + 1, 0, false);
    return p;
}

TEST(SweepEditingTest, AnAppendIsSnappedThenHeldInTheCube) {
    PointList list;
    const Position shown = AppendControlPoint(list, {12.34f, -3.21f, 7}, kPointSnap);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_FLOAT_EQ(list.x[0], 12.35f);
    EXPECT_FLOAT_EQ(list.y[0], -3.2f);
    EXPECT_FLOAT_EQ(shown.x, 12.35f);
    const Position far = AppendControlPoint(list, {60, -80, 0}, kPointSnap);
    EXPECT_FLOAT_EQ(list.x[1], 50);
    EXPECT_FLOAT_EQ(list.y[1], -50);
    // The status shows the snapped value before the limit, in scene units.
    EXPECT_EQ(PositionText(kLathe, false, far), "Position: 6.000, -8.000");
    EXPECT_EQ(PositionText(kExtrude, false, far, true), "Position: 6.000, -8.000, 0.000");
    EXPECT_EQ(PositionText(kExtrude, true, {1, 2, 3}), "Position: 0.300, 0.200, 0.100");
    EXPECT_EQ(PositionText(kLathe, true, {1, 2, 3}), "Position: 0.300, 0.200");
    EXPECT_EQ(MovingText(kLathe, false, {5, 5, 0}, {1, 2, 0}), "Moving: 0.400, 0.300");
}

TEST(SweepEditingTest, InsertAndDeleteKeepTheListsParallel) {
    struct Case {
        const char* what;
        PointList list;
        bool insert;
        int32_t n;
        std::vector<float> x;
    };
    const Case cases[] = {
        {"insert after the first", Points({0, 10, 20}), true, 0, {0, 5, 10, 20}},
        {"insert on the last", Points({0, 10, 20}), true, 2, {0, 10, 15, 20}},
        {"insert with one point", Points({4}), true, 0, {4}},
        {"insert past the end", Points({0, 10}), true, 5, {0, 10}},
        {"delete the middle", Points({0, 10, 20}), false, 1, {0, 20}},
        {"delete the only point", Points({4}), false, 0, {}},
        {"delete on an empty list", Points({}), false, 0, {}},
    };
    for (Case c : cases) {
        if (c.insert)
            InsertPointAfter(c.list, c.n);
        else
            DeletePoint(c.list, c.n);
        EXPECT_EQ(c.list.x, c.x) << c.what;
        EXPECT_EQ(c.list.y.size(), c.x.size()) << c.what;
        EXPECT_EQ(c.list.subPath.size(), c.x.size()) << c.what;
    }
}

}  // namespace
}  // namespace sweep

#include "util/modSort.h"

#include <com/Error.h>

#include <gtest/gtest.h>

namespace {

struct Selection {
    std::vector<int32_t> ActiveFaces;
    int32_t ActiveFacesCount = 0;
};

TEST(SortLongsDescending, SortsOnlyTheCountedPart) {
    struct Case {
        int32_t count;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {5, {9, 9, 4, 3, 1}},
        {3, {9, 3, 1, 9, 4}},
        {0, {3, 9, 1, 9, 4}},
        {1, {3, 9, 1, 9, 4}},
    };
    for (const auto& c : cases) {
        Selection s{{3, 9, 1, 9, 4}, c.count};
        modSort::SortLongsDescending(s);
        EXPECT_EQ(s.ActiveFaces, c.expected) << c.count;
    }
}

TEST(SortLongsDescending, CountBeyondTheListIsAnErrorAndChangesNothing) {
    std::vector<int32_t> values{1, 2};
    try {
        modSort::SortLongsDescending(values, 3);
        FAIL() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.Number(), com::err::SubscriptOutOfRange);
        EXPECT_EQ(e.Source(), "modSort");
    }
    EXPECT_EQ(values, (std::vector<int32_t>{1, 2}));
}

}  // namespace

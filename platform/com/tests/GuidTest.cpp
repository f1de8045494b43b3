/*
 * Checks the text form of com::Guid in both directions, the inputs Parse refuses, and the
 * ordering, equality and hash that containers need.
 */
#include "com/Guid.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace {

TEST(Guid, ParsesAndWritesTheBracedForm) {
    // Lower-case digits are accepted, while ToString writes upper case.
    auto g = com::Guid::Parse("{6bf52a52-394a-11D3-B153-00C04F79FAA6}");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->data1, 0x6BF52A52u);
    EXPECT_EQ(g->data2, 0x394Au);
    EXPECT_EQ(g->data3, 0x11D3u);
    EXPECT_EQ(g->data4[0], 0xB1);
    EXPECT_EQ(g->data4[7], 0xA6);
    EXPECT_EQ(g->ToString(), "{6BF52A52-394A-11D3-B153-00C04F79FAA6}");
    EXPECT_EQ(com::Guid::Parse(g->ToString()), g);
}

TEST(Guid, RefusesAnythingElse) {
    // In order: empty, no braces, a digit short, a non-hex digit, a hyphen moved at unchanged
    // length, a trailing space.
    for (const char* bad :
         {"", "6BF52A52-394A-11D3-B153-00C04F79FAA6", "{6BF52A52-394A-11D3-B153-00C04F79FAA}",
          "{6BF52A52-394A-11D3-B153-00C04F79FAAG}", "{6BF52A52-394A11D3-B153-00C04F79FAA6-}",
          "{6BF52A52-394A-11D3-B153-00C04F79FAA6} "})
        EXPECT_FALSE(com::Guid::Parse(bad)) << bad;
}

TEST(Guid, ComparesAndHashes) {
    auto a = *com::Guid::Parse("{00000000-0000-0000-0000-000000000001}");
    auto b = *com::Guid::Parse("{00000000-0000-0000-0000-000000000002}");
    EXPECT_LT(a, b);
    EXPECT_NE(a, b);
    EXPECT_TRUE(com::Guid{}.IsNull());
    // The second a is a duplicate, so three values leave two.
    std::unordered_set<com::Guid> set{a, b, a};
    EXPECT_EQ(set.size(), 2u);
}

}  // namespace

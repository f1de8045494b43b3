/*
 * Checks the counting of com::Ref with objects whose destructor adds their name to one shared
 * list, which shows what died and in what order; each test empties that list first.
 */
#include "com/Ref.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> released;

struct Named : com::Object {
    explicit Named(std::string n) : name(std::move(n)) {}
    // The body runs before the members are destroyed, so a parent's name is listed before its
    // child's.
    ~Named() override { released.push_back(name); }
    std::string name;
    com::Ref<Named> child;
};

struct Derived : Named {
    Derived() : Named("derived") {}
};

TEST(Ref, CountsFollowCopiesMovesAndResets) {
    released.clear();
    com::Ref<Named> a = com::New<Named>("a");
    EXPECT_EQ(a->RefCount(), 1u);
    {
        com::Ref<Named> b = a;
        EXPECT_EQ(a->RefCount(), 2u);
        // The move hands over b's count: it stays at 2, and b is left empty.
        com::Ref<Named> c = std::move(b);
        EXPECT_EQ(a->RefCount(), 2u);
        EXPECT_FALSE(b);
    }
    EXPECT_EQ(a->RefCount(), 1u);
    EXPECT_TRUE(released.empty());
    a = com::Nothing;
    EXPECT_EQ(released, std::vector<std::string>{"a"});
    EXPECT_TRUE(a == com::Nothing);
}

TEST(Ref, ReleasingAParentReleasesItsChildrenAfterIt) {
    released.clear();
    auto parent = com::New<Named>("parent");
    parent->child = com::New<Named>("child");
    parent.Reset();
    EXPECT_EQ(released, (std::vector<std::string>{"parent", "child"}));
}

TEST(Ref, SelfAssignmentKeepsTheObject) {
    released.clear();
    auto a = com::New<Named>("a");
    auto& alias = a;
    // Letting go of the old object before taking the new would drop the count from 1 to 0 and
    // destroy it.
    a = alias;
    EXPECT_EQ(a->RefCount(), 1u);
    EXPECT_TRUE(released.empty());
}

TEST(Ref, AsCastsLikeQueryInterface) {
    released.clear();
    com::Ref<Named> base = com::New<Derived>();
    EXPECT_TRUE(com::As<Derived>(base));
    com::Ref<Named> plain = com::New<Named>("plain");
    EXPECT_FALSE(com::As<Derived>(plain));
    // The reference a successful cast returned was a temporary, so its count is already given
    // back.
    EXPECT_EQ(base->RefCount(), 1u);
}

}  // namespace

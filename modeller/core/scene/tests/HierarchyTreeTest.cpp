#include "scene/HierarchyTree.h"

#include <com/testing/ErrorOf.h>

#include <gtest/gtest.h>

namespace scene {
namespace {

TEST(HierarchyTree, AddFindMoveAndRemoveSubtrees) {
    HierarchyTree tree;
    tree.Add("", "N110", "Scene", 7);
    tree.Add("N110", "N210", "Camera", 7);
    tree.Add("N210", "N280", "Camera", 6);
    tree.Add("", "N310", "Loose", 7);
    EXPECT_EQ(com::testing::ErrorOf([&] { tree.Add("", "N310", "again", 7); }),
              HierarchyTree::kKeyNotUnique);
    EXPECT_EQ(com::testing::ErrorOf([&] { tree.Add("N999", "N410", "x", 7); }),
              HierarchyTree::kElementNotFound);
    EXPECT_EQ(tree.Item("N280").parent, "N210");

    // Never onto itself or below itself.
    EXPECT_EQ(com::testing::ErrorOf([&] { tree.SetParent("N110", "N280"); }),
              HierarchyTree::kParentLoop);
    EXPECT_EQ(com::testing::ErrorOf([&] { tree.SetParent("N110", "N110"); }),
              HierarchyTree::kParentLoop);
    tree.SetParent("N310", "N210");
    EXPECT_EQ(tree.Item("N210").children, (std::vector<std::string>{"N280", "N310"}));
    EXPECT_EQ(tree.Roots(), std::vector<std::string>{"N110"});

    tree.Remove("N210");
    EXPECT_EQ(tree.Count(), 1);
    EXPECT_EQ(tree.Find("N310"), nullptr);
    EXPECT_TRUE(tree.Item("N110").children.empty());
}

// Whatever shows the tree hears of every change, and of nothing else.
TEST(HierarchyTree, EveryChangeOfTheNodesIsReported) {
    HierarchyTree tree;
    int changes = 0;
    tree.SetChangeHandler([&] { ++changes; });
    tree.Add("", "N110", "Scene", 7);
    tree.Add("N110", "N710", "Group", 7);
    tree.Add("N710", "N111", "Box", 1);
    EXPECT_EQ(changes, 3);
    tree.SetText("N111", "Box");  // the same name, the same picture: no change
    tree.SetImage("N111", 1);
    EXPECT_EQ(changes, 3);
    tree.SetText("N111", "Cube");
    tree.SetImage("N111", 9);
    tree.SetParent("N111", "N110");
    tree.Remove("N710");
    EXPECT_EQ(changes, 7);
    // A refused change reports nothing.
    EXPECT_NE(com::testing::ErrorOf([&] { tree.Remove("N710"); }), 0);
    EXPECT_EQ(changes, 7);
}

// The order a load gives (groups, then lights, then objects) put back to
// the one that was kept: siblings move, parents stay, a node the kept order
// does not name goes after the named ones.
TEST(HierarchyTree, KeysListAndArrangeRestoreTheSiblingsOrder) {
    HierarchyTree tree;
    tree.Add("", "N110", "Scene", 7);
    tree.Add("N110", "N710", "Group", 7);
    tree.Add("N710", "N111", "Cube", 1);
    tree.Add("N710", "N810", "Group", 7);
    tree.Add("N110", "N160", "Ambient", 3);
    const std::vector<std::string> kept = tree.Keys();
    EXPECT_EQ(kept, (std::vector<std::string>{"N110", "N710", "N111", "N810", "N160"}));

    HierarchyTree loaded;
    loaded.Add("", "N110", "Scene", 7);
    loaded.Add("N110", "N710", "Group", 7);
    loaded.Add("N710", "N810", "Group", 7);
    loaded.Add("N110", "N160", "Ambient", 3);
    loaded.Add("N710", "N911", "New", 1);
    loaded.Add("N710", "N111", "Cube", 1);
    int changes = 0;
    loaded.SetChangeHandler([&] { ++changes; });
    loaded.Arrange(kept);
    EXPECT_EQ(loaded.Keys(),
              (std::vector<std::string>{"N110", "N710", "N111", "N810", "N911", "N160"}));
    EXPECT_EQ(loaded.Item("N111").parent, "N710");
    EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace scene

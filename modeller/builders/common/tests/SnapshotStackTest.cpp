#include <buildercommon/SnapshotStack.h>

#include <gtest/gtest.h>

namespace buildercommon {
namespace {

TEST(SnapshotStackTest, UndoAndRedoStepThroughTheStatesInOrder) {
    SnapshotStack<int> stack;
    int state = 0;
    for (int edit : {1, 2}) {
        stack.Push(state);
        state = edit;
    }
    state = stack.Undo(state);
    EXPECT_EQ(state, 1);
    state = stack.Undo(state);
    EXPECT_EQ(state, 0);
    EXPECT_FALSE(stack.CanUndo());
    EXPECT_EQ(stack.UndoSize(), 2);  // entries stay for Redo
    state = stack.Redo();
    EXPECT_EQ(state, 1);
    state = stack.Redo();
    EXPECT_EQ(state, 2);
    EXPECT_FALSE(stack.CanRedo());
    EXPECT_EQ(stack.UndoCount(), 2);
}

TEST(SnapshotStackTest, AnEditAfterUndoCutsTheStackAndEmptiesRedo) {
    SnapshotStack<int> stack;
    int state = 0;
    for (int edit : {1, 2}) {
        stack.Push(state);
        state = edit;
    }
    state = stack.Undo(state);
    stack.Push(state);
    state = 7;
    EXPECT_FALSE(stack.CanRedo());
    EXPECT_EQ(stack.UndoCount(), 2);
    EXPECT_EQ(stack.UndoSize(), 2);
    EXPECT_EQ(stack.Undo(state), 1);
    EXPECT_EQ(stack.Undo(1), 0);
}

TEST(SnapshotStackTest, APushBeyondTheLimitDropsTheOldest) {
    SnapshotStack<int> stack;
    stack.SetLimit(100);
    for (int i = 0; i < 101; ++i) stack.Push(i);
    EXPECT_EQ(stack.UndoCount(), 100);
    int state = 101, last = -1;
    while (stack.CanUndo()) last = state = stack.Undo(state);
    EXPECT_EQ(last, 1);  // entry 0 was dropped
    stack.SetLimit(0);
    EXPECT_EQ(stack.Limit(), 1);
}

}  // namespace
}  // namespace buildercommon

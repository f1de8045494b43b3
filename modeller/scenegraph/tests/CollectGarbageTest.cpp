#include "ZintraSG/testing/TestSupport.h"

#include <thread>

using namespace ZintraSG;
using sgtest::SceneGraphTest;

using CollectGarbageTest = SceneGraphTest;

TEST_F(CollectGarbageTest, ReleasedRootGoesWithItsSubtree) {
    auto root = sg->CreateGroup(com::Nothing);
    auto a = sg->CreateGroup(root);
    auto b = sg->CreateGroup(a);
    com::Ref<rm::Frame> rootFrame = root->RMFrame();
    ASSERT_EQ(ZintraSceneGraph::AllGroups().size(), 3u);
    root = com::Nothing;
    a = com::Nothing;
    b = com::Nothing;
    sg->CollectGarbage();
    // The root was detached; its descendants then had no holder but the
    // list and went in the same walk.
    EXPECT_FALSE(ListedFrame(rootFrame));
    EXPECT_TRUE(ZintraSceneGraph::AllGroups().empty());
}

TEST_F(CollectGarbageTest, HeldFramesStay) {
    auto root = sg->CreateGroup(com::Nothing);
    auto child = sg->CreateGroup(root);
    const ZintraGroup2* childPtr = child.Get();
    child = com::Nothing;  // still held by its parent's list
    sg->CollectGarbage();
    EXPECT_TRUE(Listed(root.Get()));
    EXPECT_TRUE(Listed(childPtr));
    EXPECT_EQ(root->GetChildren()->GetElement(0).Get(), childPtr);
    // Nothing was released in between: a second run removes nothing.
    size_t before = ZintraSceneGraph::AllGroups().size();
    sg->CollectGarbage();
    EXPECT_EQ(ZintraSceneGraph::AllGroups().size(), before);
}

TEST_F(CollectGarbageTest, HeldDescendantOfADetachedRootLosesParentAndSceneGraph) {
    auto root = sg->CreateGroup(com::Nothing);
    auto mid = sg->CreateGroup(root);
    auto leaf = sg->CreateGroup(mid);
    auto object = sg->CreateObject();
    leaf->AddObject(object);
    root = com::Nothing;
    mid = com::Nothing;
    sg->CollectGarbage();

    EXPECT_TRUE(Listed(leaf.Get()));
    EXPECT_EQ(leaf->GetParent(), com::Nothing);
    EXPECT_EQ(leaf->SceneGraph(), com::Nothing);
    EXPECT_EQ(object->SceneGraph(), com::Nothing);
    EXPECT_EQ(leaf->ChildCount(), 0);
    // It still works as a frame.
    leaf->SetPosition(com::Nothing, 1, 2, 3);
    ZGXVector p;
    leaf->GetPosition(com::Nothing, p);
    EXPECT_FLOAT_EQ(p.x, 1);
    EXPECT_EQ(ZintraSceneGraph::AllGroups().size(), 1u);

    leaf = com::Nothing;
    sg->CollectGarbage();
    EXPECT_TRUE(ZintraSceneGraph::AllGroups().empty());
}

TEST_F(CollectGarbageTest, RootCreationCollectsOnlyAfterTenSeconds) {
    sg->CollectGarbage();  // the last collection is now
    uint32_t start = clock->TickCount();
    EXPECT_EQ(ZintraSceneGraph::LastCollectionTime(), start);

    auto garbage = sg->CreateGroup(com::Nothing);
    com::Ref<rm::Frame> garbageFrame = garbage->RMFrame();
    garbage = com::Nothing;

    clock->SetTicks(start + 9999);
    auto keep1 = sg->CreateGroup(com::Nothing);
    EXPECT_TRUE(ListedFrame(garbageFrame));

    // A child frame never collects, however long it has been.
    clock->SetTicks(start + 50000);
    auto keep2 = sg->CreateGroup(keep1);
    EXPECT_TRUE(ListedFrame(garbageFrame));

    auto keep3 = sg->CreateGroup(com::Nothing);
    EXPECT_FALSE(ListedFrame(garbageFrame));
    EXPECT_EQ(ZintraSceneGraph::LastCollectionTime(), start + 50000);
    EXPECT_TRUE(Listed(keep1.Get()));
    EXPECT_TRUE(Listed(keep2.Get()));
}

TEST_F(CollectGarbageTest, TheTenSecondRuleSurvivesTheTickCounterWrapping) {
    clock->SetTicks(0xFFFFF000u);
    sg->CollectGarbage();
    auto garbage = sg->CreateGroup(com::Nothing);
    com::Ref<rm::Frame> garbageFrame = garbage->RMFrame();
    garbage = com::Nothing;

    clock->Advance(9000);  // wrapped: the counter is small now
    ASSERT_LT(clock->TickCount(), 0xFFFFF000u);
    auto g1 = sg->CreateGroup(com::Nothing);
    EXPECT_TRUE(ListedFrame(garbageFrame));

    clock->Advance(1000);
    auto g2 = sg->CreateGroup(com::Nothing);
    EXPECT_FALSE(ListedFrame(garbageFrame));
}

TEST_F(CollectGarbageTest, RootObjectThatGoesDuringACollectionIsSafe) {
    // Only the frames hold the root object; dropping them ends it inside
    // the collection, whose destructor must not start another.
    {
        auto other = com::New<ZintraSceneGraph>();
        auto root = other->CreateGroup(com::Nothing);
        other->CreateGroup(root);
    }
    clock->Advance(20000);
    sg->CollectGarbage();
    EXPECT_TRUE(ZintraSceneGraph::AllGroups().empty());
}

TEST_F(CollectGarbageTest, DestroyedRootObjectCollectsWhenDue) {
    auto garbage = sg->CreateGroup(com::Nothing);
    com::Ref<rm::Frame> garbageFrame = garbage->RMFrame();
    garbage = com::Nothing;
    clock->Advance(10000);
    com::New<ZintraSceneGraph>();  // made and destroyed at once
    EXPECT_FALSE(ListedFrame(garbageFrame));
}

TEST_F(CollectGarbageTest, EachThreadKeepsItsOwnListAndFreesItAtExit) {
    auto mine = sg->CreateGroup(com::Nothing);
    size_t seenThere = 99, mineThere = 99;
    std::thread worker([&] {
        auto other = com::New<ZintraSceneGraph>();
        auto root = other->CreateGroup(com::Nothing);
        auto child = other->CreateGroup(root);
        child->AddObject(other->CreateObject());
        seenThere = ZintraSceneGraph::AllGroups().size();
        mineThere = ListedFrame(mine->RMFrame()) ? 1 : 0;
        // The cycle between root and child is left for the thread's end.
    });
    worker.join();
    EXPECT_EQ(seenThere, 2u);
    EXPECT_EQ(mineThere, 0u);
    EXPECT_EQ(ZintraSceneGraph::AllGroups().size(), 1u);
}

// Inside deferred scopes a collection waits for the last one to close, and
// then runs once, keeping the held groups in the order they were made.
TEST_F(CollectGarbageTest, DeferredCollectionRunsOnceWhenTheLastScopeCloses) {
    std::vector<com::Ref<ZintraGroup2>> kept;
    {
        const ZintraSceneGraph::DeferredCollection outer(*sg);
        for (int i = 0; i < 6; ++i) {
            auto root = sg->CreateGroup(com::Nothing);
            auto child = sg->CreateGroup(root);
            if (i % 2 == 0) kept.push_back(root);
        }
        {
            const ZintraSceneGraph::DeferredCollection inner(*sg);
            sg->CollectGarbage();
        }
        sg->CollectGarbage();
        EXPECT_EQ(ZintraSceneGraph::AllGroups().size(), 12u);
    }
    // The three released roots went with their children.
    const auto& all = ZintraSceneGraph::AllGroups();
    ASSERT_EQ(all.size(), 6u);
    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(all[2 * i].Get(), kept[i].Get()) << i;
        EXPECT_EQ(all[2 * i + 1]->GetParent().Get(), kept[i].Get()) << i;
    }
}

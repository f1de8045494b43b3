#include "HierarchyFixture.h"

#include <program/ApplicationSettings.h>

#include <QAction>

namespace modes::testing {
namespace {

using ZintraSG::ZGXVector;

// Group 7 under the root at x 1 holds objects 1 and 2 and bone 1; its
// children 8 (x 5, object 3, bone 2) and 9 (object 4); 10 under 8 is an
// empty leaf.
class HierarchyTest : public SceneModesTest {
protected:
    void SetUp() override {
        SceneModesTest::SetUp();
        StartScene({{7, 1, 1}, {8, 7, 5}, {9, 7, 0}, {10, 8, 0}}, {{1, 7}, {2, 7}, {3, 8}, {4, 9}},
                   {{1, 7}, {2, 8}});
        for (int32_t id = 1; id <= 4; ++id)
            GivePoints(id, {{float(id), 0, 0}, {0, float(id), 0}, {0, 0, float(id)}});
    }
    // The item's display points moved into scene coordinates.
    std::vector<ZGXVector> ScenePoints(ZintraSG::ZintraObject2& mesh, int32_t group) {
        std::vector<ZGXVector> out;
        for (const ZGXVector& p : Points(mesh)) {
            ZGXVector q{};
            Group(group)->Transform(q, p);
            out.push_back(q);
        }
        return out;
    }
    void Expect(std::vector<ZGXVector>& into, ZintraSG::ZintraObject2& mesh, int32_t group) {
        auto more = ScenePoints(mesh, group);
        into.insert(into.end(), more.begin(), more.end());
    }
};

bool Shown(ZintraSG::ZintraObject2& mesh) {
    int32_t flags = 0;
    mesh.GetEnable(flags);
    return flags != 0;
}

bool Same(const std::vector<ZGXVector>& a, const std::vector<ZGXVector>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::abs(a[i].x - b[i].x) > 1e-5f || std::abs(a[i].Y - b[i].Y) > 1e-5f ||
            std::abs(a[i].Z - b[i].Z) > 1e-5f)
            return false;
    return true;
}

TEST_F(HierarchyTest, CollectGoesBreadthFirstObjectsBeforeBones) {
    std::vector<ZGXVector> whole;
    Expect(whole, *Object(1)->rmmbMeshBuilder, 7);
    Expect(whole, *Object(2)->rmmbMeshBuilder, 7);
    Expect(whole, *Bone(1)->rmmbMeshBuilder, 7);
    std::vector<ZGXVector> alone = whole;
    Expect(whole, *Object(3)->rmmbMeshBuilder, 8);
    Expect(whole, *Bone(2)->rmmbMeshBuilder, 8);
    Expect(whole, *Object(4)->rmmbMeshBuilder, 9);

    auto merged = Hierarchy().CollectHierarchyMeshes(S(), Group(7), 2);
    EXPECT_TRUE(Same(Points(*merged), whole));
    EXPECT_EQ(merged->GetAppData(), 0);
    for (int32_t mode : {0, 1})
        EXPECT_TRUE(Same(Points(*Hierarchy().CollectHierarchyMeshes(S(), Group(7), mode)), alone));
    // The leaf holds nothing: an empty mesh, never none.
    auto empty = Hierarchy().CollectHierarchyMeshes(S(), Group(10), 2);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->GetPointCount(), 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(HierarchyTest, CollectReportsAFailureAndReturnsWhatItBuilt) {
    // A row of group 9 whose object was never loaded.
    S().dbsScene()->Execute("INSERT INTO Mesh (ID, Name, FrameID) VALUES (50, 'Ghost', 9)");
    std::vector<ZGXVector> before;
    Expect(before, *Object(1)->rmmbMeshBuilder, 7);
    Expect(before, *Object(2)->rmmbMeshBuilder, 7);
    Expect(before, *Bone(1)->rmmbMeshBuilder, 7);
    Expect(before, *Object(3)->rmmbMeshBuilder, 8);
    Expect(before, *Bone(2)->rmmbMeshBuilder, 8);
    const size_t built = before.size();

    auto merged = Hierarchy().CollectHierarchyMeshes(S(), Group(7), 2);
    EXPECT_EQ(errors.size(), 1u);
    ASSERT_TRUE(merged);
    // Group 9's one good object may or may not precede the ghost row.
    auto points = Points(*merged);
    ASSERT_GE(points.size(), built);
    points.resize(built);
    EXPECT_TRUE(Same(points, before));
}

TEST_F(HierarchyTest, HideAndShowWithAndWithoutStoring) {
    auto& settings = program::ApplicationSettings();
    QAction* objectButton = W().Button("tbMiscellaneous", "Object");
    QAction* bonesButton = W().Button("tbMiscellaneous", "Skeletal");
    settings.ObjectsVisible = settings.VisibleSkeletal = true;
    objectButton->setChecked(true);
    bonesButton->setChecked(true);
    Object(3)->blnHidden = true;  // hidden by the user before

    // Merged-mesh use: only what is drawn changes.
    Hierarchy().SetHierarchyHidden(S(), Group(7), false, false, 2);
    for (int32_t id : {1, 2, 3, 4}) EXPECT_FALSE(Shown(*Object(id)->rmmbMeshBuilder)) << id;
    EXPECT_TRUE(settings.ObjectsVisible);
    EXPECT_TRUE(objectButton->isChecked());
    Hierarchy().SetHierarchyHidden(S(), Group(7), true, false, 0);
    EXPECT_FALSE(Shown(*Object(3)->rmmbMeshBuilder));
    for (int32_t id : {1, 2, 4}) EXPECT_TRUE(Shown(*Object(id)->rmmbMeshBuilder)) << id;
    EXPECT_TRUE(Object(3)->blnHidden);

    // Mode 1: the group alone.
    Hierarchy().SetHierarchyHidden(S(), Group(7), false, true, 1);
    EXPECT_TRUE(Object(1)->blnHidden);
    EXPECT_TRUE(Bone(1)->blnHidden);
    EXPECT_FALSE(Bone(2)->blnHidden);
    EXPECT_FALSE(Object(4)->blnHidden);
    EXPECT_FALSE(settings.ObjectsVisible);
    EXPECT_FALSE(objectButton->isChecked());
    EXPECT_FALSE(settings.VisibleSkeletal);
    EXPECT_FALSE(bonesButton->isChecked());

    // The user's show: every item of the hierarchy, flags cleared.
    Hierarchy().SetHierarchyHidden(S(), Group(7), true, true, 2);
    for (int32_t id : {1, 2, 3, 4}) {
        EXPECT_TRUE(Shown(*Object(id)->rmmbMeshBuilder)) << id;
        EXPECT_FALSE(Object(id)->blnHidden) << id;
    }
    for (int32_t id : {1, 2}) EXPECT_FALSE(Bone(id)->blnHidden);
    EXPECT_FALSE(Undo().Stacks().Undo().Count);
}

TEST_F(HierarchyTest, DeleteGoesDeepestFirstBonesBeforeObjectsInOneStep) {
    Undo().ClearUndoStacks();
    Hierarchy().DeleteHierarchyComponents(S(), Group(7), 2);
    EXPECT_TRUE(errors.empty());
    const auto& entries = Undo().Stacks().Undo().entries;
    std::vector<std::pair<int32_t, int32_t>> order;  // kind, code
    for (const auto& e : entries) order.emplace_back(e.lngContentKind, e.lngMeshAppData);
    // List 7, 8, 9, 10 taken from its end: 9, then 8 (bone first), then 7.
    EXPECT_EQ(order, (std::vector<std::pair<int32_t, int32_t>>{
                         {11, 411}, {16, 216}, {11, 311}, {16, 116}, {11, 111}, {11, 211}}));
    ASSERT_FALSE(entries.empty());
    for (const auto& e : entries) EXPECT_EQ(e.lngUndoID, entries.front().lngUndoID);
    EXPECT_EQ(S().colMeshBuilders().Count(), 0);
    EXPECT_EQ(S().colSkeletal().Count(), 0);
    // 9 emptied goes; 8 keeps its empty leaf 10, and so 7 stays too.
    EXPECT_FALSE(HasGroup(9));
    EXPECT_TRUE(HasGroup(10));
    EXPECT_TRUE(HasGroup(8));
    EXPECT_TRUE(HasGroup(7));
    EXPECT_TRUE(W().Documents().Changed());
}

TEST_F(HierarchyTest, ShadowAndJointStatusStackEveryGroupUnderOneID) {
    Undo().ClearUndoStacks();
    Hierarchy().SetHierarchyShadowStatus(S(), Group(7), 0, 2);
    const auto& entries = Undo().Stacks().Undo().entries;
    std::vector<int32_t> codes;
    for (const auto& e : entries) codes.push_back(e.lngMeshAppData);
    EXPECT_EQ(codes, (std::vector<int32_t>{411, 311, 111, 211}));
    for (int32_t id : {1, 2, 3, 4}) EXPECT_EQ(Object(id)->lngShadowStatus, 0);
    auto rs = S().dbsScene()->OpenRecordset("SELECT COUNT(*) FROM Mesh WHERE ShowShadow = 0");
    EXPECT_EQ(rs->Fields(0)->GetValue().AsLong(), 4);
    rs->Close();

    Undo().ClearUndoStacks();
    Hierarchy().SetHierarchyIKJointStatus(S(), Group(7), 1, 1);
    EXPECT_EQ(S().colFrames().Item("710")->lngIKJointStatus, 1);
    EXPECT_EQ(S().colFrames().Item("810")->lngIKJointStatus, 0);
    EXPECT_EQ(Undo().Stacks().Undo().Count, 1);
}

}  // namespace
}  // namespace modes::testing

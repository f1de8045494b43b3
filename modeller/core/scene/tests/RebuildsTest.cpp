#include "scene/testing/SceneFixture.h"

#include <ZintraSG/ResultArrays.h>
#include <ZintraSG/ZintraWrap2.h>

namespace scene::testing {
namespace {

std::vector<std::pair<float, float>> PositionKeys(clsSceneDataBase& scene, int32_t frameID) {
    std::vector<std::pair<float, float>> keys;
    for (const auto& k : scene.colAnimations().Item(KeyOf(frameID * 100))->rmaAnimation->Keys())
        keys.emplace_back(k.time, k.value[0]);
    return keys;
}

TEST_F(SceneTest, ReloadGroupAnimationKeepsExactlyTheLiveKeys) {
    auto scene = NewScene();
    bool scripts = false;
    scene->LoadDBFrames(nullptr, scripts);
    auto animation = scene->colAnimations().Item("600")->rmaAnimation;
    // Keys the timeline may leave outside whole times 0 to 999, three at one
    // time, and a SubPath key (doubled, the first included).
    animation->AddPositionKey(10.5f, 1, 0, 0);
    animation->AddPositionKey(1200.0f, 2, 0, 0);
    for (int i = 0; i < 3; ++i) animation->AddPositionKey(7.0f, 3, 0, 0);
    int32_t options = animation->RMAnimation()->GetOptions();
    Exec("UPDATE FrameAnimationKey SET SubPath = -1, Time = 2 WHERE FrameID = 6 AND Type = 0");
    Exec(
        "INSERT INTO FrameAnimationKey (FrameID, Type, Time, VectorX, VectorY, VectorZ, "
        "RotationTheta, SubPath) "
        "VALUES (6, 0, 5, 9, 0, 0, 0, NULL)");
    Exec(
        "INSERT INTO FrameAnimationKey (FrameID, Type, SequenceName, Time, VectorX, VectorY, "
        "VectorZ, "
        "RotationTheta) VALUES (6, 0, 'Stored', 8, 4, 0, 0, 0)");
    scene->ReloadGroupAnimation(6);

    EXPECT_EQ(scene->colAnimations().Item("600")->rmaAnimation, animation);
    EXPECT_EQ(PositionKeys(*scene, 6),
              (std::vector<std::pair<float, float>>{{2, 6.2775f}, {2, 6.2775f}, {5, 9}}));
    EXPECT_EQ(animation->RMAnimation()->GetOptions(), options);
    EXPECT_EQ(animation->GetAppData(), 70);
    EXPECT_EQ(scene->colAnimations().Item("602")->rmaAnimation->Keys().size(), 1u);

    // A kind whose rows are all gone keeps its animation, empty; a kind that
    // gains rows gets a new animation on the group.
    Exec("DELETE FROM FrameAnimationKey WHERE FrameID = 6 AND Type = 2");
    AddFrame(7, 1);
    scene->LoadDBFrames(nullptr, scripts);
    Exec(
        "INSERT INTO FrameAnimationKey (FrameID, Type, Time, VectorX, VectorY, VectorZ, "
        "RotationTheta) "
        "VALUES (7, 2, 0, 0, 0, 0, 1)");
    scene->ReloadGroupAnimation(6);
    scene->ReloadGroupAnimation(7);
    EXPECT_TRUE(scene->colAnimations().Item("602")->rmaAnimation->Keys().empty());
    auto made = scene->colAnimations().Item("702")->rmaAnimation;
    EXPECT_EQ(made->GetAppData(), 72);
    EXPECT_EQ(made->Keys().size(), 1u);
    EXPECT_FALSE(scene->colAnimations().Contains("700"));
}

class ShadowTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        Exec("INSERT INTO Mesh (ID, Name, FrameID, ShowShadow) VALUES (1, 'Caster', 2, 1)");
        Exec("INSERT INTO Mesh (ID, Name, FrameID, ShowShadow) VALUES (2, 'Plain', 2, 0)");
        scene = NewScene();
        scene->SetHost(&host);
    }
    int32_t ShadowsOf(int32_t meshID) {
        auto frame = scene->colMeshBuilders().Item(KeyOf(meshID * 100 + 11))->rmfShadowFrame;
        return frame ? int32_t(frame->RMFrame()->GetVisuals().size()) : -1;
    }
    TestHost host;
    com::Ref<clsSceneDataBase> scene;
};

TEST_F(ShadowTest, ShadowFramesFollowSwitchActiveObjectAndLights) {
    scene->RebuildShadows(nullptr);  // no scene loaded: nothing to do
    bool scripts = false;
    LoadAll(*scene, nullptr, scripts);
    // Headless: the group comes from the object's frame ID, not the tree.
    scene->RebuildShadows(nullptr);
    EXPECT_EQ(ShadowsOf(1), 1);
    EXPECT_EQ(ShadowsOf(2), -1);
    auto first = scene->colMeshBuilders().Item("111")->rmfShadowFrame;
    EXPECT_EQ(first->GetParent()->GetAppData(), 210);

    scene->colLights().Item("263")->lngShadowStatus = 1;
    scene->RebuildShadows(nullptr);
    EXPECT_EQ(ShadowsOf(1), 2);
    EXPECT_NE(scene->colMeshBuilders().Item("111")->rmfShadowFrame, first);
    EXPECT_EQ(scene->colFrames().Item("210")->rmfFrame->ChildCount(), 1);

    host.active = scene->colMeshBuilders().Item("111")->rmmbMeshBuilder;
    scene->RebuildShadows(nullptr);
    EXPECT_EQ(ShadowsOf(1), -1);
    host.active = nullptr;
    host.shadows = false;
    scene->RebuildShadows(nullptr);
    EXPECT_EQ(ShadowsOf(1), -1);
    EXPECT_EQ(scene->colFrames().Item("210")->rmfFrame->ChildCount(), 0);
}

}  // namespace
}  // namespace scene::testing

#include "DocumentFixture.h"

#include <shell/testing/frmMainAccess.h>

namespace documentstest {
namespace {

TEST_F(DocumentTest, ANullTextureQualityOpensAndTheSliderFollowsTheLength) {
    const std::string path = MakeScene("Odd.ZTR", 1);
    auto db = dao::DBEngine::OpenDatabase(path);
    db->Execute(
        "UPDATE Properties SET TextureQuality = NULL, AnimationKeyFrames = 300, "
        "AnimationKeyFramesPerSecond = 30");
    db->Close();
    ASSERT_TRUE(Start(path));
    EXPECT_EQ(W().Documents().SceneName(), "Odd");
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(documents::modMain::SceneProperties().TextureQuality, 1);
    EXPECT_EQ(documents::modMain::TimeSlider().Max, 300);
    EXPECT_EQ(documents::modMain::TimeSlider().TickFrequency, 30);
}

// The shadows are cast on the plane the document keeps.
TEST_F(DocumentTest, TheSceneCastsShadowsOnTheStoredPlane) {
    const std::string path = MakeScene("Plane.ZTR", 1);
    auto db = dao::DBEngine::OpenDatabase(path);
    db->Execute(
        "UPDATE Properties SET ShadowTargetPointX = 1, ShadowTargetPointY = 2.01, "
        "ShadowTargetPointZ = 3, ShadowTargetNormalX = 0, ShadowTargetNormalY = 0, "
        "ShadowTargetNormalZ = 1");
    db->Close();
    ASSERT_TRUE(Start(path));
    const scene::ShadowTarget& target = W().Scene()->ShadowPlane();
    EXPECT_FLOAT_EQ(target.ShadowTargetPointX, 1);
    EXPECT_FLOAT_EQ(target.ShadowTargetPointY, 2.01f);
    EXPECT_FLOAT_EQ(target.ShadowTargetPointZ, 3);
    EXPECT_FLOAT_EQ(target.ShadowTargetNormalY, 0);
    EXPECT_FLOAT_EQ(target.ShadowTargetNormalZ, 1);
}

}  // namespace
}  // namespace documentstest

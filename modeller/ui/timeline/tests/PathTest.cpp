#include "TimelineFixture.h"

#include "timeline/PathDisplay.h"

#include <ZintraSG/ResultArrays.h>
#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <scene/SceneObjects.h>

namespace timeline::testing {
namespace {

using Marker = PathPoints::Marker;

TEST(PathPointsTest, KeysBecomePointsWithTheirMarkers) {
    const std::vector<PathKey> keys{{0, 0, 0, 0, true},
                                    {4, 4, 0, 0, false},
                                    {8, 8, 0, 0, true},
                                    {12, 12, 0, 0, false},
                                    {30, 30, 0, 0, false}};
    const ZintraSG::ZGXVector here{9, 9, 9};
    struct Case {
        const char* what;
        int32_t slot;
        bool live;
        std::vector<float> t, x;
        std::vector<Marker> markers;
    } cases[] = {
        // The first key's mark is ignored; the sub-path key is doubled; 30
        // lies past Max.
        {"still",
         6,
         false,
         {0, 4, 8, 8, 12},
         {0, 4, 8, 8, 12},
         {{0, true}, {1, false}, {2, true}, {4, false}}},
        {"live on a key",
         4,
         true,
         {0, 4, 8, 8, 12},
         {0, 9, 8, 8, 12},
         {{0, true}, {1, false}, {2, true}, {4, false}}},
        {"live between keys",
         6,
         true,
         {0, 4, 6, 8, 8, 12},
         {0, 4, 9, 8, 8, 12},
         {{0, true}, {1, false}, {2, false}, {3, true}, {5, false}}},
        {"live after the last",
         20,
         true,
         {0, 4, 8, 8, 12, 20},
         {0, 4, 8, 8, 12, 9},
         {{0, true}, {1, false}, {2, true}, {4, false}, {5, false}}},
    };
    for (const Case& c : cases) {
        PathPoints p = BuildPathPoints(keys, c.slot, 20, c.live, here);
        EXPECT_EQ(p.t, c.t) << c.what;
        EXPECT_EQ(p.x, c.x) << c.what;
        EXPECT_EQ(p.markers, c.markers) << c.what;
    }
    // Live before the first key: the present point starts the path.
    PathPoints before = BuildPathPoints({{5, 5, 0, 0, false}}, 2, 20, true, here);
    EXPECT_EQ(before.t, (std::vector<float>{2, 5}));
    EXPECT_EQ(before.markers, (std::vector<Marker>{{0, true}, {1, false}}));
    EXPECT_EQ(BuildPathPoints({{5, 5, 0, 0, false}}, 2, 20, false, here).markers,
              (std::vector<Marker>{{0, true}}));
}

TEST_F(TimelineTest, TheDisplayHangsGreenTubeAndMarkersUnderTheRoot) {
    host.mode = 1;
    GroupKeys(kG, {0, 5, 10});
    auto record = scene->colFrames().Item("2010");
    record->LoadKeyFrames(*scene);
    PathDisplay path;
    path.LoadMarkers(scene::testing::TemplateFolder());
    path.Show(*scene, Group(kG), 0, 20, false, true);
    ASSERT_TRUE(path.rmfPathFrame());
    EXPECT_EQ(path.rmfPathFrame()->GetParent(), scene->rmfScene());
    EXPECT_EQ(path.rmfPathFrame()->GetChildren()->GetSize(), 3);  // a group per marker
    ASSERT_TRUE(path.Tube());
    EXPECT_GT(path.Tube()->GetFaceCount(), 1);
    // Showing again at another time keeps the tube; a new key sweeps anew.
    path.Show(*scene, Group(kG), 3, 20, false, true);
    EXPECT_EQ(path.Sweeps(), 1);
    GroupKeys(kG, {15});
    record->LoadKeyFrames(*scene);
    path.Show(*scene, Group(kG), 3, 20, false, true);
    EXPECT_EQ(path.Sweeps(), 2);
    // Without VisiblePath the marker groups stay empty and no tube hangs.
    path.Show(*scene, Group(kG), 3, 20, false, false);
    EXPECT_EQ(path.rmfPathFrame()->GetObjects()->GetSize(), 0);
    auto first = path.rmfPathFrame()->GetChildren()->GetElement(0);
    EXPECT_EQ(first->GetObjects()->GetSize(), 0);
    // No active group: the display goes.
    path.Show(*scene, nullptr, 3, 20, false, true);
    EXPECT_FALSE(path.rmfPathFrame());
    EXPECT_EQ(scene->rmfScene()->GetChildren()->GetSize(),
              2 + 1);  // the two groups and the camera's
}

}  // namespace
}  // namespace timeline::testing

#include "TimelineFixture.h"

#include "timeline/TimelineRowModel.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <meshedit/GeometryTrap.h>

namespace timeline::testing {
namespace {

using Pictures = std::map<int32_t, std::string>;
using Shade = std::optional<std::pair<int32_t, int32_t>>;
const std::string S = kSegmentStartPicture, K = kKeyPicture;

TEST_F(TimelineTest, GroupRowsShowKeyPicturesOverflowAndShading) {
    struct Case {
        const char* what;
        std::vector<float> keys;
        int32_t keyFrames;
        Pictures pictures;
        std::string overflow;
        Shade shade;
    } cases[] = {
        {"keys 2, 5, 9", {2, 5, 9}, 20, {{5, S}, {8, K}, {12, K}}, "", std::pair(5, 12)},
        {"past the end", {3, 12}, 10, {{6, S}}, "+", std::pair(6, 13)},
        {"all past the end", {11, 12}, 10, {}, "+", std::pair(13, 13)},
        {"no keys", {}, 10, {}, "", std::nullopt},
    };
    for (const Case& c : cases) {
        Exec("DELETE FROM FrameAnimationKey WHERE FrameID = 20");
        GroupKeys(kG, c.keys);
        auto loaded =
            LoadTimelineRows(*scene, {{kG * 100 + 10, 0}}, {}, {3, c.keyFrames}, false, nullptr);
        ASSERT_EQ(loaded.rows.size(), 1u) << c.what;
        const TimelineRow& row = loaded.rows[0];
        EXPECT_EQ(row.label, "Group 20") << c.what;
        EXPECT_EQ(row.code, 2010) << c.what;
        EXPECT_EQ(row.kindPicture, "Frame") << c.what;
        EXPECT_EQ(row.stylePicture, "Open") << c.what;
        EXPECT_EQ(row.pictures, c.pictures) << c.what;
        EXPECT_EQ(row.overflow, c.overflow) << c.what;
        EXPECT_EQ(row.shade, c.shade) << c.what;
    }
    // A later sub-path key starts a segment; rotation rows draw nothing.
    Exec("DELETE FROM FrameAnimationKey WHERE FrameID = 20");
    GroupKeys(kG, {1, 2});
    GroupKey(kG, 4, 4, true);
    Exec("DELETE FROM FrameAnimationKey WHERE FrameID = 20 AND Type = 0 AND Time = 2");
    auto loaded = LoadTimelineRows(*scene, {{2010, 0}}, {}, {3, 10}, false, nullptr);
    EXPECT_EQ(loaded.rows[0].pictures, (Pictures{{4, S}, {7, S}}));
    EXPECT_TRUE(ShadeRange(-1, -1) == std::nullopt);
    EXPECT_EQ(ShadeRange(-1, 7), std::pair(7, 7));
}

TEST_F(TimelineTest, RowsFollowTheListedGroupsAndTheirAnimatingLayers) {
    const int32_t low = AnimatingLayer(40, {0});
    auto mesh = scene->colMeshBuilders().Item("4011")->rmmbMeshBuilder;
    const int32_t mid = Add(*mesh, "Move", ZintraSG::ZGXOperationDeform, {1.0f}, 1, 0);
    const int32_t high = Add(*mesh, "Move", ZintraSG::ZGXOperationDeform, {1.0f}, 1, 0);
    Exec("UPDATE Frame SET Name = 'H', AnimationStyle = 2 WHERE ID = 21");
    // The root group (ID 1) and a missing frame give no row.
    auto loaded = LoadTimelineRows(*scene, {{110, 0}, {2010, 0}, {2110, 1}, {7710, 1}}, {}, {3, 10},
                                   false, nullptr);
    std::vector<std::pair<std::string, int32_t>> rows;
    for (const auto& r : loaded.rows) rows.emplace_back(r.label, r.code);
    EXPECT_EQ(rows, (std::vector<std::pair<std::string, int32_t>>{{"Group 20", 2010},
                                                                  {"   Mesh", high * 100 + 11},
                                                                  {"   Mesh", mid * 100 + 11},
                                                                  {"   Mesh", low * 100 + 11},
                                                                  {"   H", 2110}}));
    EXPECT_EQ(loaded.rows[1].kindPicture, "Move");
    EXPECT_TRUE(loaded.rows[1].layer);
    EXPECT_EQ(loaded.rows[4].stylePicture, "Closed");
}

TEST_F(TimelineTest, StoredSequenceNamesAreListedOnceEachWhileShown) {
    GroupKeys(kG, {0});
    for (const char* name : {"Walk", "walk", "Walk", "Run "}) GroupKey(kG, 1, 1, false, name);
    GroupKey(kH, 2, 2, false, "Run ");
    auto shown = LoadTimelineRows(*scene, {{2010, 0}, {2110, 1}}, {}, {3, 10}, true, nullptr);
    EXPECT_EQ(shown.sequences, (std::vector<std::string>{"Run ", "Walk", "walk"}));
    EXPECT_TRUE(
        LoadTimelineRows(*scene, {{2010, 0}}, {}, {3, 10}, false, nullptr).sequences.empty());
}

TEST_F(TimelineTest, HierarchyModeListsDescendantsWithApplicationData) {
    auto& graph = meshedit::SharedSceneGraph();
    auto g = graph.CreateGroup(nullptr);
    g->SetAppData(110);
    auto a = graph.CreateGroup(g);
    a->SetAppData(210);
    auto a1 = graph.CreateGroup(a);
    a1->SetAppData(310);
    auto b = graph.CreateGroup(g);
    graph.CreateGroup(b)->SetAppData(410);
    EXPECT_EQ(ListTimelineHierarchy(g, 2),
              (std::vector<ListedGroup>{{110, 0}, {210, 1}, {310, 2}}));
    EXPECT_EQ(ListTimelineHierarchy(g, 1), (std::vector<ListedGroup>{{110, 0}}));
    EXPECT_EQ(ListTimelineHierarchy(g, 0), (std::vector<ListedGroup>{{110, 0}}));
    EXPECT_TRUE(ListTimelineHierarchy(nullptr, 2).empty());
}

}  // namespace
}  // namespace timeline::testing

/*
 * Checks the arithmetic that lays out a panel of collapsible sections and the geometry of its
 * library view, from scroll range and camera height to preview scaling. The early tests feed plain
 * numbers to functions and compare the results; the later ones build meshes and groups in the
 * shared scene graph. In the fixture, items hang under one root, a sync brings the display groups
 * under a second root into step with them, and the results are read back from that second root. A
 * sync therefore has to run before positions or visible rows are checked.
 */
#include "components/LibraryViewGeometry.h"
#include "components/SectionLayout.h"

#include <ZintraSG/ResultArrays.h>
#include <ZintraSG/ZintraSceneGraph.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modPrimitiveCreation.h>

#include <gtest/gtest.h>

namespace components::testing {
namespace {

SectionLayoutInput LibraryOnly(int32_t items, int32_t rows) {
    SectionLayoutInput in;
    in.states[kObjectLibrary] = 1;
    in.items = items;
    in.rows = rows;
    return in;
}

TEST(SectionLayoutTest, TheScrollBarShowsOnceTheItemsOverflowTheRows) {
    for (int32_t rows = 1; rows <= 4; ++rows) {
        SCOPED_TRACE(rows);
        // A row holds three items, so 3 * rows is the largest count that still fits without
        // scrolling.
        for (int32_t items : {0, 1, 3 * rows}) {
            const auto fits = ArrangeSections(LibraryOnly(items, rows));
            EXPECT_FALSE(fits.scrollBar);
            EXPECT_EQ(fits.viewWidth, 3015);
        }
        const auto over = ArrangeSections(LibraryOnly(3 * rows + 1, rows));
        EXPECT_TRUE(over.scrollBar);
        // One item too many starts a single extra row, and the range is total rows less visible
        // rows.
        EXPECT_EQ(over.scrollMax, 1);
        EXPECT_EQ(over.scrollLargeChange, rows);
        // The scroll bar takes 240 of the 3015 width, leaving 2775 = 3 * 925, so that cells are as
        // wide as a row is high.
        EXPECT_EQ(over.viewWidth, 2775);
        EXPECT_EQ(over.viewHeight, 925 * rows);
        EXPECT_EQ(over.lessEnabled, rows != 1);
        EXPECT_EQ(over.moreEnabled, rows != 4);
    }
    EXPECT_EQ(ArrangeSections(LibraryOnly(7, 1)).scrollMax, 2);
}

TEST(SectionLayoutTest, ClosedSectionsHideAndTheOnesBelowMoveUp) {
    SectionLayoutInput in;
    in.border = 30.4f;
    const auto closed = ArrangeSections(in);
    for (int32_t s = 0; s < kSectionCount; ++s) {
        EXPECT_FALSE(closed.shown[s]);
        // A closed section takes no height, so every top stays at the first one's 90.
        EXPECT_EQ(closed.tops[s], 90);
    }
    EXPECT_EQ(closed.panelHeight, 30 + 150);
    EXPECT_EQ(closed.pictureHeight, 30 + 120);

    in.states = {0, 1, 1, 1, 1};
    const auto open = ArrangeSections(in);
    EXPECT_EQ(open.tops[kBones], 90);  // moved up into the Primitives' place
    EXPECT_EQ(open.heights[kBones], 940);
    // Each open section pushes the next down by its height plus a gap of 100: Bones is 940 high,
    // hence 1040.
    EXPECT_EQ(open.tops[kLights], 90 + 1040);
    EXPECT_EQ(open.tops[kObjectBuildingTools], 90 + 1040 + 1070);
    EXPECT_EQ(open.tops[kObjectLibrary], 90 + 1040 + 1070 + 1070);
    EXPECT_EQ(open.buttonsTop, 270 + 925 + 100);
    EXPECT_EQ(open.heights[kObjectLibrary], 1295 + 315 + 100);
    // The 1810 is the library's height of 1710 plus the 100 gap.
    EXPECT_EQ(open.panelHeight, 30 + open.tops[kObjectLibrary] + 1810 + 60);
}

TEST(SectionLayoutTest, StatesOtherThanZeroAndOneOpenOnlyPrimitivesAndBones) {
    for (int32_t s = 0; s < kSectionCount; ++s)
        EXPECT_EQ(SectionOpen(s, 2), s == kPrimitives || s == kBones) << s;
}

TEST(SectionLayoutTest, FullModeFillsTheFreeHeightWithAtLeastOneRow) {
    // The 5000 is 10000 less 1000 and 4000; 5925 / 925 is 6.4, cut to 6 whole rows.
    EXPECT_EQ(FullModeRows(925, 10000, 1000, 4000), 6);  // 925 + 5000 = 5925
    // Here the free height is -2000, so the sum is negative and the minimum of one row applies.
    EXPECT_EQ(FullModeRows(925, 3000, 1000, 4000), 1);
    EXPECT_EQ(FullModeRows(925, 1000, 1000, 4000), 1);
}

TEST(LibraryViewTest, PreviewsStandThreeToARowAndTheCameraFollowsTheScroll) {
    // The column is k % 3 shifted to -1..1 and the row k / 3 runs down negative Y, so item 6
    // starts the third row at Y -2.
    const std::pair<int32_t, ZintraSG::ZGXVector> cells[] = {
        {0, {-1, 0, 0}}, {2, {1, 0, 0}}, {3, {-1, -1, 0}}, {6, {-1, -2, 0}}};
    for (const auto& [k, at] : cells) {
        const auto cell = LibraryCell(k);
        EXPECT_EQ(cell.x, at.x) << k;
        EXPECT_EQ(cell.Y, at.Y) << k;
    }
    // Seven items, one visible row: the scroll range 0..2 moves the camera.
    ASSERT_EQ(ArrangeSections(LibraryOnly(7, 1)).scrollMax, 2);
    EXPECT_EQ(LibraryCameraY(0, 1), 0);
    EXPECT_EQ(LibraryCameraY(1, 1), -1);
    EXPECT_EQ(LibraryCameraY(2, 1), -2);
    // The camera aims at the middle of the visible rows: rows at Y 0 and -1 give -0.5.
    EXPECT_EQ(LibraryCameraY(0, 2), -0.5);

    EXPECT_FLOAT_EQ(LibraryFieldOfView(true, 2775, 3700), 3700.0f / 2775 * 1.01f * 1.5f);
    // Without the flag the result does not follow the proportions used above, which would give
    // about 0.46 for this view.
    EXPECT_FLOAT_EQ(LibraryFieldOfView(false, 3015, 925), 1.6f);
}

TEST(LibraryViewTest, DragsStartFromALeftPressAndCarryTheItemsID) {
    EXPECT_EQ(LibraryDragTag(1, 42), "11142");
    EXPECT_EQ(LibraryDragTag(1, 7), "1117");
    EXPECT_TRUE(ArmsLibraryDrag(1, 0, true));
    // Each refused case differs from the accepted one in a single argument.
    EXPECT_FALSE(ArmsLibraryDrag(2, 0, true));
    EXPECT_FALSE(ArmsLibraryDrag(1, 1, true));
    EXPECT_FALSE(ArmsLibraryDrag(1, 0, false));
    EXPECT_FALSE(StartsLibraryDrag(0, 0, 100, 0));
    // Each axis is measured separately and must exceed 100: this diagonal move is about 141 long
    // and still starts nothing.
    EXPECT_FALSE(StartsLibraryDrag(0, 0, 100, 100));
    EXPECT_TRUE(StartsLibraryDrag(0, 0, 100.5f, 0));
    EXPECT_TRUE(StartsLibraryDrag(10, 10, 10, -91));
}

TEST(LibraryViewTest, APreviewIsCentredAndScaledToItsFarthestPoint) {
    auto& sg = meshedit::SharedSceneGraph();
    // A flat box from (0, 0, 0) to (2, 4, 0): its corners lie sqrt(5) from
    // the centre, so it shrinks by 0.45 / 2.236 = 0.2012.
    auto mesh = modPrimitiveCreation::CreateCube(sg, 1);
    mesh->Resize(2, 4, 0);
    mesh->Translate(1, 2, 0);
    const int32_t faces = mesh->GetFaceCount();
    auto group = sg.CreateGroup(nullptr);
    BuildLibraryPreview(mesh, group, 4210);
    ZintraSG::ZGXBox box{};
    mesh->GetBox(box);
    // The centre (1, 2, 0) moves to the origin, so the half sizes 1 and 2 become 0.2012 and 0.4025
    // on either side.
    EXPECT_NEAR(box.Max.x, 0.2012f, 1e-4);
    EXPECT_NEAR(box.Max.Y, 0.4025f, 1e-4);
    EXPECT_NEAR(box.Min.x, -0.2012f, 1e-4);
    EXPECT_GT(mesh->GetFaceCount(), faces);  // the box went in
    EXPECT_EQ(mesh->GetAppData(), 421015);

    // Every point at the centre: not scaled.
    auto point = modPrimitiveCreation::CreateCube(sg, 1);
    // All corners coincide, so the farthest distance is 0 and 0.45 cannot be divided by it.
    point->Resize(0, 0, 0);
    BuildLibraryPreview(point, sg.CreateGroup(nullptr), 10);
    point->GetBox(box);
    EXPECT_EQ(box.Max.x, 0);
}

// A library root with items of one cube each, keyed 110, 210, ...; the
// collector joins a group's own objects.
class LibraryPreviewsTest : public ::testing::Test {
protected:
    using GroupRef = com::Ref<ZintraSG::ZintraGroup2>;
    GroupRef AddItem(int32_t id, bool withFaces = true) {
        auto group = sg.CreateGroup(library);
        // The key is never 0 for the positive ids used here, which matters because Shown() skips
        // groups whose key is 0.
        group->SetAppData(id * 100 + 10);
        if (withFaces) group->AddObject(modPrimitiveCreation::CreateCube(sg, 1));
        return group;
    }
    // Returns the number of previews built, while collected counts collector calls; the two differ
    // when an item turns out to have no faces.
    int32_t Sync() {
        return SyncLibraryPreviews(view, library, [this](const GroupRef& item) {
            ++collected;
            auto joined = sg.CreateObject();
            auto objects = item->GetObjects();
            for (int32_t i = 0; i < objects->GetSize(); ++i)
                joined->AddObject(objects->GetElement(i));
            return joined;
        });
    }
    // The display groups' keys and positions, in the view's order.
    std::vector<std::pair<int32_t, ZintraSG::ZGXVector>> Shown() {
        std::vector<std::pair<int32_t, ZintraSG::ZGXVector>> out;
        auto children = view->GetChildren();
        for (int32_t i = 0; i < children->GetSize(); ++i) {
            auto child = children->GetElement(i);
            if (child->GetAppData() == 0) continue;
            ZintraSG::ZGXVector at{};
            child->GetPosition(view, at);
            out.emplace_back(child->GetAppData(), at);
        }
        return out;
    }

    // Must stay ahead of the groups: members are initialised in declaration order, and their
    // initialisers use sg and then view.
    meshedit::SceneGraph& sg = meshedit::SharedSceneGraph();
    GroupRef view = sg.CreateGroup(nullptr), library = sg.CreateGroup(nullptr);
    GroupRef light = sg.CreateGroup(view);  // application data 0: never moved
    int32_t collected = 0;
};

TEST_F(LibraryPreviewsTest, ItemsWithFacesGetPreviewsInTheirCellsAndOnlyChangesAreRebuilt) {
    light->SetPosition(view, 5, 5, 5);
    for (int32_t id = 1; id <= 4; ++id) AddItem(id);
    AddItem(9, false);  // only groups without faces: no preview
    EXPECT_EQ(Sync(), 4);
    auto shown = Shown();
    ASSERT_EQ(shown.size(), 4u);
    // The fourth item has index 3, so it opens the second row at (-1, -1).
    EXPECT_EQ(shown[3].first, 410);
    EXPECT_NEAR(shown[3].second.x, -1, 1e-6);
    EXPECT_NEAR(shown[3].second.Y, -1, 1e-6);

    // The second item goes: the other three close up in their order, and
    // nothing is built again but the faceless item's try.
    library->DeleteChild(library->GetChildren()->GetElement(1));
    // Reset so that the count covers the second sync alone.
    collected = 0;
    EXPECT_EQ(Sync(), 0);
    EXPECT_EQ(collected, 1);
    shown = Shown();
    ASSERT_EQ(shown.size(), 3u);
    const int32_t keys[] = {110, 310, 410};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(shown[k].first, keys[k]);
        // The three left fill the first row at x -1, 0 and 1; 410 moves up from the second row.
        EXPECT_NEAR(shown[k].second.x, float(k - 1), 1e-6);
        EXPECT_NEAR(shown[k].second.Y, 0, 1e-6);
    }
    ZintraSG::ZGXVector at{};
    light->GetPosition(view, at);
    EXPECT_EQ(at.x, 5);
}

// Only the rows in view and one on either side are drawn and picked; the
// preview lights are left alone.
TEST_F(LibraryPreviewsTest, OnlyTheRowsInViewAndTheirNeighboursAreShown) {
    for (int32_t id = 1; id <= 16; ++id) AddItem(id);  // rows 0 to 5
    Sync();
    auto rowsShown = [&] {
        std::vector<int32_t> rows;
        auto children = view->GetChildren();
        // k advances only for display groups, so the light does not shift the k / 3 row number.
        for (int32_t i = 0, k = 0; i < children->GetSize(); ++i) {
            auto child = children->GetElement(i);
            if (child->GetAppData() == 0) continue;
            int32_t flags = 0;
            child->GetObjects()->GetElement(0)->GetEnable(flags);
            // A row is listed once, as soon as one of its previews has both flag bits set.
            if (flags == 3 && (rows.empty() || rows.back() != k / 3)) rows.push_back(k / 3);
            ++k;
        }
        return rows;
    };
    const struct {
        int32_t top, rows;
        std::vector<int32_t> shown;
    } cases[] = {{0, 1, {0, 1}}, {2, 2, {1, 2, 3, 4}}, {4, 4, {3, 4, 5}}};
    // The cases share one view, so rows hidden by an earlier call must be switched on again by a
    // later one, as row 5 is in the last case.
    for (const auto& c : cases) {
        ShowLibraryRows(view, c.top, c.rows);
        EXPECT_EQ(rowsShown(), c.shown) << c.top << " " << c.rows;
    }
}

}  // namespace
}  // namespace components::testing

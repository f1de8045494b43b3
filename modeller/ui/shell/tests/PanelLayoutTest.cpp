#include "shell/PanelLayout.h"

#include <gtest/gtest.h>

using namespace shell;

TEST(PanelLayout, TimelineRowsBoundTheButtonsAndBands) {
    struct Case {
        int32_t rows, band;
        bool less, more;
    } cases[] = {{4, 1080, false, true}, {5, 1320, true, true}, {20, 4920, true, false}};
    for (const auto& c : cases) {
        auto r = TimelineRowState(c.rows);
        EXPECT_EQ(r.bandHeight, c.band) << c.rows;
        EXPECT_EQ(r.lessEnabled, c.less) << c.rows;
        EXPECT_EQ(r.moreEnabled, c.more) << c.rows;
    }
}

TEST(PanelLayout, StatusCellsOverlapAcrossTheStrip) {
    auto c = StatusStripCells(12180, 360);
    EXPECT_EQ(c.position.Left, -30);
    EXPECT_EQ(c.position.Left + c.position.Width, 4190);
    EXPECT_EQ(c.misc.Left, 4180);
    EXPECT_EQ(c.misc.Left + c.misc.Width, 8380);
    EXPECT_EQ(c.progress.Left, 8375);
    EXPECT_EQ(c.progress.Left + c.progress.Width, 12595);
}

TEST(PanelLayout, BottomStripsStackOnlyWhatIsWanted) {
    // Neither wanted: hidden. Status alone: at the top, no timeline even if wanted.
    EXPECT_FALSE(StackBottomStrips(false, false, true, 400, 1080, 300).shown);
    auto s = StackBottomStrips(true, false, true, 400, 1080, 300);
    EXPECT_TRUE(s.shown && s.status && !s.timeline && !s.animation);
    EXPECT_EQ(s.statusTop, 0);
    EXPECT_EQ(s.height, 300);
    auto all = StackBottomStrips(true, true, true, 400, 1080, 300);
    EXPECT_EQ(all.timelineTop, 400);
    EXPECT_EQ(all.statusTop, 1480);
    EXPECT_EQ(all.height, 1780);
}

namespace {
PanelLayoutInput Column(int32_t tab) {
    PanelLayoutInput in;
    in.scaleWidth = 12000;
    in.scaleHeight = 9000;
    in.tab = tab;
    in.tabsHeight = 985;
    in.materialHeight = in.componentHeight = in.operationsHeight = 2000;
    in.sections[kMaterialPalette] = in.sections[kLights] = in.sections[kObjectLayers] = 1;
    return in;
}
}  // namespace

TEST(PanelLayout, TabsChooseWhichPanelsStack) {
    auto one = ComputePanelLayout(Column(1));
    EXPECT_EQ(one.materialTop, 985);
    EXPECT_EQ(one.componentTop, 2985);
    EXPECT_EQ(one.operationsTop, 4985);
    EXPECT_EQ(one.hierarchyTop, 6985);
    EXPECT_EQ(one.hierarchyHeight, 2015);
    EXPECT_TRUE(one.treeVisible);

    auto five = ComputePanelLayout(Column(5));
    for (int32_t top : {five.materialTop, five.componentTop, five.operationsTop})
        EXPECT_EQ(top, kParkedTop);
    EXPECT_EQ(five.hierarchyTop, 985);

    auto three = ComputePanelLayout(Column(3));
    EXPECT_EQ(three.componentTop, 985);
    EXPECT_EQ(three.materialTop, kParkedTop);
    EXPECT_FALSE(three.treeVisible);
}

TEST(PanelLayout, MakeRoomNeverClosesTheSectionOpenedLast) {
    auto in = Column(1);
    in.scaleHeight = 3000;  // the hierarchy gets no room
    in.sections[kObjectLibrary] = 1;
    in.lastOpened = kLights;
    // Close one section per pass, as the window code does, until room or none left.
    std::vector<int32_t> closed;
    for (int pass = 0; pass < kSectionCount; ++pass) {
        int32_t code = ComputePanelLayout(in).closeSection;
        if (code < 0) break;
        closed.push_back(code);
        in.sections[code] = 0;
    }
    EXPECT_EQ(closed, (std::vector<int32_t>{kObjectLibrary, kMaterialPalette, kObjectLayers}));
    EXPECT_EQ(in.sections[kLights], 1);

    // Palette and texture library spare each other.
    SectionStates s{};
    s[kMaterialPalette] = s[kTextureLibrary] = 1;
    EXPECT_EQ(SectionToClose(s, kMaterialPalette), -1);
    EXPECT_EQ(SectionToClose(s, kTextureLibrary), -1);
    EXPECT_EQ(SectionToClose(s, kLights), kTextureLibrary);

    // Nothing closes when minimised or on another tab.
    in = Column(1);
    in.scaleHeight = 100;
    in.minimized = true;
    EXPECT_EQ(ComputePanelLayout(in).closeSection, -1);
    in = Column(3);
    in.scaleHeight = 100;
    EXPECT_EQ(ComputePanelLayout(in).closeSection, -1);
}

TEST(PanelLayout, ViewsKeepTheirLeastSize) {
    auto in = Column(1);
    in.scaleWidth = 60;
    in.scaleHeight = 40;
    auto out = ComputePanelLayout(in);
    EXPECT_EQ(out.views, (TwipRect{3270, 0, 100, 100}));
    EXPECT_GE(out.hierarchyHeight, 1);
    in = Column(1);
    in.constructionPanels = false;
    EXPECT_EQ(ComputePanelLayout(in).views, (TwipRect{0, 0, 12000, 9000}));
}

TEST(PanelTabs, ClicksSaveAndResizeAsTheyLeaveOrReturn) {
    struct Case {
        int32_t index;
        bool save;
        int32_t height;
    };
    // First click on 3; 3 → 2; 2 → 1; 1 → 5.
    const Case steps[] = {{3, true, kTabsShortHeight},
                          {2, false, 0},
                          {1, false, kTabsTallHeight},
                          {5, true, kTabsShortHeight}};
    PanelTabState tabs;
    for (const auto& c : steps) {
        auto step = tabs.Click(c.index);
        EXPECT_EQ(step.saveStates, c.save) << c.index;
        EXPECT_EQ(step.tabsHeight, c.height) << c.index;
    }
    // A first click on the customise tab, shown from the start, saves the
    // states and keeps its check boxes in sight; clicked again it stays so.
    PanelTabState first;
    for (int i = 0; i < 2; ++i) {
        auto step = first.Click(1);
        EXPECT_EQ(step.saveStates, i == 0) << i;
        EXPECT_EQ(step.tabsHeight, kTabsTallHeight) << i;
    }
}

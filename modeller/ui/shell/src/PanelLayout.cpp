#include "shell/PanelLayout.h"

#include <algorithm>
#include <cmath>

namespace shell {

TimelineRows TimelineRowState(int32_t rows) {
    return {rows * 240 + 120, rows > 4, rows < 20};
}

StatusCells StatusStripCells(int32_t bottomWidth, int32_t editBarWidth) {
    const auto third = static_cast<float>(std::lround((editBarWidth + bottomWidth + 30) / 3.0));
    StatusCells c;
    c.position = {-30, 0, third + 30, 0};
    c.misc = {third - 10, 0, third + 10, 0};
    c.progress = {2 * third - 5, 0, third + 30, 0};
    return c;
}

BottomStrips StackBottomStrips(bool statusWanted, bool animationWanted, bool timelineWanted,
                               int32_t animationHeight, int32_t timelineHeight,
                               int32_t statusHeight) {
    BottomStrips b;
    if (!statusWanted && !animationWanted) return b;
    int32_t top = 0;
    if (animationWanted) {
        b.animation = true;
        b.animationTop = top;
        top += animationHeight;
        if (timelineWanted) {
            b.timeline = true;
            b.timelineTop = top;
            top += timelineHeight;
        }
    }
    if (statusWanted) {
        b.status = true;
        b.statusTop = top;
        top += statusHeight;
    }
    b.shown = true;
    b.height = top;
    return b;
}

int32_t SectionToClose(const SectionStates& s, int32_t last) {
    static constexpr int32_t kOrder[] = {
        kLights,          kObjectLibrary,  kObjectBuildingTools, kBones,        kPrimitives,
        kMaterialLibrary, kTextureLibrary, kMaterialPalette,     kObjectLayers, kObjectOperations};
    for (int32_t code : kOrder) {
        if (s[code] == 0 || code == last) continue;
        // The texture library lives inside the palette: each spares the other.
        if (code == kTextureLibrary && last == kMaterialPalette) continue;
        if (code == kMaterialPalette && last == kTextureLibrary) continue;
        return code;
    }
    return -1;
}

PanelLayout ComputePanelLayout(const PanelLayoutInput& in) {
    PanelLayout out;
    const auto& s = in.sections;
    switch (in.tab) {
        case 1:
            out.materialVisible = s[kMaterialPalette] != 0 || s[kMaterialLibrary] != 0;
            out.componentVisible = s[kPrimitives] != 0 || s[kBones] != 0 || s[kLights] != 0 ||
                                   s[kObjectBuildingTools] != 0 || s[kObjectLibrary] != 0;
            out.operationsVisible = s[kObjectOperations] != 0 || s[kObjectLayers] != 0;
            out.treeVisible = true;
            break;
        case 2:
            out.materialVisible = true;
            break;
        case 3:
            out.componentVisible = true;
            break;
        case 4:
            out.operationsVisible = true;
            break;
        default:
            out.treeVisible = true;
            break;
    }

    int32_t column = 0;
    out.tabsTop = column;
    column += in.tabsHeight;
    auto stack = [&](bool visible, int32_t height, int32_t& top) {
        top = kParkedTop;
        if (!visible) return;
        top = column;
        column += height;
    };
    stack(out.materialVisible, in.materialHeight, out.materialTop);
    stack(out.componentVisible, in.componentHeight, out.componentTop);
    stack(out.operationsVisible, in.operationsHeight, out.operationsTop);
    out.hierarchyTop = column;
    out.hierarchyMoved = in.hierarchyTop != column;
    out.hierarchyHeight = std::max<int32_t>(1, in.scaleHeight - column);

    if (out.hierarchyHeight <= std::max<int32_t>(1, in.noRoomHeight) && !in.minimized &&
        in.tab == 1)
        out.closeSection = SectionToClose(s, in.lastOpened);

    const int32_t width = in.constructionPanels ? in.scaleWidth - in.columnWidth : in.scaleWidth;
    out.views.Left = in.constructionPanels ? in.columnWidth : 0;
    out.views.Top = 0;
    out.views.Width = std::max(kLeastViewSize, width);
    out.views.Height = std::max(kLeastViewSize, in.scaleHeight);
    return out;
}

PanelTabState::Step PanelTabState::Click(int32_t index) {
    Step step{false, 0};
    step.saveStates = (previous_ == 1 && index != 1) || previous_ == 0;
    // The customise tab keeps its row of check boxes, also when the first
    // click after the start lands on it.
    if (index == 1)
        step.tabsHeight = kTabsTallHeight;
    else if (step.saveStates)
        step.tabsHeight = kTabsShortHeight;
    previous_ = index;
    return step;
}

}  // namespace shell

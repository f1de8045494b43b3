/*
 * Works out the panel's geometry from the section states, the item count and the row count,
 * without touching a widget. ArrangeSections stacks the open sections from the top down, and
 * FullModeRows finds how many library rows fit a given window.
 */
#include "components/SectionLayout.h"

#include <cmath>

namespace components {

namespace {

// The content that decides an open section's height: its first picture, or
// for the library its buttons under the view (Top, height).
constexpr float kContentTop[kSectionCount] = {270, 240, 270, 270, 0};
constexpr float kContentHeight[kSectionCount] = {600, 600, 600, 600, kLibraryButtonHeight};
constexpr float kContentMargin = 100, kSectionGap = 100, kPanelFoot = 60, kPictureInset = 30;

// In the default rounding mode a half goes to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
float RoundHalfEven(float v) {
    return std::nearbyint(v);
}

}  // namespace

// State 2, for example, opens Primitives and Bones but none of the others.
bool SectionOpen(int32_t section, int32_t state) {
    return section == kPrimitives || section == kBones ? state != 0 : state == 1;
}

SectionLayoutResult ArrangeSections(const SectionLayoutInput& in) {
    SectionLayoutResult out;
    // Rows beyond the visible ones: at three items a row, 10 items and 2 rows give 9 / 3 - 2 + 1 =
    // 2.
    const int32_t hidden = (in.items - 1) / kItemsPerRow - in.rows + 1;
    out.scrollBar = hidden > 0;
    if (out.scrollBar) {
        out.scrollMax = hidden;
        out.scrollLargeChange = in.rows;
    }
    out.viewWidth = out.scrollBar ? kLibraryViewWidthWithBar : kLibraryViewWidth;
    out.viewHeight = float(in.rows) * kLibraryRowHeight;
    out.lessEnabled = in.rows != 1;
    out.moreEnabled = in.rows != kMostCustomRows;
    out.buttonsTop = kLibraryViewTop + out.viewHeight + kContentMargin;

    const float border = RoundHalfEven(in.border);
    float top = kFirstSectionTop, step = 0;
    for (int32_t s = 0; s < kSectionCount; ++s) {
        out.tops[s] = top;
        const float contentTop = s == kObjectLibrary ? out.buttonsTop : kContentTop[s];
        out.shown[s] = SectionOpen(s, in.states[s]);
        // A closed section adds nothing, so the next one gets the same top. After the loop step
        // belongs to the last section, which must be the library for the panel height to be right.
        step = 0;
        if (out.shown[s]) {
            out.heights[s] = contentTop + kContentHeight[s] + kContentMargin;
            step = RoundHalfEven(out.heights[s] + kSectionGap);
        }
        top += step;
    }
    out.panelHeight = border + out.tops[kObjectLibrary] + step + kPanelFoot;
    out.pictureHeight = out.panelHeight - kPictureInset;
    return out;
}

int32_t FullModeRows(float viewHeight, float mainHeight, float tabsHeight, float panelHeight) {
    const double x = std::nearbyint(double(viewHeight) + (mainHeight - tabsHeight - panelHeight));
    const auto rows = int32_t(std::floor(x / kLibraryRowHeight));
    return rows <= 0 ? 1 : rows;
}

}  // namespace components

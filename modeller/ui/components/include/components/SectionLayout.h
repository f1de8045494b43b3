// The component panel's column of sections, laid out in twips: each open
// section at the height of its content, the closed ones hidden and the ones
// below moved up, and the object library's view sized for its rows with a
// scroll bar when it holds more items than they show (three to a row).
#pragma once

#include <array>
#include <cstdint>

namespace components {

// In column order; the section codes of the tabs panel are these + 2.
enum Section : int32_t {
    kPrimitives = 0,
    kBones = 1,
    kLights = 2,
    kObjectBuildingTools = 3,
    kObjectLibrary = 4,
};
inline constexpr int32_t kSectionCount = 5;
inline constexpr int32_t kSectionCodeOffset = 2;

inline constexpr float kSectionLeft = 30, kSectionWidth = 3135, kFirstSectionTop = 90;
inline constexpr float kLibraryRowHeight = 925;
inline constexpr float kLibraryViewLeft = 60, kLibraryViewTop = 270;
inline constexpr float kLibraryViewWidthWithBar = 2775, kLibraryViewWidth = 3015;
inline constexpr float kLibraryButtonHeight = 315;
inline constexpr int32_t kItemsPerRow = 3, kMostCustomRows = 4;

// A section state counts as open: Primitives and Bones when not 0, the
// other three only when 1.
bool SectionOpen(int32_t section, int32_t state);

struct SectionLayoutInput {
    std::array<int32_t, kSectionCount> states{};
    int32_t items = 0;  // previews in the library view
    int32_t rows = 1;   // visible library rows
    float border = 0;   // the panel's outer height less its client height
};

struct SectionLayoutResult {
    bool scrollBar = false;
    int32_t scrollMax = 0, scrollLargeChange = 0;
    float viewWidth = 0, viewHeight = 0;
    bool lessEnabled = false, moreEnabled = false;
    float buttonsTop = 0;  // the library's buttons and list, in the section
    std::array<float, kSectionCount> tops{}, heights{};
    std::array<bool, kSectionCount> shown{};
    float panelHeight = 0, pictureHeight = 0;
};

// The section heights of a closed section are left at 0.
SectionLayoutResult ArrangeSections(const SectionLayoutInput& in);

// Full mode's row count: as many rows as the main window's free height
// allows for a view of `viewHeight` in a panel of `panelHeight`, at least 1.
int32_t FullModeRows(float viewHeight, float mainHeight, float tabsHeight, float panelHeight);

}  // namespace components

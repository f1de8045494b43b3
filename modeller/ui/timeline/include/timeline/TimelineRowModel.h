// The timeline's rows as the scene document and the light and camera
// classes give them: for each listed group its own row, the active light's
// or the camera's row, and a row per animating layer of its objects; each
// with its code, label, pictures, key pictures, overflow mark and shading.
// The band paints them; the commands find an item by its row's code alone.
#pragma once

#include "timeline/TimelineColumns.h"

#include <ZintraSG/ZintraGroup2.h>
#include <com/Ref.h>
#include <scene/clsCamera.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace scene {
class clsSceneDataBase;
class HierarchyTree;
}  // namespace scene

namespace timeline {

inline constexpr const char* kKeyPicture = "KeyFrame";
inline constexpr const char* kSegmentStartPicture = "KeyFrameSegmentStart";
// The kind picture of a layer whose operation has no picture of its own.
inline constexpr const char* kDefaultOperationPicture = "DefaultOperation";

struct TimelineRow {
    std::string label;
    int32_t code = 0;  // record ID × 100 + kind
    std::string kindPicture, stylePicture;
    bool layer = false;                       // kindPicture names an operation (its Source)
    std::map<int32_t, std::string> pictures;  // key cells by column
    std::string overflow;                     // "+" when keys lie past the last slot
    std::optional<std::pair<int32_t, int32_t>> shade;  // first and last column
    bool operator==(const TimelineRow&) const = default;
};

// The groups whose rows are shown, each with its depth below the active
// group (the grid's row lists).
struct ListedGroup {
    int32_t appData = 0;
    int32_t depth = 0;
    bool operator==(const ListedGroup&) const = default;
};
// The active group alone, or in hierarchy mode (2) it and every descendant
// with application data, depth first; a child without it is left out with
// all below it.
std::vector<ListedGroup> ListTimelineHierarchy(const com::Ref<ZintraSG::ZintraGroup2>& active,
                                               int32_t alternateMode);

// The active item whose light or camera row follows every group row.
struct ActiveItem {
    int32_t itemType = 0;  // 80 camera, 60..64 light, else none
    int32_t appData = 0;   // the active mesh's application data
};

struct LoadedRows {
    std::vector<TimelineRow> rows;
    std::vector<std::string> sequences;  // each stored name once, in list order
};

// listSequences: whether the timeline is shown (only then are names read).
LoadedRows LoadTimelineRows(scene::clsSceneDataBase& scene, const std::vector<ListedGroup>& groups,
                            const ActiveItem& active, const TimelineColumns& columns,
                            bool listSequences, scene::HierarchyTree* tree);

// The first and last column to shade; nothing for a row without keys.
std::optional<std::pair<int32_t, int32_t>> ShadeRange(int32_t first, int32_t last);

}  // namespace timeline

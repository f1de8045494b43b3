#include "timeline/TimelineColumns.h"

#include <algorithm>

namespace timeline {

std::string SlotTimeText(int32_t seconds) {
    const int32_t minutes = seconds / 60, rest = seconds % 60;
    std::string text = minutes == 0 ? std::string() : std::to_string(minutes);
    text += ':';
    if (rest < 10) text += '0';
    return text + std::to_string(rest);
}

std::vector<std::pair<int32_t, std::string>> HeaderLabels(const TimelineColumns& columns,
                                                          int32_t perSecond) {
    std::vector<std::pair<int32_t, std::string>> labels;
    if (perSecond < 1) return labels;
    for (int32_t s = 0; s <= columns.keyFrames; s += perSecond)
        labels.emplace_back(columns.ColumnOf(s), SlotTimeText(s / perSecond));
    return labels;
}

CellRange RangeOf(int32_t row, int32_t col, int32_t rowSel, int32_t colSel) {
    return {std::min(row, rowSel), std::max(row, rowSel), std::min(col, colSel),
            std::max(col, colSel)};
}

std::optional<CellRange> HoldToKeyCells(const CellRange& selection, int32_t fixedRows, int32_t rows,
                                        const TimelineColumns& columns) {
    CellRange held{std::max(selection.rowFirst, fixedRows), std::min(selection.rowLast, rows - 1),
                   std::max(selection.colFirst, columns.fixedCols),
                   std::min(selection.colLast, columns.LastSlotColumn())};
    if (held.rowFirst > held.rowLast || held.colFirst > held.colLast) return std::nullopt;
    return held;
}

int32_t SelectionHit(const CellRange& saved, int32_t mouseRow, int32_t mouseCol, int32_t shift,
                     bool groupActive) {
    if (!groupActive || shift == 1 || mouseCol < saved.colFirst || mouseCol > saved.colLast ||
        mouseRow < saved.rowFirst || mouseRow > saved.rowLast)
        return 0;
    if (mouseCol == saved.colLast && saved.colLast - saved.colFirst > 0) return 2;
    return 1;
}

}  // namespace timeline

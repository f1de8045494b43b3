// The timeline grid's columns: fixed label and picture columns, one column
// per key slot 0..K, then the overflow column that is never a slot; the
// header's time labels; the selection rectangle the commands work on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace timeline {

struct TimelineColumns {
    int32_t fixedCols = 3;
    int32_t keyFrames = 0;  // the last slot, K

    int32_t Cols() const { return keyFrames + fixedCols + 2; }
    int32_t ColumnOf(int32_t slot) const { return fixedCols + slot; }
    int32_t SlotOf(int32_t col) const { return col - fixedCols; }
    int32_t LastSlotColumn() const { return Cols() - 2; }
    int32_t OverflowColumn() const { return Cols() - 1; }
    bool IsSlotColumn(int32_t col) const { return col >= fixedCols && col <= LastSlotColumn(); }
};

// "m:ss" with minutes left out when 0 (":05"), as the header shows it.
std::string SlotTimeText(int32_t seconds);
// Header labels (column, text) at every whole second from slot 0 to K;
// none when perSecond is below 1.
std::vector<std::pair<int32_t, std::string>> HeaderLabels(const TimelineColumns& columns,
                                                          int32_t perSecond);

// A rectangle of grid cells, first never after last.
struct CellRange {
    int32_t rowFirst = 0, rowLast = 0, colFirst = 0, colLast = 0;
    bool operator==(const CellRange&) const = default;
};

// Orders a current cell and selection end into a rectangle.
CellRange RangeOf(int32_t row, int32_t col, int32_t rowSel, int32_t colSel);

// The selection held to data rows and key-slot columns; nothing when no
// data row or no slot column is left.
std::optional<CellRange> HoldToKeyCells(const CellRange& selection, int32_t fixedRows, int32_t rows,
                                        const TimelineColumns& columns);

// Where a press or hover falls on the saved selection: 0 outside it (or no
// drag possible: no active group, Shift alone), 1 inside, 2 on the last
// column of a selection wider than one column.
int32_t SelectionHit(const CellRange& saved, int32_t mouseRow, int32_t mouseCol, int32_t shift,
                     bool groupActive);

}  // namespace timeline

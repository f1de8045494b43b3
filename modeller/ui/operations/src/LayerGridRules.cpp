/*
 * Works out which layer grid rows light up, which commands a row allows and which active layer
 * lies below another. Rows count down from the top and positions up from 0, so "below" means a
 * higher row but a lower position.
 */
#include "operations/LayerGridRules.h"

namespace operations {

std::vector<bool> HighlightedRows(const std::vector<std::string>& names, int32_t row,
                                  bool adjustRun) {
    const int32_t rows = static_cast<int32_t>(names.size());
    std::vector<bool> lit(names.size(), false);
    bool grouping = false;
    std::string name;
    for (int32_t i = 0; i < rows; ++i) {
        // Names A, B, B, A, B with row 1 light rows 1 and 2; row 3 ends the run, so the last B
        // stays dark.
        if (i == row && adjustRun && i != rows - 1) {
            grouping = true;
            name = names[i];
        }
        if (i == row || (grouping && names[i] == name))
            lit[i] = true;
        else
            grouping = false;
    }
    return lit;
}

LayerCommands LayerCommandsFor(int32_t rows, int32_t row, int32_t sceneMode,
                               int32_t alternateSelectionMode, bool supportsUpdate) {
    LayerCommands c;
    const bool last = row == rows - 1;
    if (!(last && sceneMode == 1)) c.update = supportsUpdate;
    c.compact = rows > 1 && sceneMode == 0 && !last;
    if (alternateSelectionMode != 0) c.update = c.compact = false;
    // The bottom row can be neither removed nor moved, and the row above it cannot go below it: of
    // 4 rows, row 2 may go up but not down.
    if (!last) {
        c.remove = true;
        c.up = row != 0;
        c.down = row != rows - 2;
    }
    return c;
}

int32_t NextActiveRowBelow(const std::vector<bool>& activeByRow, int32_t row) {
    for (int32_t k = row + 1; k < static_cast<int32_t>(activeByRow.size()); ++k)
        if (activeByRow[k]) return k;
    return -1;
}

int32_t BaseBelow(const std::vector<bool>& activeByPosition, int32_t position) {
    for (int32_t q = position - 1; q >= 0; --q)
        if (q < static_cast<int32_t>(activeByPosition.size()) && activeByPosition[q]) return q;
    // With no active position below, 0 serves as the base even if it is marked inactive.
    return 0;
}

}  // namespace operations

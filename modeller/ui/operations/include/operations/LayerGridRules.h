// The rules of the Object Layers grid that need no window: which layer
// position a grid row shows, which rows are coloured as chosen, which layer
// commands a chosen row allows, and where the current layer goes when its
// on/off mark is clicked.
//
// The grid lists the layers newest first: row r of `rows` shows position
// rows - 1 - r, and the last row is the source (or, when animating, the
// modelled object).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace operations {

inline int32_t PositionOfRow(int32_t rows, int32_t row) {
    return rows - 1 - row;
}
inline int32_t RowOfPosition(int32_t rows, int32_t position) {
    return rows - 1 - position;
}

// The rows to colour: the chosen one and, while the operation adjust tool
// makes its selections, the unbroken run below it that shows the same name
// (compared exactly). The last row never starts a run.
std::vector<bool> HighlightedRows(const std::vector<std::string>& names, int32_t row,
                                  bool adjustRun);

struct LayerCommands {
    bool update = false, compact = false, up = false, down = false, remove = false;
};

// What the command strip allows for the chosen row. `supportsUpdate` is the
// layer's plug-in's answer for a whole-object update (asked only for rows
// other than the animating "Base" row).
LayerCommands LayerCommandsFor(int32_t rows, int32_t row, int32_t sceneMode,
                               int32_t alternateSelectionMode, bool supportsUpdate);

// After the current layer's mark was clicked: the first row below `row`
// whose layer was switched on before the click, or -1 when there is none.
int32_t NextActiveRowBelow(const std::vector<bool>& activeByRow, int32_t row);

// The nearest switched-on position below `position`, or 0 when none is: the
// source is where a rebuild always can start.
int32_t BaseBelow(const std::vector<bool>& activeByPosition, int32_t position);

}  // namespace operations

// The operations panel's palette and layer grid as the component commands'
// enabling drives them. The panel implements it and hands itself to the
// main window (frmMain::OperationPalette); without one there is nothing to
// set.
#pragma once

#include <cstdint>
#include <string>

namespace modes {

class OperationPalette {
public:
    virtual ~OperationPalette() = default;
    // The palette's buttons, 0 to ButtonCount() - 1; a tag is the
    // operation class digit followed by the plug-in's name.
    virtual int32_t ButtonCount() = 0;
    virtual std::string ButtonTag(int32_t index) = 0;
    virtual void SetButtonEnabled(int32_t index, bool enabled) = 0;
    // The Object Layers grid refilled (row -1: the active layer's); with
    // show false it stays empty.
    virtual void LoadObjectLayers(int32_t row, bool show) = 0;
    virtual void SizeLayerColumns() = 0;
};

}  // namespace modes

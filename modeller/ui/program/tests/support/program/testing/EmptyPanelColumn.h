// A test host's panel column members answered as a window without a panel
// column would; tests override what they watch.
#pragma once

#include <program/PanelColumnHost.h>

#include <cstdint>

namespace program::testing {

template <class Host>
class EmptyPanelColumn : public Host {
public:
    void MirrorSection(int32_t /*code*/, int32_t /*value*/) override {}
    void SetLastPanelOpened(int32_t /*code*/) override {}
    bool ArrangingPanels() override { return true; }
    void ArrangeMainPanels() override {}
    int32_t MainInnerHeight() override { return 0; }
    int32_t TabsHeight() override { return 0; }
    std::optional<int32_t> TabsScreenTop() override { return std::nullopt; }
    int32_t SelectedTab() override { return 1; }
    int32_t CompatibilityMode() override { return 0; }
};

}  // namespace program::testing

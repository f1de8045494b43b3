// A panel host's panel column members, answered by the column for every
// panel's host.
#pragma once

#include "shell/PanelColumn.h"

#include <program/PanelColumnHost.h>

namespace shell {

template <class Host>
class PanelColumnAnswers : public Host {
public:
    explicit PanelColumnAnswers(PanelColumn& column) : column_(column) {}

    void MirrorSection(int32_t code, int32_t value) override { column_.MirrorSection(code, value); }
    void SetLastPanelOpened(int32_t code) override { column_.SetLastOpened(code); }
    bool ArrangingPanels() override { return column_.Arranging(); }
    void ArrangeMainPanels() override { column_.ArrangeWindow(); }
    int32_t MainInnerHeight() override { return column_.ClientHeight(); }
    int32_t TabsHeight() override { return column_.TabsHeight(); }
    std::optional<int32_t> TabsScreenTop() override { return column_.TabsScreenTop(); }
    int32_t SelectedTab() override { return column_.SelectedTab(); }
    int32_t CompatibilityMode() override { return column_.CompatibilityMode(); }

protected:
    PanelColumn& column_;
};

}  // namespace shell

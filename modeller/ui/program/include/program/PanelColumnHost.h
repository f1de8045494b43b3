// What a panel of the main window's panel column asks of the window: the tab
// strip, the column's layout and the customise tab's check boxes. The main
// window answers every member.
#pragma once

#include <cstdint>
#include <optional>

namespace program {

class PanelColumnHost {
public:
    virtual ~PanelColumnHost() = default;

    // A section's state mirrored into its check box on the tabs panel.
    virtual void MirrorSection(int32_t code, int32_t value) = 0;
    virtual void SetLastPanelOpened(int32_t code) = 0;
    // True while the main window loads or lays out its panels itself.
    virtual bool ArrangingPanels() = 0;
    virtual void ArrangeMainPanels() = 0;
    // Twips: the main window's inner height and the tabs panel's height.
    virtual int32_t MainInnerHeight() = 0;
    virtual int32_t TabsHeight() = 0;
    // Twips: the tabs panel's top on the screen; none without a tabs panel.
    virtual std::optional<int32_t> TabsScreenTop() = 0;
    // The tab strip's selected tab, 1 "Customize Panels" ... 4 "Object
    // Operation Panel"; 0 when none is selected.
    virtual int32_t SelectedTab() = 0;
    virtual int32_t CompatibilityMode() = 0;
};

}  // namespace program

// The editing viewport's context menu as data: a fixed tree of items whose
// Visible, Enabled, Checked and Caption values persist between showings,
// and the pure builder that sets them for one showing from what the control
// and its host report. The control shows the tree through a QMenu built
// once from it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ZintraEditport {

struct MenuItem {
    std::string name;     // "mnuOpExtrude"; the root is "mnuPopup"
    std::string caption;  // "-" is a separator
    int parent = -1;      // index into the tree; -1 for the root
    bool visible = true, enabled = true, checked = false;
};

class MenuTree {
public:
    // The items in menu order, each in its initial state.
    MenuTree();
    // Raises Subscript out of range for a name the tree lacks.
    MenuItem& operator[](std::string_view name);
    const MenuItem& operator[](std::string_view name) const;
    int IndexOf(std::string_view name) const;
    const std::vector<MenuItem>& Items() const { return items_; }
    // An item with children opens a submenu.
    bool HasChildren(int index) const;

private:
    std::vector<MenuItem> items_;
};

// What one showing depends on. Values that are only asked for when an item
// exists are ignored otherwise.
struct MenuInputs {
    bool viewOptions = true;  // V
    bool mesh = false;        // A exists
    bool frame = false;       // F exists
    int32_t kind = 0;         // k: the exact item kind of A, 0 without A
    bool light = false;       // A shows a light (kinds 60 to 69)
    int32_t editMode = 0;     // M
    int32_t selectionType = 0, faces = 0, points = 0, edges = 0;  // T, NF, NP, NE
    int32_t meshPoints = 0;                                       // PC
    int32_t source = -1;                                          // src
    int32_t shadow = 0;
    bool hidden = false;
    int32_t ikJoint = 0;
    bool topLevel = false;         // F hangs directly under the scene root
    int32_t frameObjects = 0;      // NO
    int32_t projection = 0;        // P
    int32_t orientation = 0;       // O
    bool animationCamera = false;  // U
    int32_t clipboard = 0;         // C
};

// Sets every item a showing decides, in the order the rules override one
// another; what a showing does not decide keeps its last value.
void BuildMenuState(MenuTree& menu, const MenuInputs& in);

}  // namespace ZintraEditport

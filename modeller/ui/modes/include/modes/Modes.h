// The edit tools, the object operations and the state of the edit band,
// the view-wide edit settings and the modelling toolbar that the main window
// keeps (shell/modMain.h has the procedures that apply them).
#pragma once

#include <com/Ref.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace modes {

// The edit tools by button index; 9 "Navigate" is hidden and never applied.
struct EditTool {
    const char* tag;
    const char* toolTip;
    int32_t editMode;    // -1: Select, whose mode depends on the object operation
    const char* cursor;  // in <program>/System; none for Select
    // Released first: 0 only without an operation (Select), 1 without an
    // active object or with an object selection, 2 always.
    int32_t release;
};
inline constexpr int kEditToolCount = 12;
extern const EditTool kEditTools[kEditToolCount];
// The band shows the tools in this order of indexes.
extern const int kEditToolOrder[kEditToolCount];
// Index of the tool with the tag; -1 for none.
int EditToolIndex(const std::string& tag);

inline constexpr int kObjectOperationCount = 8;
extern const char* const kObjectOperations[kObjectOperationCount];  // Tags, Union .. Group

// The second band of the edit bar in twips, relative to the band; a frame
// at kOutOfSight is off the band.
inline constexpr float kOutOfSight = 20000.0f;
struct Placement {
    float top = 0, height = 315;
    bool visible = true;
};
struct EditBand2 {
    Placement cmdResetFrameOrientation;
    Placement fraSkin{420, 945}, cmdRelax{0}, chkToggleSkeletal{315}, chkSkin{630};
    Placement fraBoolean;
    Placement optBoolean[kObjectOperationCount] = {{}, {}, {}, {}, {}, {}, {0}, {420}};
    Placement fraDuplicate, cmdDuplicate;
};

// What the main window keeps for these procedures.
struct ModesState {
    // The edit tool's tag ("Select", "Move", ...).
    std::string currentEditTool;
    int32_t lngMouseButtonMode = 0;
    // The edit controls SetEditControls gave the views last: move, scale,
    // rotate; only set once the views took them and were rendered.
    bool editControls[3] = {false, false, false};
    int32_t lngCoordinateMode = 0;
    bool blnConstrainX = false, blnConstrainY = false, blnConstrainZ = false;
    EditBand2 band2;
    // The lights and cameras whose modelling values the switch into
    // animation kept; leaving animation gives back theirs alone.
    std::vector<com::Ref<com::Object>> modellingValuesKept;

    // The windows the edit band opens and fills; each does nothing until set.
    std::function<void()> showDeformToolOptions;  // modal, owned by the main window
    std::function<void()> prepareTimeLine;
    // The material editor's animation-only controls: enables (or disables)
    // the Chrome wrap and the apply-relative box; on leaving animation a
    // Chrome wrap turns Flat and apply-relative is unchecked.
    std::function<void(bool animation)> materialModeControls;
};

}  // namespace modes

// The edit tools' table, in the edit band's order, and the object operations.
#include "modes/Modes.h"

namespace modes {

const EditTool kEditTools[kEditToolCount] = {
    {"Select", "Component Selection Tool", -1, nullptr, 0},
    {"SelectFace", "Point and Face Selection Tool", 1, "arrowp.cur", 1},
    {"SelectFaceGroup", "Group Selection Tool", 6, "groupsel.cur", 1},
    {"OriginTool", "Shift Tool", 3, "arrows.cur", 2},
    {"DeformTool", "Deform Tool", 4, "deform.cur", 2},
    {"PaintTool", "Paint Tool", 20, "paint.cur", 2},
    {"FillTool", "Fill Tool", 22, "fill.cur", 2},
    {"OperationAdjustTool", "Operation Adjust Tool", 7, "arrowa.cur", 2},
    {"SampleTool", "Material Sampling Tool", 23, "eyedropper.cur", 2},
    {"Navigate", "Navigation Tool", -2, nullptr, -1},
    {"ShadowTargetSelectionTool", "Shadow Target Selection Tool", 24, "shadowtarget.cur", 2},
    {"RotationAxisTool", "Rotation Axis Tool", 8, "rotationaxis.cur", 2},
};
const int kEditToolOrder[kEditToolCount] = {0, 1, 2, 7, 4, 3, 5, 6, 8, 10, 11, 9};
const char* const kObjectOperations[kObjectOperationCount] = {
    "Union", "Intersection", "Subtraction", "Blend", "Bridge", "Merge", "Track", "Group"};

int EditToolIndex(const std::string& tag) {
    for (int i = 0; i < kEditToolCount; ++i)
        if (tag == kEditTools[i].tag) return i;
    return -1;
}

}  // namespace modes

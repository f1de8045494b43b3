// The second band's layout and the edit tools' effect on a view.
#include "modes/EditBand.h"

namespace modes {

namespace {

constexpr int32_t kToolOperationObjectUnion = 10, kMeshEditing = 0;
constexpr int32_t kPointerDefault = 0, kPointerOperation = 2, kPointerCustom = 99;

}  // namespace

void LayOutBand2(EditBand2& b, bool show, bool animation) {
    auto& op = b.optBoolean;
    op[5].top = op[7].top + op[7].height + 90;
    for (int i = 0; i <= 4; ++i) op[i].top = op[5].top + op[5].height + float(i) * op[5].height;
    b.fraBoolean.height = op[4].top + op[4].height;
    if (!(show && animation)) {
        for (Placement* p : {&op[0], &op[1], &op[2], &op[3], &op[4], &b.fraDuplicate, &op[5],
                             &op[7], &b.chkSkin, &b.chkToggleSkeletal})
            p->visible = show;
        b.fraSkin.height =
            b.chkSkin.visible ? b.chkSkin.top + b.chkSkin.height : b.chkToggleSkeletal.top;
    }
    if (show) {
        b.cmdResetFrameOrientation.top = 0;
        b.fraSkin.top = 420;
        b.fraBoolean.top =
            b.fraSkin.top +
            (b.chkSkin.visible ? b.chkSkin.top + b.chkSkin.height : b.cmdRelax.height) + 90;
        b.fraDuplicate.top = b.fraBoolean.top + b.fraBoolean.height + 90;
    } else {
        for (Placement* p :
             {&b.cmdResetFrameOrientation, &b.fraSkin, &b.fraDuplicate, &b.fraBoolean})
            p->top = kOutOfSight;
    }
}

Band2Buttons ShownButtons(const EditBand2& b) {
    auto shown = [](const Placement& frame, bool visible) {
        return visible && frame.visible && frame.top < kOutOfSight;
    };
    Band2Buttons s;
    s.resetFrameOrientation = shown(b.cmdResetFrameOrientation, true);
    s.relax = shown(b.fraSkin, b.cmdRelax.visible);
    s.toggleSkeletal = shown(b.fraSkin, b.chkToggleSkeletal.visible);
    s.skin = shown(b.fraSkin, b.chkSkin.visible);
    s.duplicate = shown(b.fraDuplicate, b.cmdDuplicate.visible);
    for (int k = 0; k < kObjectOperationCount; ++k)
        s.objectOperations[k] = shown(b.fraBoolean, b.optBoolean[k].visible);
    return s;
}

ViewToolPlan PlanEditTool(const std::string& tool, int pressedOperation, bool activeObject,
                          bool objectSelection) {
    const int index = EditToolIndex(tool);
    if (index < 0 || kEditTools[index].release < 0) return {};
    const EditTool& t = kEditTools[index];
    if (t.release == 0) {
        // Select: with an operation pressed the views pick its target.
        if (pressedOperation >= 0)
            return {true, false, kToolOperationObjectUnion + pressedOperation, nullptr,
                    kPointerOperation};
        return {true, true, kMeshEditing, nullptr, kPointerDefault};
    }
    const bool release = t.release == 2 || !activeObject || objectSelection;
    return {true, release, t.editMode, t.cursor, kPointerCustom};
}

}  // namespace modes

/*
 * Translates Qt key and modifier numbers into the Windows ones by plain arithmetic and a table,
 * without any state. Runs of consecutive keys are handled first, and the switch takes the single
 * keys left over.
 */
#include "ztrcommon/KeyCodes.h"

#include <Qt>

namespace ztrcommon {

int16_t VirtualKeyOf(int qtKey) {
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return int16_t(qtKey);  // same numbers
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return int16_t(qtKey);
    // Both numberings run without gaps from F1 to F24, so an offset is enough: F5 gives 112 + 4 =
    // 116, F24 gives 135.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return int16_t(112 + (qtKey - Qt::Key_F1));
    switch (qtKey) {
        case Qt::Key_Cancel:
            return 3;
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Tab:
            return 9;
        case Qt::Key_Clear:
            return 12;
        case Qt::Key_Return:
        // Qt tells the keypad's Enter from the main Return; both become 13.
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Shift:
            return 16;
        case Qt::Key_Control:
            return 17;
        case Qt::Key_Alt:
            return 18;
        case Qt::Key_Pause:
            return 19;
        case Qt::Key_CapsLock:
            return 20;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Space:
            return 32;
        case Qt::Key_PageUp:
            return 33;
        case Qt::Key_PageDown:
            return 34;
        case Qt::Key_End:
            return 35;
        case Qt::Key_Home:
            return 36;
        case Qt::Key_Left:
            return 37;
        case Qt::Key_Up:
            return 38;
        case Qt::Key_Right:
            return 39;
        case Qt::Key_Down:
            return 40;
        case Qt::Key_Insert:
            return 45;
        case Qt::Key_Delete:
            return 46;
        case Qt::Key_NumLock:
            return 144;
        // The operator characters from here to the slash get the numbers of the numeric keypad's
        // operator keys.
        case Qt::Key_Asterisk:
            return 106;
        case Qt::Key_Plus:
            return 107;
        case Qt::Key_Minus:
            return 109;
        case Qt::Key_Period:
            return 110;
        case Qt::Key_Slash:
            return 111;
        default:
            return 0;
    }
}

// Modifiers add up as bits, so Shift with Alt gives 1 | 4 = 5; those other than these three are
// dropped.
int16_t ShiftStateOf(int qtModifiers) {
    int16_t s = 0;
    if (qtModifiers & Qt::ShiftModifier) s |= 1;
    if (qtModifiers & Qt::ControlModifier) s |= 2;
    if (qtModifiers & Qt::AltModifier) s |= 4;
    return s;
}

}  // namespace ztrcommon

// Windows virtual-key numbers, in which the controls' key properties and key
// events count, from Qt's keys.
#pragma once

#include <cstdint>

namespace ztrcommon {

// 0 for a key without a virtual-key number.
int16_t VirtualKeyOf(int qtKey);
// The Shift argument of VB's key and mouse events: 1 Shift, 2 Ctrl, 4 Alt.
int16_t ShiftStateOf(int qtModifiers);

}  // namespace ztrcommon

// The enumerations that the controls' type libraries declare alike, with
// their published values (the key enumeration holds Windows virtual-key
// numbers).
#pragma once

#include <cstdint>

namespace ztrcommon::ztr {

// Values pair up as opposites, so flipping the lowest bit turns a direction round: ztrDirLeft 2
// becomes ztrDirRight 3. The enumerations here are unscoped, so their enumerators share the
// namespace and a new name must not clash with one in another enumeration.
enum mudtDirection : int32_t {
    ztrDirForward = 0,
    ztrDirBack = 1,
    ztrDirLeft = 2,
    ztrDirRight = 3,
    ztrDirUp = 4,
    ztrDirDown = 5
};
// Values 1 to 9 run in threes, X, Y, Z within each kind of motion. For ztrEncircleY, 8 - 1 = 7: 7
// / 3 = 2 picks the third kind and 7 % 3 = 1 the Y axis. Zero and ztrZoom stand outside this
// pattern.
enum ztrNavigation : int32_t {
    ztrNavigationDisable = 0,
    ztrMoveX = 1,
    ztrMoveY = 2,
    ztrMoveZ = 3,
    ztrRotateX = 4,
    ztrRotateY = 5,
    ztrRotateZ = 6,
    ztrEncircleX = 7,
    ztrEncircleY = 8,
    ztrEncircleZ = 9,
    ztrZoom = 10
};
// Each button has a bit of its own, so a set fits in one number: left with right is 1 | 2 = 3,
// which has no enumerator.
enum ztrMouseButton : int32_t { ztrButtonDisable = 0, ztrLeft = 1, ztrRight = 2, ztrCenter = 4 };
enum ztrNavigationMode : int32_t { ztrWalk = 0, ztrFly = 1 };
enum ztrNavigationMethod : int32_t { ztrGlide = 0, ztrAdvance = 1 };
// The value 2 has no name here, so a check for 0 to 3 is not enough to prove a named mode.
enum ztrRenderMode : int32_t { ztrStippled = 0, ztrBlended = 1, ztrBlendedSorted = 3 };
// Right comes before left here, the reverse of mudtDirection, so a cast between the two swaps
// sides.
enum ztrOrientation : int32_t {
    ztrFrontView = 0,
    ztrRearView = 1,
    ztrTopView = 2,
    ztrBottomView = 3,
    ztrRightView = 4,
    ztrLeftView = 5
};
// Counting starts at 1, as in ztrAntiAlias; a zeroed variable holds no named value of either.
enum ztrBuffers : int32_t { ztrSingle = 1, ztrDouble = 2, ztrTriple = 3 };
enum ztrAntiAlias : int32_t { ztrNone = 1, ztr2X = 2, ztr4X = 4 };
enum ztrBorderStyle : int32_t { ztrBSNone = 0, ztrFixedSingle = 1 };
enum ztrPickMethod : int32_t { ztrAll = 0, ztrScene = 1, ztrSceneOverlay = 2 };
enum ztrDirect3DDevice : int32_t {
    ztrDirect3DRampDevice = 0,
    ztrDirect3DRGBDevice = 1,
    ztrDirect3DHALDevice = 2,
    ztrDirect3DRefDevice = 3
};
enum ztrControlState : int32_t { ztrHalted = 0, ztrRunning = 1 };
enum ztrPositionConstraints : int32_t { ztrUnConstrained = 0, ztrBoundaries = 1, ztrDistance = 2 };

// The list is not in numeric order: ztrNavKeyNumlock, 144, stands before the letters and these
// before the digits.
enum ztrNavKey : int32_t {
    ztrNavKeyDisable = 0,
    ztrNavKeyCancel = 3,
    ztrNavKeyBack = 8,
    ztrNavKeyTab = 9,
    ztrNavKeyClear = 12,
    ztrNavKeyReturn = 13,
    ztrNavKeyShift = 16,
    ztrNavKeyControl = 17,
    ztrNavKeyMenu = 18,
    ztrNavKeyPause = 19,
    ztrNavKeyCapital = 20,
    ztrNavKeyEscape = 27,
    ztrNavKeySpace = 32,
    ztrNavKeyPageUp = 33,
    ztrNavKeyPageDown = 34,
    ztrNavKeyEnd = 35,
    ztrNavKeyHome = 36,
    ztrNavKeyLeft = 37,
    ztrNavKeyUp = 38,
    ztrNavKeyRight = 39,
    ztrNavKeyDown = 40,
    ztrNavKeyInsert = 45,
    ztrNavKeyDelete = 46,
    ztrNavKeyNumlock = 144,
    // Letters and top-row digits equal their ASCII codes, capitals for the letters.
    ztrNavKeyA = 65,
    ztrNavKeyB = 66,
    ztrNavKeyC = 67,
    ztrNavKeyD = 68,
    ztrNavKeyE = 69,
    ztrNavKeyF = 70,
    ztrNavKeyG = 71,
    ztrNavKeyH = 72,
    ztrNavKeyI = 73,
    ztrNavKeyJ = 74,
    ztrNavKeyK = 75,
    ztrNavKeyL = 76,
    ztrNavKeyM = 77,
    ztrNavKeyN = 78,
    ztrNavKeyO = 79,
    ztrNavKeyP = 80,
    ztrNavKeyQ = 81,
    ztrNavKeyR = 82,
    ztrNavKeyS = 83,
    ztrNavKeyT = 84,
    ztrNavKeyU = 85,
    ztrNavKeyV = 86,
    ztrNavKeyW = 87,
    ztrNavKeyX = 88,
    ztrNavKeyY = 89,
    ztrNavKeyZ = 90,
    ztrNavKey0 = 48,
    ztrNavKey1 = 49,
    ztrNavKey2 = 50,
    ztrNavKey3 = 51,
    ztrNavKey4 = 52,
    ztrNavKey5 = 53,
    ztrNavKey6 = 54,
    ztrNavKey7 = 55,
    ztrNavKey8 = 56,
    ztrNavKey9 = 57,
    ztrNavKeyNumpad0 = 96,
    ztrNavKeyNumpad1 = 97,
    ztrNavKeyNumpad2 = 98,
    ztrNavKeyNumpad3 = 99,
    ztrNavKeyNumpad4 = 100,
    ztrNavKeyNumpad5 = 101,
    ztrNavKeyNumpad6 = 102,
    ztrNavKeyNumpad7 = 103,
    ztrNavKeyNumpad8 = 104,
    ztrNavKeyNumpad9 = 105,
    ztrNavKeyMultiply = 106,
    ztrNavKeyAdd = 107,
    ztrNavKeySeparator = 108,
    ztrNavKeySubtract = 109,
    ztrNavKeyDecimal = 110,
    ztrNavKeyDivide = 111
};

}  // namespace ztrcommon::ztr

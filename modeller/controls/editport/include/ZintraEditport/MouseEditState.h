// What the mouse handlers and drag operations share about the press under
// way: the press itself, the keys held at it, the chosen drag and what the
// drag has done so far. ResetDragState puts the per-press part back.
#pragma once

#include <ZintraSG/ZintraSG.h>

#include <cstdint>
#include <vector>

namespace ZintraEditport {

// Drag states that the press chooses; a handle's own code is used as is.
enum ztrDragState : int32_t {
    ztrDragNone = 0,
    ztrDragTurnX = 10,
    ztrDragTurnY = 11,
    ztrDragTurnZ = 12,
    ztrDragMoveXZ = 20,
    ztrDragMoveXY = 21,
    ztrDragMoveYZ = 22,
    ztrDragMoveX = 23,
    ztrDragMoveY = 24,
    ztrDragMoveZ = 25,
    ztrDragScaleHandleXZ = 30,
    ztrDragScaleHandleXY = 31,
    ztrDragScaleHandleYZ = 32,
    ztrDragScaleX = 33,
    ztrDragScaleY = 34,
    ztrDragScaleZ = 35,
    ztrDragScaleAll = 36,
    ztrDragScaleXZ = 37,
    ztrDragScaleXY = 38,
    ztrDragScaleYZ = 39,
    ztrDragVerticesPlane = 40,
    ztrDragVerticesDepth = 41,
    ztrDragPointsPlane = 42,
    ztrDragPointsDepth = 43,
    ztrDragDeformXZ = 60,
    ztrDragDeformY = 61,
    ztrDragFreeTurn = 62,
    ztrDragAreaSelect = 70,
    ztrDragAxisTurn = 80,
    ztrDragAxisFrame = 81
};

// Virtual-key codes of the keys sampled at a press.
inline constexpr int32_t kKeyX = 88, kKeyY = 89, kKeyZ = 90, kKeyF = 70, kKeyC = 67, kKeyW = 87,
                         kKeyS = 83, kKeyQ = 81;

struct MouseEditState {
    // The press.
    float sngMouseDownX = 0, sngMouseDownY = 0;
    int32_t lngMouseDownCursorX = 0, lngMouseDownCursorY = 0;
    ZintraSG::ZGXVector udtMouseDownFramePosition;
    bool blnCursorFollowsFrame = false;

    // Keys held at the press.
    int32_t lngConstrainKey = 0;
    bool blnSavedConstrainX = false, blnSavedConstrainY = false, blnSavedConstrainZ = false;
    bool blnCoordinateKeyNormal = false, blnCoordinateKeyStandard = false,
         blnCoordinateKeyScreen = false, blnCoordinateKeyWorld = false,
         blnCoordinateKeyObject = false;
    int32_t lngSavedCoordinateMode = 0;
    // Whether this press saved lngSavedCoordinateMode: the release puts the
    // mode back only then.
    bool blnCoordinateModeSaved = false;

    // The drag; the previous position with the cursor's warps taken out.
    float sngLastMouseX = 0, sngLastMouseY = 0;
    float sngDragTotalX = 0, sngDragTotalY = 0;
    int32_t lngMouseMovesToSkip = 0;
    bool blnDragUndoRequested = false;
    ZintraSG::ZGXVector udtDragStartPosition, udtDragStartDirection, udtDragStartUp;
    std::vector<ZintraSG::ZGXVector> udtDragStartPoints;
    // The drag-start points were taken into scene coordinates.
    bool blnDragStartPointsInScene = false;
    ZintraSG::ZGXSelection udtLastDynamicSelection;

    // Values sent during the drag, sent once more by the release.
    float sngLastScaleFactorX = 0, sngLastScaleFactorY = 0, sngLastScaleFactorZ = 0;
    float sngLastAdjustX = 0, sngLastAdjustY = 0, sngLastAdjustZ = 0;
    float sngLastVertexAngleX = 0, sngLastVertexAngleY = 0, sngLastVertexAngleZ = 0;
    float sngOperationAdjustX = 0, sngOperationAdjustY = 0, sngOperationAdjustZ = 0;

    // What the press or the drag did.
    bool blnActiveFrameMoved = false, blnActiveFrameRotated = false, blnMeshScaled = false,
         blnBoneScaled = false, blnCameraScaled = false, blnLightModified = false,
         blnVerticesMoved = false, blnVerticesScaled = false, blnVerticesRotated = false,
         blnChamferScale = false, blnMeshAdjustMoved = false, blnMeshAdjustRotated = false,
         blnMeshDeformed = false, blnOperationAdjustMoved = false, blnOperationAdjustScaled = false,
         blnOperationAdjustRotated = false, blnFacePainting = false, blnMeshFilled = false,
         blnMaterialSampled = false, blnShadowTargetSelected = false,
         blnObjectOperationRequested = false, blnSnapPoints = false;

    // Tools and area selection.
    int32_t lngPaintMeshAppData = 0, lngPaintFrameAppData = 0;
    std::vector<int32_t> lngaPaintedFaces;
    int32_t lngPaintedFaceCount = 0;
    bool blnPaintingTexture = false;
    int32_t lngOperationToolAppData = 0;
    bool blnAreaSelectPoints = false, blnAreaSelectFrontOnly = false;

    // Inverse kinematics.
    bool blnIKChainPrepared = false;
    int32_t lngIKJointCount = 0;
    std::vector<ZintraSG::ZGXVector> udtIKJointAngles;
    ZintraSG::ZGXVector udtIKEffectorLocal;

    // Lights of a frame that the scale drag skipped, logged once per drag.
    bool blnLightSkipLogged = false;
};

}  // namespace ZintraEditport

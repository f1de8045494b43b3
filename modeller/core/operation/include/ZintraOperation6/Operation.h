// The interface of a tool plug-in.
//
// A plug-in is a shared library "Operations/<Name>.so" that defines
// ZINTRA_OPERATION_PLUGIN() once and registers its class under the ProgID
// "ZintraOperation6.<Name>" from its zintra_register_classes entry point; the
// operation's name is the file name without ".so". The host checks the ABI
// number before the entry point runs and passes over a library whose number
// differs.
//
// A member fails by throwing com::Error; the host catches every exception
// around every call. An instance is made for one use (a palette pass, a query,
// one Modify) and released at once, so a plug-in keeps nothing between calls
// that the modeller relies on.
#pragma once

#include <com/ClassRegistry.h>
#include <com/Ref.h>

#include <QImage>

#include <ZintraSG/ZGXTypes.h>
#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <ZintraSG/ZintraTexture2.h>

#include <cstdint>
#include <string>
#include <vector>

// Raised whenever the layout of Operation or ModifyArgs changes.
#define ZINTRA_OPERATION_ABI 1
#define ZINTRA_OPERATION_ABI_SYMBOL "zintra_operation_abi"

// Put once in every plug-in library: the ABI number the host checks.
#define ZINTRA_OPERATION_PLUGIN()                                                          \
    extern "C" __attribute__((visibility("default"))) const int32_t zintra_operation_abi = \
        ZINTRA_OPERATION_ABI

namespace ZintraOperation6 {

using ZintraSG::ZGXParameter;

// The arguments of Modify, in the interface's order. The modeller reads back
// Object (Nothing after a failed call), the selection (SelectionType,
// SelectionDataLongs, CoordinateMode, EditCoordinateData), Version,
// DataSingles and DataLongs.
struct ModifyArgs {
    com::Ref<ZintraSG::ZintraObject2> Object;
    com::Ref<ZintraSG::ZintraGroup2> ObjectFrame;
    int32_t SelectionType = ZintraSG::ZGXSelectObject;
    std::vector<int32_t> SelectionDataLongs;
    com::Ref<ZintraSG::ZintraGroup2> SceneCamera;
    int32_t SnapToMode = ZintraSG::ZGXSnapToNever;
    float SnapToObject = 0;
    float SnapToVertex = 0;
    int32_t Operation = ZintraSG::ZGXModifyCreate;
    std::vector<float> OperationData;
    int32_t Version = 0;
    com::Ref<ZintraSG::ZintraTexture2> Texture;
    std::vector<float> DataSingles;
    std::vector<int32_t> DataLongs;
    float Time = 0;
    std::vector<float> ObjectFrameAnimationTime;
    std::vector<float> ObjectFrameAnimationPositionX;
    std::vector<float> ObjectFrameAnimationPositionY;
    std::vector<float> ObjectFrameAnimationPositionZ;
    bool ObjectFrameAnimationClosed = false;
    int32_t Mode = 0;
    int32_t CoordinateMode = ZintraSG::ZGXCoordinateStandard;
    std::vector<float> EditCoordinateData;
    std::vector<com::Ref<ZintraSG::ZintraTexture2>> TexturesAvailable;
    int32_t TexturesAvailableCount = 0;
};

class Operation : public com::Object {
public:
    // Changes Object in place; may rewrite any other argument.
    virtual void Modify(ModifyArgs& args) = 0;
    virtual std::string GetToolTipText() = 0;
    // The display name: options list, layer grid, parameter dialog caption.
    virtual std::string GetDescription() = 0;
    virtual QImage GetButtonPicture() = 0;
    // A ZGXLayerClass: plug-ins answer 3 to 6.
    virtual int32_t GetOperationClass() = 0;
    virtual bool SupportSelectionType(int32_t SelectionType) = 0;
    // Operation is a ZGXOperationOperation request.
    virtual bool SupportOperation(int32_t Operation, int32_t SelectionType) = 0;
    // True when the result cannot be computed again from the layers below.
    virtual bool IsDestructive() = 0;
    // The operation's own options dialog; Mode 0 modelling, 1 animating.
    virtual void ShowOptions(int32_t Mode) = 0;
    // Replaces Parameters by one record per parameter for the selection type
    // (empty when there are none).
    virtual void GetParameters(int32_t SelectionType, std::vector<ZGXParameter>& Parameters) = 0;
    // The version of the parameter layout.
    virtual int32_t GetVersion() = 0;
    virtual std::string GetAuthor() = 0;
    virtual bool IsStandardFeature() = 0;
};

// "ZintraOperation6." followed by the operation's name.
inline std::string ProgIdOf(const std::string& name) {
    return "ZintraOperation6." + name;
}

}  // namespace ZintraOperation6

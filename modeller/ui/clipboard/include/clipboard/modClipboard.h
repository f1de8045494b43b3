// The modeller's own clipboard for scene items: one record held by the main
// window, a clipboard document that stays open for the run (storage 1) and a
// clipboard database written afresh by each copy of a group hierarchy or of
// an object under a group of its own (storage 2). The same record type is
// the element of the undo and redo stacks.
#pragma once

#include <ZintraSG/ZGXTypes.h>
#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <ZintraSG/ZintraTexture2.h>
#include <com/Ref.h>

#include <cstdint>
#include <memory>
#include <string>

namespace scene {
class clsSceneDataBase;
class HierarchyTree;
class KeySlotLists;
}  // namespace scene

namespace modClipboard {

inline constexpr const char* kSource = "modClipboard";

// Content kinds.
inline constexpr int32_t kNothing = 0, kGroup = 10, kObject = 11, kBone = 16, kLight = 60,
                         kCamera = 80;

struct UndoEntry {
    std::string strName;
    int32_t lngClipboardAction = 0;
    int32_t lngContentKind = 0;
    com::Ref<ZintraSG::ZintraObject2> rmmbFaces;
    com::Ref<ZintraSG::ZintraTexture2> rmtTexture;
    std::string strSource;
    int32_t lngLightType = 0;
    int32_t lngLightColor = 0;
    float sngConstantAttenuation = 0, sngLinearAttenuation = 0, sngQuadraticAttenuation = 0;
    float sngSpotRange = 0, sngSpotUmbra = 0, sngSpotPenumbra = 0;
    ZintraSG::ZGXVector udtPosition{}, udtOrientationDir{}, udtOrientationUp{};
    ZintraSG::ZGXVector udtRotationAxis{};
    float sngRotationTheta = 0;
    int32_t lngParentAppData = 0;
    std::string strFrameName;
    int32_t lngMeshAppData = 0;
    int32_t lngFrameAppData = 0;
    float sngRaytraceIndexofRefraction = 0;
    float sngFieldOfView = 0;
    bool blnRaytraceFocalBlur = false;
    float sngRaytraceFocalAperture = 0, sngRaytraceFocalPoint = 0, sngRaytraceFocalBlurSamples = 0;
    int32_t lngBoneType = 0;
    float sngBoneSize = 0, sngBoneExtent = 0, sngBoneOriginRange = 0, sngBoneEndRange = 0;
    int32_t lngShadowStatus = 0;
    int32_t lngIKJointStatus = 0;
    float sngIKJointMinX = 0, sngIKJointMinY = 0, sngIKJointMinZ = 0;
    float sngIKJointMaxX = 0, sngIKJointMaxY = 0, sngIKJointMaxZ = 0;
    int32_t lngUndoID = 0;
    int32_t lngStorage = 0;
    ZintraSG::ZGXObjectType lngObjectType{};
    ZintraSG::ZGXCurveType lngCurveType{};
    int32_t lngCurvePoints = 0;
    float sngCurveQuality = 0, sngCreasingFactor = 0;
    int32_t lngSmoothingLevel = 0;
    float sngSmoothingTension = 0;
    ZintraSG::ZGXCondition lngSmoothingCondition{};
    float sngSmoothingAngle = 0;
    ZintraSG::ZGXAxis lngMirrorAxis{};
    int32_t lngFirstMeshID = 0;
    int32_t lngActiveLayerID = -1;
    std::string strScript;
    std::string strFrameScript;
    // The places of the item's node and of its group's node among their
    // siblings in the hierarchy (-1: not known); a restore puts them back.
    int32_t lngItemPlace = -1;
    int32_t lngFramePlace = -1;
    // A removed group's row with its keys, copied into the clipboard
    // document (0: none), from which its undo builds it again.
    int32_t lngFrameCopyID = 0;
    // A timeline edit of a light's or the camera's keys: the lists the item
    // (lngMeshAppData) held; undo and redo swap them with the live ones.
    std::shared_ptr<const scene::KeySlotLists> keyLists;
};

// What the clipboard needs of the main window; the shell implements it.
class ClipboardHost {
public:
    virtual ~ClipboardHost() = default;
    // The open scene document.
    virtual scene::clsSceneDataBase& Scene() = 0;
    // The clipboard document, open for the whole run.
    virtual scene::clsSceneDataBase& ClipboardScene() = 0;
    // The hierarchy panel's tree, or none.
    virtual scene::HierarchyTree* Tree() = 0;
    // The current edit tool's name ("SelectFace", "SelectFaceGroup", ...).
    virtual std::string CurrentTool() = 0;
    // 0 none, 1 alternate item, 2 hierarchy.
    virtual int32_t AlternateSelectionMode() = 0;
    // 0 modelling, 1 animating.
    virtual int32_t CurrentMode() = 0;
    // An undo entry on the main window's undo stack.
    virtual void PushUndoEntry(int32_t action, const com::Ref<ZintraSG::ZintraObject2>& mesh,
                               const com::Ref<ZintraSG::ZintraGroup2>& group, int32_t undoID,
                               int32_t storage, int32_t layerID) = 0;
    // Removes the selected faces of the mesh, recorded as a layer.
    virtual void DeleteSelectedFaces(const ZintraSG::ZGXSelection& selection,
                                     const com::Ref<ZintraSG::ZintraObject2>& mesh,
                                     const com::Ref<ZintraSG::ZintraGroup2>& group) = 0;
    virtual void ReleaseSelection(bool clearSelection, bool disableCommands) = 0;
    // Deletes the objects and bones of the group and its descendants, each
    // with an undo entry.
    virtual void DeleteHierarchyComponents(scene::clsSceneDataBase& scene,
                                           const com::Ref<ZintraSG::ZintraGroup2>& group,
                                           int32_t alternateSelectionMode) = 0;
    // The grid (section Application: GridOriginX/Y/Z, GridSize).
    virtual ZintraSG::ZGXVector GridOrigin() = 0;
    virtual float GridSize() = 0;
    // The timeline slider's key slot.
    virtual int32_t SliderValue() = 0;
    virtual void MarkSceneChanged() = 0;
    // Every undo and redo entry naming (group, mesh) names the new codes.
    virtual void RenumberUndoEntries(int32_t oldGroup, int32_t newGroup, int32_t oldMesh,
                                     int32_t newMesh) = 0;
    virtual void ApplyDisplayMode() = 0;
};

// The file of the current clipboard database; empty until the first copy of
// storage 2.
std::string& strClipboardDataBaseFile();

// Writes a new scene document at `file`: the copied hierarchy under its root
// with an alternate selection, else a new group "Group" at the origin,
// turned as the source group is, holding a copy of the mesh's object.
void WriteClipboardDataBase(ClipboardHost& host, const std::string& file,
                            const com::Ref<ZintraSG::ZintraObject2>& mesh,
                            const com::Ref<ZintraSG::ZintraGroup2>& group,
                            int32_t alternateSelectionMode);

// Fills `record` from the item (faces, object, light, bone, camera, or the
// group alone) and, by storage, copies the object's rows into the clipboard
// document (1) or a new clipboard database (2).
void CopyItemToClipboard(ClipboardHost& host, int32_t action, UndoEntry& record,
                         const ZintraSG::ZGXSelection& selection,
                         const com::Ref<ZintraSG::ZintraObject2>& mesh,
                         const com::Ref<ZintraSG::ZintraGroup2>& group, int32_t undoID,
                         int32_t storage, int32_t layerID);

// The undo entries of deleting the item from its group, all of the undo
// ID's step: the item's, then one for each group the deletion leaves empty,
// innermost first, so that the undo builds them again outermost first and
// the item goes back into its own group at its own place.
void PushDeletionEntries(ClipboardHost& host, const com::Ref<ZintraSG::ZintraObject2>& mesh,
                         const com::Ref<ZintraSG::ZintraGroup2>& group, int32_t undoID);

// Copies, then deletes what was copied, with undo entries.
void CutItemToClipboard(ClipboardHost& host, int32_t action, UndoEntry& record,
                        const ZintraSG::ZGXSelection& selection,
                        const com::Ref<ZintraSG::ZintraObject2>& mesh,
                        const com::Ref<ZintraSG::ZintraGroup2>& group, int32_t storage);

// Turns the record back into scene content: a new copy (Edit > Paste, clone,
// move) or, with restore, the item an undo entry saved. The scene's
// lngAddedItemCode and lngAddedFrameCode name what was pasted; both start
// at 0 on each paste. Faces become an object of their own; lights and bones
// go through the component adders; a camera's settings go onto the scene's
// camera, whose group takes the paste's place.
void PasteItemFromClipboard(ClipboardHost& host, const UndoEntry& record,
                            const com::Ref<ZintraSG::ZintraGroup2>& target,
                            const com::Ref<ZintraSG::ZintraObject2>& activeMesh, bool restore,
                            bool keepPlacement,
                            const com::Ref<ZintraSG::ZintraGroup2>& existingGroup,
                            const com::Ref<ZintraSG::ZintraObject2>& existingMesh, bool relocate,
                            int32_t undoID);

// The clipboard database's copied group, with everything under it, into the
// scene under `parent`; "Nothing to Add" when it cannot be opened.
void PasteClipboardDataBase(ClipboardHost& host, const std::string& file,
                            const com::Ref<ZintraSG::ZintraGroup2>& parent, int32_t undoID);

// One object of the clipboard document into the target group.
void PasteClipboardDocumentMesh(ClipboardHost& host, const com::Ref<ZintraSG::ZintraGroup2>& target,
                                int32_t meshID);

// At exit: the clipboard database goes; a missing file is no error.
void DeleteClipboardDataBase();

// A copy of the item under `target`, through a record of its own (the
// user's clipboard stays): straight into it, or into a new group "Group"
// there (for an object, standing where the item's group stands, so that it
// does not move on screen). The item itself stays for the caller to delete.
void CopyPasteItem(ClipboardHost& host, const com::Ref<ZintraSG::ZintraObject2>& item,
                   const com::Ref<ZintraSG::ZintraGroup2>& frame,
                   const com::Ref<ZintraSG::ZintraGroup2>& target, bool straightIn, int32_t undoID);

}  // namespace modClipboard

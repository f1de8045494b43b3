// The layer store: stored snapshots and their compression, a layer's keys,
// re-application of a mesh's layers, switching and ordering layers, adding a
// layer with its confirmations, operand groups of two-object layers, and an
// object's source.
//
// Positions are list positions of an ascending ListLayers, equal to OrderID.
// Times are key slots, bound as Singles and compared exactly. Every procedure
// reloads the changed mesh's layer list before it returns.
//
// Failures follow the module pattern: the general error handler is asked
// without a message, a resumable error re-runs its step once, and the error
// is raised again with the source "modDataBase".
#pragma once

#include "scene/LayerHost.h"
#include "scene/clsSceneDataBase.h"
#include "scene/clsState.h"
#include "scene/modDataBase.h"

#include <ZintraOperation6/Operation.h>
#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>

#include <cstdint>
#include <string>
#include <vector>

namespace scene::modDataBase {

using Mesh = ZintraSG::ZintraObject2;
using Group = ZintraSG::ZintraGroup2;
using scene::clsSceneDataBase;

// What running an operation on a mesh is given besides the mesh: the
// hierarchy tree, the mesh's group, the scene camera's group and the snap
// settings.
struct RunContext {
    scene::HierarchyTree* tree = nullptr;
    com::Ref<Group> frame;
    com::Ref<Group> camera;
    int32_t snapMode = 0;
    float snapToObject = 0.0f;
    float snapToVertex = 0.0f;
};
// The context of a mesh's group in the scene: the animation camera's group
// and the program's snap settings. Raises 9 when no camera is loaded.
RunContext SceneRunContext(clsSceneDataBase& scene, scene::HierarchyTree* tree,
                           const com::Ref<Group>& group);
// The same with the camera group given (Nothing for none).
RunContext SceneRunContext(clsSceneDataBase& scene, scene::HierarchyTree* tree,
                           const com::Ref<Group>& group, const com::Ref<Group>& camera);

// ---- stored snapshots ----

// Empties the snapshot fields of the layer's live key rows; a row in the
// legacy material format loses its MaterialTwo rows too.
void ClearLayerSnapshots(clsSceneDataBase& scene, int32_t layerID);
// Drops the snapshots of the mesh's layers that can be computed again.
void CompressMesh(clsSceneDataBase& scene, int32_t mode, int32_t meshID, bool includeActive,
                  bool includeDestructive);
// CompressMesh for every mesh, in the program's mode ("Compress" progress).
void CompressAllMeshes(clsSceneDataBase& scene, bool includeActive, bool includeDestructive,
                       bool showProgress);
// Clears the snapshots of every layer that is not fixed from `first` up.
void ClearLayerSnapshotsFrom(clsSceneDataBase& scene, int32_t mode, Mesh& mesh, int32_t first);
// Going down from the newest layer, clears every layer that is not fixed once
// the snapshot rows counted so far exceed 5.
void PruneLayerSnapshots(clsSceneDataBase& scene, int32_t mode, Mesh& mesh);

// ---- a layer's key ----

// The values of a layer's row and key as UpdateLayer writes them.
struct LayerKey {
    int32_t Version = 0;
    int32_t SelectionType = 0;
    std::vector<int32_t> SelectionData;
    int32_t SelectionOriginalObjectFaces = 0;
    int32_t SelectionOriginalObjectVertices = 0;
    int32_t OrderID = 0;
    bool Active = true;
    int32_t AnimationStyle = 1;
    std::vector<float> DataSingles;
    std::vector<int32_t> DataLongs;
    int32_t TextureID = 0;
    bool SubPath = false;
    int32_t CoordinateMode = 0;
    std::vector<float> CoordinateData;
};

// A layer's values at a time as the key UpdateLayer writes; the texture by
// its row ID.
LayerKey LayerKeyOf(const scene::LayerValues& values, int32_t version, int32_t orderID, bool active,
                    int32_t animationStyle, bool subPath);
// The arguments that run a layer's operation on the mesh with `request`
// (a ZGXModifyOperation) from its values at `time`; no operation data.
ZintraOperation6::ModifyArgs LayerModifyArgs(Mesh& mesh, const RunContext& run,
                                             const scene::LayerValues& values, int32_t request,
                                             int32_t version, int32_t mode, float time);

inline constexpr const char* kNoLongerRepeating =
    "The updated Operation is no longer a repeating animation.";

// Rewrites the layer's row and its live key at `time` (one per time) and,
// when it is loaded, its loaded layer. A fixed layer keeps its key rows.
// `clear` (modelling only) first drops the snapshots above the layer;
// `repeatCheck` tells the user when a repeating layer stops repeating;
// `force` stores a snapshot.
void UpdateLayer(clsSceneDataBase& scene, int32_t mode, float time, int32_t layerID,
                 const std::string& operationName, Mesh& mesh, const LayerKey& key, bool clear,
                 bool repeatCheck, bool force);
void DeleteLayerKeyFrame(clsSceneDataBase& scene, int32_t mode, float time, int32_t layerID,
                         Mesh& mesh, int32_t orderID, bool clear);

// ---- re-application ----

inline constexpr const char* kReapplyProgress = "Re-Applying Layers";
inline constexpr const char* kOneLayerDisabled =
    "A Layer was disabled. It used a selection of faces or points that were no longer available "
    "due to a destructive change.";
inline constexpr const char* kLayersDisabled =
    " Layers were disabled. They used a selection of faces or points that were no longer "
    "available due to a destructive change.";
inline constexpr const char* kNoStartingPoint =
    "The object's layers could not be re-applied: no stored starting point was found.";
inline constexpr const char* kOperationsMissing =
    "An Operation used by this object is not available. Its Layer was left unchanged: ";

// Brings the mesh to the result of the layer at `orderID` (mode 0 modelling,
// 1 animating): its own stored snapshot at `time`, the animation source, or
// re-application of a range.
void ReapplyLayers(clsSceneDataBase& scene, const RunContext& run, int32_t mode, float time,
                   Mesh& mesh, int32_t orderID, bool showProgress, bool showMessages, bool disable);
// Restores the mesh at the highest usable time-0 snapshot at or below
// `orderID` and runs the active layers above it. Without a usable start a
// primitive is rebuilt from its source values; failing that, nothing runs
// and the user is told.
void ReapplyLayerRange(clsSceneDataBase& scene, const RunContext& run, int32_t mode, float time,
                       Mesh& mesh, int32_t orderID, bool showProgress, bool showMessages,
                       bool lastLayer, bool disable);

// ---- switching and order ----

void SwitchLayerActive(clsSceneDataBase& scene, int32_t mode, scene::HierarchyTree* tree,
                       int32_t orderID, Mesh& mesh, bool& restored, bool& takenIn);
void UpdateLayersAfterEdit(clsSceneDataBase& scene, int32_t mode, float time, const RunContext& run,
                           int32_t position, Mesh& mesh);
void ReapplyAndActivate(clsSceneDataBase& scene, const RunContext& run, int32_t mode, Mesh& mesh,
                        int32_t position);
// Raises 9 for an OrderID outside 0 to the mesh's layer count (the new
// layer's place included) and 5 for a layer that does not exist.
void SetLayerOrder(clsSceneDataBase& scene, int32_t mode, int32_t layerID, int32_t orderID);

// ---- adding a layer ----

// What a new layer records besides its mesh, mode and time.
struct NewLayer {
    int32_t SelectionType = 0;
    std::vector<int32_t> SelectionData;
    int32_t SelectionOriginalObjectFaces = 0;
    int32_t SelectionOriginalObjectVertices = 0;
    // The second object of a boolean, blend, bridge or merge, and its group.
    com::Ref<Mesh> OperandMesh;
    com::Ref<Group> OperandFrame;
    std::string OperationName;
    int32_t Version = 0;
    int32_t Class = 0;
    std::vector<float> DataSingles;
    std::vector<int32_t> DataLongs;
    std::string TextureFile, OverlayFile;
    int32_t OverlayTransparency = 0;
    std::string BumpMapFile, AlphaMapFile;
    bool PushUndo = false;
    int32_t UndoID = 0;
    int32_t CoordinateMode = 0;
    std::vector<float> CoordinateData;
    // The first modelling layer of a Mesh row just added (no layer, none
    // active): there is nothing to read, move or clear first.
    bool FirstOfNewMesh = false;
};

// Records the layer directly above the mesh's active layer and makes it the
// active one; the layers above move up one place (and in modelling mode lose
// their snapshots). With an operand, every layer that already uses it, and
// every layer of the operand that uses the mesh, is deleted first; when that
// fails nothing is written. `run.frame` is the mesh's group. Returns the new
// layer's ID, or 0 when nothing was written.
int32_t AddLayer(clsSceneDataBase& scene, const RunContext& run, Mesh& mesh, int32_t mode,
                 float time, const NewLayer& layer);

inline constexpr const char* kConfirmReapply =
    "This object has Compact or Script Layers that cannot be re-applied. Continue?";
inline constexpr const char* kConfirmDestructive =
    "This change may result in layers that cannot be re-applied. Continue?";

// True to go on. Each asks only when its condition holds, in the program's
// current mode.
bool ConfirmReapply(clsSceneDataBase& scene, int32_t meshID, int32_t position);
bool ConfirmDestructiveChange(clsSceneDataBase& scene, const std::string& operationName,
                              int32_t meshID, int32_t position);
bool ConfirmReapplyFromActive(clsSceneDataBase& scene, int32_t mode, int32_t meshID);
bool ConfirmDestructiveChangeFromActive(clsSceneDataBase& scene, int32_t mode,
                                        const std::string& operationName, int32_t meshID);

// ---- object sources ----

// Shows the primitive options dialog with the object's values and, after
// OK, rebuilds the object from the values entered (only the fields the kind
// uses are written). `meshRow` stands on the object's Mesh row.
void EditPrimitiveSource(clsSceneDataBase& scene, const RunContext& run, Mesh& mesh,
                         dao::Recordset& meshRow, int32_t kind, int32_t latitude, int32_t longitude,
                         int32_t r);
// Rebuilds the object from the three values (all three written). Values are
// clamped to the kind's parameter ranges before they are stored.
void RebuildPrimitiveSource(clsSceneDataBase& scene, const RunContext& run, Mesh& mesh,
                            dao::Recordset& meshRow, int32_t kind, int32_t latitude,
                            int32_t longitude, int32_t r);
// Rewrites the time-0 key of the layer at position 0 from the mesh as it now
// stands and re-applies the layers above up to the active one.
void ReplaceObjectSource(clsSceneDataBase& scene, const RunContext& run, int32_t mode, Mesh& mesh,
                         int32_t textureID);

inline constexpr const char* kNotAnObject = "Not an Object.";
inline constexpr const char* kSourceNotAvailable = "Object Source not available.";

// Opens the active item's source: a primitive's parameters, a builder
// object in its builder (through a builder document in a private folder), or
// a bone's skin attachment.
void OpenObjectSource(clsSceneDataBase& scene, const RunContext& run);
// The primitive's three values; an output stays as passed when unreadable.
void GetPrimitiveSource(clsSceneDataBase& scene, Mesh* mesh, int32_t& latitude, int32_t& longitude,
                        int32_t& r);
// Stores the active object's active layer, with its values at the current
// time, as a key at `time`.
void SetActiveLayerKeyFrame(clsSceneDataBase& scene, const RunContext& run, int32_t time);

// A fresh file name with the extension in this process's private folder
// (made 0700 on first use, removed at exit).
std::string PrivateBuilderDocument(const std::string& extension);

// ---- operand groups of two-object layers ----

// Writes the operand group's placement, relative to the layer mesh's group,
// into the caller's State row (open for editing) and re-applies the operand
// mesh's own layers. Nothing without both Mesh rows.
void StoreOperandFrame(clsSceneDataBase& scene, scene::HierarchyTree* tree, dao::Recordset& layer);
// Takes the operand mesh out of the scene: record, node, group entry, loaded
// layers; its row stays with FrameID Null; a group left empty goes.
void DetachOperandMesh(clsSceneDataBase& scene, scene::HierarchyTree* tree, int32_t mode,
                       Mesh& operand);
// Brings the operand back in a new group "Group" at its stored place
// relative to the layer mesh's group. Nothing when the layer mesh's row or
// the operand's row is missing.
void RestoreOperandGroup(clsSceneDataBase& scene, scene::HierarchyTree* tree,
                         const dao::Recordset& layer);

// The operand frame capture: the placement of `operandGroup` relative to
// `meshGroup` written into the State row being edited or added.
void CaptureOperandFrame(clsSceneDataBase& scene, scene::HierarchyTree* tree,
                         const com::Ref<Group>& operandGroup, const com::Ref<Group>& meshGroup,
                         dao::Recordset& layer);

}  // namespace scene::modDataBase

// The runtime form of one open scene document: its database, the scene
// graph built from it, the keyed wrapper collections that mirror its rows,
// and the display meshes (templates) of cameras, lights and bones, loaded
// once per instance from the program's System folder.
//
// An instance never opens or closes its database: the creator sets dbsScene
// and runs the loaders it needs. Every member takes a hierarchy tree or none;
// without a tree the same objects are built and no node is touched.
//
// Errors follow the class pattern: the general error handler is asked without
// a message, a resumable error re-runs its step once, and the error is raised
// again with the source "clsSceneDatabase". Messages go through the prompt
// service.
#pragma once

#include "scene/HierarchyTree.h"
#include "scene/SceneHost.h"
#include "scene/SceneObjects.h"

#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraMaterialTwo.h>
#include <ZintraSG/ZintraObject2.h>
#include <ZintraSG/ZintraWrap2.h>
#include <com/Ref.h>
#include <dao/Dao.h>
#include <meshedit/modSceneUtilities.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace scene {

inline constexpr const char* kSceneSource = "clsSceneDatabase";

// Messages of the loaders, as the user reads them.
inline constexpr const char* kGroupScriptMessage =
    "Script Problems were found with groups. Group scripts will be ignored.";
inline constexpr const char* kObjectScriptMessage =
    "Script Problems were found with objects. Object Scripts will be ignored.";
inline constexpr const char* kLightScriptMessage =
    "Script Problems were found with Lights. Light Scripts will be ignored.";
inline constexpr const char* kCameraScriptMessage =
    "Script Problems were found with the Animation Camera. The Animation Camera Script will be "
    "ignored";
inline constexpr const char* kAmbientLightMessage = "The Scene's Ambient light can not be deleted.";

class clsSceneDataBase : public com::Object, public meshedit::modGenerallyUseful::SceneCollections {
public:
    using Mesh = ZintraSG::ZintraObject2;
    using Group = ZintraSG::ZintraGroup2;

    // Loads the display meshes from the System folder beside the program;
    // a missing or unreadable one makes construction fail.
    clsSceneDataBase();
    // The same from another folder (tests, tools that ship their own).
    explicit clsSceneDataBase(const std::string& systemFolder);
    ~clsSceneDataBase() override;

    // The folder the default constructor reads: <program folder>/System/.
    static std::string SystemFolder();

    const com::Ref<Group>& rmfScene() const { return rmfScene_; }
    void SetRmfScene(const com::Ref<Group>& frame);
    const com::Ref<dao::Database>& dbsScene() const { return dbsScene_; }
    void SetDbsScene(const com::Ref<dao::Database>& db) { dbsScene_ = db; }

    clsFrameCollection& colFrames() { return *colFrames_; }
    clsMeshBuilderCollection& colMeshBuilders() { return *colMeshBuilders_; }
    clsLightCollection& colLights() { return *colLights_; }
    clsStateCollection& colStates() { return *colStates_; }
    clsCameraCollection& colCameras() { return *colCameras_; }
    clsAnimationCollection& colAnimations() { return *colAnimations_; }
    clsTextureCollection& colTextures() { return *colTextures_; }
    clsSkeletalCollection& colSkeletal() { return *colSkeletal_; }

    // Columns in use of the mesh ID translation table (old ID, new ID) that
    // copying into another scene database keeps; 0 empties the table for
    // the next look-ups without touching its storage.
    int32_t lngCopyMeshIDTranslationCount = 0;
    // Clears the table and the count, before the meshes of a copy.
    void ResetMeshIDTranslation();
    // Appends a column (kept columns stay) and counts it.
    void AddMeshIDTranslation(int32_t oldID, int32_t newID);
    // The new ID of the first column whose old ID is meshID; Null when none
    // is, when the count is 0 or when meshID is Null.
    dao::Value TranslateMeshID(const dao::Value& meshID) const;

    // The shell's services; none installed: the defaults of SceneHost.
    void SetHost(SceneHost* host) {
        host_ = host;
        links_ = Host().Links();
    }
    SceneHost& Host() { return host_ ? *host_ : NoSceneHost(); }
    // The program's mode, animation time and slot, and whether it plays.
    const SceneClock& ClockValues() const { return *links_.clock; }
    const SceneSettings& Settings() const { return *links_.settings; }
    const ShadowTarget& ShadowPlane() const { return *links_.shadowTarget; }
    // The host's undo stacks, scripting room and material editor.
    SceneUndo& Undo() const { return *links_.undo; }
    SceneScripts& Scripts() const { return *links_.scripts; }
    SceneMaterials& Materials() const { return *links_.materials; }
    // The edit views that show the scene.
    SceneViews& Views() const { return *links_.views; }
    // What hears that the scene's contents changed (the program marks its
    // document changed); none: nothing does.
    void OnChanged(std::function<void()> listener) { changed_ = std::move(listener); }
    void MarkChanged() {
        if (changed_) changed_();
    }

    // The scene's key-slot count (Properties.AnimationKeyFrames); 0 without
    // a document.
    int32_t AnimationKeyFrames();

    // ---- the scene walks' view (rows of the document, records by key) ----
    std::vector<int32_t> RowIdsOfGroup(const std::string& table, int32_t frameId) override;
    com::Ref<Mesh> MeshBuilder(const std::string& key) override;
    com::Ref<Mesh> SkeletalMesh(const std::string& key) override;
    com::Ref<Group> Frame(const std::string& key) override;

    // ---- bone display mesh ----
    // A new mesh of the bone's shape scaled to `size`, with its influence
    // range (caps and tube) when originRange is not 0 and the sphere of its
    // irregular extent when shown and above 1. The templates stay unchanged.
    com::Ref<Mesh> CreateBoneMesh(int32_t type, float size, float originRange, float endRange,
                                  float extent, bool showBone, float offsetX, float offsetY,
                                  float offsetZ, bool showIrregularExtent, float irregularOffsetX,
                                  float irregularOffsetY, float irregularOffsetZ,
                                  float irregularExtent);

    // ---- loaders (run in ascending ID) ----
    // Groups: two passes, so a child row may come before its parent. Only
    // rows not loaded yet become groups; every non-root group is placed again.
    void LoadDBFrames(HierarchyTree* tree, bool& scripts);
    // Meshes not loaded yet; one message after the walk names those that
    // failed to load.
    void LoadDBMeshes(HierarchyTree* tree, bool& scripts, int32_t mode, bool reapply);
    void LoadDBLights(HierarchyTree* tree, bool& scripts);
    void LoadDBCameras(HierarchyTree* tree, bool& scripts);

    // ---- members the loaders build on ----
    void LoadDBMeshItem(HierarchyTree* tree, int32_t meshID, int32_t frameID, bool& scripts,
                        int32_t mode, bool reapply);
    void LoadGroupAnimation(const com::Ref<Group>& group, int32_t animationStyle);
    void AddLightObject(const com::Ref<Group>& frame, int32_t id, int32_t lightType, int32_t color,
                        int32_t attenuationType, float attenuation, float spotlightRange,
                        float umbra, float penumbra);
    void AddCameraObject(const com::Ref<Group>& frame, int32_t cameraID, float fieldOfView,
                         bool focalBlur, float focalAperture, float focalPoint,
                         int32_t focalBlurSamples);

    // Textures, first of the loaders. An image the document holds is written
    // only into the program's temp folder under a fresh "~ZTR" name, and the
    // row's Texture names that file from then on.
    void LoadDBTextures();
    // Bones not loaded yet, then every skinned object deformed again.
    void LoadDBSkeletal(HierarchyTree* tree);

    // ---- rebuilds ----
    // The group's animations hold exactly its live key rows again (position
    // and rotation; a SubPath key twice). Options, group and application data
    // of an existing animation stay.
    void ReloadGroupAnimation(int32_t frameID);
    // Every object's shadow frame made anew from the shadow switch, the
    // active object, the shadow-casting lights and the shadow target.
    void RebuildShadows(HierarchyTree* tree);

    // ---- deletion ----
    void DeleteActiveItem(HierarchyTree* tree);
    void DeleteGroup(HierarchyTree* tree, const com::Ref<Mesh>& object, com::Ref<Group>& frame);
    // Refuses the scene's ambient light with a message.
    void DeleteLight(HierarchyTree* tree, const com::Ref<Mesh>& mesh, com::Ref<Group>& frame);
    void DeleteBone(HierarchyTree* tree, const com::Ref<Mesh>& mesh, com::Ref<Group>& frame);
    void DeleteCamera(HierarchyTree* tree, const com::Ref<Mesh>& mesh, com::Ref<Group>& frame);

    // ---- purges (run by a save) ----
    void PurgeUnusedTextures();
    void DeleteOrphanMeshes();
    // A group a Mesh row still names stays (its mesh may have failed to
    // load); a row without a loaded group is passed over. `spareKept` (a
    // save) leaves the groups kept empty on purpose as they are.
    void DeleteEmptyGroups(HierarchyTree* tree, bool spareKept = false);
    // A group that stays through a save though it holds nothing: one the
    // document was opened with, or one a script added as a group of its own.
    // It goes as any other once an item taken out of it leaves it empty.
    void KeepGroup(const com::Ref<Group>& frame);

    // ---- records ----
    com::Ref<ZintraSG::ZintraTexture2> LoadTexture(const std::string& texture,
                                                   const std::string& overlay,
                                                   int32_t overlayTransparency,
                                                   const std::string& bumpMap,
                                                   const std::string& alphaMap, int32_t textureID);
    void AddBoneObject(HierarchyTree* tree, const com::Ref<Group>& frame, int32_t skinMeshID,
                       int32_t boneID, int32_t type, float size, float range, float endRange,
                       float extent, const std::array<float, 9>& relaxedPose,
                       const std::vector<int32_t>& vertexIndices, const std::vector<float>& x,
                       const std::vector<float>& y, const std::vector<float>& z,
                       const std::vector<float>& weights, float weight, float offsetX,
                       float offsetY, float offsetZ, float irregularExtent, float irregularOffsetX,
                       float irregularOffsetY, float irregularOffsetZ);
    // Removes an empty group (no objects, children or lights, not the root,
    // named by no Mesh row) with its row, wrapper and node, then its parent
    // the same way; `frame` becomes Nothing when the group goes.
    void DeleteGroupIfEmpty(HierarchyTree* tree, com::Ref<Group>& frame);
    // The groups that deleting the item from `frame` leaves empty, so that
    // DeleteGroupIfEmpty takes them: `frame` first, then up the hierarchy.
    std::vector<com::Ref<Group>> GroupsEmptiedBy(const com::Ref<Mesh>& item,
                                                 const com::Ref<Group>& frame);
    void DeleteMeshRecords(HierarchyTree* tree, int32_t mode, int32_t meshID);
    void DeleteLightRecords(HierarchyTree* tree, const com::Ref<ZintraSG::ZintraLight2>& light);
    void DeleteBoneRecords(HierarchyTree* tree, const com::Ref<Mesh>& mesh);
    void DeleteCameraRecords(HierarchyTree* tree, const com::Ref<Mesh>& mesh);

    // ---- mesh layers (a mesh being loaded) ----
    // Every layer row from the recordset's current row to its end goes into
    // colStates, loaded once per live snapshot.
    void LoadDBState(dao::Recordset& states);
    // The legacy Material rows of the mesh onto it and the faces just added.
    void LoadDBMaterials(const com::Ref<ZintraSG::ZintraFaceArray>& faces,
                         const com::Ref<Mesh>& mesh);

    // ---- texture pruning ----
    // Deletes the loaded textures of the recordset's rows that nothing uses;
    // rows whose texture is not loaded are passed over. Leaves it open.
    void DeleteUnusedTextureRows(dao::Recordset& textures);
    // Deletes the texture's row and entry when nothing uses it. Raises
    // nothing; a check that fails keeps the texture.
    void DeleteTextureIfUnused(const com::Ref<ZintraSG::ZintraTexture2>& texture);
    // Whether the first Long of some material entry of a layer snapshot
    // (live or stored) is the texture ID.
    bool IsTextureInLayerMaterials(int32_t textureID);

    // ---- groups ----
    // The group back at the placement of its Frame row, relative to its
    // parent; nothing happens without a row.
    void RestoreGroupPosition(const com::Ref<Group>& group);

    // The fields of a component tag ("a|b|c|") trimmed into `fields`; the
    // elements after the last field become "0", a field after the last "|"
    // is dropped, and so are fields beyond the array.
    static void SplitTagFields(const std::string& tag, std::vector<std::string>& fields);

    // ---- write-back and layer deletion used by record deletion ----
    void SaveDBSkeletal(const com::Ref<Mesh>& boneMesh);
    // Refuses, changing nothing, an OrderID that names no layer of the mesh
    // and mode.
    void DeleteLayer(HierarchyTree* tree, int32_t mode, float time, int32_t orderID,
                     const com::Ref<Mesh>& mesh, const com::Ref<Group>& group,
                     const com::Ref<Group>& cameraGroup, int32_t snapMode, float snapInterval,
                     float vertexSnapInterval, bool restore, bool& restored);

    // The texture of the five values: the Texture row that matches them (an
    // empty name matches Null; the transparency counts only with an overlay),
    // loaded when it is not yet; a new row when none matches and a name is
    // given; none when every name is empty and no row matches.
    com::Ref<ZintraSG::ZintraTexture2> GetTexture(const std::string& texture,
                                                  const std::string& overlay,
                                                  int32_t overlayTransparency,
                                                  const std::string& bumpMap,
                                                  const std::string& alphaMap);
    // Records a new group: places it at (x, y, z) relative to the root facing
    // +z, adds its Frame row under the parent's, its colFrames entry, its
    // application data, its node (with a tree) and its position and
    // orientation key rows at `keyTime`.
    void prmfAddDBFrame(HierarchyTree* tree, const com::Ref<Group>& frame,
                        const com::Ref<Group>& parent, float x, float y, float z,
                        const std::string& name, float keyTime);
    // The same for a group already placed under its parent: its rows take
    // its place and turn as they stand. With `animationStyle`, stored as
    // SaveGroup at `keyTime` with that style would store it after
    // prmfAddDBFrame, in one write of each row: its animations' options and
    // its key list as SaveGroup leaves them.
    void AddPlacedDBFrame(HierarchyTree* tree, const com::Ref<Group>& frame,
                          const com::Ref<Group>& parent, const std::string& name, float keyTime,
                          std::optional<int32_t> animationStyle = std::nullopt);
    // The item added last and the group that received it (codes), set by
    // the adders and the paste.
    int32_t lngAddedItemCode = 0;
    int32_t lngAddedFrameCode = 0;

    // ---- adding items ----
    // Where a new object's geometry comes from (its Mesh row's Source
    // fields): 8 a file, 9 to 13 and 17 primitives, 2 to 5 builders, 16 a
    // height map; a component drop passes 14.
    struct MeshSource {
        int32_t kind = 14;
        std::string file;
        int32_t latitude = 0, longitude = 0, r = 0;
    };
    // The placement a caller gives a new group: orientation, then position
    // in root coordinates.
    struct Placement {
        ZintraSG::ZGXVector direction{0, 0, 1}, up{0, 1, 0}, position{};
        // Of an imported group: moved by this once placed (combined after),
        // before anything is stored.
        ZintraSG::ZGXVector shift{};
    };
    // A component by kind and tag: 0 an object file (the tag names it; in
    // the System folder unless fromPath), 3 a light, 4 the camera settings,
    // 5 a bone (the tag's "|"-ended fields), anything else a group alone.
    // Mode 0 makes a new group under `group` (a directional light goes under
    // the root at the origin), 1 and 2 use `group` itself (1 moves it when
    // applyPlacement). False, with "Nothing to Add", when a System object
    // file is missing.
    bool AddComponent(HierarchyTree* tree, const com::Ref<Group>& group, const com::Ref<Mesh>& item,
                      int32_t mode, int32_t kind, int32_t fromPath, const std::string& tag,
                      const Placement& placement, const std::string& name, const MeshSource& source,
                      bool restOnHeight, bool applyPlacement);
    // A mesh the caller built, in a new group under `group` (mode 0) or in
    // `group` itself; the group is always stored again. A new group made at
    // time 0 is placed whole first and its rows written once.
    void AddImportedGroup(HierarchyTree* tree, const com::Ref<Group>& group, int32_t mode,
                          const com::Ref<Mesh>& mesh, const Placement& placement,
                          const std::string& name, const MeshSource& source, bool snap);
    // Records a new mesh of a stored group (the caller adds it to the group).
    void AddMesh(HierarchyTree* tree, const com::Ref<Mesh>& mesh, const com::Ref<Group>& group,
                 const std::string& name, const MeshSource& source);
    // The Mesh row with the defaults of its source kind, the wrapper, code,
    // node and source layer.
    void AddDBMesh(HierarchyTree* tree, const com::Ref<Mesh>& mesh, int32_t groupID,
                   const std::string& name, const MeshSource& source);
    // Reads the object file into a new mesh of the group; its box. By path
    // (placeFlag 1) the file's textures are matched to Texture rows; a
    // missing texture file takes its textures off and is reported once.
    ZintraSG::ZGXBox AddDBObjectFromFile(HierarchyTree* tree, const com::Ref<Group>& group,
                                         const std::string& fileName, int32_t placeFlag,
                                         const std::string& name, const MeshSource& source);
    // Pairs the mesh's textures with the file's texture list: the i-th
    // texture met, in face order, without a code takes the i-th entry and the
    // code of its Texture row. An empty entry, or none left, is a missing
    // file: its textures come off their faces, reported once.
    void MatchFileTextures(const com::Ref<Mesh>& mesh, const std::vector<std::string>& textures);
    // Each adds the item's row and runtime object to the stored group and
    // returns its display template's box.
    ZintraSG::ZGXBox AddDBLight(HierarchyTree* tree, const com::Ref<Group>& group,
                                int32_t lightType, int32_t color, int32_t attenuationType,
                                float attenuation, float spotRange, float umbra, float penumbra,
                                const std::string& name);
    ZintraSG::ZGXBox AddDBSkeletal(HierarchyTree* tree, const com::Ref<Group>& group,
                                   int32_t boneType, float size, float range, float rangeEnd,
                                   float extent, const std::string& name);
    // The group must not hold a camera yet.
    ZintraSG::ZGXBox AddDBCamera(HierarchyTree* tree, const com::Ref<Group>& group,
                                 const std::string& name, float fieldOfView, bool focalBlur,
                                 float aperture, float focalPoint, int32_t samples);
    // A new Texture row (its image kept in the row when the file is one of
    // the program's "~ZTR" temporaries) and its runtime texture; none when
    // the images cannot be loaded.
    com::Ref<ZintraSG::ZintraTexture2> AddDBTexture(const std::string& texture,
                                                    const std::string& overlay,
                                                    int32_t overlayTransparency,
                                                    const std::string& bumpMap,
                                                    const std::string& alphaMap);
    // Message of an object file's texture whose file is there but gives no
    // texture: its faces are left without it.
    static std::string UnreadableTextureMessage(const std::string& file) {
        return "Texture File '" + file +
               "' is damaged or larger than a texture may be (16,384 pixels a side). Texture "
               "information for this object has been lost.";
    }
    // Message of an object file whose texture files were not all used.
    static constexpr const char* kTexturesLostMessage =
        "Texture Information may have been lost due to texture files not being available.";
    static constexpr const char* kNothingToAdd = "Nothing to Add";

    // ---- copying into another open scene document ----
    // Copies the group (copyMode 2: with every descendant group) under
    // `parent` of the target: rows, keys, objects with their layers and
    // operand objects, bones. The target's rows are written in one
    // transaction, rolled back when any step fails; its loaders then build
    // the copies. Look-at and operand group links to a copied group follow
    // the copy, others become 0. With pushUndo the copy is one undo step.
    // Without a group, a parent or a target database it raises 91.
    void CopyHierarchyTo(clsSceneDataBase& target, const com::Ref<Group>& parent,
                         const com::Ref<Group>& sourceGroup, bool pushUndo, int32_t undoID,
                         HierarchyTree* tree, bool& loadScripts, int32_t copyMode);
    // A group's row as it is stored, with its keys, into `to` under the
    // parent's ID; a look-at group `to` does not hold becomes 0. Answers the
    // new ID; raises 3021 when the row is missing.
    static int32_t CopyStoredFrame(dao::Database& from, int32_t frameID, dao::Database& to,
                                   int32_t parentFrameID);
    // The frame code of the copied row; raises 3021 when the row is missing.
    int32_t CopyFrameRecord(int32_t sourceFrameCode, dao::Database& target,
                            int32_t parentFrameCode);
    // Each row from the current one to the end, recorded in the mesh ID
    // translation table (0 for an object that copied nothing).
    void CopyMeshRecords(dao::Recordset& meshes, clsSceneDataBase& target, int32_t frameCode);
    void CopySkeletalRecords(dao::Recordset& bones, clsSceneDataBase& target, int32_t frameCode);
    // The new bone's ID; its skin object through the translation table.
    int32_t CopySkeletalRecord(int32_t boneID, clsSceneDataBase& target, int32_t frameCode);
    // The new object's ID with its layers and operand objects; Null for a
    // missing row; an object already copied in this pass gives its copy.
    dao::Value CopyMeshRecord(int32_t meshID, clsSceneDataBase& target, int32_t frameCode);
    void CopyStateRecords(int32_t sourceMeshCode, clsSceneDataBase& target, int32_t newMeshCode);
    void CopyStateTemporalRecords(int32_t sourceStateID, clsSceneDataBase& target,
                                  int32_t newStateID);
    // Legacy material rows; a target without their table gets it.
    void CopyMaterialTwoRecords(int32_t sourceStateTemporalID, clsSceneDataBase& target,
                                int32_t newStateTemporalID);

    // ---- write-back: groups, keys, moves, records, layers ----
    // Every call writes its rows at once, in one transaction of its own.
    //
    // The Frame row and the live key rows of the group at `time`: the whole
    // placement when `time` is the group's first key time, else only the
    // rotation; with `warn`, a repeating group that stops repeating says so.
    void SaveGroup(const com::Ref<Group>& group, int32_t time, bool subPath, int32_t animationStyle,
                   bool warn);
    // Placement fields of the Frame row being edited; the rotation alone
    // when rotationOnly.
    void WriteFrameFields(dao::Recordset& rs, const com::Ref<Group>& group, int32_t parentFrameID,
                          bool rotationOnly);
    // Every group back to the placement of its Frame row.
    void RestoreAllGroupPositions();
    // A key row of type 0 (position) or 2 (orientation quaternion); other
    // types write nothing.
    void WriteFrameKeyFields(dao::Recordset& rs, int32_t keyType, int32_t time,
                             const com::Ref<Group>& group, bool subPath);
    // New key rows in bulk: the inserter of FrameAnimationKey rows that
    // InsertFrameKey takes, which adds the row WriteFrameKeyFields writes to
    // the inserter's batch (written when the batch is full or flushed).
    com::Ref<dao::Inserter> FrameKeyInserter();
    void InsertFrameKey(dao::Inserter& keys, int32_t keyType, int32_t time,
                        const com::Ref<Group>& group, bool subPath);
    // The group's key list reloaded and its running animations' keys at
    // `time` replaced by the live rows of that time. With `onlyThatTime` the
    // key list takes only that time's rows again (clsFrame::LoadKeyFramesAt):
    // for lists that were current before only those rows changed.
    void ReloadGroupKeysAtTime(clsSceneDataBase& scene, const com::Ref<Group>& group, int32_t time,
                               bool onlyThatTime = false);

    void MoveGroupRecord(HierarchyTree* tree, int32_t groupID, int32_t newParentID);
    void MoveActiveItemToGroup(HierarchyTree* tree, const com::Ref<Group>& target, bool straightIn);
    void MoveGroupItems(HierarchyTree* tree, const com::Ref<Group>& target, bool straightIn,
                        const com::Ref<Group>& group, int32_t groupSelectionLevel);
    void MoveGroupObjects(HierarchyTree* tree, const com::Ref<Group>& target, int32_t groupCode,
                          bool straightIn);
    void MoveGroupBones(HierarchyTree* tree, const com::Ref<Group>& target, int32_t groupCode,
                        bool straightIn);

    void ResetGroupAnimation(int32_t groupID);
    void DeleteGroupKeyFrame(int32_t groupID, float time);

    void SaveDBMesh(const com::Ref<Mesh>& mesh);
    void SaveDBCamera(bool withScript);
    void SaveDBCameraKeyFrames();
    void SaveDBLight(const com::Ref<ZintraSG::ZintraLight2>& light, int32_t shadowStatus,
                     bool writeScript);
    void SaveDBLightKeyFrames(const com::Ref<ZintraSG::ZintraLight2>& light);

    void ApplyMaterialLayer(HierarchyTree* tree, int32_t mode, const com::Ref<Mesh>& mesh,
                            const com::Ref<Group>& group, bool record);
    void AddMaterialLayer(HierarchyTree* tree, const com::Ref<Mesh>& mesh, int32_t selectionType,
                          const std::vector<int32_t>& selectedFaces, int32_t faceCount,
                          int32_t pointCount, const com::Ref<ZintraSG::ZintraWrap2>& wrap,
                          const com::Ref<Group>& group, const ZintraSG::ZGXVector& wrapDirection,
                          const ZintraSG::ZGXVector& wrapUp, int32_t coordinateMode,
                          const std::vector<float>& coordinateData);
    void ReplaceMeshGeometry(const com::Ref<Mesh>& target, const com::Ref<Mesh>& source);
    // The result of the object operation (0 union ... 5 merge; anything
    // else records nothing) as a layer of the target.
    void AddBooleanResultLayer(HierarchyTree* tree, const com::Ref<Mesh>& target,
                               const com::Ref<Group>& targetGroup, const com::Ref<Mesh>& tool,
                               const com::Ref<Group>& toolGroup, int32_t faceCount,
                               int32_t pointCount, int32_t operation);
    void ReplaceObjectSource(HierarchyTree* tree, int32_t mode, const com::Ref<Mesh>& mesh,
                             const com::Ref<Group>& group, const com::Ref<Group>& cameraGroup,
                             int32_t snapMode, float snapInterval, float vertexSnapInterval,
                             int32_t textureID);
    void ReloadMeshStates(int32_t meshID);
    // The group of the animation camera (colCameras item 1).
    com::Ref<Group> SceneCameraGroup();

    // The program's texture search path (";"-separated folders); it only grows.
    static std::string TextureSearchPath();
    // Whether the textures' TGA and PNG translucency maps take their alpha
    // inverted (the program's setting "InvertTranslucencyLayers" = 1); the
    // program hands it over whenever it reads its settings.
    static void SetTranslucencyLayersInverted(bool inverted);
    static bool TranslucencyLayersInverted();

    // The message LoadDBMeshes shows for meshes left out.
    static std::string MeshesLeftOutMessage(const std::vector<std::string>& names);

private:
    // Whether the group, not the root, has its row and holds nothing but the
    // item (or child group) of that code, which may be 0.
    bool HoldsOnly(const com::Ref<Group>& frame, int32_t itemCode);
    bool IsKeptGroup(const com::Ref<Group>& frame) const;
    void DeleteGroupsIfEmpty(HierarchyTree* tree, com::Ref<Group>& frame, bool spareKept);
    void Construct(const std::string& folder);
    // AddPlacedDBFrame's work, raising to the caller's trap.
    // Without a style the row takes 1 and the key list is left to be read.
    void StorePlacedFrame(HierarchyTree* tree, const com::Ref<Group>& frame,
                          const com::Ref<Group>& parent, const std::string& name, float keyTime,
                          std::optional<int32_t> animationStyle);
    com::Ref<Mesh> LoadTemplate(const std::string& folder, const std::string& file);
    com::Ref<Mesh> CopyOf(const com::Ref<Mesh>& source);
    com::Ref<Group> GroupOfFrameID(int32_t frameID, int32_t forID, const char* what);
    void DeleteMeshRecordsOnce(HierarchyTree* tree, int32_t mode, int32_t meshID);

    com::Ref<Mesh> rmmbLightAmbient_, rmmbLightDirectional_, rmmbLightParallelPoint_,
        rmmbLightPoint_, rmmbLightSpot_, rmmbBone_, rmmbBone1_, rmmbBone2_, rmmbRangeStart_,
        rmmbRangeCenter_, rmmbRangeCenter1_, rmmbRangeEnd_, rmmbCamera_, rmmbSphere_;
    com::Ref<Group> rmfScene_;
    com::Ref<dao::Database> dbsScene_;
    std::unique_ptr<clsFrameCollection> colFrames_;
    std::unique_ptr<clsMeshBuilderCollection> colMeshBuilders_;
    std::unique_ptr<clsLightCollection> colLights_;
    std::unique_ptr<clsStateCollection> colStates_;
    std::unique_ptr<clsCameraCollection> colCameras_;
    std::unique_ptr<clsAnimationCollection> colAnimations_;
    std::unique_ptr<clsTextureCollection> colTextures_;
    std::unique_ptr<clsSkeletalCollection> colSkeletal_;
    std::vector<std::array<int32_t, 2>> lngCopyMeshIDTranslation_;
    // Source object ID -> its copy (Null while under way or for no row),
    // for one top-level object and the operands reached from it.
    std::map<int32_t, dao::Value> copiedMeshIDs_;
    // Source group ID -> copied group ID, for the hierarchy copy under way.
    std::map<int32_t, int32_t> copiedFrameIDs_;
    int32_t TranslateFrameID(int32_t sourceFrameID) const;
    // The target's ID of the source's texture; Null when it cannot be had.
    dao::Value TranslateTextureID(const dao::Value& textureID, clsSceneDataBase& target);
    SceneHost* host_ = nullptr;
    SceneLinks links_ = NoSceneHost().Links();
    std::function<void()> changed_;
    // Meshes whose deletion is under way: an operand cycle ends there.
    std::vector<int32_t> meshesBeingDeleted_;
};

}  // namespace scene

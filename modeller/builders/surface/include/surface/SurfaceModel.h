// The surface builder's model: the control points and rectangular surfaces
// of one object, their evaluated meshes and control cages, the tools that
// add, mirror, divide, merge and clone surfaces, the tracking of the views'
// drags, a snapshot undo history and the object's source fields. It draws
// and asks through its window (SurfaceWindow).
#pragma once

#include "surface/ControlPoints.h"
#include "surface/SurfaceWindow.h"

#include <ZintraSG/ZGXTypes.h>
#include <buildercommon/BuilderContext.h>
#include <buildercommon/SnapshotStack.h>
#include <dao/Dao.h>
#include <meshedit/clsMeshCreation.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace scene {
class clsSceneDataBase;
class HierarchyTree;
}  // namespace scene

namespace surface {

using ZintraSG::ZGXVector;

// ---- numbering ----
inline constexpr int32_t kControlPointKind = 21;
inline constexpr int32_t kHandleKind = 30;
inline constexpr int32_t kSurfaceKind = 15;
// Past these, frame codes overflow a Long and keys stop decoding.
inline constexpr int32_t kMaxSurfaceSlot = 2146;
inline constexpr int32_t kMaxSurfacePoints = 10000;

constexpr int32_t PointKey(int32_t s, int32_t n) {
    return s * 10000 + n;
}
inline std::string KeyText(int32_t s, int32_t n) {
    return std::to_string(PointKey(s, n));
}
constexpr int32_t FrameCode(int32_t s, int32_t n) {
    return s * 1000000 + n * 100 + 21;
}
constexpr int32_t HandleCode(int32_t n) {
    return n * 100 + 30;
}
constexpr int32_t SurfaceCode(int32_t s) {
    return s * 100 + 15;
}

inline constexpr const char* kTooManySurfaces =
    "The object cannot hold any more surfaces. Save it and start a new object.";
inline constexpr const char* kTooManyPoints = "A surface can hold at most 10000 control points.";
inline constexpr const char* kNoSharedEdge =
    "Merging requires that surfaces share an edge. The shared edge must be linked at each "
    "control point.";
inline constexpr const char* kNoFreeEdge =
    "This Surface does not have an available edge. Please select a different surface.";

// One undo or redo entry: every live surface and point in collection order.
struct SurfaceSnapshot {
    std::vector<ZGXVector> Points;
    std::vector<float> Weights;
    ZGXVector FramePosition, FrameDirection, FrameUp;
    int32_t PointCount = 0;
    std::vector<int32_t> Rows, Columns, Colors;
};

// What the selection enables: Edit > Delete and the tools of the edit
// toolbar; `rotate` is the views' rotation handle, left alone when unset.
struct CommandStates {
    bool deleteItem = false, merge = false, clone = false, divide = false;
    std::optional<bool> rotate;
};
CommandStates CommandStatesOf(bool frameActive, int32_t meshCode, bool alternate);

class SurfaceModel {
public:
    explicit SurfaceModel(SurfaceWindow& window);
    ~SurfaceModel();
    SurfaceModel(const SurfaceModel&) = delete;
    SurfaceModel& operator=(const SurfaceModel&) = delete;

    // ---- scene and control points ----
    void CreatePreviewScene();
    // A new surface frame under the scene at the standard placement.
    void CreateSurfaceFrame();
    void PlaceSurfaceFrameAtStandard();
    void InitializeQualityTable();
    // False (with a message, nothing changed) past the slot or point limit.
    bool CreateSurface(int32_t rows, int32_t columns, int32_t colour, float x, float y, float z);
    void DeleteSurface(int32_t s);
    void DeleteSurfaceControlPoints(int32_t s);
    void DeleteSurfaceMeshes(int32_t s);
    void DeleteAllSurfaces();
    void SetControlPointPlacer(int32_t s, int32_t n, float x, float y, float z);
    void SetControlPointPlacer(int32_t s, int32_t n, const ZGXVector& p) {
        SetControlPointPlacer(s, n, p.x, p.Y, p.Z);
    }
    void SetControlPointWeight(int32_t s, int32_t n, float weight);
    clsControlPoint& Point(int32_t s, int32_t n) const;
    bool IsLive(int32_t s) const;
    int32_t LiveSurfaceCount() const { return int32_t(colSurfaceMeshes.size()); }

    // ---- meshes ----
    void BuildSurfaceMeshes(ZintraSG::ZintraObject2& surfaceMesh, ZintraSG::ZintraObject2& cageMesh,
                            int32_t s, bool full);
    void RebuildSurface(int32_t s, bool full);
    void UpdateAllSurfaces();
    void RebuildAllSurfaces();
    bool IsInteractiveUpdateAllowed();

    // ---- document ----
    // False with "Invalid File" shown when the row is not a sound surface
    // object; nothing is loaded then.
    bool ReadSurfaceRow(const dao::Recordset& row);
    bool LoadSurfaceObject(const std::string& path);
    void WriteSurfaceFields(dao::Recordset& row);
    // All surface meshes in one optimised object, solid even while hidden.
    com::Ref<ZintraSG::ZintraObject2> CombineSurfaces();
    bool SaveSurfaceObject(scene::clsSceneDataBase& scene, scene::HierarchyTree* tree,
                           const buildercommon::BuilderRoles& roles);

    // ---- tools ----
    void AddSurface();
    void CreateSquareSurface(float x, float y, float z);
    void MirrorSurfaces();
    void DivideActiveSurface(int32_t mode);
    void DivideSurfaceHorizontally(int32_t s);
    void DivideSurfaceVertically(int32_t s);
    void MergeSurfaces(const com::Ref<ZintraSG::ZintraGroup2>& targetFrame,
                       const com::Ref<ZintraSG::ZintraObject2>& targetMesh,
                       const com::Ref<ZintraSG::ZintraGroup2>& toolFrame,
                       const com::Ref<ZintraSG::ZintraObject2>& toolMesh, int32_t operation);
    std::vector<ZGXVector> GetSurfaceColumnPoints(int32_t s, int32_t c) const;
    std::vector<ZGXVector> GetSurfaceRowPoints(int32_t s, int32_t r) const;
    void CloneActiveSurface();
    void CloneSurfaceAtEdge(int32_t s, int32_t edge);
    void CopySurfaceTranslated(int32_t s, const ZGXVector& offset);
    int32_t BottomLeftPointKey(int32_t s) const;
    int32_t BottomRightPointKey(int32_t s) const;
    int32_t TopLeftPointKey(int32_t s) const;
    int32_t TopRightPointKey(int32_t s) const;
    void ShowContextMenu(int32_t view);

    // ---- drags ----
    // The active group: every point within 0.0001 of `position` on each axis.
    void CollectActiveGroup(const ZGXVector& position);
    // The active group of the active surface: each of its points in index
    // order, followed by every point lying there; `surface` is set to it.
    void CollectSurfaceGroup(int32_t& surface);
    // A press in a view, after it picked: the press state, the drag start
    // and the active group (kept in whole-object mode).
    void HandleViewMouseDown(int16_t button, int16_t shift);
    // The mesh the views keep active for `mesh`: in whole-object mode a
    // surface gives one wireframe of every cage, all else hidden; else
    // `mesh`, with cages and surfaces shown as the buttons say.
    com::Ref<ZintraSG::ZintraObject2> SelectActiveMesh(
        const com::Ref<ZintraSG::ZintraObject2>& mesh);
    // Every surface's handles as "Handles" says, the active surface's
    // anyway; none in whole-object mode.
    void ApplyHandlesVisibility();
    // New random colours with "Color" down, else all white.
    void ApplySurfaceColors();
    // Pulls the active group's points apart down Z by the snap interval.
    void UngroupActiveGroup();
    void TrackControlPointMove(const com::Ref<ZintraSG::ZintraGroup2>& frame);
    void TrackSurfaceRotate(const com::Ref<ZintraSG::ZintraGroup2>& frame, float ax, float ay,
                            float az);
    void ScaleActiveSurface(float sx, float sy, float sz, bool write);
    void ScaleActiveGroup(float sx, float sy, float sz);
    void ScaleAllControlPoints(float sx, float sy, float sz);
    void SetSurfaceHandlesVisible(int32_t s, bool show);

    // ---- undo ----
    void SetUndoLimit(int32_t limit) { undo_.SetLimit(limit); }
    void UndoStackPushItem();
    // Pushes a snapshot taken before a command that turned out to change
    // something, so a refused command leaves the redo entries alone.
    void UndoStackPush(const SurfaceSnapshot& before);
    void StackClearAll();
    void UndoLastChange();
    void RedoLastChange();
    SurfaceSnapshot TakeSnapshot();
    void RestoreSnapshot(const SurfaceSnapshot& s);
    const buildercommon::SnapshotStack<SurfaceSnapshot>& UndoStack() const { return undo_; }

    // ---- state (the window's module variables) ----
    com::Ref<ZintraSG::ZintraObject2> rmmbHandleTemplate;
    com::Ref<ZintraSG::ZintraGroup2> rmfBuilderScene, rmfSurfaceFrame;
    clsMeshCreation objMeshCreation;
    clsControlPointCollection colControlPoints;
    // Keyed by slot; live only grow, so key order is creation order.
    std::map<int32_t, com::Ref<ZintraSG::ZintraObject2>> colSurfaceMeshes, colCageMeshes;
    com::Ref<ZintraSG::ZintraObject2> rmmbSelectionMesh;
    bool blnAlternateSelect = false;
    int32_t lngSurfaceCount = 0;
    std::vector<int32_t> lngSurfaceRows, lngSurfaceColumns, lngSurfaceColors;
    std::array<float, 10> sngQualityTable{};
    int16_t intLastButton = 0, intLastShift = 0;
    std::vector<int32_t> lngActiveGroupKeys;
    std::vector<ZGXVector> udtActiveGroupStart;
    int32_t lngContextView = 0;
    std::string strFrontViewImage, strSideViewImage, strTopViewImage;
    int32_t lngCurveType = 2;
    float sngDragStartX = 0, sngDragStartY = 0, sngDragStartZ = 0;
    bool blnDragging = false, blnRotating = false;
    bool blnConstrainX = false, blnConstrainY = false, blnConstrainZ = false;
    ZGXVector udtDragStartPosition, udtDragStartDirection, udtDragStartUp;
    uint32_t lngLastMoveRebuild = 0, lngLastRotateRebuild = 0, lngLastScaleRebuild = 0;

private:
    void AddControlPoint(int32_t s, int32_t n, float x, float y, float z, int32_t kind,
                         float handleScale, bool handleVisible);
    // False with a message when `live` more surfaces, the largest of
    // `points` control points, do not fit.
    bool HasRoomFor(int32_t live, int32_t points) const;
    bool LiveGate(uint32_t& last);
    float SurfaceSize();
    ZGXVector PositionOf(int32_t key) const;
    // The surface of a picked surface or cage mesh; -1 for anything else.
    int32_t SurfaceOfMesh(const com::Ref<ZintraSG::ZintraObject2>& mesh) const;
    void SplitCurves(int32_t s, bool alongColumns, int32_t first, int32_t second);

    SurfaceWindow& window_;
    buildercommon::SnapshotStack<SurfaceSnapshot> undo_;
};

}  // namespace surface

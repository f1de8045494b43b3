/*
 * Owns the surfaces of the builder: their control points, meshes, grid sizes and colours.
 * CreateSurfaceFrame has to run before points are added, because each point's frame is a child of
 * rmfSurfaceFrame. A surface is a number that indexes the row, column and colour arrays and keys
 * the two mesh maps, while its points sit in colControlPoints under a text key made of surface and
 * point number. Moving a point updates its stored position and its frame; the meshes follow when
 * RebuildSurface is called.
 */
#include "surface/SurfaceModel.h"

#include <documents/UndoStack.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modLight.h>
#include <program/SettingValues.h>
#include <rm/Math.h>
#include <util/modGenerallyUseful.h>
#include <win/Prompt.h>

#include <algorithm>
#include <cstdlib>

namespace surface {
namespace {

constexpr float kHandleScale = 0.0625f;  // 1/20 x 1.25

}  // namespace

SurfaceModel::SurfaceModel(SurfaceWindow& window) : window_(window) {
    undo_.SetLimit(documents::UndoLimit(program::GetAppSetting("UndoEntries", "100")));
    InitializeQualityTable();
}

SurfaceModel::~SurfaceModel() {
    colControlPoints.Clear();
}

void SurfaceModel::InitializeQualityTable() {
    // BuildSurfaceMeshes clamps the quality to 1..10 and reads entry quality - 1, so ten entries
    // are needed. Quality 4 gives 2.0.
    sngQualityTable = {1.0f, 1.33f, 1.67f, 2.0f, 2.33f, 2.66f, 3.0f, 3.5f, 4.0f, 5.0f};
}

void SurfaceModel::CreatePreviewScene() {
    auto& sg = meshedit::SharedSceneGraph();
    rmfBuilderScene = sg.CreateGroup(nullptr);
    modLight::AddStandardLights(rmfBuilderScene, sg, 1.0f, false);
    window_.ShowScene(rmfBuilderScene);
}

void SurfaceModel::CreateSurfaceFrame() {
    if (!rmfBuilderScene) CreatePreviewScene();
    rmfSurfaceFrame = meshedit::SharedSceneGraph().CreateGroup(rmfBuilderScene);
    PlaceSurfaceFrameAtStandard();
    rmmbSelectionMesh = meshedit::SharedSceneGraph().CreateObject();
    rmfSurfaceFrame->AddObject(rmmbSelectionMesh);
}

// The frame is shifted and turned against the scene, so stored point positions are not scene
// positions. Code that mixes the two converts with Transform and InverseTransform of this frame.
void SurfaceModel::PlaceSurfaceFrameAtStandard() {
    rmfSurfaceFrame->SetPosition(rmfBuilderScene, 4, 5, 5);
    rmfSurfaceFrame->SetOrientation(rmfBuilderScene, -1, 0, 0, 0, 1, 0);
}

// live is the number of surfaces about to be created, and points the size of the largest one.
// Numbers of deleted surfaces still count: with lngSurfaceCount 5 and two new surfaces, slot 6
// must not exceed kMaxSurfaceSlot. The user is told before false is returned.
bool SurfaceModel::HasRoomFor(int32_t live, int32_t points) const {
    if (points > kMaxSurfacePoints) {
        win::MsgBox(kTooManyPoints, win::vbOKOnly | win::vbExclamation);
        return false;
    }
    if (live > 0 && lngSurfaceCount + live - 1 > kMaxSurfaceSlot) {
        win::MsgBox(kTooManySurfaces, win::vbOKOnly | win::vbExclamation);
        return false;
    }
    return true;
}

// The mesh map decides, since a deleted surface keeps its zeroed entries in the row, column and
// colour arrays.
bool SurfaceModel::IsLive(int32_t s) const {
    return colSurfaceMeshes.count(s) > 0;
}

clsControlPoint& SurfaceModel::Point(int32_t s, int32_t n) const {
    return colControlPoints.Item(KeyText(s, n));
}

void SurfaceModel::AddControlPoint(int32_t s, int32_t n, float x, float y, float z, int32_t kind,
                                   float handleScale, bool handleVisible) {
    auto& sg = meshedit::SharedSceneGraph();
    auto frame = sg.CreateGroup(rmfSurfaceFrame);
    frame->SetPosition(rmfSurfaceFrame, x, y, z);
    // The code is taken apart elsewhere as surface = code / 1000000, point = (code % 1000000) /
    // 100 and kind = code % 100. Point 12 of surface 3 is therefore 3001200 plus the kind, which
    // leaves a point number four digits.
    frame->SetAppData(FrameCode(s, n));
    auto handle = sg.CreateObject();
    if (rmmbHandleTemplate) handle->AddObject(rmmbHandleTemplate);
    if (handleScale != 1.0f) handle->Resize(handleScale, handleScale, handleScale);
    handle->SetAppData(HandleCode(n));
    frame->AddObject(handle);
    if (!handleVisible) handle->Enable(0);
    colControlPoints.Add(frame, handle, x, y, z, false, KeyText(s, n));
    // Corners are blue, other border points green and inner points cyan.
    if (kind == 0)
        handle->SetColorRGB(0, 0, 1);
    else if (kind == 1)
        handle->SetColorRGB(0, 1, 0);
    else
        handle->SetColorRGB(0, 0.75f, 0.75f);
}

// Makes a new surface numbered lngSurfaceCount, which callers read beforehand to know the number.
// False means no room, with nothing created; sizes below 1 raise an error. A colour of 0 lets the
// Color button choose between random and white.
bool SurfaceModel::CreateSurface(int32_t rows, int32_t columns, int32_t colour, float x, float y,
                                 float z) {
    if (rows < 1 || columns < 1) com::Raise(5, "frmSurface", "Invalid procedure call or argument");
    if (!HasRoomFor(1, rows * columns)) return false;
    const int32_t s = lngSurfaceCount;
    const float d = window_.SnapInterval();
    const bool handles = window_.ButtonDown("Handles");
    int32_t n = 0;
    for (int32_t column = 0; column < columns; ++column) {
        // The row loop is the inner one, which sets the numbering n = column * rows + row that the
        // rest of the model relies on.
        for (int32_t row = 0; row < rows; ++row, ++n) {
            const bool borderColumn = column == 0 || column == columns - 1;
            const bool borderRow = row == 0 || row == rows - 1;
            // A 4x4 surface gets 4 corners of kind 0, 8 border points of kind 1 and 4 inner points
            // of kind 2.
            const int32_t kind = borderColumn && borderRow     ? 0
                                 : !borderColumn && !borderRow ? 2
                                                               : 1;
            // Points start almost on top of each other, 0.0001 of a snap interval apart.
            // MergeSurfaces, CreateSquareSurface and MirrorSurfaces move them to their real places
            // afterwards.
            AddControlPoint(s, n, x + d * float(column) * 0.0001f, y, z + d * float(row) * 0.0001f,
                            kind, kHandleScale, handles);
        }
    }
    lngSurfaceRows.resize(size_t(s) + 1);
    lngSurfaceColumns.resize(size_t(s) + 1);
    lngSurfaceColors.resize(size_t(s) + 1);
    lngSurfaceRows[size_t(s)] = rows;
    lngSurfaceColumns[size_t(s)] = columns;
    if (colour != 0)
        lngSurfaceColors[size_t(s)] = colour;
    else if (window_.ButtonDown("Color"))
        lngSurfaceColors[size_t(s)] = modGenerallyUseful::GetRandomColor();
    else
        lngSurfaceColors[size_t(s)] = int32_t(rm::CreateColorRGB(1, 1, 1));

    auto& sg = meshedit::SharedSceneGraph();
    auto mesh = sg.CreateObject();
    auto cage = sg.CreateObject();
    colSurfaceMeshes[s] = mesh;
    colCageMeshes[s] = cage;
    // Reads the points, sizes and colour of s, so those have to be stored by now.
    BuildSurfaceMeshes(*mesh, *cage, s, true);
    rmfSurfaceFrame->AddObject(mesh);
    rmfSurfaceFrame->AddObject(cage);
    lngSurfaceCount = s + 1;
    return true;
}

void SurfaceModel::DeleteSurfaceControlPoints(int32_t s) {
    const int32_t count = lngSurfaceRows[size_t(s)] * lngSurfaceColumns[size_t(s)];
    for (int32_t n = 0; n < count; ++n) {
        const std::string key = KeyText(s, n);
        auto& point = colControlPoints.Item(key);
        // Both references are dropped and the frame is detached while the entry still exists;
        // point must not be used after Remove.
        point.rmmbHandleMeshbuilder = nullptr;
        rmfSurfaceFrame->DeleteChild(point.rmfFrame);
        point.rmfFrame = nullptr;
        colControlPoints.Remove(key);
    }
}

void SurfaceModel::DeleteSurfaceMeshes(int32_t s) {
    rmfSurfaceFrame->DeleteObject(colSurfaceMeshes.at(s));
    rmfSurfaceFrame->DeleteObject(colCageMeshes.at(s));
    colSurfaceMeshes.erase(s);
    colCageMeshes.erase(s);
}

// The slot is zeroed, not removed, so the numbers of other surfaces stay valid. Points go first
// because their count comes from the rows and columns cleared here. s must be live.
void SurfaceModel::DeleteSurface(int32_t s) {
    DeleteSurfaceControlPoints(s);
    DeleteSurfaceMeshes(s);
    lngSurfaceRows[size_t(s)] = 0;
    lngSurfaceColumns[size_t(s)] = 0;
    lngSurfaceColors[size_t(s)] = 0;
}

void SurfaceModel::DeleteAllSurfaces() {
    const bool handles = window_.ButtonDown("Handles");
    if (handles) window_.SetButtonDown("Handles", false);
    window_.pReleaseActive();
    // The numbers are copied out because DeleteSurface erases from the map being walked.
    std::vector<int32_t> live;
    for (const auto& entry : colSurfaceMeshes) live.push_back(entry.first);
    for (int32_t s : live) DeleteSurface(s);
    // Nothing refers to the old live (snapshots and the document go by
    // order), so numbering starts again instead of climbing to the limit.
    lngSurfaceCount = 0;
    lngSurfaceRows.clear();
    lngSurfaceColumns.clear();
    lngSurfaceColors.clear();
    if (handles) window_.SetButtonDown("Handles", true);
}

// Keeps the stored position and the frame in step. The meshes are left alone, so a caller can move
// many points and then rebuild once.
void SurfaceModel::SetControlPointPlacer(int32_t s, int32_t n, float x, float y, float z) {
    auto& point = Point(s, n);
    point.sngPositionX = x;
    point.sngPositionY = y;
    point.sngPositionZ = z;
    point.rmfFrame->SetPosition(rmfSurfaceFrame, point.sngPositionX, point.sngPositionY,
                                point.sngPositionZ);
}

void SurfaceModel::SetControlPointWeight(int32_t s, int32_t n, float weight) {
    Point(s, n).sngWeight = weight;
}

ZGXVector SurfaceModel::PositionOf(int32_t key) const {
    // The decimal text of a PointKey has to equal KeyText for the same surface and point, or the
    // lookup misses.
    const auto& p = colControlPoints.Item(std::to_string(key));
    return {p.sngPositionX, p.sngPositionY, p.sngPositionZ};
}

// A surface mesh carries surface * 100 + kSurfaceKind, so 700 plus the kind gives 7. Null meshes,
// other kinds and deleted surfaces give -1.
int32_t SurfaceModel::SurfaceOfMesh(const com::Ref<ZintraSG::ZintraObject2>& mesh) const {
    if (!mesh) return -1;
    const int32_t code = mesh->GetAppData();
    if (code < 0 || code % 100 != kSurfaceKind) return -1;
    const int32_t s = code / 100;
    return IsLive(s) ? s : -1;
}

float SurfaceModel::SurfaceSize() {
    const std::string text = window_.SurfaceSizeText();
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The whole text must be a number: "2.5" passes, while "2.5x", a trailing blank or an empty
    // text raises the error.
    if (text.empty() || end == text.c_str() || *end != '\0')
        com::Raise(13, "frmSurface", "Type mismatch");
    return float(v);
}

}  // namespace surface

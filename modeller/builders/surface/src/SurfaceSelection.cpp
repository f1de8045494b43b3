/*
 * Handles what is selected and how that shows. A mouse press records the drag start and collects
 * the active group, the keys and starting positions of the points that will move together; the
 * tracking and scaling methods work from those two parallel lists. Points of different surfaces
 * count as linked when they lie at the same place. With blnAlternateSelect set, one mesh made of
 * the cages stands for the whole model instead. The remaining methods set handle visibility,
 * colours and the enabled commands.
 */
#include "surface/SurfaceModel.h"

#include <rm/Math.h>
#include <util/modGenerallyUseful.h>

#include <algorithm>
#include <cmath>

namespace surface {
namespace {

constexpr float kLinkTolerance = 0.0001f;
constexpr int32_t kShown = 3, kHidden = 0;
constexpr int32_t kWireframeQuality = 64;

bool Near(const ZGXVector& a, const ZGXVector& b) {
    return std::fabs(a.x - b.x) < kLinkTolerance && std::fabs(a.Y - b.Y) < kLinkTolerance &&
           std::fabs(a.Z - b.Z) < kLinkTolerance;
}

}  // namespace

// Gathers the points of the active surface plus points of other surfaces that coincide with them,
// so joined surfaces stay joined when one is moved. surface returns the number from the active
// mesh; if it is not live, the group stays empty.
void SurfaceModel::CollectSurfaceGroup(int32_t& surface) {
    const size_t count = colControlPoints.Count();
    std::vector<ZGXVector> positions(count);
    std::vector<int32_t> keys(count);
    // Starts are the stored places, as for one place: the frames' read
    // back through the surface frame can be a rounding off.
    std::vector<ZGXVector> stored(count);
    size_t i = 0;
    for (const auto& p : colControlPoints) {
        // Frame positions are read once per point here, ahead of the nested comparison below.
        p->rmfFrame->GetPosition(rmfSurfaceFrame, positions[i]);
        stored[i] = {p->sngPositionX, p->sngPositionY, p->sngPositionZ};
        const int32_t code = p->rmfFrame->GetAppData();
        keys[i++] = PointKey(code / 1000000, (code % 1000000) / 100);
    }
    lngActiveGroupKeys.clear();
    udtActiveGroupStart.clear();
    const auto mesh = window_.ActiveMeshBuilder();
    surface = mesh ? mesh->GetAppData() / 100 : 0;
    if (!IsLive(surface)) return;
    const int32_t points = lngSurfaceRows[size_t(surface)] * lngSurfaceColumns[size_t(surface)];
    for (int32_t n = 0; n < points; ++n) {
        const auto& p = Point(surface, n);
        const ZGXVector at{p.sngPositionX, p.sngPositionY, p.sngPositionZ};
        // Each surface point also matches itself. If two points of the surface coincide, both turn
        // up twice, which does no harm when each is placed from its own start.
        for (size_t j = 0; j < count; ++j) {
            if (!Near(positions[j], at)) continue;
            lngActiveGroupKeys.push_back(keys[j]);
            udtActiveGroupStart.push_back(stored[j]);
        }
    }
}

void SurfaceModel::HandleViewMouseDown(int16_t button, int16_t shift) {
    intLastButton = button;
    intLastShift = shift;
    const auto frame = window_.ActiveFrame();
    if (!frame) return;
    // Measured against the scene, while the group below is compared in surface frame coordinates.
    // TrackControlPointMove converts this start position before using it.
    frame->GetPosition(rmfBuilderScene, udtDragStartPosition);
    sngDragStartX = udtDragStartPosition.x;
    sngDragStartY = udtDragStartPosition.Y;
    sngDragStartZ = udtDragStartPosition.Z;
    const int32_t code = frame->GetAppData();
    if (code >= 0 && code % 100 == kControlPointKind) {
        ZGXVector at;
        frame->GetPosition(rmfSurfaceFrame, at);
        CollectActiveGroup(at);
    } else if (!blnAlternateSelect) {
        int32_t surface = 0;
        CollectSurfaceGroup(surface);
    }
    // TrackSurfaceRotate puts the frame back to this orientation on every step.
    frame->GetOrientation(rmfBuilderScene, udtDragStartDirection, udtDragStartUp);
}

// Returns the mesh that is to act as active. In whole-model mode that is the selection mesh,
// filled with the cages; otherwise the given mesh comes back, possibly null, after the individual
// meshes are shown again as the render buttons allow.
com::Ref<ZintraSG::ZintraObject2> SurfaceModel::SelectActiveMesh(
    const com::Ref<ZintraSG::ZintraObject2>& mesh) {
    if (rmmbSelectionMesh) rmmbSelectionMesh->Clear();
    const bool whole =
        mesh && blnAlternateSelect && rmmbSelectionMesh && mesh->GetAppData() % 100 == kSurfaceKind;
    if (whole) {
        for (const auto& [s, cage] : colCageMeshes) {
            rmmbSelectionMesh->AddObject(cage);
            cage->Enable(kHidden);
        }
        for (const auto& [s, m] : colSurfaceMeshes) m->Enable(kHidden);
        // Carries the clicked surface's code, so code that decodes the active mesh still finds a
        // surface.
        rmmbSelectionMesh->SetAppData(mesh->GetAppData());
        rmmbSelectionMesh->Enable(kShown);
        rmmbSelectionMesh->SetQuality(kWireframeQuality);
        return rmmbSelectionMesh;
    }
    if (window_.ButtonDown("RenderCage"))
        for (const auto& [s, cage] : colCageMeshes) cage->Enable(kShown);
    if (!window_.ButtonDown("RenderHide"))
        for (const auto& [s, m] : colSurfaceMeshes) m->Enable(kShown);
    return mesh;
}

void SurfaceModel::UngroupActiveGroup() {
    // Pushed before any point moves, so the snapshot holds the grouped positions.
    UndoStackPushItem();
    const auto frame = window_.ActiveFrame();
    if (!frame) return;
    ZGXVector at;
    frame->GetPosition(rmfSurfaceFrame, at);
    std::vector<int32_t> touched;
    // Starts at 1: the first point stays and the others fan out along Z. With an interval of 0.1,
    // points 1, 2 and 3 end 0.1, 0.2 and 0.3 below it.
    for (size_t i = 1; i < lngActiveGroupKeys.size(); ++i) {
        const float interval = window_.SnapInterval();
        const int32_t k = lngActiveGroupKeys[i];
        SetControlPointPlacer(k / 10000, k % 10000, at.x, at.Y, at.Z - interval * float(i));
        if (std::find(touched.begin(), touched.end(), k / 10000) == touched.end())
            touched.push_back(k / 10000);
    }
    for (int32_t s : touched) RebuildSurface(s, true);
    window_.SetObjectChanged(true);
    window_.RenderViews(true);
}

// Sets each surface from the Handles button first. If the button is up, the surface that owns the
// active point or mesh still gets its handles; in alternate mode none are shown.
void SurfaceModel::ApplyHandlesVisibility() {
    const bool all = window_.ButtonDown("Handles");
    for (const auto& [s, mesh] : colSurfaceMeshes)
        SetSurfaceHandlesVisible(s, !blnAlternateSelect && all);
    if (blnAlternateSelect || all) return;
    const auto frame = window_.ActiveFrame();
    if (!frame) return;
    const int32_t code = frame->GetAppData();
    const auto mesh = window_.ActiveMeshBuilder();
    // Frame codes hold the surface above 1000000, mesh codes above 100, hence the two divisors.
    const int32_t s = code % 100 == kControlPointKind ? code / 1000000
                      : mesh                          ? mesh->GetAppData() / 100
                                                      : -1;
    if (IsLive(s)) SetSurfaceHandlesVisible(s, true);
}

void SurfaceModel::ApplySurfaceColors() {
    const bool random = window_.ButtonDown("Color");
    for (const auto& [s, mesh] : colSurfaceMeshes) {
        lngSurfaceColors[size_t(s)] =
            random ? modGenerallyUseful::GetRandomColor() : int32_t(rm::CreateColorRGB(1, 1, 1));
        // The colour reaches the meshes through BuildSurfaceMeshes. Rendering is left to the
        // caller.
        RebuildSurface(s, true);
    }
}

CommandStates CommandStatesOf(bool frameActive, int32_t meshCode, bool alternate) {
    CommandStates c;
    if (!frameActive) return c;
    if (meshCode >= 0 && meshCode % 100 == kSurfaceKind) {
        // Alternate mode acts on the whole model, so commands for a single surface go off while
        // rotate stays on.
        const bool on = !alternate;
        c.deleteItem = c.merge = c.clone = c.divide = on;
        c.rotate = true;
        return c;
    }
    // A control point: its handle mesh's code is no surface, so dividing
    // would take a point index for a surface number.
    c.clone = true;
    c.rotate = false;
    return c;
}

}  // namespace surface

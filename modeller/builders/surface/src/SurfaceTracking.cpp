/*
 * Applies moves, rotations and scales to the control points while the mouse is dragged. Each step
 * starts from the positions saved at mouse down in udtActiveGroupStart, not from the previous
 * step, so rounding and snapping do not build up. lngActiveGroupKeys runs parallel to that list,
 * with key / 10000 as the surface and key % 10000 as the point. Steps rebuild each touched surface
 * once, fully when LiveGate agrees and otherwise just the cage. With blnAlternateSelect set, the
 * group is left alone and the selection mesh stands for the model.
 */
#include "surface/SurfaceModel.h"

#include <meshedit/GeometryTrap.h>
#include <meshedit/modAlignment.h>
#include <meshedit/modTransform.h>
#include <meshedit/modVector.h>
#include <win/Clock.h>

#include <algorithm>

namespace surface {
namespace {

constexpr float kLinkTolerance = 0.0001f;
constexpr float kScaleSnap = 0.025f;
constexpr float kFar = 1e14f;
constexpr int32_t kWireframeBit = 0x40;

using meshedit::Add;
using meshedit::Sub;

// Keeps each surface once, so it is rebuilt once however many of its points moved.
void Note(std::vector<int32_t>& touched, int32_t s) {
    if (std::find(touched.begin(), touched.end(), s) == touched.end()) touched.push_back(s);
}

struct Box {
    // Starts inside out, so the first Grow sets both corners. A box that never grew has its centre
    // at 0, as the two extremes cancel.
    ZGXVector min{kFar, kFar, kFar}, max{-kFar, -kFar, -kFar};
    void Grow(const ZGXVector& p) {
        min = {std::min(min.x, p.x), std::min(min.Y, p.Y), std::min(min.Z, p.Z)};
        max = {std::max(max.x, p.x), std::max(max.Y, p.Y), std::max(max.Z, p.Z)};
    }
    ZGXVector Centre() const {
        return {(min.x + max.x) / 2, (min.Y + max.Y) / 2, (min.Z + max.Z) / 2};
    }
};

ZGXVector Snapped(const ZGXVector& v) {
    return {modAlignment::SnapToInterval(v.x, kScaleSnap),
            modAlignment::SnapToInterval(v.Y, kScaleSnap),
            modAlignment::SnapToInterval(v.Z, kScaleSnap)};
}

}  // namespace

// Allows a full rebuild at most once per tenth of a second, and only for work that
// IsInteractiveUpdateAllowed accepts. After one at tick 1250, tick 1290 is refused (12 and 12) and
// 1300 passes. last changes on success alone; move, rotate and scale each keep their own.
bool SurfaceModel::LiveGate(uint32_t& last) {
    const uint32_t t = win::TickCount();
    if (!IsInteractiveUpdateAllowed() || t / 100 <= last / 100) return false;
    last = t;
    return true;
}

// Collects the points of any surface lying at this place, given in surface frame coordinates.
// Matching uses the frames, but the saved starts are the stored positions.
void SurfaceModel::CollectActiveGroup(const ZGXVector& position) {
    lngActiveGroupKeys.clear();
    udtActiveGroupStart.clear();
    for (const auto& p : colControlPoints) {
        ZGXVector at;
        p->rmfFrame->GetPosition(rmfSurfaceFrame, at);
        if (!modVector::VectorEqualsWithin(at, position, kLinkTolerance)) continue;
        const int32_t code = p->rmfFrame->GetAppData();
        lngActiveGroupKeys.push_back(PointKey(code / 1000000, (code % 1000000) / 100));
        udtActiveGroupStart.push_back({p->sngPositionX, p->sngPositionY, p->sngPositionZ});
    }
}

void SurfaceModel::TrackControlPointMove(const com::Ref<ZintraSG::ZintraGroup2>& frame) {
    const bool full = LiveGate(lngLastMoveRebuild);
    blnDragging = true;
    std::vector<int32_t> touched;
    const int32_t code = frame ? frame->GetAppData() : 0;
    if (frame && code >= 0 && code % 100 == kControlPointKind) {
        ZGXVector p;
        frame->GetPosition(rmfSurfaceFrame, p);
        // The whole group goes to the one position of the dragged frame, which keeps linked points
        // together.
        for (int32_t k : lngActiveGroupKeys) {
            SetControlPointPlacer(k / 10000, k % 10000, p);
            Note(touched, k / 10000);
        }
    } else if (!blnAlternateSelect) {
        if (const auto active = window_.ActiveFrame()) {
            ZGXVector q, now, start;
            active->GetPosition(rmfBuilderScene, q);
            // The drag has moved the active frame itself. Its position is read, then undone, and
            // the offset goes to the control points instead; otherwise the surface would shift
            // twice.
            active->SetPosition(rmfBuilderScene, udtDragStartPosition.x, udtDragStartPosition.Y,
                                udtDragStartPosition.Z);
            rmfSurfaceFrame->InverseTransform(now, q);
            rmfSurfaceFrame->InverseTransform(start, udtDragStartPosition);
            // Both ends are converted to surface frame coordinates first, so the offset can be
            // added directly to the stored starts.
            const ZGXVector d = Sub(now, start);
            for (size_t i = 0; i < lngActiveGroupKeys.size(); ++i) {
                const int32_t k = lngActiveGroupKeys[i];
                SetControlPointPlacer(k / 10000, k % 10000, Add(udtActiveGroupStart[i], d));
                Note(touched, k / 10000);
            }
        }
    }
    for (int32_t s : touched) RebuildSurface(s, full);
    if (!blnAlternateSelect) window_.RefreshBoundingBox(true);
}

// Turns the group about the centre of its bounding box. Because it works from the saved starts,
// the angles are totals since the drag began.
void SurfaceModel::TrackSurfaceRotate(const com::Ref<ZintraSG::ZintraGroup2>&, float ax, float ay,
                                      float az) {
    const bool full = LiveGate(lngLastRotateRebuild);
    blnRotating = true;
    std::vector<int32_t> touched;
    const auto active = window_.ActiveFrame();
    if (active && !blnAlternateSelect) {
        auto& sg = meshedit::SharedSceneGraph();
        // As with moves, the turn goes into the points, so the frame returns to its starting
        // orientation.
        active->SetOrientation(rmfBuilderScene, udtDragStartDirection.x, udtDragStartDirection.Y,
                               udtDragStartDirection.Z, udtDragStartUp.x, udtDragStartUp.Y,
                               udtDragStartUp.Z);
        Box box;
        for (const auto& start : udtActiveGroupStart) box.Grow(start);
        ZGXVector low, high;
        rmfSurfaceFrame->Transform(low, box.min);
        rmfSurfaceFrame->Transform(high, box.max);
        // The frame can swap low and high on an axis, but the midpoint of two opposite corners
        // remains the box centre.
        const ZGXVector m{(low.x + high.x) / 2, (low.Y + high.Y) / 2, (low.Z + high.Z) / 2};
        for (size_t i = 0; i < udtActiveGroupStart.size(); ++i) {
            ZGXVector world, w;
            rmfSurfaceFrame->Transform(world, udtActiveGroupStart[i]);
            w = Sub(world, m);
            // Taken before turning and put back by VectorScale, so each point keeps its distance
            // from the centre whatever length VectorRotate returns.
            const float length = sg.VectorModulus(w);
            // The order X, Y, Z matters: turns about different axes do not commute.
            for (const auto& [axis, angle] :
                 {std::pair{ZGXVector{1, 0, 0}, ax}, std::pair{ZGXVector{0, 1, 0}, ay},
                  std::pair{ZGXVector{0, 0, 1}, az}}) {
                ZGXVector turned;
                sg.VectorRotate(turned, w, axis, angle);
                w = turned;
            }
            ZGXVector scaled;
            sg.VectorScale(scaled, w, length);
            w = scaled;
            ZGXVector p;
            rmfSurfaceFrame->InverseTransform(p, Add(w, m));
            const int32_t k = lngActiveGroupKeys[i];
            SetControlPointPlacer(k / 10000, k % 10000, p);
            Note(touched, k / 10000);
        }
    }
    for (int32_t s : touched) RebuildSurface(s, full);
    if (!blnAlternateSelect) window_.RefreshBoundingBox(true);
}

void SurfaceModel::ScaleActiveGroup(float sx, float sy, float sz) {
    const bool full = LiveGate(lngLastScaleRebuild);
    Box box;
    for (size_t i = 0; i < lngActiveGroupKeys.size(); ++i) {
        const int32_t k = lngActiveGroupKeys[i];
        auto& point = Point(k / 10000, k % 10000);
        const auto& start = udtActiveGroupStart[i];
        point.sngPositionX = start.x, point.sngPositionY = start.Y, point.sngPositionZ = start.Z;
        ZGXVector world;
        rmfSurfaceFrame->Transform(world, start);
        box.Grow(world);
    }
    // An empty group gives a centre of 0, and the loops below then do nothing.
    const ZGXVector m = box.Centre();
    std::vector<int32_t> touched;
    for (size_t i = 0; i < lngActiveGroupKeys.size(); ++i) {
        ZGXVector world, p;
        rmfSurfaceFrame->Transform(world, udtActiveGroupStart[i]);
        const ZGXVector w = Sub(world, m);
        rmfSurfaceFrame->InverseTransform(p, Snapped(Add({w.x * sx, w.Y * sy, w.Z * sz}, m)));
        const int32_t k = lngActiveGroupKeys[i];
        SetControlPointPlacer(k / 10000, k % 10000, p);
        Note(touched, k / 10000);
    }
    for (int32_t s : touched) RebuildSurface(s, full);
    const auto mesh = window_.ActiveMeshBuilder();
    const auto frame = window_.ActiveFrame();
    // Needed when just the cage was rebuilt, as the surface mesh still has its old shape.
    // Wireframe meshes are left out.
    if (!full && mesh && frame && !(mesh->GetQuality() & kWireframeBit)) {
        // Stretch the shown surface until the next real rebuild.
        const bool moved = m.x != 0 || m.Y != 0 || m.Z != 0;
        // Brings the centre to the origin so that Resize scales about it; the second Translate
        // takes it back.
        if (moved) mesh->Translate(-m.x, -m.Y, -m.Z);
        mesh->Resize(sx, sy, sz);
        if (moved) mesh->Translate(m.x, m.Y, m.Z);
        modTransform::InverseTransformObject(*mesh, *frame);
        modAlignment::SnapObjectSize(*mesh, kScaleSnap, 1, false);
    }
}

// Scales every point of the model about the common centre, with the same snapping as the group. It
// changes positions only; ScaleActiveSurface rebuilds the meshes.
void SurfaceModel::ScaleAllControlPoints(float sx, float sy, float sz) {
    struct Entry {
        int32_t s, n;
        ZGXVector world;
    };
    std::vector<Entry> entries;
    Box box;
    int32_t s = -1, n = 0, run = 0;
    for (const auto& p : colControlPoints) {
        // Numbers the points by counting, which needs each surface's points consecutive and in
        // order. n and run both start at 0, so the first point reads its surface. After a 4x4
        // surface, n reaches 16 and the next point's code gives the new surface and run.
        if (n == run) {
            s = p->rmfFrame->GetAppData() / 1000000;
            run = lngSurfaceRows[size_t(s)] * lngSurfaceColumns[size_t(s)];
            n = 0;
        }
        Entry e{s, n++, {}};
        rmfSurfaceFrame->Transform(e.world, {p->sngPositionX, p->sngPositionY, p->sngPositionZ});
        box.Grow(e.world);
        entries.push_back(e);
    }
    const ZGXVector m = box.Centre();
    for (const auto& e : entries) {
        const ZGXVector w = Sub(e.world, m);
        ZGXVector p;
        rmfSurfaceFrame->InverseTransform(p, Snapped(Add({w.x * sx, w.Y * sy, w.Z * sz}, m)));
        SetControlPointPlacer(e.s, e.n, p);
    }
}

// With write false this is a preview step. With write true it then commits: stored positions
// return to the starts, the undo snapshot is taken, and the scale is applied again with full
// rebuilds.
void SurfaceModel::ScaleActiveSurface(float sx, float sy, float sz, bool write) {
    if (blnAlternateSelect) {
        const auto mesh = window_.ActiveMeshBuilder();
        const auto frame = window_.ActiveFrame();
        if (mesh && frame) {
            ZintraSG::ZGXBox b;
            mesh->GetBox(b);
            // The negated centre of the mesh box: adding it moves the centre to the origin, and
            // subtracting it moves it back.
            const ZGXVector t{-(b.Min.x + b.Max.x) / 2, -(b.Min.Y + b.Max.Y) / 2,
                              -(b.Min.Z + b.Max.Z) / 2};
            const bool moved = t.x != 0 || t.Y != 0 || t.Z != 0;
            if (moved) mesh->Translate(t.x, t.Y, t.Z);
            mesh->Resize(sx, sy, sz);
            if (moved) mesh->Translate(-t.x, -t.Y, -t.Z);
            modTransform::InverseTransformObject(*mesh, *frame);
        }
    } else {
        ScaleActiveGroup(sx, sy, sz);
    }
    if (!write) return;
    // In alternate mode the preview changes just the selection mesh, so the stored positions are
    // still the old ones.
    if (!blnAlternateSelect) {
        // The snapshot holds the state from before the scale.
        for (size_t i = 0; i < lngActiveGroupKeys.size(); ++i) {
            const int32_t k = lngActiveGroupKeys[i];
            auto& point = Point(k / 10000, k % 10000);
            const auto& start = udtActiveGroupStart[i];
            point.sngPositionX = start.x, point.sngPositionY = start.Y,
            point.sngPositionZ = start.Z;
        }
    }
    UndoStackPushItem();
    if (blnAlternateSelect)
        ScaleAllControlPoints(sx, sy, sz);
    else
        ScaleActiveGroup(sx, sy, sz);
    for (const auto& [s, mesh] : colSurfaceMeshes) {
        RebuildSurface(s, true);
        // RebuildSurface enables the meshes again, but in alternate mode the selection mesh stands
        // in for them, so they are hidden once more. The cages follow below.
        if (blnAlternateSelect) mesh->Enable(0);
    }
    if (blnAlternateSelect)
        for (const auto& [s, cage] : colCageMeshes) cage->Enable(0);
    window_.RefreshBoundingBox(true);
    window_.RenderViews(true);
    window_.SetObjectChanged(true);
}

void SurfaceModel::SetSurfaceHandlesVisible(int32_t s, bool show) {
    for (int32_t n = 0; n < lngSurfaceRows[size_t(s)] * lngSurfaceColumns[size_t(s)]; ++n)
        Point(s, n).rmmbHandleMeshbuilder->Enable(show ? 3 : 0);
}

}  // namespace surface

// Picking: what lies under a pixel, by a ray into a group or by the
// viewport over the hierarchy that holds the camera, and the cheap
// bounding-box probe that collision detection casts.
#include "ViewportInternal.h"

#include <ztrcommon/Twips.h>

#include <cmath>

namespace ZintraViewport {

using ZintraSG::ZGXRay;
using ZintraSG::ZGXVector;

namespace {

// The answer for a ray that meets nothing. ProbeCollisionDistance starts its search for the
// nearest hit from the same value, so the two constants must change together.
constexpr float kNoHit = 100000000.0f;

// A template because ray picks and viewport picks hand out different descriptor types. The result
// is in whatever space that pick reports, which the callers must allow for.
template <class Desc>
ZGXVector PositionOf(const Desc& d) {
    return {d.position.x, d.position.y, d.position.z};
}

// The last frame of the path counts as the picked one. A missing or empty path gives no frame
// instead of an error.
GroupRef LastOf(const com::Ref<ZintraSG::ZintraGroupArray>& path) {
    if (!path || path->GetSize() == 0) return com::Nothing;
    return path->GetElement(path->GetSize() - 1);
}

}  // namespace

// Carries the pixel back into the world at depth 0 and at depth 1. The ray starts at the first
// point and heads for the second, at unit length, so that ProbePixelRay can use products with it
// as cosines and distances.
ZGXRay Viewport::PixelRay(int32_t PixelX, int32_t PixelY) {
    ZGXVector p0, p1;
    ViewportInverseTransform(1, float(PixelX), float(PixelY), 0, p0.x, p0.Y, p0.Z);
    ViewportInverseTransform(1, float(PixelX), float(PixelY), 1, p1.x, p1.Y, p1.Z);
    ZGXRay ray;
    ray.Direction = {p1.x - p0.x, p1.Y - p0.Y, p1.Z - p0.Z};
    InViewport([&] { Need(w_->SceneGraph).VectorNormalize(ray.Direction); });
    ray.Position = p0;
    return ray;
}

// The first acceptable entry in list order wins. A rejected entry that got
// past the face test leaves its frame, face and point in the outputs.
template <class Desc>
bool Viewport::CandidateLoop(ZintraSG::ZintraPickArrayOf<Desc>& list, bool PickWireframe,
                             bool PickZeroAppData, GroupRef& PickedFrame,
                             ObjectRef& PickedMeshbuilder, int32_t& PickedFaceID, ZGXVector& H) {
    const int32_t size = InViewport([&] { return list.GetSize(); });
    for (int32_t index = 0; index < size; ++index) {
        ObjectRef object;
        com::Ref<ZintraSG::ZintraGroupArray> path;
        Desc desc{};
        InViewport([&] { list.GetPick(index, object, path, desc); });
        // A hit the scene graph cannot name is looked through.
        if (!object) continue;
        const int32_t data = InViewport([&] { return object->GetAppData(); });
        // Any multiple of 100 counts as zero here: objects with 0, 100 or 200 are skipped unless
        // PickZeroAppData is set, and 101 is kept.
        if (data % 100 == 0 && !PickZeroAppData) continue;
        // Written before the face test, so even an entry that is then passed over leaves its
        // object here. Both callers therefore clear the frame and the object when the loop answers
        // false.
        PickedMeshbuilder = object;
        // No face to name: the entry is passed over without a word.
        if (desc.faceIndex < 0) continue;
        PickedFrame = InViewport([&] { return LastOf(path); });
        PickedFaceID = desc.faceIndex;
        H = PositionOf(desc);
        if (PickWireframe) return true;
        // Without PickWireframe, only an object with bit 128 set in its quality stops the search;
        // any other is looked through to the next entry.
        const int32_t quality = InViewport([&] { return object->GetQuality(); });
        if ((quality & 128) == 128) return true;
    }
    return false;
}

// Works in two passes: a cheap one against bounding boxes, then one against faces only if a box
// was hit. When no box is hit, the frame, object and face outputs stay as the caller passed them.
void Viewport::PickByRay(const GroupRef& Group, int32_t PixelX, int32_t PixelY, bool PickWireframe,
                         bool PickZeroAppData, GroupRef& PickedFrame, ObjectRef& PickedMeshbuilder,
                         int32_t& PickedFaceID, float& PickedWorldX, float& PickedWorldY,
                         float& PickedWorldZ, bool& FallbackWanted) {
    const ZGXRay ray = PixelRay(PixelX, PixelY);
    FallbackWanted = false;
    ZGXVector H;
    ZintraSG::ZintraGroup2& group = Need(Group);
    auto boxes = InViewport([&] { return group.RayPick(Group, ray, 1); });
    if (InViewport([&] { return Need(boxes).GetSize(); }) > 0) {
        auto faces = InViewport([&] { return group.RayPick(Group, ray, 0); });
        if (InViewport([&] { return Need(faces).GetSize(); }) == 0) {
            // A box was hit but no face was, so the ray may have missed something that a viewport
            // pick would find. The caller decides whether to try that.
            FallbackWanted = true;
        } else if (!CandidateLoop(*faces, PickWireframe, PickZeroAppData, PickedFrame,
                                  PickedMeshbuilder, PickedFaceID, H)) {
            PickedFrame = com::Nothing;
            PickedMeshbuilder = com::Nothing;
            FallbackWanted = true;
        }
    }
    // The ray was cast relative to the group itself, so the hit needs no conversion, unlike the
    // one in PickByViewport.
    PickedWorldX = H.x;
    PickedWorldY = H.Y;
    PickedWorldZ = H.Z;
}

// Picks through the viewport, which finds only what shares a hierarchy with the camera. An empty
// list returns with every output untouched.
void Viewport::PickByViewport(const GroupRef& Group, int32_t PixelX, int32_t PixelY,
                              bool PickWireframe, bool PickZeroAppData, GroupRef& PickedFrame,
                              ObjectRef& PickedMeshbuilder, int32_t& PickedFaceID,
                              float& PickedWorldX, float& PickedWorldY, float& PickedWorldZ) {
    auto list = InViewport([&] { return Need(w_->rmvViewport).Pick(Group, PixelX, PixelY); });
    if (InViewport([&] { return Need(list).GetSize(); }) == 0) return;
    ZGXVector H;
    if (!CandidateLoop(*list, PickWireframe, PickZeroAppData, PickedFrame, PickedMeshbuilder,
                       PickedFaceID, H)) {
        PickedFrame = com::Nothing;
        PickedMeshbuilder = com::Nothing;
    }
    // Viewport picks report the point in screen coordinates, so it is carried back into the world
    // here. This also happens when every candidate was rejected.
    ViewportInverseTransform(1, H.x, H.Y, H.Z, PickedWorldX, PickedWorldY, PickedWorldZ);
}

// Measures the distance to the first bounding box on the pixel's ray, without the app data and
// wireframe filters of a real pick. The outputs are written only on a hit.
float Viewport::ProbePixelRay(int32_t PixelX, int32_t PixelY, GroupRef& Frame,
                              ObjectRef& MeshBuilder) {
    ZGXRay ray = PixelRay(PixelX, PixelY);
    // The pixel's ray starts on the front clipping plane. An obstacle
    // between the camera and that plane is in the way all the same, so the
    // probe casts from the camera's own plane, and the distance that counts
    // is the hit's from the camera along the way it looks.
    ZGXVector eye, dir, up;
    eye = LiveCameraPosition();
    LiveCameraOrientation(dir, up);
    InViewport([&] { Need(w_->SceneGraph).VectorNormalize(dir); });
    auto along = [&](const ZGXVector& p) {
        return (p.x - eye.x) * dir.x + (p.Y - eye.Y) * dir.Y + (p.Z - eye.Z) * dir.Z;
    };
    // The cosine between the ray and the view direction. It must be positive for the division
    // below to step backwards to the camera's plane.
    const float slope = ray.Direction.x * dir.x + ray.Direction.Y * dir.Y + ray.Direction.Z * dir.Z;
    if (slope > 0) {
        // Looking along (0, 0, 1) from the origin, a ray that starts at (7.5, 0, 10) with
        // direction (0.6, 0, 0.8) has slope 0.8 and back 12.5, so it now starts at the eye. A
        // parallel ray from (3, 0, 10) would start at (3, 0, 0).
        const float back = along(ray.Position) / slope;
        ray.Position = {ray.Position.x - ray.Direction.x * back,
                        ray.Position.Y - ray.Direction.Y * back,
                        ray.Position.Z - ray.Direction.Z * back};
    }
    auto list = InViewport([&] { return Need(w_->Scene_).RayPick(w_->Scene_, ray, 1); });
    if (InViewport([&] { return Need(list).GetSize(); }) == 0) return kNoHit;
    ObjectRef object;
    com::Ref<ZintraSG::ZintraGroupArray> path;
    ZintraSG::RMPickDesc2 desc{};
    InViewport([&] { list->GetPick(0, object, path, desc); });
    const ZGXVector hit = PositionOf(desc);
    // The depth along the view, not the length of the ray: a hit at (3, 0, 4) seen from the origin
    // along Z counts as 4, not 5. Rays at the edge of the view are thus measured like the one in
    // the middle.
    const float result = along(hit);
    MeshBuilder = object;
    Frame = InViewport([&] { return LastOf(path); });
    return result;
}

void Viewport::PickAt(bool fallback, int32_t PickMethod, int32_t PixelX, int32_t PixelY,
                      bool PickWireframe, bool PickZeroAppData, GroupRef& PickedFrame,
                      ObjectRef& PickedMeshbuilder, int32_t& PickedFaceID, float& PickedWorldX,
                      float& PickedWorldY, float& PickedWorldZ) {
    bool wanted = false;
    switch (PickMethod) {
        case ztrAll: {
            InViewport([&] { Need(w_->Scene_).AddChild(w_->SceneOverlay_); });
            // The overlay hangs under the scene only for this pick, so that one ray searches both.
            // Declared after AddChild, so nothing is detached when attaching failed.
            Finally detach([&] { Need(w_->Scene_).DeleteChild(w_->SceneOverlay_); });
            PickByRay(w_->Scene_, PixelX, PixelY, PickWireframe, PickZeroAppData, PickedFrame,
                      PickedMeshbuilder, PickedFaceID, PickedWorldX, PickedWorldY, PickedWorldZ,
                      wanted);
            break;
        }
        case ztrScene:
            PickByRay(w_->Scene_, PixelX, PixelY, PickWireframe, PickZeroAppData, PickedFrame,
                      PickedMeshbuilder, PickedFaceID, PickedWorldX, PickedWorldY, PickedWorldZ,
                      wanted);
            // The viewport pick runs only when the ray met a box without an acceptable face and
            // there is still no picked frame. A plain miss of every box does not start it.
            if (fallback && !PickedFrame && wanted) {
                PickByViewport(w_->Scene_, PixelX, PixelY, PickWireframe, PickZeroAppData,
                               PickedFrame, PickedMeshbuilder, PickedFaceID, PickedWorldX,
                               PickedWorldY, PickedWorldZ);
                // Records that the fallback ran, whether or not it found anything.
                w_->blnPickFallback = true;
            }
            break;
        case ztrSceneOverlay: {
            // The viewport pick searches the hierarchy that holds the camera.
            InViewport([&] { Need(w_->SceneOverlay_).AddChild(w_->Camera_); });
            // The camera must return to the scene even when the pick raises. It goes back only
            // after PickByViewport has converted its point, which still needs the camera where the
            // pick used it.
            Finally back([&] { Need(w_->Scene_).AddChild(w_->Camera_); });
            PickByViewport(w_->SceneOverlay_, PixelX, PixelY, PickWireframe, PickZeroAppData,
                           PickedFrame, PickedMeshbuilder, PickedFaceID, PickedWorldX, PickedWorldY,
                           PickedWorldZ);
            break;
        }
        default:
            break;
    }
}

namespace {

// Container units (twips) to pixels, as 32-bit floats.
float ToPixels(float twips) {
    return float(ztrcommon::kTwips.ToPixels(twips));
}

}  // namespace

void Viewport::Pick(int32_t PickMethod, float PickScreenX, float PickScreenY, bool PickWireframe,
                    bool PickZeroAppData, GroupRef& PickedFrame, ObjectRef& PickedMeshbuilder,
                    int32_t& PickedFaceID, float& PickedWorldX, float& PickedWorldY,
                    float& PickedWorldZ) {
    // Comes first, so a halted control raises before any output is changed.
    RaiseIfHalted();
    // The pixel that contains the point.
    const int32_t x = int32_t(std::nearbyint(double(ToPixels(PickScreenX)) - 0.49));
    const int32_t y = int32_t(std::nearbyint(double(ToPixels(PickScreenY)) - 0.49));
    PickAt(true, PickMethod, x, y, PickWireframe, PickZeroAppData, PickedFrame, PickedMeshbuilder,
           PickedFaceID, PickedWorldX, PickedWorldY, PickedWorldZ);
}

// Differs from Pick in two ways: it never falls back to the viewport pick, and it rounds to the
// nearest pixel, so 10.6 gives 11 where Pick gives 10.
void Viewport::PickFixScrewyD3DBug(int32_t PickMethod, float PickScreenX, float PickScreenY,
                                   bool PickWireframe, bool PickZeroAppData, GroupRef& PickedFrame,
                                   ObjectRef& PickedMeshbuilder, int32_t& PickedFaceID,
                                   float& PickedWorldX, float& PickedWorldY, float& PickedWorldZ) {
    RaiseIfHalted();
    const int32_t x = int32_t(std::nearbyint(double(ToPixels(PickScreenX))));
    const int32_t y = int32_t(std::nearbyint(double(ToPixels(PickScreenY))));
    PickAt(false, PickMethod, x, y, PickWireframe, PickZeroAppData, PickedFrame, PickedMeshbuilder,
           PickedFaceID, PickedWorldX, PickedWorldY, PickedWorldZ);
}

}  // namespace ZintraViewport

// ZintraCamera's members and its member table in slot order.
#include "Zintra6/ZintraLight.h"

#include "ObjectModel.h"

#include <scene/SceneObjects.h>
#include <scene/clsCamera.h>
#include <scene/clsSceneDataBase.h>

namespace Zintra6 {

using com::Variant;

namespace {

// The field of view belongs to item 1 of the scene's cameras. A scene without that item raises an
// index error, so callers get a valid reference or none at all.
scene::clsCamera& AnimationCamera(scene::clsSceneDataBase& scene) {
    auto camera = scene.colCameras().Item(1);
    if (!camera) RaiseIndex(kCameraClass);
    return *camera;
}

}  // namespace

Variant ZintraCamera::GetFieldOfView() {
    return Trap(kCameraClass, [&] { return Variant(AnimationCamera(OpenScene()).sngFieldOfView); });
}

void ZintraCamera::SetFieldOfView(Variant& FieldOFView) {
    Trap(kCameraClass, [&] {
        // Converted before the camera is looked up, so an argument that is not a number leaves the
        // stored field unchanged.
        const float field = com::CSng(FieldOFView);
        auto& scene = OpenScene();
        AnimationCamera(scene).sngFieldOfView = field;
        // Comes after the store, so that the host updates its cameras with the new field already
        // in place.
        Host().UpdateCameraPositions();
    });
}

const com::MemberTable* ZintraCamera::Members() const noexcept {
    using Self = ZintraCamera;
    using Args = com::MemberTableOf<Self>::Args;
    static const com::MemberTableOf<Self> table =
        com::MemberTableOf<Self>(kCameraClass)
            .Method("GetFieldOfView", 0, [](Self& s, Args&) { return s.GetFieldOfView(); })
            .Method("SetFieldOfView", 1, [](Self& s, Args& a) { s.SetFieldOfView(a[0]); });
    return &table;
}

}  // namespace Zintra6

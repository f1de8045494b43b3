// What the scene database asks of the edit views that show it: the active
// item, the group selection, the animation camera's views and a new picture.
#pragma once

#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <com/Ref.h>

namespace scene {

class SceneViews {
public:
    virtual ~SceneViews() = default;

    // Group selection level and its operation-adjust flag back to none.
    virtual void ClearGroupSelection() = 0;
    // Makes the object the active item of the edit views.
    virtual void SelectObject(const com::Ref<ZintraSG::ZintraGroup2>& frame,
                              const com::Ref<ZintraSG::ZintraObject2>& object) = 0;
    // Views that show the animation camera take its placement again.
    virtual void UpdateCameraPositions() = 0;
    virtual void RenderViews() = 0;
};

}  // namespace scene

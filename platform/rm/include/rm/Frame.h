// A frame of the scene hierarchy: a transform relative to its parent, child
// frames, visuals, lights and (on a scene root) the scene settings.
//
// Counts: a parent holds its children and a frame holds its visuals and
// lights (com::Ref); a child points to its parent with a plain pointer that
// the parent clears when it goes, so the engine adds no reference cycles.
//
// Every member that takes a reference frame `ref` works in that frame's
// coordinates, or in world coordinates when ref is null.
#pragma once

#include "rm/Light.h"
#include "rm/Math.h"
#include "rm/Object.h"
#include "rm/Pick.h"

#include <vector>

namespace rm {

enum class CombineType : int32_t { Replace = 0, Before = 1, After = 2 };

// Which rotation LookAt leaves out: Z turns only about X and Y (no roll),
// Y only about X and Z (no turn left or right), X only about Y and Z (no tilt).
enum class LookAtConstraint : int32_t { ConstrainZ = 0, ConstrainY = 1, ConstrainX = 2 };

enum class ZBufferMode : int32_t { FromParent = 0, Enable = 1, Disable = 2 };
enum class FogMode : int32_t { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

class Frame : public Object {
public:
    Frame() = default;
    ~Frame() override;

    // ---- hierarchy ----
    // Makes child the last child of this frame, taking it from its former
    // parent; its transform relative to the parent is kept as it was.
    void AddChild(Frame* child);
    // Raises err::NotChild when child is not a child of this frame.
    void DeleteChild(Frame* child);
    Frame* GetParent() const { return parent_; }
    Frame* GetScene();  // the topmost ancestor, or this frame
    const std::vector<com::Ref<Frame>>& GetChildren() const { return children_; }

    // ---- transforms ----
    const Matrix4& GetLocalTransform() const { return local_; }
    void SetLocalTransform(const Matrix4& m) { local_ = m; }
    Matrix4 GetWorldTransform() const;
    // This frame's transform relative to ref (4x4, row vectors).
    Matrix4 GetTransform(const Frame* ref) const;

    void SetPosition(const Frame* ref, float x, float y, float z);
    Vector GetPosition(const Frame* ref) const;
    // Turns the frame so that its +Z axis points along dir and its +Y axis
    // lies in the plane of dir and up; neither needs unit length. The
    // position stays. A zero dir raises err::BadValue.
    void SetOrientation(const Frame* ref, const Vector& dir, const Vector& up);
    void GetOrientation(const Frame* ref, Vector& dir, Vector& up) const;
    void SetQuaternion(const Frame* ref, const Quaternion& q);
    Quaternion GetQuaternion(const Frame* ref) const;

    // Rotational velocity: Move(delta) turns the frame about its own origin by
    // theta * delta radians about axis (given in ref's coordinates).
    void SetRotation(const Frame* ref, const Vector& axis, float theta);
    void GetRotation(const Frame* ref, Vector& axis, float& theta) const;
    // Applies the rotational velocities of this frame and its whole subtree.
    void Move(float delta);

    // Replace: the transform becomes m. Before: m acts first, in this frame's
    // own coordinates. After: m acts last, in the parent's coordinates.
    void AddTransform(CombineType combine, const Matrix4& m);
    void AddRotation(CombineType combine, float x, float y, float z, float theta);
    void AddTranslation(CombineType combine, float x, float y, float z);
    void AddScale(CombineType combine, float x, float y, float z);

    // Turns the frame's +Z axis towards target's origin, keeping +Y towards
    // ref's +Y; constraint drops one rotation (see LookAtConstraint). A target
    // at the frame's own position leaves the orientation as it is.
    void LookAt(const Frame* target, const Frame* ref, LookAtConstraint constraint);

    // Points between this frame's coordinates and world coordinates.
    Vector Transform(const Vector& local) const;
    Vector InverseTransform(const Vector& world) const;
    // Points from this frame's coordinates into ref's (and back).
    void TransformVectors(const Frame* ref, size_t count, Vector* dst, const Vector* src) const;
    void InverseTransformVectors(const Frame* ref, size_t count, Vector* dst,
                                 const Vector* src) const;

    // ---- contents ----
    // Visuals form a multiset: a visual added twice is shown twice and one
    // delete removes one; deleting one that is not there changes nothing.
    void AddVisual(Visual* visual);
    void DeleteVisual(const Visual* visual);
    const std::vector<com::Ref<Visual>>& GetVisuals() const { return visuals_; }
    void AddLight(Light* light);
    void DeleteLight(const Light* light);
    const std::vector<com::Ref<Light>>& GetLights() const { return lights_; }

    // ---- picking ----
    // Casts a ray, given in ref's coordinates (world when ref is null),
    // through this frame and its descendants. Only visuals that are enabled
    // for picking count, whether drawn or not; faces are hit from either
    // side, from the ray's start on. Hits come nearest first (raypick flags
    // choose boxes or faces, and one or all hits per visual), positions and
    // normals in ref's coordinates. A zero direction raises err::BadValue.
    std::vector<RayPickHit> RayPick(const Frame* ref, const Ray& ray, int32_t flags = 0);

    // ---- scene settings (read from the root frame that is rendered) ----
    ZBufferMode GetZBufferMode() const { return zbufferMode_; }
    void SetZBufferMode(ZBufferMode mode) { zbufferMode_ = mode; }
    FogMode GetSceneFogMode() const { return fogMode_; }
    void SetSceneFogMode(FogMode mode) { fogMode_ = mode; }
    Color GetSceneFogColor() const { return fogColor_; }
    void SetSceneFogColor(Color c) { fogColor_ = c; }
    void SetSceneFogParams(float start, float end, float density);
    void GetSceneFogParams(float& start, float& end, float& density) const;
    bool GetSceneFogEnable() const { return fogEnable_; }
    void SetSceneFogEnable(bool enable) { fogEnable_ = enable; }
    Color GetSceneBackground() const { return background_; }
    void SetSceneBackground(Color c) { background_ = c; }
    void SetSceneBackgroundRGB(float r, float g, float b) { background_ = CreateColorRGB(r, g, b); }

private:
    Frame* parent_ = nullptr;
    std::vector<com::Ref<Frame>> children_;
    std::vector<com::Ref<Visual>> visuals_;
    std::vector<com::Ref<Light>> lights_;
    Matrix4 local_;
    Vector rotAxis_{0, 1, 0};  // in the parent's coordinates
    float rotTheta_ = 0;

    ZBufferMode zbufferMode_ = ZBufferMode::FromParent;
    FogMode fogMode_ = FogMode::Linear;
    Color fogColor_ = 0xFF000000;
    float fogStart_ = 1, fogEnd_ = 100, fogDensity_ = 1;
    bool fogEnable_ = false;
    Color background_ = 0xFF000000;
};

}  // namespace rm

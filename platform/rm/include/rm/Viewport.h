// A camera's view onto a rectangle of a device: it clears, renders frame
// hierarchies, converts between world and screen points and picks.
//
// Screen points are homogeneous (x, y, z, w): the pixel is (x / w, y / w)
// from the viewport's top-left corner, z / w the depth, 0 on the front plane
// and 1 on the back plane; w is the camera-space depth in perspective views
// and 1 in orthographic ones. The field is the half-extent, along the
// viewport's larger side, of what the camera sees at distance 1 (perspective)
// or of the view volume in scene units (orthographic).
#pragma once

#include "rm/Device.h"
#include "rm/Frame.h"
#include "rm/Pick.h"

namespace rm {

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
};

// The right-handed projections show the same camera mirrored left to right.
enum class ProjectionType : int32_t {
    Perspective = 0,
    Orthographic = 1,
    RightHandPerspective = 2,
    RightHandOrthographic = 3,
};

// Clear flags; other bits (dirty rectangles) are accepted and change nothing.
namespace clear {
inline constexpr int32_t Target = 1, ZBuffer = 2, DirtyRects = 4;
inline constexpr int32_t All = Target | ZBuffer | DirtyRects;
}  // namespace clear

class Viewport : public Object {
public:
    // The rectangle may reach beyond the device (only its part on the device
    // is drawn) and may be empty (nothing is drawn). Raises err::BadValue
    // without a device or a camera, or for a negative size.
    Viewport(Device* device, Frame* camera, int32_t x, int32_t y, int32_t width, int32_t height);

    const com::Ref<Device>& GetDevice() const { return device_; }
    const com::Ref<Frame>& GetCamera() const { return camera_; }
    void SetCamera(Frame* camera);
    int32_t GetX() const { return x_; }
    int32_t GetY() const { return y_; }
    int32_t GetWidth() const { return width_; }
    int32_t GetHeight() const { return height_; }

    ProjectionType GetProjection() const { return projection_; }
    void SetProjection(ProjectionType type);
    // Distances from the camera along its view axis. Each must be finite and
    // above 0 (err::BadValue otherwise); a back plane not beyond the front
    // plane draws and picks nothing until it is.
    float GetFront() const { return front_; }
    void SetFront(float front);
    float GetBack() const { return back_; }
    void SetBack(float back);
    float GetField() const { return field_; }
    void SetField(float field);

    // Clears the viewport's rectangle: the picture to the background colour
    // of the camera's scene (clear::Target), depth to the back plane
    // (clear::ZBuffer).
    void Clear(int32_t flags);
    // Draws the hierarchy below frame as the camera sees it, over what the
    // device shows: the visuals enabled for drawing, lit by the lights of that
    // hierarchy, with frame's scene settings (fog, z-buffer mode). Raises
    // err::BadValue without a frame.
    void Render(Frame* frame);

    Vector4 Transform(const Vector& world) const;
    // A w of 0 is taken as 1.
    Vector InverseTransform(const Vector4& screen) const;

    // Every visual of the camera's hierarchy under pixel (x, y) of the
    // viewport that is enabled for picking, each once (at its nearest face),
    // nearest first. Faces the device culls are not hit. Nothing outside the
    // viewport.
    std::vector<PickHit> Pick(int32_t x, int32_t y) const;

private:
    com::Ref<Device> device_;
    com::Ref<Frame> camera_;
    int32_t x_, y_, width_, height_;
    ProjectionType projection_ = ProjectionType::Perspective;
    float front_ = 1, back_ = 100, field_ = 0.5f;
};

}  // namespace rm

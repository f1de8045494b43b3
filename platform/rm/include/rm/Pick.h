// What picks report: the visual hit, the frames that lead to it from the
// root of its hierarchy, and where it was hit.
#pragma once

#include "rm/Math.h"
#include "rm/Object.h"

#include <vector>

namespace rm {

class Frame;

// A ray: its direction, then the point it starts from.
struct Ray {
    Vector direction;
    Vector position;
};

// Frame::RayPick flags; other bits are accepted and change nothing (texture
// coordinates, normals and colours are always interpolated).
namespace raypick {
// Test against the visuals' bounding boxes only: one hit per visual where
// the ray enters its box, with no face (face index -1).
inline constexpr int32_t OnlyBoundingBoxes = 1;
// List each visual once, at its nearest face, instead of every face hit.
inline constexpr int32_t IgnoreFurtherPrimitives = 2;
}  // namespace raypick

// One hit of a viewport pick. The position is a screen point: pixel x and y
// from the viewport's top-left corner, and the depth (0 on the front plane, 1
// on the back plane).
struct PickDescription {
    int32_t faceIndex = -1;
    int32_t groupIndex = 0;
    Vector position;
};

// One hit of a ray pick, in the coordinates of the frame the ray was given in.
struct RayPickDescription {
    int32_t faceIndex = -1;
    int32_t groupIndex = 0;
    Vector position;
    float tu = 0, tv = 0;  // interpolated texture coordinates
    Vector normal;         // unit: interpolated vertex normals, else the face's
    Color color = 0;       // face colour, or interpolated vertex colour
};

struct PickHit {
    com::Ref<Visual> visual;
    // From the topmost frame of the hierarchy down to the frame that holds
    // the visual (the last entry).
    std::vector<com::Ref<Frame>> frames;
    PickDescription description;
};

struct RayPickHit {
    com::Ref<Visual> visual;
    std::vector<com::Ref<Frame>> frames;
    RayPickDescription description;
};

}  // namespace rm

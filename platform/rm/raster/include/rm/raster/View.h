// A viewport's projection: where on the target it draws, how camera space
// maps to it, and the screen transform that pick and navigation code use.
//
// Camera space is left-handed: the camera looks along its +Z, +Y is up and +X
// to the right. The camera matrix is the camera frame's camera-to-world
// transform (row vectors).
//
// The field: let L be the larger of the viewport's width and height in
// pixels. In a perspective view the field is the half-extent, along that
// larger side, of what the camera sees at distance 1; in an orthographic view
// it is the half-extent of the view volume along that side in scene units.
// So one scene unit at distance z covers (L / 2) / (field * z) pixels in
// perspective and (L / 2) / field pixels in orthographic views, whatever the
// viewport's aspect: navigation aids sized by field / L stay the same size on
// screen. The other side shows proportionally less (square pixels).
//
// Screen vectors are homogeneous (X, Y, Z, W): the pixel is (X / W, Y / W)
// from the viewport's top-left corner, pixel (i, j) being sampled at exactly
// (i, j); Z / W is the depth, 0 on the front plane and 1 on the back plane.
// W is the camera-space z in perspective views and 1 in orthographic ones.
// The right-handed projections show the same camera mirrored left to right.
#pragma once

#include "rm/raster/Math.h"
#include "rm/raster/Target.h"

namespace rm::raster {

enum class Projection {
    Perspective = 0,
    Orthographic = 1,
    RightHandPerspective = 2,
    RightHandOrthographic = 3,
};

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length where the library makes one
};

struct View {
    Rect viewport;  // on the target, in pixels
    Projection projection = Projection::Perspective;
    float front = 1.0f;
    float back = 1000.0f;
    float field = 0.5f;
    Matrix4 camera;  // camera to world

    bool IsPerspective() const {
        return projection == Projection::Perspective ||
               projection == Projection::RightHandPerspective;
    }
    bool IsMirrored() const {
        return projection == Projection::RightHandPerspective ||
               projection == Projection::RightHandOrthographic;
    }
    // A view draws only with a positive field, a back plane beyond the front
    // plane, finite values (camera included) and, in perspective, a front
    // plane in front of the camera.
    bool IsValid() const;
    // Scene units at distance 1 to pixels: (L / 2) / field.
    float PixelsPerUnit() const;

    Vec4 Transform(Vec3 world) const;
    // W = 0 is taken as W = 1.
    Vec3 InverseTransform(Vec4 screen) const;
    // The ray through a pixel of the viewport, from the front plane towards
    // the back plane.
    Ray ScreenRay(float px, float py) const;
    // Camera space to clip space: x and y in -w..w across the viewport, z in
    // 0..w between the front and back planes.
    Matrix4 ProjectionMatrix() const;
};

}  // namespace rm::raster

// Orientation (a direction and an up vector) as rotation angles about X, Y
// and Z (applied Z, X, Y) and as a quaternion, the "up" of a face, and the
// two-argument arc tangent.
#pragma once

#include <meshedit/GeometryTrap.h>

#include <rm/Math.h>

namespace modMath {

// In (-pi, pi]; 0 for (0, 0).
double ArcTan2(double y, double x);

}  // namespace modMath

namespace modOrientation {

using meshedit::ZGXVector;

// Errors of the scene graph reach the caller unchanged.
ZGXVector OrientationToAngles(meshedit::SceneGraph& SceneGraph, const ZGXVector& Direction,
                              const ZGXVector& Up);
void AnglesToOrientation(meshedit::SceneGraph& SceneGraph, const ZGXVector& Angles,
                         ZGXVector& Direction, ZGXVector& Up);

// Turns Direction and Up on the way. Errors follow the module convention
// with the source "modOrientation".
rm::Quaternion OrientationToQuaternion(meshedit::SceneGraph& SceneGraph, ZGXVector& Direction,
                                       ZGXVector& Up);

// From the face's centre towards the middle of its edge that lies most
// along +Y (then Z, then X), turned to the positive side; (0, 0, 0) for a
// face without points.
ZGXVector GetFaceUpVector(meshedit::SceneGraph& SceneGraph, meshedit::Face& Face);

}  // namespace modOrientation

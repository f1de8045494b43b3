// Movement and rotation by an amount, with the collision probe that
// shortens a movement or undoes a rotation.
#include "ViewportInternal.h"

namespace ZintraViewport {

void Viewport::GlideCameraMovement(float&, float&, float&) {}
void Viewport::AdvanceCameraMovement(float&, float&, float&) {}
void Viewport::GlideCameraRotation(float, float, float, float, float, float) {}
void Viewport::AdvanceCameraRotation(float, float, float, float, float, float) {}
float Viewport::ProbeCollisionDistance(int32_t, int32_t, GroupRef&, ObjectRef&) {
    return 100000000.0f;
}
bool Viewport::CheckRotationCollision() {
    return false;
}

}  // namespace ZintraViewport

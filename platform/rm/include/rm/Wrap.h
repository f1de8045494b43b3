// Computes texture coordinates for a mesh builder's vertices by projecting
// them from a shape placed by an origin, a direction (+Z of the shape) and
// an up vector (+Y). In the shape's coordinates (x, y, z) of a vertex:
//   Flat:     u = su * x - ou,                     v = -sv * y - ov
//   Cylinder: u = su * a / (2 pi) - ou,             v = -sv * y - ov
//   Sphere:   u = su * a / (2 pi) - ou,             v = sv * b / pi - ov
//   Chrome:   from the vertex normal n in the shape's coordinates,
//             u = su * (n.x + 1) / 2 - ou,          v = sv * (1 - n.y) / 2 - ov
// where a = atan2(x, z) in [0, 2 pi) and b is the angle between the vertex
// and +Y (0 at the top, pi at the bottom).
#pragma once

#include "rm/Frame.h"
#include "rm/MeshBuilder.h"

namespace rm {

enum class WrapType : int32_t { Flat = 0, Cylinder = 1, Sphere = 2, Chrome = 3 };

class Wrap : public Object {
public:
    // ref places the shape (null: the shape is in world coordinates).
    Wrap(WrapType type, Frame* ref, const Vector& origin, const Vector& direction, const Vector& up,
         float ou, float ov, float su, float sv);

    WrapType GetType() const { return type_; }
    // Applies the wrap with the vertices taken in the shape's reference space.
    void Apply(MeshBuilder& mesh) const;
    // Applies the wrap to a mesh whose vertices are in frame's coordinates.
    void ApplyRelative(const Frame* frame, MeshBuilder& mesh) const;

private:
    void ApplyWith(const Matrix4& toShape, MeshBuilder& mesh) const;

    WrapType type_;
    com::Ref<Frame> ref_;
    Matrix4 shape_;  // reference space -> shape space
    float ou_, ov_, su_, sv_;
};

}  // namespace rm

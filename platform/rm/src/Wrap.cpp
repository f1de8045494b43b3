/*
 * Computes texture coordinates by moving each vertex into the space of a wrap shape and reading u
 * and v off its position or, for chrome, its normal. The constructor stores the matrix from
 * reference space to shape space. Apply uses it directly, so it takes the vertices as lying in
 * reference space, while ApplyRelative first brings them there from a frame; both end in
 * ApplyWith.
 */
#include "rm/Wrap.h"

#include "rm/Errors.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rm {

Wrap::Wrap(WrapType type, Frame* ref, const Vector& origin, const Vector& direction,
           const Vector& up, float ou, float ov, float su, float sv)
    : type_(type), ref_(ref), ou_(ou), ov_(ov), su_(su), sv_(sv) {
    if (int32_t(type) < 0 || int32_t(type) > 3) Fail(err::BadValue, "Unknown wrap type.");
    // The shape's axes in reference space, as a frame would take them.
    Frame f;
    f.SetOrientation(nullptr, direction, up);
    f.SetPosition(nullptr, origin.x, origin.y, origin.z);
    // The frame's transform leads from the shape to reference space; vertices go the other way,
    // hence the inverse.
    shape_ = MatrixInverse(f.GetLocalTransform());
}

void Wrap::Apply(MeshBuilder& mesh) const {
    ApplyWith(shape_, mesh);
}

void Wrap::ApplyRelative(const Frame* frame, MeshBuilder& mesh) const {
    if (!frame) Fail(err::BadValue, "No frame was given.");
    Matrix4 toRef = frame->GetTransform(ref_.Get());
    // With row vectors the left matrix acts first: frame to reference, then reference to shape.
    ApplyWith(MatrixMultiply(toRef, shape_), mesh);
}

void Wrap::ApplyWith(const Matrix4& toShape, MeshBuilder& mesh) const {
    constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
    constexpr float kPi = std::numbers::pi_v<float>;
    const int32_t n = mesh.GetVertexCount();
    std::vector<Vector> vertexNormal;
    if (type_ == WrapType::Chrome) {
        // Sums the normals of all face corners that use a vertex. A vertex used by no face keeps
        // zero, which maps to the middle, u = su_ / 2 - ou_.
        vertexNormal.assign(n, Vector{});
        for (const auto& f : mesh.GetFaces())
            for (const auto& c : f->GetCorners())
                vertexNormal[c.vertex] =
                    VectorAdd(vertexNormal[c.vertex], mesh.GetNormal(c.normal));
    }
    for (int32_t i = 0; i < n; ++i) {
        Vector p = TransformPoint(mesh.GetVertex(i), toShape);
        float u = 0, v = 0;
        switch (type_) {
            case WrapType::Flat:
                u = su_ * p.x - ou_;
                v = -sv_ * p.y - ov_;
                break;
            case WrapType::Cylinder: {
                float a = std::atan2(p.x, p.z);
                // atan2 gives -pi to pi; the shift makes one turn run from 0 at +z. A point on +x
                // is a quarter turn, so u = su_ / 4 - ou_.
                if (a < 0) a += kTwoPi;
                u = su_ * a / kTwoPi - ou_;
                v = -sv_ * p.y - ov_;
                break;
            }
            case WrapType::Sphere: {
                float a = std::atan2(p.x, p.z);
                if (a < 0) a += kTwoPi;
                float r = VectorModulus(p);
                // Rounding can push the ratio just past 1, where acos gives NaN, so it is clamped.
                // The angle runs from 0 at +y to pi at -y.
                float b = r > 0 ? std::acos(std::clamp(p.y / r, -1.0f, 1.0f)) : 0;
                u = su_ * a / kTwoPi - ou_;
                v = sv_ * b / kPi - ov_;
                break;
            }
            case WrapType::Chrome: {
                Vector nn = vertexNormal[i];
                nn = VectorModulus(nn) > 0 ? VectorNormalize(TransformDirection(nn, toShape))
                                           : Vector{};
                u = su_ * (nn.x + 1) / 2 - ou_;
                v = sv_ * (1 - nn.y) / 2 - ov_;
                break;
            }
        }
        mesh.SetTextureCoordinates(i, u, v);
    }
}

}  // namespace rm

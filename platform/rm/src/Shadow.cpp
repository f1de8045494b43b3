/*
 * Flattens a mesh onto a plane along a light's rays and returns the result as a new mesh in world
 * space. The constructor fixes the plane as a point and a unit normal; Project reads the source
 * geometry on each call, so it follows later changes to the mesh.
 */
#include "rm/Shadow.h"

#include "rm/Errors.h"

#include <cmath>

namespace rm {

Shadow::Shadow(MeshBuilder* mesh, Light* light, const Vector& point, const Vector& normal)
    : mesh_(mesh), light_(light), point_(point) {
    if (!mesh || !light) Fail(err::BadValue, "A shadow needs a mesh and a light.");
    // Written as a negation so that a NaN length fails too.
    if (!(VectorModulus(normal) > 0)) Fail(err::BadValue, "The shadow plane's normal is zero.");
    normal_ = VectorNormalize(normal);
}

com::Ref<MeshBuilder> Shadow::Project(const Matrix4& meshToWorld,
                                      const Matrix4& lightToWorld) const {
    const Vector lightPos = TransformPoint({0, 0, 0}, lightToWorld);
    const Vector lightDir = VectorNormalize(TransformDirection({0, 0, 1}, lightToWorld));
    const bool directional = light_->GetType() == LightType::Directional;
    auto drop = [&](const Vector& p) {
        return VectorSubtract(
            p, VectorScale(normal_, VectorDotProduct(normal_, VectorSubtract(p, point_))));
    };
    // Moves p along its ray to the plane. With the plane at height 0, a light at 4 and p at 1, den
    // is -3 and s is 1/3, which lands on 0. A ray parallel to the plane would divide by zero, so p
    // drops straight down the normal instead.
    auto project = [&](const Vector& p) -> Vector {
        Vector ray = directional ? lightDir : VectorSubtract(p, lightPos);
        float den = VectorDotProduct(normal_, ray);
        if (std::fabs(den) < 1e-9f) return drop(p);
        float s = VectorDotProduct(normal_, VectorSubtract(point_, p)) / den;
        if (!directional && s < -1) return drop(p);  // the plane lies behind the light
        return VectorAdd(p, VectorScale(ray, s));
    };
    auto out = com::New<MeshBuilder>();
    std::vector<Vector> vs, ns;
    std::vector<int32_t> data;
    mesh_->GetGeometry(vs, ns, data);
    for (auto& v : vs) v = project(TransformPoint(v, meshToWorld));
    for (auto& n : ns) n = normal_;
    out->AddFaces(vs, ns, data);
    out->SetColor((options_ & 1) ? 0x80000000u : 0xFF000000u);
    out->SetQuality(quality::ShadeFlat | quality::LightOff | quality::FillSolid);
    return out;
}

}  // namespace rm

// A planar shadow: the faces of a mesh flattened onto a plane along the rays
// of a light. A frame shows it as a visual; the renderer builds the
// flattened mesh for the current placement of mesh and light with Project.
#pragma once

#include "rm/Light.h"
#include "rm/MeshBuilder.h"

namespace rm {

class Shadow : public Visual {
public:
    // The plane passes through point with the given normal, in world coordinates.
    Shadow(MeshBuilder* mesh, Light* light, const Vector& point, const Vector& normal);

    // Option 1: blend the shadow with true alpha instead of drawing it solid.
    int32_t GetOptions() const { return options_; }
    void SetOptions(int32_t options) { options_ = options; }
    const com::Ref<MeshBuilder>& GetMesh() const { return mesh_; }
    const com::Ref<Light>& GetLight() const { return light_; }

    // The flattened mesh in world coordinates, for the mesh placed by
    // meshToWorld and the light placed by lightToWorld (it shines from the
    // origin of that frame, or along its +Z for a directional light). A vertex
    // that no light ray carries to the plane drops straight onto it. The faces
    // are black, half transparent with option 1.
    com::Ref<MeshBuilder> Project(const Matrix4& meshToWorld, const Matrix4& lightToWorld) const;

private:
    com::Ref<MeshBuilder> mesh_;
    com::Ref<Light> light_;
    Vector point_, normal_;
    int32_t options_ = 0;
};

}  // namespace rm

// The geometry and face looks of a mesh held flat, so that taking it costs a
// few array copies rather than a copy of every face; putting it back (the
// rare case) rebuilds the mesh.
#pragma once

#include <ZintraSG/ZintraObject2.h>
#include <rm/Face.h>
#include <rm/MeshBuilder.h>

#include <cstdint>
#include <vector>

namespace scene {

class MeshBackup {
public:
    explicit MeshBackup(ZintraSG::ZintraObject2& mesh);
    // The mesh as it was when the backup was taken.
    void Restore(ZintraSG::ZintraObject2& mesh) const;

private:
    struct FaceState {
        uint32_t firstCorner, corners;
        rm::Color color;
        com::Ref<rm::Material> material;
        com::Ref<rm::Texture> texture;
        bool wrapU, wrapV;
    };
    std::vector<rm::Vector> vertices_, normals_;
    std::vector<rm::TexCoord> texcoords_;
    std::vector<rm::Color> vertexColors_;
    std::vector<rm::Corner> corners_;
    std::vector<FaceState> faces_;
    float creasing_ = 0;
};

}  // namespace scene

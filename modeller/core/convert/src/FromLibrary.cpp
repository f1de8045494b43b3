#include "convert/FromLibrary.h"

#include <assimp/material.h>
#include <assimp/scene.h>

namespace convert {

namespace {

void AddNode(const aiScene& scene, const aiNode& node, const aiMatrix4x4& parent, Model& model) {
    const aiMatrix4x4 transform = parent * node.mTransformation;
    if (node.mNumMeshes > 0) {
        Object o;
        o.name = node.mName.length ? node.mName.C_Str() : "Object";
        for (unsigned m = 0; m < node.mNumMeshes; ++m) {
            const aiMesh& mesh = *scene.mMeshes[node.mMeshes[m]];
            const int32_t base = static_cast<int32_t>(o.points.size());
            const bool uvs = mesh.HasTextureCoords(0);
            const int32_t uvBase = static_cast<int32_t>(o.uvs.size());
            for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
                const aiVector3D p = transform * mesh.mVertices[v];
                o.points.push_back({p.x, p.y, p.z});
                if (uvs)
                    o.uvs.push_back({mesh.mTextureCoords[0][v].x, mesh.mTextureCoords[0][v].y});
            }
            for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
                const aiFace& face = mesh.mFaces[f];
                if (face.mNumIndices < 3) continue;
                Face out;
                out.material = static_cast<int32_t>(mesh.mMaterialIndex);
                for (unsigned i = 0; i < face.mNumIndices; ++i) {
                    out.points.push_back(base + static_cast<int32_t>(face.mIndices[i]));
                    if (uvs) out.uvs.push_back(uvBase + static_cast<int32_t>(face.mIndices[i]));
                }
                o.faces.push_back(std::move(out));
            }
        }
        model.objects.push_back(std::move(o));
    }
    for (unsigned c = 0; c < node.mNumChildren; ++c)
        AddNode(scene, *node.mChildren[c], transform, model);
}

}  // namespace

Model FromLibraryScene(const aiScene& scene, const std::string& textureFolder) {
    Model model;
    model.textureFolder = textureFolder;
    for (unsigned i = 0; i < scene.mNumMaterials; ++i) {
        const aiMaterial& m = *scene.mMaterials[i];
        Material out;
        aiString name;
        out.name = m.Get(AI_MATKEY_NAME, name) == AI_SUCCESS && name.length
                       ? name.C_Str()
                       : "Material" + std::to_string(i);
        aiColor3D c;
        if (m.Get(AI_MATKEY_COLOR_DIFFUSE, c) == AI_SUCCESS) out.diffuse = {c.r, c.g, c.b};
        if (m.Get(AI_MATKEY_COLOR_SPECULAR, c) == AI_SUCCESS) out.specular = {c.r, c.g, c.b};
        float opacity = 1;
        if (m.Get(AI_MATKEY_OPACITY, opacity) == AI_SUCCESS) out.transparency = 1 - opacity;
        aiString texture;
        if (m.GetTexture(aiTextureType_DIFFUSE, 0, &texture) == AI_SUCCESS)
            out.texture = texture.C_Str();
        model.materials.push_back(std::move(out));
    }
    if (scene.mRootNode) AddNode(scene, *scene.mRootNode, aiMatrix4x4(), model);
    return model;
}

}  // namespace convert

#include "convert/FromLibrary.h"

#include <assimp/material.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace convert {

namespace {

// Indices of distinct values: a value met again gets its first index.
template <typename T>
class Distinct {
public:
    explicit Distinct(std::vector<T>& values) : values_(values) {}
    int32_t operator()(const T& value) {
        // A value that is not a number equals nothing, itself included.
        if (std::any_of(value.begin(), value.end(), [](double v) { return std::isnan(v); })) {
            values_.push_back(value);
            return static_cast<int32_t>(values_.size() - 1);
        }
        const auto [it, added] = index_.emplace(value, static_cast<int32_t>(values_.size()));
        if (added) values_.push_back(value);
        return it->second;
    }

private:
    std::vector<T>& values_;
    std::map<T, int32_t> index_;
};

void AddNode(const aiScene& scene, const aiNode& node, const aiMatrix4x4& parent, Model& model,
             std::vector<bool>& placed) {
    const aiMatrix4x4 transform = parent * node.mTransformation;
    if (node.mNumMeshes > 0) {
        Object o;
        o.name = node.mName.length ? node.mName.C_Str() : "Object";
        // The library splits a point wherever its normal or UV changes; the
        // formats keep those per corner, so a point stays one point.
        Distinct<Vec3> point(o.points), normal(o.normals);
        Distinct<Vec2> uv(o.uvs);
        // Normals turn with the inverse transpose; a flattening transform
        // has none, and its normals are left out.
        aiMatrix3x3 turn(transform);
        const float determinant = turn.Determinant();
        const bool turnable = std::isfinite(determinant) && determinant != 0;
        if (turnable) turn.Inverse().Transpose();
        for (unsigned m = 0; m < node.mNumMeshes; ++m) {
            const aiMesh& mesh = *scene.mMeshes[node.mMeshes[m]];
            placed[node.mMeshes[m]] = true;
            const bool uvs = mesh.HasTextureCoords(0), normals = turnable && mesh.HasNormals();
            std::vector<int32_t> points(mesh.mNumVertices), uvOf, normalOf;
            for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
                const aiVector3D p = transform * mesh.mVertices[v];
                points[v] = point({p.x, p.y, p.z});
                if (uvs)
                    uvOf.push_back(uv({mesh.mTextureCoords[0][v].x, mesh.mTextureCoords[0][v].y}));
                if (normals) {
                    aiVector3D n = turn * mesh.mNormals[v];
                    // A normal of no length or direction says nothing: zero.
                    const float length = n.Length();
                    if (length > 0 && std::isfinite(length))
                        n /= length;
                    else
                        n = aiVector3D(0, 0, 0);
                    normalOf.push_back(normal({n.x, n.y, n.z}));
                }
            }
            for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
                const aiFace& face = mesh.mFaces[f];
                if (face.mNumIndices < 3) continue;
                Face out;
                // An index past the scene's materials means none.
                out.material = mesh.mMaterialIndex < scene.mNumMaterials
                                   ? static_cast<int32_t>(mesh.mMaterialIndex)
                                   : -1;
                for (unsigned i = 0; i < face.mNumIndices; ++i) {
                    const unsigned v = face.mIndices[i];
                    out.points.push_back(points[v]);
                    if (uvs) out.uvs.push_back(uvOf[v]);
                    if (normals) out.normals.push_back(normalOf[v]);
                }
                o.faces.push_back(std::move(out));
            }
        }
        model.objects.push_back(std::move(o));
    }
    for (unsigned c = 0; c < node.mNumChildren; ++c)
        AddNode(scene, *node.mChildren[c], transform, model, placed);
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
        float exponent = 0;
        if (m.Get(AI_MATKEY_SHININESS, exponent) == AI_SUCCESS && std::isfinite(exponent))
            out.shininess = std::clamp(exponent / 128.0, 0.0, 1.0);
        aiString texture;
        if (m.GetTexture(aiTextureType_DIFFUSE, 0, &texture) == AI_SUCCESS)
            out.texture = texture.C_Str();
        model.materials.push_back(std::move(out));
    }
    // A mesh that no node places is not shown: said, not dropped silently.
    std::vector<bool> placed(scene.mNumMeshes);
    if (scene.mRootNode) AddNode(scene, *scene.mRootNode, aiMatrix4x4(), model, placed);
    const auto unplaced = size_t(std::count(placed.begin(), placed.end(), false));
    if (unplaced == 1) model.leftOut.push_back("1 mesh: the file places it nowhere");
    if (unplaced > 1)
        model.leftOut.push_back(std::to_string(unplaced) + " meshes: the file places them nowhere");
    return model;
}

}  // namespace convert

// One face of a mesh builder: its corners (a vertex index and a normal index
// into the builder's lists each), colour, material, texture and texture
// topology. A face is a live handle: the builder and every holder see the
// same object, so a write through one is seen through all.
#pragma once

#include "rm/Material.h"
#include "rm/Math.h"
#include "rm/Object.h"
#include "rm/Texture.h"

#include <boost/container/small_vector.hpp>

#include <vector>

namespace rm {

class MeshBuilder;

struct Corner {
    int32_t vertex = 0;
    int32_t normal = 0;
};

// Most faces are triangles and quads: their corners live in the face itself,
// which saves a heap block per face on meshes of thousands.
using Corners = boost::container::small_vector<Corner, 4>;

class Face : public Object {
public:
    ~Face() override = default;

    // The builder that holds the face; null once that builder is gone.
    MeshBuilder* GetMeshBuilder() const { return owner_; }

    int32_t GetVertexCount() const { return int32_t(corners_.size()); }
    const Corners& GetCorners() const { return corners_; }
    int32_t GetVertexIndex(int32_t corner) const;
    int32_t GetNormalIndex(int32_t corner) const;
    // Position and normal of a corner.
    void GetVertex(int32_t corner, Vector& position, Vector& normal) const;
    // Fills up to room corners; returns the number of corners, and raises
    // err::BadIndex when room is smaller than that.
    int32_t GetVertices(int32_t room, Vector* positions, Vector* normals) const;

    // Appends a new builder vertex at (x, y, z) as a corner, with a new zero
    // normal (a zero normal means "none": renderers use the face normal).
    void AddVertex(float x, float y, float z);
    // Appends a corner that uses existing builder vertex and normal indexes.
    void AddVertexAndNormalIndexed(int32_t vertex, int32_t normal);
    // Points a corner at another existing builder normal.
    void SetNormalIndex(int32_t corner, int32_t normal);

    // Texture coordinates live on the builder's vertices: these read and
    // write those of the corner's vertex.
    void SetTextureCoordinates(int32_t corner, float u, float v);
    void GetTextureCoordinates(int32_t corner, float& u, float& v) const;

    Color GetColor() const { return color_; }  // default opaque white
    void SetColor(Color c) { color_ = c, Touch(); }
    void SetColorRGB(float r, float g, float b) { SetColor(CreateColorRGB(r, g, b)); }
    const com::Ref<Material>& GetMaterial() const { return material_; }
    void SetMaterial(Material* m) { material_ = m, Touch(); }
    const com::Ref<Texture>& GetTexture() const { return texture_; }
    void SetTexture(Texture* t) { texture_ = t, Touch(); }
    // Cylindrical wrapping of texture coordinates in u and in v.
    void SetTextureTopology(bool wrapU, bool wrapV) { wrapU_ = wrapU, wrapV_ = wrapV, Touch(); }
    void GetTextureTopology(bool& wrapU, bool& wrapV) const { wrapU = wrapU_, wrapV = wrapV_; }

    // Unit normal of the plane of the corners, on the side from which they
    // run clockwise (the front side); (0, 0, 0) for a degenerate face.
    Vector GetNormal() const;

private:
    friend class MeshBuilder;
    explicit Face(MeshBuilder* owner) : owner_(owner) {}
    MeshBuilder& Owner() const;
    // Counts a change of the face as one of its builder's.
    void Touch();
    void CheckCorner(int32_t corner) const;

    MeshBuilder* owner_;
    Corners corners_;
    Color color_ = 0xFFFFFFFF;
    com::Ref<Material> material_;
    com::Ref<Texture> texture_;
    bool wrapU_ = false, wrapV_ = false;
};

using FaceArray = std::vector<com::Ref<Face>>;

}  // namespace rm

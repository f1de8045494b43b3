/*
 * Gives a face its corners, each a pair of indices into the vertex and normal lists of the mesh
 * builder that owns the face. Positions, normals and texture coordinates are read and written
 * through that builder, so those calls fail once the owner is gone, while the bare indices stay
 * readable. Changes to the corner list also step the builder's change count.
 */
#include "rm/Face.h"

#include "rm/Errors.h"
#include "rm/MeshBuilder.h"

namespace rm {

MeshBuilder& Face::Owner() const {
    if (!owner_) Fail(err::BadValue, "The face no longer belongs to a mesh builder.");
    // Relies on Fail not returning, as owner_ is null in that case.
    return *owner_;
}

void Face::CheckCorner(int32_t corner) const {
    if (corner < 0 || corner >= int32_t(corners_.size()))
        Fail(err::BadIndex, "Face corner " + std::to_string(corner) + " does not exist.");
}

int32_t Face::GetVertexIndex(int32_t corner) const {
    CheckCorner(corner);
    return corners_[corner].vertex;
}

int32_t Face::GetNormalIndex(int32_t corner) const {
    CheckCorner(corner);
    return corners_[corner].normal;
}

void Face::GetVertex(int32_t corner, Vector& position, Vector& normal) const {
    CheckCorner(corner);
    const MeshBuilder& b = Owner();
    position = b.GetVertex(corners_[corner].vertex);
    normal = b.GetNormal(corners_[corner].normal);
}

int32_t Face::GetVertices(int32_t room, Vector* positions, Vector* normals) const {
    int32_t n = GetVertexCount();
    if (room < n) Fail(err::BadIndex, "Too little room for the face's corners.");
    for (int32_t i = 0; i < n; ++i) {
        Vector p, q;
        GetVertex(i, p, q);
        // Either array may be null when the caller wants only the other.
        if (positions) positions[i] = p;
        if (normals) normals[i] = q;
    }
    return n;
}

void Face::Touch() {
    if (owner_) ++owner_->changes_;
}

void Face::AddVertex(float x, float y, float z) {
    MeshBuilder& b = Owner();
    int32_t v = b.AddVertex(x, y, z);
    // The new corner starts with a zero normal, to be replaced later.
    int32_t n = b.AddNormal(0, 0, 0);
    corners_.push_back({v, n});
    Touch();
}

void Face::AddVertexAndNormalIndexed(int32_t vertex, int32_t normal) {
    MeshBuilder& b = Owner();
    // Both indices are checked before the corner is stored, so a failure leaves the face as it
    // was.
    b.CheckVertex(vertex);
    b.CheckNormal(normal);
    corners_.push_back({vertex, normal});
    Touch();
}

void Face::SetNormalIndex(int32_t corner, int32_t normal) {
    CheckCorner(corner);
    Owner().CheckNormal(normal);
    corners_[corner].normal = normal;
    Touch();
}

void Face::SetTextureCoordinates(int32_t corner, float u, float v) {
    CheckCorner(corner);
    // The coordinates belong to the vertex, so every corner using that vertex sees the change.
    Owner().SetTextureCoordinates(corners_[corner].vertex, u, v);
}

void Face::GetTextureCoordinates(int32_t corner, float& u, float& v) const {
    CheckCorner(corner);
    Owner().GetTextureCoordinates(corners_[corner].vertex, u, v);
}

Vector Face::GetNormal() const {
    if (corners_.size() < 3 || !owner_) return {};
    const auto& vs = owner_->Vertices();
    auto at = [&](size_t i) {
        int32_t k = corners_[i].vertex;
        return k >= 0 && k < int32_t(vs.size()) ? vs[k] : Vector{};
    };
    Vector a = at(0), sum{};
    // Sums the cross products of a fan of triangles from corner 0, so larger triangles weigh more
    // and a collinear start does no harm. Corners (0,0,0), (0,1,0), (1,1,0) give (0,0,-1).
    for (size_t i = 1; i + 1 < corners_.size(); ++i)
        sum = VectorAdd(sum,
                        VectorCrossProduct(VectorSubtract(at(i), a), VectorSubtract(at(i + 1), a)));
    if (!(VectorModulus(sum) > 0)) return {};
    return VectorNormalize(sum);
}

}  // namespace rm

/*
 * Copies a mesh's geometry and face looks into flat arrays and can rebuild the mesh from them. The
 * constructor appends the corners of each face to one common list and notes where they start;
 * Restore reads them back by that position. Materials and textures are held by reference, so later
 * changes to those objects also show after a restore.
 */
#include "MeshBackup.h"

#include <ZintraSG/ZintraSceneGraph.h>
#include <meshedit/GeometryTrap.h>

namespace scene {

MeshBackup::MeshBackup(ZintraSG::ZintraObject2& mesh) : creasing_(mesh.CreasingFactor()) {
    const rm::MeshBuilder& mb = *mesh.CurrentMeshBuilder();
    vertices_ = mb.Vertices();
    normals_ = mb.Normals();
    texcoords_ = mb.TextureCoordinates();
    vertexColors_ = mb.VertexColors();
    faces_.reserve(mb.GetFaces().size());
    for (const auto& face : mb.GetFaces()) {
        // The start is the number of corners stored so far, so it must be taken before the insert
        // below: after faces of 4 and 3 corners the next one starts at 7.
        FaceState state{uint32_t(corners_.size()),
                        uint32_t(face->GetCorners().size()),
                        face->GetColor(),
                        face->GetMaterial(),
                        face->GetTexture(),
                        false,
                        false};
        face->GetTextureTopology(state.wrapU, state.wrapV);
        corners_.insert(corners_.end(), face->GetCorners().begin(), face->GetCorners().end());
        faces_.push_back(std::move(state));
    }
}

void MeshBackup::Restore(ZintraSG::ZintraObject2& mesh) const {
    auto copy = meshedit::SharedSceneGraph().CreateObject();
    rm::MeshBuilder& mb = *copy->CurrentMeshBuilder();
    for (const auto& v : vertices_) mb.AddVertex(v.x, v.y, v.z);
    for (const auto& n : normals_) mb.AddNormal(n.x, n.y, n.z);
    for (size_t i = 0; i < texcoords_.size() && i < vertices_.size(); ++i)
        mb.SetTextureCoordinates(int32_t(i), texcoords_[i].u, texcoords_[i].v);
    for (size_t i = 0; i < vertexColors_.size() && i < vertices_.size(); ++i)
        mb.SetVertexColor(int32_t(i), vertexColors_[i]);
    for (const auto& state : faces_) {
        auto face = mb.CreateFace();
        for (uint32_t c = 0; c < state.corners; ++c) {
            const rm::Corner& corner = corners_[state.firstCorner + c];
            face->AddVertexAndNormalIndexed(corner.vertex, corner.normal);
        }
        face->SetColor(state.color);
        face->SetMaterial(state.material.Get());
        face->SetTexture(state.texture.Get());
        face->SetTextureTopology(state.wrapU, state.wrapV);
    }
    // The mesh is emptied only once the copy is complete, so an error while building leaves it
    // untouched.
    mesh.Clear();
    mesh.AddObject(copy);
    mesh.SetCreasingFactor(creasing_);
}

}  // namespace scene

/*
 * Wraps one engine face, and a list of them, for users of the scene graph. Changes to colour,
 * texture, material and texture wrapping go to the engine face first and then through MarkOwner,
 * which resets the owning object's build flags. Textures, materials and list elements come back in
 * wrappers made anew on each call, so two wrappers can stand for the same engine object.
 */
#include "ZintraSG/ZintraFace2.h"

#include "ZintraSG/SGConvert.h"
#include "ZintraSG/SGTrap.h"
#include "ZintraSG/ZintraMaterialTwo.h"
#include "ZintraSG/ZintraObject2.h"
#include "ZintraSG/ZintraSceneGraph.h"
#include "ZintraSG/ZintraTexture2.h"
#include "ZintraSG/modConvertData.h"

namespace ZintraSG {

ZintraFace2::ZintraFace2(com::Ref<rm::Face> face, com::Ref<ZintraSceneGraph> sceneGraph,
                         com::Ref<ZintraObject2> owner)
    : face_(std::move(face)), sceneGraph_(std::move(sceneGraph)), owner_(std::move(owner)) {}

ZintraFace2::~ZintraFace2() = default;

// A face may have no owner, and then there are no flags to reset. Callers run this after the
// engine call, so a change that raises leaves the owner's flags alone.
void ZintraFace2::MarkOwner() {
    if (owner_) owner_->ResetBuildFlags();
}

void ZintraFace2::AddPoint(float x, float Y, float Z) {
    Deref(face_).AddVertex(x, Y, Z);
}

void ZintraFace2::AddPointAndNormalIndexed(int32_t Vertex, int32_t Normal) {
    Deref(face_).AddVertexAndNormalIndexed(Vertex, Normal);
}

void ZintraFace2::SetTextureCoordinates(int32_t Vertex, float U, float V) {
    Deref(face_).SetTextureCoordinates(Vertex, U, V);
    MarkOwner();
}

void ZintraFace2::GetTextureCoordinates(int32_t Vertex, float& U, float& V) {
    Deref(face_).GetTextureCoordinates(Vertex, U, V);
}

void ZintraFace2::SetColor(int32_t Color) {
    Deref(face_).SetColor(rm::Color(Color));
    MarkOwner();
}

void ZintraFace2::SetColorRGB(float Red, float Green, float Blue) {
    Deref(face_).SetColorRGB(Red, Green, Blue);
    MarkOwner();
}

int32_t ZintraFace2::GetColor() {
    return int32_t(Deref(face_).GetColor());
}

void ZintraFace2::SetTexture(const com::Ref<ZintraTexture2>& Texture) {
    // A null wrapper passes a null texture on to the engine face; SetMaterial treats its argument
    // the same way.
    Deref(face_).SetTexture(Texture ? Texture->RMTexture().Get() : nullptr);
    MarkOwner();
}

com::Ref<ZintraTexture2> ZintraFace2::GetTexture() {
    const auto& texture = Deref(face_).GetTexture();
    if (!texture) return com::Nothing;
    return com::New<ZintraTexture2>(texture);
}

void ZintraFace2::SetMaterial(const com::Ref<ZintraMaterialTwo>& Material) {
    Deref(face_).SetMaterial(Material ? Material->RMMaterial().Get() : nullptr);
    MarkOwner();
}

// Reading can change the face: if it has no material, one is created, set on the face and
// returned, so that the caller's edits to it reach the face. That path goes through SetMaterial
// and so resets the owner's flags too.
com::Ref<ZintraMaterialTwo> ZintraFace2::GetMaterial() {
    if (const auto& material = Deref(face_).GetMaterial())
        return com::New<ZintraMaterialTwo>(material);
    // The scene graph is needed only to make a material, so a face that already has one works
    // without it.
    if (!sceneGraph_) com::Raise(com::err::ObjectVariableNotSet, kSource);
    auto made = sceneGraph_->CreateMaterial(0.0f);
    SetMaterial(made);
    return made;
}

com::Ref<ZintraMaterialTwo> ZintraFace2::PeekMaterial() {
    if (const auto& material = Deref(face_).GetMaterial())
        return com::New<ZintraMaterialTwo>(material);
    return nullptr;
}

void ZintraFace2::SetTextureTopology(int32_t Wrap_U, int32_t Wrap_V) {
    Deref(face_).SetTextureTopology(Wrap_U != 0, Wrap_V != 0);
    MarkOwner();
}

void ZintraFace2::GetTextureTopology(int32_t& Wrap_U, int32_t& Wrap_V) {
    bool u = false, v = false;
    Deref(face_).GetTextureTopology(u, v);
    // True comes out as -1, with all bits set, and not as 1. Callers should test for nonzero, as
    // SetTextureTopology does with its own arguments.
    Wrap_U = u ? -1 : 0;
    Wrap_V = v ? -1 : 0;
}

int32_t ZintraFace2::GetPointCount() {
    return Deref(face_).GetVertexCount();
}

int32_t ZintraFace2::GetPointIndex(int32_t Which) {
    return Deref(face_).GetVertexIndex(Which);
}

void ZintraFace2::GetPoint(int32_t Index, ZGXVector& Point, ZGXVector& Normal) {
    rm::Vector p, n;
    Deref(face_).GetVertex(Index, p, n);
    Point = FromRM(p);
    Normal = FromRM(n);
}

// Count is the room asked for on entry and the number of corners on return. If the caller passes 8
// and the engine reports 3, Count becomes 3 and both arrays end up with 3 entries.
void ZintraFace2::GetPoints(int32_t& Count, std::vector<ZGXVector>& Point,
                            std::vector<ZGXVector>& Normal) {
    // Checked before the cast to size_t below, where a negative count would ask for an enormous
    // array.
    if (Count < 1) RaiseBadIndex("Count must be at least 1.");
    std::vector<rm::Vector> positions(static_cast<size_t>(Count));
    std::vector<rm::Vector> normals(static_cast<size_t>(Count));
    int32_t corners = Deref(face_).GetVertices(Count, positions.data(), normals.data());
    Count = corners;
    positions.resize(size_t(corners));
    normals.resize(size_t(corners));
    // A face without corners empties both outputs, so nothing from an earlier call stays in them.
    if (corners == 0) {
        Point.clear();
        Normal.clear();
        return;
    }
    modConvertData::RMToVectors(positions, Point);
    modConvertData::RMToVectors(normals, Normal);
}

void ZintraFace2::GetNormal(ZGXVector& Normal) {
    Normal = FromRM(Deref(face_).GetNormal());
}

ZintraFaceArray::ZintraFaceArray(rm::FaceArray faces, com::Ref<ZintraSceneGraph> sceneGraph,
                                 com::Ref<ZintraObject2> owner)
    : faces_(std::move(faces)), sceneGraph_(std::move(sceneGraph)), owner_(std::move(owner)) {}

ZintraFaceArray::~ZintraFaceArray() = default;

int32_t ZintraFaceArray::GetSize() {
    return int32_t(faces_.size());
}

// The new wrapper shares this list's scene graph and owner, so a change made through an element
// resets the flags of the same object.
com::Ref<ZintraFace2> ZintraFaceArray::GetElement(int32_t Index) {
    if (Index < 0 || size_t(Index) >= faces_.size())
        com::Raise(com::err::SubscriptOutOfRange, "rm");
    return com::New<ZintraFace2>(faces_[size_t(Index)], sceneGraph_, owner_);
}

}  // namespace ZintraSG

// One face of a mesh object's current mesh builder, and the list of faces a
// mesh builder hands out. Every value lives in the engine's face; members
// that change how the face looks mark the owner's model and material list
// out of date.
#pragma once

#include <ZintraSG/SGForward.h>
#include <ZintraSG/ZGXTypes.h>

#include <com/Ref.h>
#include <rm/Face.h>

#include <vector>

namespace ZintraSG {

class ZintraFace2 : public com::Object {
public:
    ZintraFace2(com::Ref<rm::Face> face, com::Ref<ZintraSceneGraph> sceneGraph,
                com::Ref<ZintraObject2> owner);
    ~ZintraFace2() override;

    void AddPoint(float x, float Y, float Z);
    void AddPointAndNormalIndexed(int32_t Vertex, int32_t Normal);
    void SetTextureCoordinates(int32_t Vertex, float U, float V);
    void GetTextureCoordinates(int32_t Vertex, float& U, float& V);
    void SetColor(int32_t Color);
    void SetColorRGB(float Red, float Green, float Blue);
    int32_t GetColor();
    // Nothing removes the texture.
    void SetTexture(const com::Ref<ZintraTexture2>& Texture);
    com::Ref<ZintraTexture2> GetTexture();
    void SetMaterial(const com::Ref<ZintraMaterialTwo>& Material);
    // A face without material gets a new one of power 0.
    com::Ref<ZintraMaterialTwo> GetMaterial();
    // The face's material without making one: null when it has none.
    com::Ref<ZintraMaterialTwo> PeekMaterial();
    void SetTextureTopology(int32_t Wrap_U, int32_t Wrap_V);
    // True as -1.
    void GetTextureTopology(int32_t& Wrap_U, int32_t& Wrap_V);
    int32_t GetPointCount();
    int32_t GetPointIndex(int32_t Which);
    void GetPoint(int32_t Index, ZGXVector& Point, ZGXVector& Normal);
    // Count is the room offered (at least 1 and at least the face's corner
    // count, else error 9); it comes back as the corner count, and Point and
    // Normal hold that many entries.
    void GetPoints(int32_t& Count, std::vector<ZGXVector>& Point, std::vector<ZGXVector>& Normal);
    void GetNormal(ZGXVector& Normal);

    const com::Ref<rm::Face>& RMFace() const { return face_; }
    const com::Ref<ZintraSceneGraph>& SceneGraph() const { return sceneGraph_; }
    const com::Ref<ZintraObject2>& Owner() const { return owner_; }

private:
    void MarkOwner();

    com::Ref<rm::Face> face_;
    com::Ref<ZintraSceneGraph> sceneGraph_;
    com::Ref<ZintraObject2> owner_;
};

class ZintraFaceArray : public com::Object {
public:
    ZintraFaceArray(rm::FaceArray faces, com::Ref<ZintraSceneGraph> sceneGraph,
                    com::Ref<ZintraObject2> owner);
    ~ZintraFaceArray() override;
    int32_t GetSize();
    // A new face wrapper sharing the array's scene graph and owner; error 9
    // outside the array.
    com::Ref<ZintraFace2> GetElement(int32_t Index);

    const rm::FaceArray& RMFaceArray() const { return faces_; }

private:
    rm::FaceArray faces_;
    com::Ref<ZintraSceneGraph> sceneGraph_;
    com::Ref<ZintraObject2> owner_;
};

}  // namespace ZintraSG

// One frame of the scene hierarchy. Exactly one group wraps each frame that
// ZintraSceneGraph::CreateGroup made, so every member that hands out a group
// hands out that existing object. Parent and children hold each other; the
// root object's collection frees the cycles.
#pragma once

#include <ZintraSG/SGForward.h>
#include <ZintraSG/ZGXTypes.h>

#include <com/Ref.h>
#include <rm/Errors.h>
#include <rm/Frame.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace ZintraSG {

using GroupList = std::vector<com::Ref<ZintraGroup2>>;
using ObjectList = std::vector<com::Ref<ZintraObject2>>;

class ZintraGroup2 : public com::Object {
public:
    ZintraGroup2();
    ~ZintraGroup2() override;

    // ---- scene settings ----
    void SetZBufferMode(rm::ZBufferMode ZBufferMode);
    void SetSceneFogMode(rm::FogMode SceneFogMode);
    void SetSceneFogColor(int32_t SceneFogColor);
    void SetSceneFogParams(float FogStart, float FogEnd, float FogDensity);
    void SetSceneFogEnable(int32_t SceneFogEnable);
    int32_t GetSceneFogEnable();
    void SetSceneBackgroundRGB(float Red, float Green, float Blue);

    // ---- transforms (RelativeGroup Nothing: no reference frame) ----
    void SetQuaternion(const com::Ref<ZintraGroup2>& RelativeGroup, const rm::Quaternion& Q);
    void SetPosition(const com::Ref<ZintraGroup2>& RelativeGroup, float x, float Y, float Z);
    void GetPosition(const com::Ref<ZintraGroup2>& RelativeGroup, ZGXVector& Position);
    // Writes the 16 entries of the 4 x 4 matrix row after row into Matrix;
    // raises error 9, writing nothing, when it holds fewer than 16.
    void GetTransform(const com::Ref<ZintraGroup2>& RelativeGroup, std::span<float> Matrix);
    void GetRotation(const com::Ref<ZintraGroup2>& RelativeGroup, ZGXVector& Axis, float& Theta);
    void Transform(ZGXVector& d, const ZGXVector& s);
    void InverseTransform(ZGXVector& d, const ZGXVector& s);
    // DestinationVectors becomes NumVectors entries transformed from the
    // first NumVectors of SourceVectors; error 9 unless 1 <= NumVectors <=
    // the number of source entries. The two may be the same list.
    void TransformVectors(const com::Ref<ZintraGroup2>& RelativeGroup, int32_t NumVectors,
                          std::vector<ZGXVector>& DestinationVectors,
                          const std::vector<ZGXVector>& SourceVectors);
    void InverseTransformVectors(const com::Ref<ZintraGroup2>& RelativeGroup, int32_t NumVectors,
                                 std::vector<ZGXVector>& DestinationVectors,
                                 const std::vector<ZGXVector>& SourceVectors);
    void SetOrientation(const com::Ref<ZintraGroup2>& RelativeGroup, float DirX, float DirY,
                        float DirZ, float UpX, float UpY, float UpZ);
    void GetOrientation(const com::Ref<ZintraGroup2>& RelativeGroup, ZGXVector& Dir, ZGXVector& Up);
    void SetRotation(const com::Ref<ZintraGroup2>& RelativeGroup, float x, float Y, float Z,
                     float Theta);
    void Move(float Delta);
    void LookAt(const com::Ref<ZintraGroup2>& Group, const com::Ref<ZintraGroup2>& RelativeGroup,
                rm::LookAtConstraint Constraint);
    void AddRotation(ZGXCombineType Combine, float x, float Y, float Z, float Theta);
    void AddTranslation(ZGXCombineType Combine, float x, float Y, float Z);

    // ---- hierarchy ----
    com::Ref<ZintraGroup2> GetParent();
    com::Ref<ZintraGroup2> GetScene();
    // A live view of the children: later changes show through it.
    com::Ref<ZintraGroupArray> GetChildren();
    void AddChild(const com::Ref<ZintraGroup2>& Group);
    void DeleteChild(const com::Ref<ZintraGroup2>& Group);
    void SetAppData(int32_t Data);
    int32_t GetAppData();

    // ---- contents ----
    com::Ref<ZintraLightArray> GetLights();
    // A live view of the mesh objects.
    com::Ref<ZintraObjectArray> GetObjects();
    void AddObject(const com::Ref<ZintraObject2>& Object);
    void AddShadow(const com::Ref<ZintraShadow2>& Shadow);
    void DeleteObject(const com::Ref<ZintraObject2>& Object);
    void DeleteLight(const com::Ref<ZintraLight2>& Light);
    void AddLight(const com::Ref<ZintraLight2>& Light);

    // Casts Ray (in RelativeGroup's coordinates) into this frame's subtree;
    // the hits are looked up below RelativeGroup's topmost ancestor.
    com::Ref<ZintraPick2Array> RayPick(const com::Ref<ZintraGroup2>& RelativeGroup,
                                       const ZGXRay& Ray, int32_t Flags);

    // Rebuilds the frames and meshes of a .x file below this group: one new
    // group per frame of the file, placed and scaled as the file says, one
    // new mesh object per mesh; meshes naming one texture file share one
    // texture. A file that cannot be read raises kFileFormatInvalid, the
    // reader's reason following the message in the description.
    void Load(const std::string& FileName);

    // ---- library-internal ----
    const com::Ref<rm::Frame>& RMFrame() const { return frame_; }
    void SetRMFrame(const com::Ref<rm::Frame>& frame) { frame_ = frame; }
    const com::Ref<ZintraGroup2>& Parent() const { return parent_; }
    void SetParent(const com::Ref<ZintraGroup2>& parent) { parent_ = parent; }
    const com::Ref<ZintraSceneGraph>& SceneGraph() const { return sceneGraph_; }
    void SetSceneGraph(const com::Ref<ZintraSceneGraph>& sceneGraph);
    int32_t ChildCount() const { return children_ ? int32_t(children_->size()) : 0; }
    // Breaks the links of a group that the collection drops: the subtree is
    // detached depth first, mesh objects lose their scene graph, the lists
    // go and the parent and scene-graph links are cleared. The frame tree is
    // left as it is.
    void Detach();

private:
    rm::Frame& F() const;

    com::Ref<rm::Frame> frame_;
    std::shared_ptr<GroupList> children_;
    std::shared_ptr<ObjectList> objects_;
    com::Ref<ZintraGroup2> parent_;
    com::Ref<ZintraSceneGraph> sceneGraph_;
};

// Raised by Load for a file that is not a readable .x file; callers show
// "File Format Invalid.".
inline constexpr int32_t kFileFormatInvalid = rm::err::BadFile;
inline constexpr const char* kFileFormatInvalidText = "File Format Invalid.";

}  // namespace ZintraSG

// ZintraScene: the scene-level entry of the object model. It holds nothing:
// every member reads the open scene, the active group, object and selection,
// the animation settings and the material editor at the moment of the call.
// Indexes into the selection's lists outside their counts are 9; animation
// settings below 1 are 5 and store nothing.
#pragma once

#include <com/Dispatch.h>

namespace Zintra6 {

class ZintraScene : public com::IDispatchable {
public:
    using Variant = com::Variant;

    const com::MemberTable* Members() const noexcept override;

    Variant GetRootGroup();
    Variant GetGroupCount();
    Variant GetLightCount();
    Variant GetLight(Variant& Index);
    Variant GetGroup(Variant& Index);
    Variant CreateGroup();
    Variant CreateObject();
    Variant CreateMaterial();
    Variant GetActiveGroupCount();
    Variant GetActiveGroup(Variant& Index);
    Variant GetActiveObjectCount();
    Variant GetActiveObject(Variant& Index);
    Variant GetActiveFaceCount();
    Variant GetActiveFace(Variant& Index);
    Variant GetActiveEdgeCount();
    void GetActiveEdge(Variant& Index, Variant& FaceIndex, Variant& EdgeIndex);
    Variant GetActivePointCount();
    Variant GetActivePoint(Variant& Index);
    Variant GetObjectCount();
    Variant GetObject(Variant& Index);
    Variant GetObjectAlternate(Variant& Index);
    Variant GetPointCount();
    Variant GetFaceCount();
    void GetBoundingBox(Variant& MinX, Variant& MinY, Variant& MinZ, Variant& MaxX, Variant& MaxY,
                        Variant& MaxZ);
    Variant GetAnimationKeyFrameCount();
    void SetAnimationKeyFrameCount(Variant& AnimationKeyFrameCount);
    Variant GetAnimationKeyFPS();
    void SetAnimationKeyFPS(Variant& AnimationKeyFPS);
};

}  // namespace Zintra6

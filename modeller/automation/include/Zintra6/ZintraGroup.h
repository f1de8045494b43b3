// ZintraGroup: one group of the open scene as scripts and outside plug-ins
// see it. It wraps a scene-graph frame and asks the scene graph, the open
// scene's collections and the hierarchy tree afresh on every call; it keeps
// only the key lists its last count calls read.
//
// Changes write the document at once and mark the scene changed; none
// records undo or renders. An item that already has a record is refused by
// AddChild and AddObject (5) before anything is written, as is a group
// without a record of its own. A placement setter whose document step fails
// puts the group back before it raises. The two exports write files only in
// a run the user started from the Tools menu (else 70).
#pragma once

#include <ZintraSG/ZintraGroup2.h>
#include <com/Dispatch.h>

#include <cstdint>
#include <vector>

namespace Zintra6 {

struct ModelExport;

class ZintraGroup : public com::IDispatchable {
public:
    using Variant = com::Variant;

    const com::MemberTable* Members() const noexcept override;

    // ---- hierarchy and content ----
    Variant GetParent();
    Variant SetParent(Variant& ParentGroup);
    Variant GetChildCount();
    Variant GetLightCount();
    Variant GetLight(Variant& Index);
    Variant GetChild(Variant& Index);
    void AddChild(Variant& Group);
    void AddObject(Variant& Object);
    Variant GetObjectCount();
    Variant GetObject(Variant& Index);
    Variant GetBoneCount();
    Variant GetBone(Variant& Index);
    Variant GetName();
    void SetName(Variant& Name);
    Variant GetID();

    // ---- placement, key frames and export ----
    void GetPosition(Variant& RelativeGroup, Variant& x, Variant& y, Variant& Z);
    void SetPosition(Variant& RelativeGroup, Variant& AnimationTime, Variant& x, Variant& y,
                     Variant& Z);
    void GetOrientation(Variant& RelativeGroup, Variant& DirX, Variant& DirY, Variant& DirZ,
                        Variant& UpX, Variant& UpY, Variant& UpZ);
    void SetOrientation(Variant& RelativeGroup, Variant& AnimationTime, Variant& DirX,
                        Variant& DirY, Variant& DirZ, Variant& UpX, Variant& UpY, Variant& UpZ);
    Variant GetAnimationStyle();
    Variant GetPositionKeyFrameCount();
    void GetPositionKeyFrame(Variant& Index, Variant& Time, Variant& x, Variant& y, Variant& Z);
    Variant GetOrientationKeyFrameCount();
    void GetOrientationKeyFrame(Variant& Index, Variant& Time, Variant& x, Variant& y, Variant& Z,
                                Variant& r);
    // m holds Mat00, Mat01 ... Mat33: row i, column j of the transform for
    // column vectors.
    void GetTransformMatrix(Variant& RelativeGroup, Variant* m[16]);
    Variant GetInternalObject();
    void ExportToDirectX(Variant& FileName, Variant& IncludeAnimation,
                         Variant& IncludeRootAnimation, Variant& IncludeSkeleton,
                         Variant& SilentExport);
    void ExportToTrainSimulator(Variant& FileName, Variant& DistanceLevels, Variant& IgnoreObjects);

    // ---- the program's own access; no error trap ----
    const com::Ref<ZintraSG::ZintraGroup2>& InternalObject() const { return frame_; }
    void SetInternalObject(const com::Ref<ZintraSG::ZintraGroup2>& frame) { frame_ = frame; }

    struct Key {
        int32_t time = 0;
        float x = 0, y = 0, z = 0, r = 0;
    };

private:
    ZintraSG::ZintraGroup2& Frame() const;
    // The record ID; 91 without a frame.
    int32_t ID() const;
    Variant CountKeys(int32_t type, std::vector<Key>& keys);
    const Key& KeyAt(const std::vector<Key>& keys, Variant& Index) const;
    // Moves the group; in modelling mode stores its keys at the time, and
    // puts the group back when that fails.
    template <class Move>
    void Place(Variant& AnimationTime, Move&& move);
    // The writer of the request's format on this group; 70 outside a run
    // the user started, 445 with the format's caption without a writer.
    void Write(ModelExport& request, const char* caption);

    com::Ref<ZintraSG::ZintraGroup2> frame_;
    std::vector<Key> positionKeys_, orientationKeys_;
};

// A new wrapper around the frame (which may be null).
com::Ref<ZintraGroup> WrapGroup(const com::Ref<ZintraSG::ZintraGroup2>& frame);

}  // namespace Zintra6

// What the main window's scene procedures ask of the animation transport and
// timeline, the bones' vertex finding
// and the bone range dialog. EmptyModeHooks answers as a program without
// those windows and procedures: nothing is shown or changed, and the bone
// range dialog is cancelled.
#pragma once

#include <ZintraSG/ZGXTypes.h>
#include <ZintraSG/ZintraObject2.h>
#include <com/Ref.h>

#include <cstdint>

class QWidget;
namespace scene {
class clsSceneDataBase;
class clsSkeletal;
}  // namespace scene

namespace modes {

// The bone range dialog's members, in and out.
struct BoneRange {
    int32_t lngBoneType = 0;
    float sngBoneLength = 0, sngBoneOriginRange = 0, sngBoneEndRange = 0, sngBoneExtent = 0,
          sngBoneWeight = 0, sngBoneOffsetX = 0, sngBoneOffsetY = 0, sngBoneOffsetZ = 0,
          sngBoneExtentIrregular = 0, sngBoneIrregularOffsetX = 0, sngBoneIrregularOffsetY = 0,
          sngBoneIrregularOffsetZ = 0;
    // The found skin in the bone group's coordinates, for the preview.
    com::Ref<ZintraSG::ZintraObject2> rmmbSourceMeshBuilder;
    bool blnOKClicked = false;
};

class ModeHooks {
public:
    virtual ~ModeHooks() = default;

    // ---- animation transport and timeline ----
    virtual void UpdateKeyFrameButtons(bool /*enabled*/) = 0;
    virtual void ShowActiveFramePath(bool /*live*/) = 0;
    virtual void ReloadTimelineKeyFrames() = 0;
    // Makes the time slider's value the scene's current time. With
    // checkSelection false the slider's selection stays as it is.
    virtual void MoveToSliderTime(bool /*checkSelection*/, bool /*showProgress*/) = 0;
    // Moves the time slider to `slot`; the time has moved when this returns.
    virtual void SetSliderTime(int32_t /*slot*/) = 0;
    // Faces in the new-face colour back to white.
    virtual void ClearNewFaceMarkers(ZintraSG::ZintraObject2& /*mesh*/) = 0;

    // ---- bones ----
    // The skin's points moved by the bones that name it.
    virtual void DeformSkin(scene::clsSceneDataBase& /*scene*/, int32_t /*meshID*/) = 0;
    // Empties the bone's affected-vertex lists; for a bone with a skin and
    // relax set, its group's placement relative to the parent becomes the
    // relaxed pose. Finding the skin's vertices is the bones' own piece.
    virtual void CalculateAffectedVertices(scene::clsSceneDataBase& scene, scene::clsSkeletal& bone,
                                           bool relax) = 0;
    // Shows the bone range dialog modally over the main window.
    virtual void ShowBoneRangeDialog(QWidget& /*owner*/, BoneRange& /*range*/) = 0;
};

// The scene procedures' hooks without those windows: nothing is shown or
// changed, and the bone range dialog is cancelled.
class EmptyModeHooks : public ModeHooks {
public:
    void UpdateKeyFrameButtons(bool /*enabled*/) override {}
    void ShowActiveFramePath(bool /*live*/) override {}
    void ReloadTimelineKeyFrames() override {}
    void MoveToSliderTime(bool /*checkSelection*/, bool /*showProgress*/) override {}
    void SetSliderTime(int32_t /*slot*/) override {}
    void ClearNewFaceMarkers(ZintraSG::ZintraObject2& /*mesh*/) override {}
    void DeformSkin(scene::clsSceneDataBase& /*scene*/, int32_t /*meshID*/) override {}
    void CalculateAffectedVertices(scene::clsSceneDataBase& scene, scene::clsSkeletal& bone,
                                   bool relax) override;
    void ShowBoneRangeDialog(QWidget& /*owner*/, BoneRange& /*range*/) override {}
};

// What CalculateAffectedVertices does while finding a skin's points is not
// built: the bone's lists emptied and, for a bone with a skin and relax set,
// its placement kept as the relaxed pose.
void ForgetAffectedVertices(scene::clsSceneDataBase& scene, scene::clsSkeletal& bone, bool relax);

}  // namespace modes

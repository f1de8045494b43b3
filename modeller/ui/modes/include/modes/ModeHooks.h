// What the main window's scene procedures ask of the animation transport and
// timeline, the lights' key frames and scripts, the bones' vertex finding
// and the bone range dialog. Every member has a default that answers as the
// program does while those windows and procedures are absent: nothing is
// shown or changed, and the bone range dialog is cancelled.
#pragma once

#include <ZintraSG/ZGXTypes.h>
#include <ZintraSG/ZintraObject2.h>
#include <com/Ref.h>

#include <cstdint>

class QWidget;
namespace scene {
class clsSceneDataBase;
class clsLight;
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
    virtual void UpdateKeyFrameButtons(bool /*enabled*/) {}
    virtual void ShowActiveFramePath(bool /*live*/) {}
    virtual void ReloadTimelineKeyFrames() {}
    // Faces in the new-face colour back to white.
    virtual void ClearNewFaceMarkers(ZintraSG::ZintraObject2& /*mesh*/) {}

    // ---- lights ----
    virtual void RestoreParameters(scene::clsLight& /*light*/) {}
    virtual void ApplyKeyFramesAtTime(scene::clsLight& /*light*/, float /*time*/) {}
    virtual void RunScript(scene::clsSceneDataBase& /*scene*/, scene::clsLight& /*light*/) {}

    // ---- bones ----
    // The skin's points moved by the bones that name it.
    virtual void DeformSkin(scene::clsSceneDataBase& /*scene*/, int32_t /*meshID*/) {}
    // Empties the bone's affected-vertex lists; for a bone with a skin and
    // relax set, its group's placement relative to the parent becomes the
    // relaxed pose. Finding the skin's vertices is the bones' own piece.
    virtual void CalculateAffectedVertices(scene::clsSceneDataBase& scene, scene::clsSkeletal& bone,
                                           bool relax);
    // Shows the bone range dialog modally over the main window.
    virtual void ShowBoneRangeDialog(QWidget& /*owner*/, BoneRange& /*range*/) {}
};

}  // namespace modes

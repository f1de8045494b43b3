// The key-frame buttons' commands at the current slot: for the active group
// through its key copy and the scene's group writes, for the active light
// or the camera through their classes. Widget-free; the caller refreshes
// the buttons and renders afterwards.
#pragma once

#include "timeline/KeyFrameButtons.h"
#include "timeline/TimelineRowModel.h"

#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <com/Ref.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace scene {
class clsSceneDataBase;
class OperationPluginLoader;
}  // namespace scene

namespace timeline {

// The kind and application data of the active mesh; none without a scene or
// a mesh.
ActiveItem ActiveItemOf(scene::clsSceneDataBase* scene,
                        const com::Ref<ZintraSG::ZintraObject2>& mesh);

// The active group's buttons at slot; the slider runs from min to max.
KeyButtons GroupKeyButtons(scene::clsSceneDataBase& scene,
                           const com::Ref<ZintraSG::ZintraGroup2>& group, bool enabled,
                           int32_t slot, int32_t min, int32_t max);
// Gives the group type `wanted` at slot while `shown` is shown; a write
// opens a repeating group, with its message.
void SetGroupKeyFrameType(scene::clsSceneDataBase& scene,
                          const com::Ref<ZintraSG::ZintraGroup2>& group, int32_t shown,
                          int32_t wanted, int32_t slot);
// The repeat box clicked to `ticked` at slot. Closing copies the first key
// to slot (the slider moved there first, through setSliderTime) and deletes
// the keys after slot. False when the group already had that style.
bool SwitchGroupRepeat(scene::clsSceneDataBase& scene,
                       const com::Ref<ZintraSG::ZintraGroup2>& group, bool ticked, int32_t slot,
                       const std::function<void(int32_t)>& setSliderTime);
// The group's key at `from` written at `to` (the group stands at from's
// placement); move deletes the one at from.
void CopyGroupKeyFrame(scene::clsSceneDataBase& scene,
                       const com::Ref<ZintraSG::ZintraGroup2>& group, int32_t from, int32_t to,
                       bool move);

// The active light's (item kind 60..64) or the camera's (80) buttons; the
// default record when the item is neither.
KeyButtons ItemToggleButtons(scene::clsSceneDataBase& scene, const ActiveItem& item, bool enabled,
                             int32_t slot);
void SetItemKeyFrameType(scene::clsSceneDataBase& scene, const ActiveItem& item, int32_t slot,
                         int32_t wanted);
void SwitchItemRepeat(scene::clsSceneDataBase& scene, const ActiveItem& item, bool ticked,
                      int32_t slot);

// The active object's active animating layer, when it takes key frames: its
// operation supports an update, move, scale or rotate of a whole object.
struct KeyedLayer {
    int32_t id = 0, position = 0, version = 0, style = 1;
    std::string source;
};
std::optional<KeyedLayer> KeyedActiveLayer(scene::clsSceneDataBase& scene,
                                           const com::Ref<ZintraSG::ZintraObject2>& mesh,
                                           const scene::OperationPluginLoader& operations);
KeyButtons LayerKeyButtons(scene::clsSceneDataBase& scene, const KeyedLayer& layer, int32_t slot,
                           int32_t min, int32_t max);
// Writes from the layer's values at the current animation time, or deletes
// the key there, as the click asks.
void SetLayerKeyFrameType(scene::clsSceneDataBase& scene,
                          const com::Ref<ZintraSG::ZintraObject2>& mesh, const KeyedLayer& layer,
                          int32_t shown, int32_t wanted, float time);
// The layer's key at `from` written at `to` from its values at from, with
// from's sub-path mark; a closed layer opens with its message. Move
// deletes the key at from.
void CopyLayerKeyFrame(scene::clsSceneDataBase& scene,
                       const com::Ref<ZintraSG::ZintraObject2>& mesh, const KeyedLayer& layer,
                       int32_t from, int32_t to, bool move);
// Closing copies the first key's values to the current animation time,
// deletes the keys after it and moves the slider to the first key
// (setSliderTime). False when the layer already had that style.
bool SwitchLayerRepeat(scene::clsSceneDataBase& scene,
                       const com::Ref<ZintraSG::ZintraObject2>& mesh, const KeyedLayer& layer,
                       bool ticked, float time, const std::function<void(int32_t)>& setSliderTime);

}  // namespace timeline

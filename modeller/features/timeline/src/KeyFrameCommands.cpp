/*
 * Turns the timeline's key-frame controls into reads and writes on the scene, for groups on one
 * side and for the camera and lights on the other. Group functions find the group's frame through
 * its application data, read its key list and style, and write through the scene's save and delete
 * calls. Camera and light functions pick the object by item type and pass the request on to it. No
 * state is kept here between calls, so each one looks its object up afresh.
 */
#include "timeline/KeyFrameCommands.h"

#include <scene/KeyedCollection.h>
#include <scene/SceneObjects.h>
#include <scene/clsCamera.h>
#include <scene/clsLight.h>
#include <scene/clsSceneDataBase.h>

namespace timeline {
namespace {

com::Ref<scene::clsFrame> FrameOf(scene::clsSceneDataBase& scene,
                                  const com::Ref<ZintraSG::ZintraGroup2>& group) {
    return scene.colFrames().Item(scene::KeyOf(group->GetAppData()));
}

// Copies the frame's keys in the order it returns them; a frame without keys gives an empty list.
// A time with no matching sub-path entry counts as not being a sub-path key.
std::vector<ItemKey> KeysOf(const scene::clsFrame& frame) {
    std::vector<float> times, x, y, z;
    std::vector<bool> subPaths;
    std::vector<ItemKey> keys;
    if (frame.KeyFrameCount() == 0) return keys;
    frame.GetKeyFrames(times, x, y, z, subPaths);
    for (size_t i = 0; i < times.size(); ++i)
        keys.push_back({times[i], i < subPaths.size() && subPaths[i]});
    return keys;
}

// Integer division drops the last digit, so 60 to 69 all count as lights: 63 / 10 * 10 is 60.
bool IsLight(const ActiveItem& item) {
    return item.itemType / 10 * 10 == 60;
}

}  // namespace

KeyButtons GroupKeyButtons(scene::clsSceneDataBase& scene,
                           const com::Ref<ZintraSG::ZintraGroup2>& group, bool enabled,
                           int32_t slot, int32_t min, int32_t max) {
    // The null test must precede FrameOf, which dereferences the group.
    if (!enabled || !group) return {};
    auto frame = FrameOf(scene, group);
    return ItemKeyButtons(true, KeysOf(*frame), frame->GetAnimationStyle(), slot, min, max);
}

void SetGroupKeyFrameType(scene::clsSceneDataBase& scene,
                          const com::Ref<ZintraSG::ZintraGroup2>& group, int32_t shown,
                          int32_t wanted, int32_t slot) {
    switch (TypeChange(shown, wanted)) {
        case TypeAction::WriteKey:
            scene.SaveGroup(group, slot, false, 1, true);
            break;
        case TypeAction::WriteSubPathKey:
            scene.SaveGroup(group, slot, true, 1, true);
            break;
        case TypeAction::DeleteKey:
            // Deletion takes the application data without its last two digits, so 1203 gives 12,
            // and the slot as a float key time.
            scene.DeleteGroupKeyFrame(group->GetAppData() / 100, static_cast<float>(slot));
            break;
        case TypeAction::Nothing:
            break;
    }
}

// Returns false, with nothing written, when the frame already has the wanted style. Otherwise the
// current slot gets a key in the new style. With repeat ticked and keys 0, 10 and 30 at slot 20,
// the slider goes to 0, slot 20 is saved again from there, and key 30 is deleted.
bool SwitchGroupRepeat(scene::clsSceneDataBase& scene,
                       const com::Ref<ZintraSG::ZintraGroup2>& group, bool ticked, int32_t slot,
                       const std::function<void(int32_t)>& setSliderTime) {
    auto frame = FrameOf(scene, group);
    const int32_t style = ticked ? 2 : 1;
    if (style == frame->GetAnimationStyle()) return false;
    // Taken before the first save, so the list holds the keys as they stood before this switch.
    const std::vector<ItemKey> keys = KeysOf(*frame);
    const float s = static_cast<float>(slot);
    scene.SaveGroup(group, slot, frame->KeyFrameSubPath(s), style, false);
    if (style == 1 || keys.empty()) return true;
    // The group stands at its first key, whose placement closes the path.
    setSliderTime(static_cast<int32_t>(keys.front().time));
    scene.SaveGroup(group, slot, false, 2, false);
    for (const ItemKey& key : keys)
        if (key.time > s) scene.DeleteGroupKeyFrame(group->GetAppData() / 100, key.time);
    return true;
}

void CopyGroupKeyFrame(scene::clsSceneDataBase& scene,
                       const com::Ref<ZintraSG::ZintraGroup2>& group, int32_t from, int32_t to,
                       bool move) {
    auto frame = FrameOf(scene, group);
    // The sub-path mark is read from the source key, so this has to come before the delete below.
    scene.SaveGroup(group, to, frame->KeyFrameSubPath(static_cast<float>(from)), 1, false);
    if (move) scene.DeleteGroupKeyFrame(group->GetAppData() / 100, static_cast<float>(from));
}

KeyButtons ItemToggleButtons(scene::clsSceneDataBase& scene, const ActiveItem& item, bool enabled,
                             int32_t slot) {
    if (!enabled) return {};
    // Type 80 means the collection's first camera, whatever the item's application data says.
    // Without a camera it falls through to the empty answer, since 80 is no light type.
    if (item.itemType == 80 && scene.colCameras().Count() > 0)
        return ToggleKeyButtons(true, scene.colCameras().Item(1)->SetToggleButtons(slot));
    if (IsLight(item))
        return ToggleKeyButtons(
            true, scene.colLights().Item(scene::KeyOf(item.appData))->SetToggleButtons(slot));
    return {};
}

// An item that is neither a light nor type 80 with a camera present is ignored silently.
void SetItemKeyFrameType(scene::clsSceneDataBase& scene, const ActiveItem& item, int32_t slot,
                         int32_t wanted) {
    if (item.itemType == 80 && scene.colCameras().Count() > 0)
        scene.colCameras().Item(1)->KeyFrameChange(slot, wanted);
    else if (IsLight(item))
        scene.colLights().Item(scene::KeyOf(item.appData))->KeyFrameChange(slot, wanted);
}

// Unlike the group version, this does not compare with the current style first; the object gets
// the call either way.
void SwitchItemRepeat(scene::clsSceneDataBase& scene, const ActiveItem& item, bool ticked,
                      int32_t slot) {
    const int32_t style = ticked ? 2 : 1;
    if (item.itemType == 80 && scene.colCameras().Count() > 0)
        scene.colCameras().Item(1)->ChangeAnimationStyle(slot, style);
    else if (IsLight(item))
        scene.colLights().Item(scene::KeyOf(item.appData))->ChangeAnimationStyle(slot, style);
}

}  // namespace timeline

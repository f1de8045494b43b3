// The scene brought to the current mode and time, as the main window's
// procedures share it.
#pragma once

namespace documents {
class DocumentWindow;
}
namespace scene {
class clsSceneDataBase;
class clsMeshBuilder;
}  // namespace scene

namespace modMain {

// Turns every group that has a look-at group to face it. A turn that fails
// (its look-at group is gone) is passed over.
void UpdateLookAtFrames();

}  // namespace modMain

namespace shell {

// The object shows its layers of the program's mode at the current time, up
// to its active layer; layers whose selection is gone are switched off and
// reported.
void ReapplyObjectLayers(documents::DocumentWindow& window, float time,
                         scene::clsSceneDataBase& scene, scene::clsMeshBuilder& object);

}  // namespace shell

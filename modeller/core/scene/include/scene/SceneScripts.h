// What the animation scripts of the scene's items need from the scripting
// room: the modal script editor, and the object model's wrappers that a
// script receives for its item.
#pragma once

#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraLight2.h>
#include <ZintraSG/ZintraObject2.h>
#include <com/Ref.h>

#include <cstdint>
#include <optional>
#include <string>

namespace scene {

// Without a window nothing is edited and a script is handed Nothing.
class SceneScripts {
public:
    virtual ~SceneScripts() = default;

    // The editor with the caret at line and column, title its whole caption
    // ("Script - " and the item's name); the edited text when closed with
    // OK, nothing when cancelled.
    virtual std::optional<std::string> EditScript(const std::string& /*title*/,
                                                  const std::string& /*text*/, int32_t /*line*/,
                                                  int32_t /*column*/) {
        return std::nullopt;
    }
    // The object model's wrapper bound to the mesh, made by the layer that
    // holds the object model; the same for a group, a light and the
    // animation camera.
    virtual com::Ref<com::Object> ObjectWrapper(const com::Ref<ZintraSG::ZintraObject2>& /*mesh*/) {
        return nullptr;
    }
    virtual com::Ref<com::Object> GroupWrapper(const com::Ref<ZintraSG::ZintraGroup2>& /*frame*/) {
        return nullptr;
    }
    virtual com::Ref<com::Object> LightWrapper(const com::Ref<ZintraSG::ZintraLight2>& /*light*/) {
        return nullptr;
    }
    virtual com::Ref<com::Object> CameraWrapper() { return nullptr; }
};

}  // namespace scene

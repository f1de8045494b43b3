// What the component properties dialog asks of the program around it: the
// main window's active item, the open scene, the program's modes and the
// operations palette.
#pragma once

#include <ZintraSG/ZGXTypes.h>
#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraLight2.h>
#include <ZintraSG/ZintraObject2.h>
#include <ZintraSG/ZintraSceneGraph.h>
#include <ZintraSG/ZintraTexture2.h>
#include <com/Ref.h>

#include <cstdint>
#include <string>
#include <vector>

namespace properties {

class PropertiesHost {
public:
    virtual ~PropertiesHost() = default;

    // The main window's active group and object (none for a plain group).
    virtual com::Ref<ZintraSG::ZintraObject2> ActiveMeshBuilder() = 0;
    virtual com::Ref<ZintraSG::ZintraGroup2> ActiveFrame() = 0;
    // The open scene's root group.
    virtual com::Ref<ZintraSG::ZintraGroup2> SceneRoot() = 0;
    // The scene-graph factory the preview is made with.
    virtual ZintraSG::ZintraSceneGraph& SceneGraph() = 0;
    virtual std::vector<com::Ref<ZintraSG::ZintraTexture2>> SceneTextures() = 0;
    virtual int32_t KeyFramesPerSecond() = 0;
    // 0 modelling, 1 animation.
    virtual int32_t ProgramMode() = 0;
    // 0 none, 1 the item's group, 2 its hierarchy.
    virtual int32_t AlternateSelectionMode() = 0;
    // A copy of the group's own meshes and bones in scene coordinates, for
    // the preview's translucent parent.
    virtual void AppendGroupGeometry(const com::Ref<ZintraSG::ZintraGroup2>& group,
                                     ZintraSG::ZintraObject2& target) = 0;
    // A light's colour picked in the dialog goes into its record too.
    virtual void SaveLightRecord(const com::Ref<ZintraSG::ZintraLight2>& light) = 0;
    // The operation's parameter records, with the user's defaults.
    virtual std::vector<ZintraSG::ZGXParameter> OperationParameters(const std::string& name) = 0;
    // The operations palette has a button for the operation.
    virtual bool PaletteHasOperation(const std::string& name) = 0;
    // Presses the palette's button of the operation: a new layer on the
    // selection with the operation's user defaults.
    virtual void RunPanelOperation(const std::string& name) = 0;
};

}  // namespace properties

// Running a tool plug-in on a mesh: the one place the modeller calls
// Operation.Modify.
//
// The plug-in is created for the call through the layer host's plug-in host
// (a name never becomes a path) and released after it. The caller fills the
// arguments it supplies (object, group, selection, snap values, request,
// operation data, version, texture, DataSingles, DataLongs, coordinate mode
// and data, mode, time); the call adds the path of the object's group and the
// scene's textures, and what the plug-in writes back reaches the caller.
//
// A plug-in that cannot be created leaves every argument as it was. One that
// throws from Modify leaves the mesh as it was before the call and Object
// none. Otherwise the object keeps the creasing factor it had.
#pragma once

#include <ZintraOperation6/Operation.h>

#include <string>

namespace scene {
class clsSceneDataBase;
}

namespace modOperationApply {

// False when the plug-in could not be created (nothing was run).
bool ApplyOperation(scene::clsSceneDataBase& scene, const std::string& operationName,
                    ZintraOperation6::ModifyArgs& args);
// The same with an instance the caller made and keeps, for a run of calls
// (a drag) that should not make one per call; none: false.
bool ApplyOperation(scene::clsSceneDataBase& scene,
                    const com::Ref<ZintraOperation6::Operation>& plugin,
                    ZintraOperation6::ModifyArgs& args);

// Runs the palette's operation of that name (the first button whose tag,
// without its class digit, is the name) as if it were clicked; the mesh
// visuals are rebuilt whether one was found or not.
void RunPanelOperation(const std::string& operationName);

}  // namespace modOperationApply

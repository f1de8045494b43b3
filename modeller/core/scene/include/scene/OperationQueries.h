// What a layer's Source answers before the modeller acts on it: whether its
// result must be stored, whether it can be updated, moved, scaled or rotated,
// and which parameters it has; and recording the active layer of a mesh.
//
// A Source is a built-in name (LayerRecord.h), a number source (text that
// converts to a Long, the object kind of a source layer) or the name of a
// tool plug-in, which is created from the given host for one question and
// released. A plug-in that cannot be created (not discovered by the host, or
// its factory fails) and a plug-in member that throws never raise here.
#pragma once

#include "scene/OperationPluginLoader.h"
#include "scene/modDataBase.h"

#include <ZintraSG/ZGXTypes.h>
#include <ZintraSG/ZintraObject2.h>

#include <dao/Dao.h>

#include <cstdint>
#include <string>
#include <vector>

namespace scene::modDataBase {

// True for built-in and number sources, and for a plug-in that answers so,
// that cannot be created or that fails to answer: a layer nothing can compute
// again keeps its snapshot.
bool IsOperationDestructive(const std::string& source, const scene::OperationPluginLoader& host =
                                                           scene::OperationPluginLoader::Program());

// SupportOperation(ZGXModifyUpdate, selectionType) of the plug-in, or True
// when the parameter test is not skipped and the plug-in has a parameter for
// an object selection. False for built-in names and anything that cannot be
// created (number sources included).
bool OperationSupportsUpdate(
    const std::string& source, int32_t selectionType, bool skipParameterTest,
    const scene::OperationPluginLoader& host = scene::OperationPluginLoader::Program());

// SupportOperation(ZGXModifyMove / Scale / Rotate, selectionType) of the
// plug-in; False for built-in names, number sources and anything that cannot
// be created.
bool OperationSupportsMove(
    const std::string& source, int32_t selectionType,
    const scene::OperationPluginLoader& host = scene::OperationPluginLoader::Program());
bool OperationSupportsScale(
    const std::string& source, int32_t selectionType,
    const scene::OperationPluginLoader& host = scene::OperationPluginLoader::Program());
bool OperationSupportsRotate(
    const std::string& source, int32_t selectionType,
    const scene::OperationPluginLoader& host = scene::OperationPluginLoader::Program());

// The parameter records of the name. "9" to "13" (the primitive kinds) give
// the built-in records, whatever the selection type, with UserDefault read
// from the settings (app "Zintra", section the kind, key the Title; a missing
// or non-numeric value gives the fallback) and `version` untouched. A plug-in
// gives GetParameters(selectionType) and GetVersion. Anything else, or a
// plug-in that cannot be created, gives none with `version` untouched.
void GetOperationParameters(
    const std::string& name, int32_t selectionType, std::vector<ZintraSG::ZGXParameter>& parameters,
    int32_t& version,
    const scene::OperationPluginLoader& host = scene::OperationPluginLoader::Program());

// What SetActiveLayer needs of the open scene besides its document.
class LayerScene {
public:
    virtual ~LayerScene() = default;
    virtual dao::Database& dbsScene() = 0;
    // clsSceneDataBase.colMeshBuilders(meshKey).LoadLayerList(scene, mode);
    // the key is the text of the mesh's application data.
    virtual void LoadLayerList(const std::string& meshKey, int32_t mode) = 0;
};

// Writes the position to the mesh's ActiveModellingState (mode 0) or
// ActiveAnimatingState (any other mode), then, whether the mesh has a row or
// not, reloads the mesh record's layer list. Errors: source "modDataBase".
void SetActiveLayer(LayerScene& scene, int32_t mode, ZintraSG::ZintraObject2& mesh,
                    int32_t position);

}  // namespace scene::modDataBase

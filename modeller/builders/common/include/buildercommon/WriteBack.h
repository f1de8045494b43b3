// Writing a builder's finished object into the open scene: the object's
// later compact, script, group and shift layers off, an undo entry of kind 4,
// the builder's source fields into the object's Mesh row, the geometry
// replaced and its source layer rewritten, the object selected again and the
// scene marked changed.
#pragma once

#include "buildercommon/BuilderContext.h"

#include <ZintraSG/ZintraObject2.h>
#include <com/Ref.h>
#include <dao/Dao.h>

#include <functional>
#include <string>

namespace scene {
class clsSceneDataBase;
class HierarchyTree;
}  // namespace scene

namespace buildercommon {

inline constexpr const char* kObjectRowMissing =
    "The object is not in the scene document. Nothing was saved.";

struct WriteBack {
    scene::HierarchyTree* tree = nullptr;
    // The main window's: the active object and group to write into, the
    // mode, time and snap settings of the source layer, the undo entry, the
    // selection and the changed flag.
    BuilderRoles roles;
    // Makes the object to store (the builder's object finished for saving).
    std::function<com::Ref<ZintraSG::ZintraObject2>()> buildForSave;
    // Sets the builder's fields of the object's row, which is in Edit.
    std::function<void(dao::Recordset&)> writeFields;
    // Rebuilds the builder's own display after the write.
    std::function<void()> buildForDisplay;
    // The texture record ID of the rewritten source layer.
    int32_t textureID = 0;
};

// Saves into the main window's active object. Without the object's Mesh row
// the user is told and nothing changes: false. Raises 91 without the roles
// or without an active object.
bool SaveBuilderObject(scene::clsSceneDataBase& scene, const WriteBack& request);

}  // namespace buildercommon

// The program's undo stacks as the scene database reaches them: whether
// they still hold a texture, and the entries the scene's edits push.
#pragma once

#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <com/Ref.h>

#include <cstdint>

namespace scene {

class clsSceneDataBase;

class SceneUndo {
public:
    virtual ~SceneUndo() = default;

    // Whether the clipboard object or an undo or redo entry uses the texture.
    virtual bool IsTextureInUndoData(int32_t /*textureID*/) { return false; }
    virtual void PushUndoEntry(int32_t /*action*/,
                               const com::Ref<ZintraSG::ZintraObject2>& /*mesh*/,
                               const com::Ref<ZintraSG::ZintraGroup2>& /*frame*/,
                               int32_t /*undoID*/, int32_t /*count*/, bool /*flag*/) {}
    // One undo entry of `kind` for every object, or every bone, of the
    // group with that frame code in `scene`, all under undoID.
    virtual void StackMeshBuilders(clsSceneDataBase& /*scene*/, int32_t /*frameCode*/,
                                   int32_t /*undoID*/, int32_t /*kind*/) {}
    virtual void StackSkeletal(clsSceneDataBase& /*scene*/, int32_t /*frameCode*/,
                               int32_t /*undoID*/, int32_t /*kind*/) {}
};

}  // namespace scene

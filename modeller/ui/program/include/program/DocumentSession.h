// The open document as the program's features see it: the scene, its file
// and name, whether it changed since it was saved, and its undo stacks. The
// main window answers it; features are handed it and never reach the window.
#pragma once

#include <string>

namespace scene {
class clsSceneDataBase;
class HierarchyTree;
}  // namespace scene

namespace program {

class DocumentSession {
public:
    virtual ~DocumentSession() = default;

    // None while no document is open.
    virtual scene::clsSceneDataBase* Scene() const = 0;
    virtual scene::HierarchyTree* HierarchyTree() = 0;
    virtual const std::string& FileName() const = 0;
    virtual const std::string& SceneName() const = 0;
    virtual bool Changed() const = 0;
    virtual void SetChanged(bool changed) = 0;
    // Writes the scene's properties (views, settings) into the document.
    virtual void SaveSceneProperties() = 0;
    virtual void ClearUndoStacks() = 0;
};

}  // namespace program

// The main window as the documents' commands see it: the open scene, what
// it shows of the document, the hierarchy tree, the undo stacks and the clipboard, the display
// state of the objects, and the menus and views the commands reach. The
// main window implements it and hands itself to its DocumentSession.
#pragma once

#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraObject2.h>
#include <com/Ref.h>
#include <scene/SceneHost.h>
#include "documents/RecentFiles.h"

#include <QMainWindow>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QAction;
class QMenu;
namespace ZintraEditport {
class Editport;
}
namespace ZintraSG {
class ZintraSceneGraph;
}
namespace scene {
class clsSceneDataBase;
class HierarchyTree;
}  // namespace scene
namespace modClipboard {
class ClipboardHost;
}
namespace program {
class ViewsService;
}

namespace documents {

class DocumentSession;

class DocumentWindow : public QMainWindow {
public:
    using ObjectRef = com::Ref<ZintraSG::ZintraObject2>;
    using GroupRef = com::Ref<ZintraSG::ZintraGroup2>;

    using QMainWindow::QMainWindow;

    // ---- the open scene and its document ----
    // The engine the document's textures are looked up through.
    virtual ZintraSG::ZintraSceneGraph& SceneGraph() = 0;
    virtual scene::clsSceneDataBase* Scene() const = 0;
    // The program's scene database object, which the document procedures
    // replace and release.
    virtual com::Ref<scene::clsSceneDataBase>& SceneObject() = 0;
    // What the window shows of the session's document: the scene's name in
    // its title, whether Save may run, and the recently used files' menu
    // captions ("&1 " + path and so on; "" for a free slot).
    virtual void ShowSceneName(const std::string& name) = 0;
    virtual void ShowSceneChanged(bool changed) = 0;
    virtual void ShowRecentFiles(const std::array<std::string, kRecentSlots>& captions) = 0;
    // The tree the scene's routines keep; the hierarchy panel follows its
    // changes by itself, and RefreshHierarchy shows it again at once.
    virtual scene::HierarchyTree* HierarchyTree() = 0;
    virtual void RefreshHierarchy() = 0;
    virtual void ClearHierarchy() = 0;
    // The scene's routines working for this window.
    virtual DocumentSession& Documents() = 0;
    // What the program answers the scenes the session opens.
    virtual scene::SceneHost& SceneHost() = 0;
    // The edit views: the active item and selection, and their pictures.
    virtual program::ViewsService& Views() = 0;

    // ---- undo and the clipboard ----
    // An undo step of the item; noLayer (VB's True) leaves its layers out.
    virtual void PushUndoEntry(int32_t action, const ObjectRef& mesh, const GroupRef& frame,
                               int32_t undoID, int32_t copyMode, bool noLayer) = 0;
    // An undo step of the item with its layer in the given order (-1: the
    // item's active layer).
    virtual void PushUndoEntry(int32_t action, const ObjectRef& mesh, const GroupRef& group,
                               int32_t undoID, int32_t copyMode, int32_t layerOrder) = 0;
    virtual void ClearUndoStacks() = 0;
    virtual modClipboard::ClipboardHost& Clipboard() = 0;
    virtual void SetudtClipboardContents(int32_t kind) = 0;

    // ---- display and animation ----
    // Gives every object of the scene its quality and shown state for the
    // current display mode.
    virtual void ApplyDisplayMode(scene::clsSceneDataBase* scene, bool refreshBox) = 0;
    // An item's enabled or hidden display state for the display mode again.
    virtual void ApplyItemVisibility(const ObjectRef& mesh, bool highlighted) = 0;
    // Brings the toolbars, mouse mode and edit tool in line with the settings.
    virtual void ApplyApplicationSettings() = 0;
    virtual void StopAnimation() = 0;

    // ---- menus ----
    // The menu item or button of a command id ("File.Optimize"); null for an
    // id without one.
    virtual QAction* Action(const std::string& id) const = 0;

    // Where the program's clock stands for the scene (handed it in Links):
    // the animation clock keeps its time, slot and playing flag here, and the
    // mode lives here.
    scene::SceneClock sceneClock;
    // Program-wide mode: 0 modelling, 1 animating.
    int32_t& lngMode = sceneClock.mode;
    std::vector<ZintraEditport::Editport*> plexeView;
};

}  // namespace documents

// The program's side of loading a document: the views, panels, undo limit
// and progress around the documents' working copy, and the switch to
// another document that New, Open and a recent file end with.
#pragma once

#include <functional>
#include <string>

class frmViewMulti;
namespace animation {
class Clock;
}
namespace documents {
class DocumentWindow;
class UndoStacks;
}  // namespace documents
namespace material_editor {
class frmMaterial;
}

namespace shell {

class DocumentLoading {
public:
    // The window's parts a load reaches; a getter answers null before its
    // part is made.
    struct Parts {
        std::function<documents::UndoStacks&()> undoStacks;
        std::function<frmViewMulti*()> views;
        std::function<material_editor::frmMaterial*()> material;
        // The views may draw from now on.
        std::function<void()> viewsReady;
        // The Select tool's button checked.
        std::function<void()> checkSelectTool;
    };
    DocumentLoading(documents::DocumentWindow& window, animation::Clock& clock, Parts parts);

    // "New" makes a new document, any other mode opens strSceneFileName;
    // either through a fresh working copy. closeCurrent closes the open scene.
    void LoadSceneDocument(const std::string& mode, bool closeCurrent);
    // Select tool, no recovery file, the document loaded in place of the
    // open one, empty undo.
    void SwitchDocument(const std::string& mode);

private:
    documents::DocumentWindow& window_;
    animation::Clock& clock_;
    Parts parts_;
};

}  // namespace shell

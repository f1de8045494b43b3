// The display toolbar: the visibility and render toggles, the three plane
// pictures, the Raytrace, Object and Grid drop-downs, and the display
// settings brought onto every edit view (grid, axis, deform range,
// background, display mode, the visibility of objects, lights, bones and
// cameras).
#pragma once

#include <functional>
#include <string>
#include <vector>

class QAction;
class QToolButton;
class QWidget;
class frmViewMulti;
namespace ZintraEditport {
class Editport;
}
namespace documents {
class DocumentSession;
}
namespace editviews {
class ViewsState;
}
namespace material_editor {
class frmMaterial;
}
namespace scene {
class clsSceneDataBase;
}

namespace shell {

class DisplayToolbar {
public:
    // What only the window answers; each is asked at call time.
    struct Window {
        // The display toolbar's button of a key ("Grid", "Raytrace", ...).
        std::function<QAction*(const std::string& key)> button;
        std::function<frmViewMulti*()> viewMulti;
        std::function<material_editor::frmMaterial*()> materialPanel;
        std::function<int32_t()> compatibilityMode;
        // True locks the window around a raytrace, false unlocks it.
        std::function<void(bool)> setBusy;
        std::function<void()> raytrace, snapshot;
    };

    // `window` gives the menus their parent and the errors their title.
    DisplayToolbar(QWidget& window, std::vector<ZintraEditport::Editport*>& views,
                   editviews::ViewsState& state, documents::DocumentSession& documents,
                   Window hooks);

    // Gives Raytrace, Object and Grid their drop-downs; `toolButton` finds
    // the button a toolbar shows for an action.
    void BuildDropDowns(const std::function<QToolButton*(QAction*)>& toolButton);

    // A button's face and a drop-down item, by key.
    void MiscellaneousButtonClick(const std::string& key);
    void MiscellaneousMenuClick(const std::string& key);
    // The grid plane picture picker: path takes the chosen picture, or keeps
    // what it held when the user cancels.
    void SelectGridImageFile(std::string& path);

    void ApplyGridSettings();
    void ApplyAxisVisibility();
    void ApplyDeformToolRange();
    void ApplyBackgroundImage();
    void ApplyRaytraceRenderer();
    // Gives every object of the scene its quality and shown state for the
    // current display mode; shows the mode on the Object button.
    void ApplyDisplayMode(scene::clsSceneDataBase* scene);
    // The toggles and plane pictures pressed as the settings hold them.
    void ShowSettings();

private:
    // Shows or hides the objects, lights, bones or cameras as the setting of
    // the key ("Object", "Light", "Skeletal", "Camera") holds.
    void ApplyItemVisibility(const std::string& key);
    void GridOrRendererMenuClick(const std::string& key);
    void RaytraceButtonClick();
    void RenderViews();
    QAction* Button(const std::string& key) const { return hooks_.button(key); }
    scene::clsSceneDataBase* Scene() const;

    QWidget& window_;
    std::vector<ZintraEditport::Editport*>& views_;
    editviews::ViewsState& state_;
    documents::DocumentSession& documents_;
    Window hooks_;
};

}  // namespace shell

// The main window's bands: the main bar's four toolbars, the edit bar's tool
// and object-operation buttons, and the bottom strip with the animation and
// timeline bars and the status strip, whose three cells it places as the
// strip's width changes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QToolBar;
class QWidget;
namespace platformui {
class CoolBar;
}

namespace shell {

class AnimationBands;

class WindowBands final {
public:
    // What only the window can do.
    struct Window {
        // Makes `item` the one the window shows for the command id.
        std::function<void(const std::string& id, QAction* item)> bindItem;
        // A display toolbar button's click, by its key.
        std::function<void(const std::string& key)> miscellaneousClick;
        // The edit bar's second band, once its buttons stand and before it
        // joins the bar: the component commands find theirs there.
        std::function<void(QToolBar& band)> editBandBuilt;
        // A bar's height changed.
        std::function<void()> heightChanged;
    };

    WindowBands(QWidget& window, AnimationBands& animation, Window steps);
    WindowBands(const WindowBands&) = delete;
    WindowBands& operator=(const WindowBands&) = delete;

    // Builds every band and strip; the window watches the bottom strip's
    // resizes and hands them to PlaceStatusCells.
    void Build();

    // A toolbar's button by key ("tbFileEdit", "Save"); null: none.
    QAction* Button(const std::string& toolbar, const std::string& key) const;
    // "Main", "Edit", "Animation" or "Timeline"; null for another name.
    platformui::CoolBar* Band(const std::string& name) const;
    QWidget* BottomTools() const { return picBottomTools_; }
    QWidget* StatusArea() const { return picStatus_; }
    // The edit tool buttons (0 "Select", 9 "Navigate") and the object
    // operation buttons (Union, Intersection, Subtraction, Blend, Bridge,
    // Merge, Track, Group).
    QAction* EditToolButton(int32_t index) const { return optEditTool_.at(size_t(index)); }
    const std::vector<QAction*>& EditToolButtons() const { return optEditTool_; }
    const std::vector<QAction*>& ObjectOperationButtons() const { return optBoolean_; }
    QAction* ResetButton() const { return cmdReset_; }
    QCheckBox* AnimateCheckBox() const { return chkAnimate_; }

    // The status strip's cells for the bottom strip's width.
    void PlaceStatusCells();

private:
    void BuildMainBand();
    void BuildEditBand();
    void BuildBottomStrip();

    QWidget& window_;
    AnimationBands& animation_;
    Window steps_;
    std::map<std::string, QAction*> buttons_;
    platformui::CoolBar *cbMain_ = nullptr, *cbEdit_ = nullptr, *cbAnimation_ = nullptr,
                        *cbTimeline_ = nullptr;
    QWidget* picBottomTools_ = nullptr;
    QWidget* picStatus_ = nullptr;
    std::vector<QAction*> optEditTool_;
    std::vector<QAction*> optBoolean_;
    QAction* cmdReset_ = nullptr;
    QCheckBox* chkAnimate_ = nullptr;
};

}  // namespace shell

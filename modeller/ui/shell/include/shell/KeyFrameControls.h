// The key-frame controls of the animation bar's second band: the type
// buttons, repeat boxes and (hidden) copy buttons of the active group and of
// the active light, camera or layer, and their refresh; the animation
// feature does their commands' work.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class QMenu;
class QToolBar;
class QToolButton;
namespace animation {
class GroupKeyFrames;
class ItemKeyFrames;
}  // namespace animation
namespace documents {
class DocumentWindow;
}
namespace editviews {
class ViewsState;
}
namespace scene {
class OperationPluginLoader;
}

namespace shell {

class TimelineBands;

class KeyFrameControls {
public:
    // What only the main window can do.
    struct Window {
        // The pop-up menu a right press on a copy button opens; null: none.
        std::function<QMenu*()> popup;
        std::function<const scene::OperationPluginLoader&()> operations;
    };

    KeyFrameControls(documents::DocumentWindow& window, editviews::ViewsState& views,
                     TimelineBands& timeline, animation::GroupKeyFrames& group,
                     animation::ItemKeyFrames& item, Window steps);

    // The controls, added to `band` built disabled.
    void Build(QToolBar* band);
    // Both sets for the current slot; false leaves them all disabled.
    void Update(bool enabled);

    QToolButton* TypeButton(int32_t type) const { return group_.at(size_t(type)); }
    QToolButton* OperationTypeButton(int32_t type) const { return item_.at(size_t(type)); }
    // The copy buttons: backward, forward; then the operation set's.
    QToolButton* CopyButton(int32_t index) const { return copy_.at(size_t(index)); }
    // Set by the last press on a copy button: Alt alone moves the key.
    bool MoveKeyFrame() const { return move_; }
    void SetMoveKeyFrame(bool move) { move_ = move; }

private:
    void Trapped(const std::function<void()>& handler);
    void ReloadTimeline();
    void SetKeyFrameType(int32_t type);
    void SetOperationKeyFrameType(int32_t type);
    void CopyKeyFrame(int32_t from, int32_t to, bool move);
    void CopyOperationKeyFrame(int32_t from, int32_t to, bool move);

    documents::DocumentWindow& window_;
    editviews::ViewsState& views_;
    TimelineBands& timeline_;
    animation::GroupKeyFrames& groupKeys_;
    animation::ItemKeyFrames& itemKeys_;
    Window steps_;
    std::array<QToolButton*, 3> group_{}, item_{};
    QToolButton *repeat_ = nullptr, *repeatItem_ = nullptr;
    std::array<QToolButton*, 4> copy_{};
    // The types the buttons show; -1 none.
    int32_t groupType_ = -1, itemType_ = -1;
    bool move_ = false;
};

}  // namespace shell

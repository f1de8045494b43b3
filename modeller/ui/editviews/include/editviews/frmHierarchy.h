// The scene hierarchy panel: the open scene as a tree of groups with their
// objects, bones, lights and camera, shown from the scene's hierarchy tree
// (nodes keyed "N" + code; the root group is N110). The panel never adds or
// removes nodes: the scene's loaders, adders, deletions and moves keep the
// tree, whose every change the panel shows again once the current event is
// done (at once when the tree widget is asked for). Here the user renames items in place, selects
// them in the edit views (Alt: the group's item alone, Ctrl+Alt: with its descendants), opens the
// active view's menu with the right button, drags nodes into other groups and drops components from
// other panels.
#pragma once

#include <ZintraEditport/EditportHost.h>
#include <scene/HierarchyTree.h>

#include <QIcon>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class frmViewMulti;
namespace scene {
class clsSceneDataBase;
}

class frmHierarchy : public QWidget {
    Q_OBJECT
public:
    static constexpr int32_t kRootCode = 110;
    // The MIME type of a node dragged inside the tree.
    static constexpr const char* kNodeMime = "application/x-zintra-hierarchy-node";

    // `views` selects and hosts the shell; it must outlive the panel.
    explicit frmHierarchy(frmViewMulti& views, QWidget* parent = nullptr);

    // The tree widget, showing every change of the scene's tree so far.
    QTreeWidget* treHierarchy();
    // The tree the scene's routines keep; the panel shows it.
    scene::HierarchyTree& Tree() { return *hierarchy_; }
    void SetSceneSource(std::function<scene::clsSceneDataBase*()> source) {
        scene_ = std::move(source);
    }
    // Shows the hierarchy tree again, keeping the selected node.
    void Refresh();
    // Follows the views' selection: the item's (or group's) node selected
    // and scrolled into view; code 0 (or an item the tree no longer holds)
    // deselects.
    void ShowSelectedItem(int32_t code);
    // The picture of an image index 1 to 10; a null icon otherwise.
    static QIcon NodeIcon(int32_t image);

    // ---- the tree's events, by node key ("" for none) ----
    // False refuses an edit of a node of no item kind.
    bool BeforeLabelEdit(const std::string& key);
    // Writes the name into the item's row; answers the label the tree shows
    // (an empty name becomes " ").
    std::string AfterLabelEdit(const std::string& key, std::string text);
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const std::string& key);
    void MouseUp() { nodDragSource_.clear(); }
    // The first move with the left button held after a press on a node
    // that may move; true when a drag of it starts.
    bool BeginDrag(Qt::MouseButtons buttons);
    // The drop highlight for the node under the pointer; fromTree: a drag
    // of the tree's own node; hasSource: any drag at all.
    std::string DragOver(bool fromTree, bool hasSource, const std::string& key);
    // Carries out the drop on the current highlight; `source` is the dragged
    // control of another panel, or none for the tree's own node.
    void DragDrop(bool fromTree, QObject* source);
    const std::string& nodDragSource() const { return nodDragSource_; }
    bool blnDragging() const { return dragging_; }
    const std::string& DropHighlight() const { return highlight_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    scene::clsSceneDataBase& Scene() const;
    void SelectHierarchyItem(const std::string& key, int32_t mode);
    void SelectInViews(ZintraEditport::GroupRef& frame, ZintraEditport::ObjectRef& mesh);
    std::string KeyAt(const QPoint& pos) const;
    void SelectNode(const std::string& key);
    void SetHighlight(const std::string& key);
    std::string ParentKey(const std::string& key) const;
    void RunTrapped(const std::function<void()>& step);
    void ScheduleRefresh();

    class LabelDelegate;

    frmViewMulti& views_;
    std::unique_ptr<scene::HierarchyTree> hierarchy_;
    std::function<scene::clsSceneDataBase*()> scene_;
    QTreeWidget* tree_;
    LabelDelegate* labels_ = nullptr;
    std::map<std::string, QTreeWidgetItem*> items_;
    std::string nodDragSource_, highlight_;
    bool dragging_ = false;
    bool filling_ = false;
    bool refreshPending_ = false;
    QPoint pressAt_;
};

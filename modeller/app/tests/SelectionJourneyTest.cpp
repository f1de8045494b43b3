// Selecting in a started program: what the views draw over the selection,
// and the alternate selection of a group with everything below it.
#include "JourneyHarness.h"

namespace journey {

namespace {

// Pixels of the view's last frame in the highlight colour (the box is cyan).
int HighlightPixels(frmMain& w, int view) {
    const QImage frame = w.plexeView[size_t(view)]->HostedViewport().FrontImage().convertToFormat(
        QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QColor c = frame.pixelColor(x, y);
            n += c.red() < 60 && c.green() > 200 && c.blue() > 200;
        }
    return n;
}

// The tree's label editor while it is open; null when none is.
QLineEdit* OpenRename(QTreeWidget* tree) {
    for (auto* editor : tree->viewport()->findChildren<QLineEdit*>())
        if (editor->isVisible()) return editor;
    return nullptr;
}

}  // namespace

// A click on a node that is not selected selects its object and opens no
// rename; a click on the selected node renames it, as the tree offers.
// A right press, on a node or on the open rename, shows the object's menu of
// the active view, the rename ended first.
TEST_F(JourneyTest, ATreeClickSelectsAndARightClickShowsTheObjectsMenu) {
    frmMain& w = Start(kModels + "X/test_cube_text.x");
    QTreeWidget* tree = Panel(w).treHierarchy();
    const std::string node = ObjectKeys(w).front();
    const QString name = ItemOf(tree, node)->text(0);
    auto settled = [] {  // past the tree's wait for a second click
        QTest::qWait(2 * QApplication::doubleClickInterval());
        Settle();
    };
    ClickNode(w, node);
    settled();
    ASSERT_TRUE(w.ActiveMeshBuilder());
    EXPECT_EQ(w.ActiveMeshBuilder()->GetAppData(), std::stoi(node.substr(1)));
    EXPECT_EQ(OpenRename(tree), nullptr) << "a first click renames";

    // Another node first: the group releases the object.
    ClickNode(w, KeyOf(ItemOf(tree, node)->parent()));
    settled();
    EXPECT_FALSE(w.ActiveMeshBuilder());
    EXPECT_EQ(OpenRename(tree), nullptr);
    ClickNode(w, node);
    settled();
    EXPECT_EQ(OpenRename(tree), nullptr);
    ClickNode(w, node);
    EXPECT_TRUE(WaitUntil([&] { return OpenRename(tree) != nullptr; }))
        << "a click on the selected node renames it";

    std::vector<std::string> menus;
    for (int v = 0; v < int(w.plexeView.size()); ++v)
        w.plexeView[size_t(v)]->SetPopupHook(
            [&menus](QMenu* menu, int32_t, std::optional<float>, std::optional<float>, QAction*) {
                std::string items;
                for (QAction* action : menu->findChildren<QAction*>())
                    if (action->isEnabled()) items += action->text().toStdString() + "|";
                menus.push_back(items);
            });
    QLineEdit* rename = OpenRename(tree);
    ASSERT_NE(rename, nullptr);
    QTest::mouseClick(rename, Qt::RightButton, {}, rename->rect().center());
    Settle();
    EXPECT_EQ(OpenRename(tree), nullptr);
    EXPECT_EQ(ItemOf(tree, node)->text(0), name);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_NE(menus[0].find("P&roperties"), std::string::npos) << menus[0];
    ASSERT_TRUE(w.ActiveMeshBuilder());

    // A right press on the node itself, no rename open.
    const QRect at = tree->visualItemRect(ItemOf(tree, node));
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, at.center());
    Settle();
    EXPECT_EQ(menus.size(), 2u);
    EXPECT_EQ(OpenRename(tree), nullptr);
    prompts->AnswerMsgBox(win::vbNo);
}

// A click on an object's node highlights it in every shown view, where
// nothing was highlighted before; the alternate selection of its whole
// branch (Ctrl and Alt held) shows the branch's one mesh highlighted too.
TEST_F(JourneyTest, TheSelectionIsHighlightedInEveryView) {
    frmMain& w = Start(kModels + "X/test_cube_text.x");
    modMain::RenderViews(true);
    Settle();
    std::vector<int> shown;
    for (int v = 0; v < int(w.plexeView.size()); ++v) {
        if (!w.ViewMulti()->ViewWidget(v).isVisible()) continue;
        shown.push_back(v);
        EXPECT_EQ(HighlightPixels(w, v), 0) << v;
    }
    ASSERT_FALSE(shown.empty());
    const std::string node = ObjectKeys(w).front();
    ClickNode(w, node);
    for (int v : shown) EXPECT_GT(HighlightPixels(w, v), 0) << v;

    // A click on its group releases it; the branch is then selected afresh.
    ClickNode(w, KeyOf(ItemOf(Panel(w).treHierarchy(), node)->parent()));
    EXPECT_FALSE(w.ActiveMeshBuilder());
    ClickNode(w, node, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(w.rmmbBranchMeshBuilder());
    EXPECT_EQ(w.ActiveMeshBuilder(), w.rmmbBranchMeshBuilder());
    for (int v : shown) EXPECT_GT(HighlightPixels(w, v), 0) << v;
    prompts->AnswerMsgBox(win::vbNo);
}

}  // namespace journey

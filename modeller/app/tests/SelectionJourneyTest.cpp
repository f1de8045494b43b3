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

}  // namespace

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

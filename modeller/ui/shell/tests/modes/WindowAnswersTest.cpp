// Requests of the pieces that the started window answers from its own
// controls and panels: the object-operation buttons, the undo history, the
// hierarchy panel, the views' layer-run flag, the Animation Properties
// dialog and the time slider.
#include "ModesFixture.h"

#include <dialogs/Modal.h>
#include <dialogs/frmAnimationProperties.h>
#include <editviews/ViewsShell.h>
#include <editviews/frmHierarchy.h>
#include <operations/frmOperations.h>
#include <program/ShellContext.h>
#include <scene/clsMeshBuilder.h>
#include <shell/testing/frmMainAccess.h>

#include <QLineEdit>
#include <QSlider>
#include <QTreeWidget>

#include <algorithm>

namespace modestest {
namespace {

class WindowAnswersTest : public ModesTest {
protected:
    void SetUp() override {
        ModesTest::SetUp();
        StartOn(2);
    }
    void TearDown() override {
        win::SetModalRunner({});
        ModesTest::TearDown();
    }
    com::Ref<ZintraSG::ZintraGroup2> Group(int32_t frameID) {
        return S().colFrames().Item(std::to_string(frameID * 100 + 10))->rmfFrame;
    }
    void Press(int button) {
        for (QAction* b : W().ObjectOperationButtons()) b->setChecked(false);
        if (button >= 0) W().ObjectOperationButton(size_t(button))->setChecked(true);
    }
    int32_t UndoSteps() { return Internals(W()).UndoStacks().Undo().Count; }
};

TEST_F(WindowAnswersTest, TheSceneAsksThePressedObjectOperation) {
    for (int button : {-1, 0, 5, 6, 7}) {
        Press(button);
        EXPECT_EQ(W().ViewMulti()->Views().ObjectOperation(), button);
    }
    // Merge pressed: its result is recorded as a layer of the target.
    Press(5);
    S().AddBooleanResultLayer(W().HierarchyTree(), Mesh(1), Group(7), Mesh(2), Group(8), 12, 8,
                              W().ViewMulti()->Views().ObjectOperation());
    const auto sources = scene::ListLayers(S(), 0, 1).sources;
    EXPECT_NE(std::find(sources.begin(), sources.end(), "SysMerge"), sources.end());
}

TEST_F(WindowAnswersTest, TheViewsEmptyTheUndoHistory) {
    Internals(W()).PushUndoEntry(4, nullptr, nullptr, 1, 0, -1);
    ASSERT_EQ(UndoSteps(), 1);
    W().ViewMulti()->Document().ClearUndoStacks();
    EXPECT_EQ(UndoSteps(), 0);
    EXPECT_FALSE(W().Action("Edit.Undo")->isEnabled());
}

TEST_F(WindowAnswersTest, TheHierarchyPanelFollowsTheViewsSelection) {
    auto* panel = qobject_cast<frmHierarchy*>(W().Panel("Hierarchy"));
    ASSERT_NE(panel, nullptr);
    QTreeWidget* tree = panel->treHierarchy();
    Events().SelectHierarchyNode("N" + std::to_string(2 * 100 + 11));
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->text(0), "Object 2");
    Events().SelectHierarchyNode("N" + std::to_string(7 * 100 + 10));
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->text(0), "Group 1");
    Events().SelectHierarchyNode("");
    EXPECT_EQ(tree->currentItem(), nullptr);
}

TEST_F(WindowAnswersTest, TheLayerPanelReadsAndEndsTheViewsLayerRun) {
    ASSERT_NE(W().OperationsPanel(), nullptr);
    operations::OperationsPanelHost& host = W().OperationsPanel()->Host();
    Events().blnAdjustAlternateSelect = true;
    EXPECT_TRUE(host.LayerRunHighlight());
    host.SetLayerRunHighlight(false);
    EXPECT_FALSE(Events().blnAdjustAlternateSelect);
    EXPECT_FALSE(host.LayerRunHighlight());
}

TEST_F(WindowAnswersTest, ThePropertiesButtonSetsTheAnimationLength) {
    Internals(W()).SetMode(1, false);
    Internals(W()).PushUndoEntry(4, nullptr, nullptr, 1, 0, -1);
    QAction* button = W().findChild<QAction*>("cmdAnimationProperties");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    int shown = 0;
    win::SetModalRunner([&](QDialog& d) {
        ++shown;
        auto& dialog = dynamic_cast<dialogs::frmAnimationProperties&>(d);
        dialog.txtKeyFrames->setText("300");
        dialog.txtKeyFPS->setText("25");
        dialog.accept();
        return int(QDialog::Accepted);
    });
    button->trigger();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(S().AnimationKeyFrames(), 300);
    EXPECT_EQ(documents::modMain::TimeSlider().Max, 300);
    EXPECT_EQ(documents::modMain::TimeSlider().TickFrequency, 25);
    EXPECT_EQ(documents::modMain::TimeSlider().SelLength, 300);
    auto* slider = W().findChild<QSlider*>("sldFrame");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->maximum(), 300);
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(UndoSteps(), 0);
    EXPECT_TRUE(W().Documents().Changed());
}

// A motion import changes the slider record; the window's slider follows it
// without moving the time, which the import sets itself afterwards.
TEST_F(WindowAnswersTest, TheSliderShowsAChangedRecordWithoutMovingTheTime) {
    auto* slider = W().findChild<QSlider*>("sldFrame");
    ASSERT_NE(slider, nullptr);
    program::AnimationClock& clock = W().Context().Clock();
    clock.SetTime(0.5f);
    auto& record = documents::modMain::TimeSlider();
    record.Max = 240;
    record.TickFrequency = 12;
    record.Value = 48;
    clock.ShowTimeSlider();
    EXPECT_EQ(slider->maximum(), 240);
    EXPECT_EQ(slider->tickInterval(), 12);
    EXPECT_EQ(slider->value(), 48);
    EXPECT_FLOAT_EQ(clock.Time(), 0.5f);
}

}  // namespace
}  // namespace modestest

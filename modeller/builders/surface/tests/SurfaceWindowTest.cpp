#include "SurfaceWindowFixture.h"

#include <QSlider>

namespace surface {
namespace {

TEST_F(SurfaceWindowTest, ViewsShareTheActiveItemButKeepTheirHighlight) {
    window->Button("Surface")->trigger();
    ASSERT_EQ(window->Model().LiveSurfaceCount(), 1);
    const auto& point = window->Model().Point(0, 0);
    window->View(1).SetActiveFrame(point.rmfFrame);
    window->View(1).SetActiveMeshBuilder(point.rmmbHandleMeshbuilder);
    window->View(1).SetDynamicHighlightFrame(point.rmfFrame);
    for (int i = 0; i < frmSurface::kViewCount; ++i) {
        EXPECT_EQ(window->View(i).ActiveFrame(), point.rmfFrame) << i;
        EXPECT_EQ(window->View(i).ActiveMeshBuilder(), point.rmmbHandleMeshbuilder) << i;
        EXPECT_EQ(bool(window->View(i).DynamicHighlightFrame()), i == 1) << i;
        EXPECT_TRUE(window->View(i).Enabled()) << i;  // else RenderViews draws nothing
    }
    EXPECT_EQ(window->ActiveFrame(), point.rmfFrame);
}

TEST_F(SurfaceWindowTest, RefusedDeleteAndCloneKeepTheRedoHistory) {
    window->Button("Surface")->trigger();
    window->Trigger(Id::EditUndo);
    ASSERT_EQ(window->Model().LiveSurfaceCount(), 0);
    ASSERT_TRUE(window->Model().UndoStack().CanRedo());

    // The commands' own refusals, whatever their entries show.
    ForceTrigger(window->Command(Id::EditDelete));
    ASSERT_EQ(prompts->Shown().size(), 1u);
    EXPECT_EQ(prompts->Shown()[0].text, "No Surface is active.");
    EXPECT_TRUE(window->Model().UndoStack().CanRedo());
    ForceTrigger(window->Button("Clone"));  // nothing active: nothing to clone
    EXPECT_TRUE(window->Model().UndoStack().CanRedo());

    window->Trigger(Id::EditRedo);
    EXPECT_EQ(window->Model().LiveSurfaceCount(), 1);
}

TEST_F(SurfaceWindowTest, CloneAndDeleteOfTheActiveSurfaceCanBeUndone) {
    window->Button("Surface")->trigger();
    window->View(0).SetActiveFrame(window->Model().rmfSurfaceFrame);
    window->View(0).SetActiveMeshBuilder(window->Model().colSurfaceMeshes.at(0));
    window->UpdateCommandStates();
    window->Button("Clone")->trigger();
    EXPECT_EQ(window->Model().LiveSurfaceCount(), 2);
    window->Trigger(Id::EditUndo);
    EXPECT_EQ(window->Model().LiveSurfaceCount(), 1);
    window->View(0).SetActiveFrame(window->Model().rmfSurfaceFrame);
    window->View(0).SetActiveMeshBuilder(window->Model().colSurfaceMeshes.begin()->second);
    window->UpdateCommandStates();
    window->Trigger(Id::EditDelete);
    EXPECT_EQ(window->Model().LiveSurfaceCount(), 0);
    EXPECT_TRUE(prompts->Shown().empty());
    window->Trigger(Id::EditUndo);
    EXPECT_EQ(window->Model().LiveSurfaceCount(), 1);
}

TEST_F(SurfaceWindowTest, CancelOnCloseKeepsModelAndHistory) {
    window->Button("Surface")->trigger();
    ASSERT_TRUE(window->blnObjectChanged());
    prompts->AnswerMsgBox(win::vbCancel);
    window->close();
    ASSERT_EQ(prompts->Shown().size(), 1u);
    EXPECT_EQ(prompts->Shown()[0].text, "Object has Changed. Update object in document?");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->Model().LiveSurfaceCount(), 1);
    EXPECT_TRUE(window->Model().UndoStack().CanUndo());
    prompts->AnswerMsgBox(win::vbNo);
    window->close();
    EXPECT_FALSE(window->isVisible());
}

TEST(SurfaceSizeBox, KeepsWholeNumbersFromOneToTenAndMendsTheRest) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "1"},    {"0", "1"},   {"000", "1"},   {"-3", "1"},
        {"2.5", "1"}, {"abc", "1"}, {"25", "10"},   {"123456789012", "10"},
        {"10", "10"}, {"1", "1"},   {"007", "007"}, {"9", "9"},
    };
    for (const auto& [typed, shown] : cases) EXPECT_EQ(SurfaceSizeOnLeaving(typed), shown) << typed;
}

TEST(SurfaceWeightSlider, RunsOverTheCubeRootOfTheWeight) {
    for (const auto& [weight, slider] :
         {std::pair{0.0f, 0}, {1.0f, 100}, {2.0f, 126}, {5.0f, 171}, {125.0f, 500}})
        EXPECT_EQ(WeightSliderOf(weight), slider) << weight;
    for (const auto& [slider, weight] : {std::pair{0, 0.0f}, {100, 1.0f}, {500, 125.0f}})
        EXPECT_FLOAT_EQ(WeightOfSlider(slider), weight) << slider;
}

TEST_F(SurfaceWindowTest, WeightSliderShowsAndSetsTheActivePointsWeight) {
    window->Button("Surface")->trigger();
    auto& point = window->Model().Point(0, 5);
    for (const auto& [weight, shown] : {std::pair{1.0f, 100}, {2.0f, 126}, {5.0f, 171}}) {
        point.sngWeight = weight;
        window->View(2).SetActiveFrame(point.rmfFrame);
        window->View(2).SetActiveMeshBuilder(point.rmmbHandleMeshbuilder);
        window->Model().HandleViewMouseDown(1, 0);
        window->UpdateCommandStates();
        EXPECT_EQ(window->WeightSlider()->value(), shown);
        EXPECT_TRUE(window->WeightSlider()->isEnabled());
        EXPECT_FLOAT_EQ(point.sngWeight, weight);  // shown, not written back
    }
    window->SetObjectChanged(false);
    for (const auto& [slider, weight] : {std::pair{0, 0.0f}, {100, 1.0f}, {500, 125.0f}}) {
        window->WeightSlider()->setValue(slider);
        EXPECT_FLOAT_EQ(point.sngWeight, weight) << slider;
    }
    EXPECT_TRUE(window->blnObjectChanged());
    window->pReleaseActive();
    EXPECT_FALSE(window->WeightSlider()->isEnabled());
    EXPECT_EQ(window->WeightSlider()->value(), 100);
    EXPECT_FLOAT_EQ(point.sngWeight, 125.0f);
}

}  // namespace
}  // namespace surface

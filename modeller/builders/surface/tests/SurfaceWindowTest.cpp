#include <surface/frmSurface.h>

#include <com/testing/TempDir.h>
#include <util/modFile.h>
#include <win/Prompt.h>
#include <win/Settings.h>

#include <QApplication>
#include <QSlider>

#include <gtest/gtest.h>

#include <memory>

namespace surface {
namespace {

class SurfaceWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "surface_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
        win::SetSettingsRoot(settings.path().string());
        modFile::SetApplicationFolder(ZINTRA_BIN_DIR);
        prompts = std::make_shared<win::ScriptedPromptService>();
        previous = win::SetPromptService(prompts);
        window = std::make_unique<frmSurface>(buildercommon::BuilderContext{});
        window->resize(900, 700);
        window->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        window.reset();
        win::SetPromptService(previous);
        win::SetSettingsRoot({});
        modFile::SetApplicationFolder({});
    }

    com::testing::TempDir settings{"surface-settings"};
    std::shared_ptr<win::ScriptedPromptService> prompts;
    std::shared_ptr<win::PromptService> previous;
    std::unique_ptr<frmSurface> window;
};

TEST_F(SurfaceWindowTest, ViewsShareTheActiveItemButKeepTheirHighlight) {
    window->mnuEditAddSurface_Click();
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
    window->mnuEditAddSurface_Click();
    window->mnuEditUndo_Click();
    ASSERT_EQ(window->Model().LiveSurfaceCount(), 0);
    ASSERT_TRUE(window->Model().UndoStack().CanRedo());

    window->mnuEditDelete_Click();
    ASSERT_EQ(prompts->Shown().size(), 1u);
    EXPECT_EQ(prompts->Shown()[0].text, "No Surface is active.");
    EXPECT_TRUE(window->Model().UndoStack().CanRedo());
    window->mnuEditClone_Click();  // nothing active: nothing to clone
    EXPECT_TRUE(window->Model().UndoStack().CanRedo());

    window->mnuEditRedo_Click();
    EXPECT_EQ(window->Model().LiveSurfaceCount(), 1);
}

TEST_F(SurfaceWindowTest, CloneAndDeleteOfTheActiveSurfaceCanBeUndone) {
    window->mnuEditAddSurface_Click();
    window->View(0).SetActiveFrame(window->Model().rmfSurfaceFrame);
    window->View(0).SetActiveMeshBuilder(window->Model().colSurfaceMeshes.at(0));
    window->mnuEditClone_Click();
    EXPECT_EQ(window->Model().LiveSurfaceCount(), 2);
    window->mnuEditUndo_Click();
    EXPECT_EQ(window->Model().LiveSurfaceCount(), 1);
    window->View(0).SetActiveFrame(window->Model().rmfSurfaceFrame);
    window->View(0).SetActiveMeshBuilder(window->Model().colSurfaceMeshes.begin()->second);
    window->mnuEditDelete_Click();
    EXPECT_EQ(window->Model().LiveSurfaceCount(), 0);
    EXPECT_TRUE(prompts->Shown().empty());
    window->mnuEditUndo_Click();
    EXPECT_EQ(window->Model().LiveSurfaceCount(), 1);
}

TEST_F(SurfaceWindowTest, CancelOnCloseKeepsModelAndHistory) {
    window->mnuEditAddSurface_Click();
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
    window->mnuEditAddSurface_Click();
    auto& point = window->Model().Point(0, 5);
    point.sngWeight = 2.0f;
    window->View(2).SetActiveFrame(point.rmfFrame);
    window->View(2).SetActiveMeshBuilder(point.rmmbHandleMeshbuilder);
    emit window->View(2).evtActiveItemSelect();
    EXPECT_EQ(window->sldWeight->value(), 126);
    EXPECT_FLOAT_EQ(point.sngWeight, 2.0f);  // shown, not written back
    window->sldWeight->setValue(500);
    EXPECT_FLOAT_EQ(point.sngWeight, 125.0f);
    EXPECT_TRUE(window->blnObjectChanged());

    window->SetCurveTypeIndex(0);
    EXPECT_FALSE(window->fraWeight->isVisible());
    window->SetCurveTypeIndex(2);
    EXPECT_TRUE(window->fraWeight->isVisible());
}

}  // namespace
}  // namespace surface

#include <sweep/frmSweep.h>

#include <ZintraSG/ZintraFace2.h>
#include <buildercommon/Handles.h>
#include <com/testing/TempDir.h>
#include <util/modFile.h>
#include <win/Prompt.h>
#include <win/Settings.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>

#include <gtest/gtest.h>

#include <memory>

namespace sweep {
namespace {

class SweepWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "sweep_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
        win::SetSettingsRoot(settings.path().string());
        // The handle shape and the grid pictures come from the program folder.
        modFile::SetApplicationFolder(ZINTRA_BIN_DIR);
        prompts = std::make_shared<win::ScriptedPromptService>();
        previous = win::SetPromptService(prompts);
    }
    void TearDown() override {
        win::SetPromptService(previous);
        win::SetSettingsRoot({});
        modFile::SetApplicationFolder({});
    }
    std::unique_ptr<frmSweep> Open(int32_t type) {
        auto w = std::make_unique<frmSweep>(buildercommon::BuilderContext{}, type);
        w->resize(900, 700);
        w->show();
        QApplication::processEvents();
        w->ArrangeWindow();
        return w;
    }
    static int32_t HandleColour(frmSweep& w, int32_t index) {
        auto mesh = buildercommon::HandleMesh(w.SourceHandles(), index);
        if (!mesh || mesh->GetFaceCount() == 0) return -1;
        com::Ref<ZintraSG::ZintraFace2> face;
        mesh->GetFace(0, face);
        return face->GetColor() & 0xFFFFFF;
    }

    com::testing::TempDir settings{"sweep-settings"};
    std::shared_ptr<win::ScriptedPromptService> prompts;
    std::shared_ptr<win::PromptService> previous;
};

TEST_F(SweepWindowTest, EachSweepTypeHasItsLayout) {
    struct Case {
        int32_t type;
        bool pathViews;
        int32_t fraRight;
        const char* caption;
    };
    for (const Case c : {Case{kLathe, false, 3645, "Lathe Object Building Tool"},
                         Case{kExtrude, true, 4935, "Extrude Object Building Tool"}}) {
        auto w = Open(c.type);
        EXPECT_EQ(w->windowTitle(), c.caption);
        EXPECT_EQ(w->xfmVerticalBottom->isVisible(), c.pathViews) << c.type;
        EXPECT_EQ(w->txtSourceScale->isVisible(), c.pathViews) << c.type;
        EXPECT_EQ(w->fraRight->width(), c.fraRight / 15) << c.type;
        EXPECT_EQ(StripLayoutOf(c.type).fraRightWidth, c.fraRight);
        // Without stored settings every splitter sits at 49 percent.
        const double across =
            double(w->xfmVerticalTop->SplitterPosition()) / (w->xfmHorizontal->width() * 15);
        EXPECT_NEAR(across, 0.49, 0.01) << c.type;
        if (c.pathViews) {
            const double down =
                double(w->xfmHorizontal->SplitterPosition()) / w->xfmHorizontal->Length();
            EXPECT_NEAR(down, 0.49, 0.01);
        }
        // A resize keeps the rotation (the layout never writes the box).
        w->txtSourceRotate->setText("2.5");
        w->resize(800, 600);
        QApplication::processEvents();
        EXPECT_EQ(w->txtSourceRotate->text(), "2.5");
        w->SetblnObjectChanged(false);
        w->close();
        const std::string key = "SweepWidth" + std::to_string(c.type);
        EXPECT_FALSE(win::GetSetting("Zintra", "Application", key, "").empty()) << key;
    }
    EXPECT_EQ(win::GetSetting("Zintra", "Application", "SweepSplitVerticalTop0", ""), "49");
}

TEST_F(SweepWindowTest, ClosingAChangedObjectAsksYesNoOrCancel) {
    auto w = Open(kLathe);
    w->AppendAt(0, {10, 0, 0});
    ASSERT_TRUE(w->blnObjectChanged());
    prompts->AnswerMsgBox(win::vbCancel);
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(prompts->Shown().size(), 1u);
    EXPECT_EQ(prompts->Shown()[0].text, "Object has Changed. Update object in document?");
    EXPECT_EQ(prompts->Shown()[0].style & 7, win::vbYesNoCancel);
    prompts->AnswerMsgBox(win::vbNo);
    EXPECT_TRUE(w->close());
}

TEST_F(SweepWindowTest, ClicksAppendToggleInsertAndDeletePoints) {
    auto w = Open(kLathe);
    w->AppendAt(0, {12.34f, -3.21f, 9});
    const PointList& p = w->State().source;
    ASSERT_EQ(p.Count(), 1);
    EXPECT_FLOAT_EQ(p.x[0], 12.35f);
    EXPECT_FLOAT_EQ(p.y[0], -3.2f);
    EXPECT_EQ(p.z[0], 0);
    EXPECT_EQ(HandleColour(*w, 0), 0x00FF00);
    w->AppendAt(0, {60, 5, 0});
    EXPECT_FLOAT_EQ(p.x[1], 50);
    EXPECT_EQ(w->StatusText(0), "Position: 6.000, 0.500");
    EXPECT_EQ(HandleColour(*w, 1), 0xFFFFFF);
    w->AppendAt(0, {20, 20, 0});

    // A plain click on a point toggles its sub-path flag and colour.
    w->ItemSelect(0, 2 * 100 + 30, 1, 0, {20, 20, 0});
    EXPECT_EQ(p.subPath[2], 1);
    EXPECT_EQ(HandleColour(*w, 2), 0x0000FF);
    w->ItemSelect(0, 2 * 100 + 30, 1, 0, {20, 20, 0});
    EXPECT_EQ(p.subPath[2], 0);
    EXPECT_EQ(HandleColour(*w, 2), 0xFFFFFF);
    // On the start point it closes the outline.
    w->ItemSelect(0, 30, 1, 0, {p.x[0], p.y[0], 0});
    ASSERT_EQ(p.Count(), 4);
    EXPECT_FLOAT_EQ(p.x[3], p.x[0]);
    // Shift inserts after, Ctrl deletes.
    w->ItemSelect(0, 30, 1, 1, {});
    ASSERT_EQ(p.Count(), 5);
    EXPECT_FLOAT_EQ(p.x[1], (12.35f + 50) / 2);
    w->ItemSelect(0, 130, 1, 2, {});
    EXPECT_EQ(p.Count(), 4);
    // An axis line or a stale index names no point.
    for (int32_t code : {11, 0, 99 * 100 + 30}) w->ItemSelect(0, code, 1, 2, {});
    EXPECT_EQ(p.Count(), 4);

    // A drag ends inside the working cube.
    w->DragEnd(0, 130, {70, -80, 3});
    EXPECT_FLOAT_EQ(p.x[1], 50);
    EXPECT_FLOAT_EQ(p.y[1], -50);
    EXPECT_EQ(p.z[1], 0);
    EXPECT_GT(w->Object()->GetFaceCount(), 0);
}

TEST_F(SweepWindowTest, UndoRedoAndResetRestoreThePoints) {
    auto w = Open(kExtrude);
    w->AppendAt(0, {10, 0, 0});
    w->AppendAt(0, {10, 10, 0});
    w->AppendAt(1, {0, 5, 5});
    EXPECT_EQ(w->State().path.x[0], 0);
    const SweepSnapshot after = w->State().Snapshot();
    w->mnuEditUndo_Click();
    EXPECT_EQ(w->State().path.Count(), 0);
    EXPECT_EQ(w->State().source.Count(), 2);
    EXPECT_TRUE(w->mnuEditRedo->isEnabled());
    w->mnuEditRedo_Click();
    EXPECT_EQ(w->State().Snapshot(), after);
    EXPECT_FALSE(w->mnuEditRedo->isEnabled());
    EXPECT_TRUE(w->mnuEditUndo->isEnabled());

    w->sldQuality->setValue(9);
    w->txtSourceRotate->setText("3");
    w->RotateFocusLost();
    w->mnuEditReset_Click();
    EXPECT_EQ(w->State().source.Count(), 0);
    EXPECT_EQ(w->sldQuality->value(), 5);
    EXPECT_EQ(w->txtSourceRotate->text(), "0");
    EXPECT_EQ(w->txtSourceScale->text(), "100");
    EXPECT_EQ(w->cboCurveType->currentIndex(), 2);
    EXPECT_FALSE(w->mnuEditUndo->isEnabled());
    EXPECT_FALSE(w->mnuEditRedo->isEnabled());
    w->SetblnObjectChanged(false);
}

TEST_F(SweepWindowTest, ResetOfALatheAndTheParameterControls) {
    auto w = Open(kLathe);
    EXPECT_EQ(w->sldQuality->value(), 6);
    EXPECT_EQ(w->txtSourceRotate->text(), "1");
    EXPECT_EQ(w->txtSourceScale->text(), "100");
    EXPECT_EQ(w->cboCurveType->currentText(), "B-Spline");
    w->RotateArrow(true);
    EXPECT_EQ(w->txtSourceRotate->text(), "1.1");
    w->txtSourceScale->setText("95");
    w->ScaleArrow(false);
    EXPECT_EQ(w->txtSourceScale->text(), "80");
    EXPECT_EQ(w->State().scaleText, "80");
    w->SetblnObjectChanged(false);
}

}  // namespace
}  // namespace sweep

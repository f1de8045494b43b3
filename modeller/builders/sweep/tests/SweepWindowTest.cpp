#include <sweep/frmSweep.h>

#include <ZintraSG/ZintraFace2.h>
#include <buildercommon/Handles.h>
#include <buildercommon/testing/CommandTable.h>
#include <com/testing/TempDir.h>
#include <sweep/SweepEvaluation.h>
#include <util/VbNumber.h>
#include <util/modFile.h>
#include <util/modGenerallyUseful.h>
#include <win/Prompt.h>
#include <win/Settings.h>
#include <win/testing/ScriptedPrompt.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace sweep {
namespace {

using Id = buildercommon::BuilderWindow::Id;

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
        prompts = std::make_shared<win::testing::ScriptedPromptService>();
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
    std::shared_ptr<win::testing::ScriptedPromptService> prompts;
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
        EXPECT_EQ(w->BottomSplitter()->isVisible(), c.pathViews) << c.type;
        EXPECT_EQ(w->ScaleBox()->isVisible(), c.pathViews) << c.type;
        EXPECT_EQ(w->RightStrip()->width(), c.fraRight / 15) << c.type;
        EXPECT_EQ(StripLayoutOf(c.type).fraRightWidth, c.fraRight);
        // Without stored settings every splitter sits at 49 percent.
        const double across =
            double(w->TopSplitter()->SplitterPosition()) / (w->HorizontalSplitter()->width() * 15);
        EXPECT_NEAR(across, 0.49, 0.01) << c.type;
        if (c.pathViews) {
            const double down = double(w->HorizontalSplitter()->SplitterPosition()) /
                                w->HorizontalSplitter()->Length();
            EXPECT_NEAR(down, 0.49, 0.01);
        }
        // A resize keeps the rotation (the layout never writes the box).
        w->RotateBox()->setText("2.5");
        w->resize(800, 600);
        QApplication::processEvents();
        EXPECT_EQ(w->RotateBox()->text(), "2.5");
        w->SetblnObjectChanged(false);
        w->close();
        const std::string key = "SweepWidth" + std::to_string(c.type);
        EXPECT_FALSE(win::GetSetting("Zintra", "Application", key, "").empty()) << key;
    }
    EXPECT_EQ(win::GetSetting("Zintra", "Application", "SweepSplitVerticalTop0", ""), "49");
}

// F1 opens the lathe's and the extrusion's own help topics.
TEST_F(SweepWindowTest, F1OpensTheTopicOfTheSweepType) {
    const std::string help = settings.file("help");
    std::filesystem::create_directories(help + "/topics");
    for (const char* topic : {"2500", "2501"})
        std::ofstream(help + "/topics/" + topic + ".html") << topic;
    modGenerallyUseful::SetHelpFolder(help);
    std::vector<std::string> opened;
    modGenerallyUseful::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    for (int32_t type : {kLathe, kExtrude}) {
        auto w = Open(type);
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(w.get(), Qt::Key_F1);
        w->SetblnObjectChanged(false);
        w->close();
    }
    modGenerallyUseful::SetUrlOpener({});
    modGenerallyUseful::SetHelpFolder({});
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_NE(opened[0].find("topics/2500.html"), std::string::npos) << opened[0];
    EXPECT_NE(opened[1].find("topics/2501.html"), std::string::npos) << opened[1];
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
    w->Trigger(Id::EditUndo);
    EXPECT_EQ(w->State().path.Count(), 0);
    EXPECT_EQ(w->State().source.Count(), 2);
    EXPECT_TRUE(w->Command(Id::EditRedo)->isEnabled());
    w->Trigger(Id::EditRedo);
    EXPECT_EQ(w->State().Snapshot(), after);
    EXPECT_FALSE(w->Command(Id::EditRedo)->isEnabled());
    EXPECT_TRUE(w->Command(Id::EditUndo)->isEnabled());

    w->QualitySlider()->setValue(9);
    w->RotateBox()->setText("3");
    w->RotateFocusLost();
    w->Trigger(Id::EditReset);
    EXPECT_EQ(w->State().source.Count(), 0);
    EXPECT_EQ(w->QualitySlider()->value(), 5);
    EXPECT_EQ(w->RotateBox()->text(), "0");
    EXPECT_EQ(w->ScaleBox()->text(), "100");
    EXPECT_EQ(w->CurveTypeBox()->currentIndex(), 2);
    EXPECT_FALSE(w->Command(Id::EditUndo)->isEnabled());
    EXPECT_FALSE(w->Command(Id::EditRedo)->isEnabled());
    w->SetblnObjectChanged(false);
}

// Under a German desktop "0,5" is half a turn; a text that is no number
// leaves the last rotation and says so.
TEST_F(SweepWindowTest, TheRotationBoxReadsTheUsersDecimalSign) {
    vb::SetUserLocale(QLocale(QLocale::German, QLocale::Germany));
    auto w = Open(kLathe);
    w->RotateBox()->setText("0,5");
    w->RotateFocusLost();
    EXPECT_EQ(w->State().rotateText, "0,5");
    EXPECT_FLOAT_EQ(RotationOf(w->State()), 0.5f);
    w->RotateArrow(true);
    EXPECT_EQ(w->RotateBox()->text(), "0,6");
    for (const char* typed : {"1.2,3", "word"}) {
        prompts->AnswerMsgBox(win::vbOK);
        w->RotateBox()->setText(typed);
        w->RotateFocusLost();
        EXPECT_EQ(w->RotateBox()->text(), "0,6") << typed;
        EXPECT_EQ(w->State().rotateText, "0,6") << typed;
        ASSERT_FALSE(prompts->Shown().empty());
        EXPECT_EQ(prompts->Shown().back().text, "'" + std::string(typed) + "' is not a number.");
    }
    w->SetblnObjectChanged(false);
    vb::SetUserLocale(QLocale::system());
}

TEST_F(SweepWindowTest, ResetOfALatheAndTheParameterControls) {
    auto w = Open(kLathe);
    EXPECT_EQ(w->QualitySlider()->value(), 6);
    EXPECT_EQ(w->RotateBox()->text(), "1");
    EXPECT_EQ(w->ScaleBox()->text(), "100");
    EXPECT_EQ(w->CurveTypeBox()->currentText(), "B-Spline");
    w->RotateArrow(true);
    EXPECT_EQ(w->RotateBox()->text(), "1.1");
    w->ScaleBox()->setText("95");
    w->ScaleArrow(false);
    EXPECT_EQ(w->ScaleBox()->text(), "80");
    EXPECT_EQ(w->State().scaleText, "80");
    w->SetblnObjectChanged(false);
}

TEST_F(SweepWindowTest, EachCommandIsTheEntryItsMenuOrToolbarShows) {
    using buildercommon::testing::Captions;
    for (const int32_t type : {kLathe, kExtrude}) {
        auto w = Open(type);
        using buildercommon::testing::kEveryWindow, buildercommon::testing::kUndoHistory;
        buildercommon::testing::ExpectCommands(*w, {kEveryWindow,
                                                    kUndoHistory,
                                                    {{Id::EditReset, "R&eset"},
                                                     {Id::ToolReset, "Reset"},
                                                     {Id::ToolSideView, "Side View", "", true},
                                                     {Id::ToolWireframe, "Wireframe", "", true}}});
        EXPECT_EQ(buildercommon::testing::MenuCaptions(*w),
                  (std::vector<std::string>{"&File: &Save|E&xit", "&Edit: &Undo|&Redo|R&eset",
                                            "&View: &Toolbar|&Status Bar"}));
        EXPECT_EQ(Captions(*w->ToolBar()), "Save|-|Reset|-|Undo|Redo|-|Side View|-|Wireframe");

        // As a click on the entry: it toggles, and the bar follows and is stored.
        const std::string key = "SweepToolBar" + std::to_string(type);
        ASSERT_TRUE(w->Command(Id::ViewToolbar)->isChecked());
        w->Trigger(Id::ViewToolbar);
        EXPECT_FALSE(w->Command(Id::ViewToolbar)->isChecked());
        EXPECT_FALSE(w->ToolBar()->isVisible());
        EXPECT_EQ(win::GetSetting("Zintra", "Application", key, ""), "False");
        w->Trigger(Id::ViewToolbar);
        EXPECT_TRUE(w->ToolBar()->isVisible());
        EXPECT_EQ(win::GetSetting("Zintra", "Application", key, ""), "True");
        w->SetblnObjectChanged(false);
    }
}

}  // namespace
}  // namespace sweep

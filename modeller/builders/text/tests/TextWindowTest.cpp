#include <buildercommon/testing/CommandTable.h>
#include <text/frmText.h>

#include <ZintraViewport/Viewport.h>
#include <com/testing/TempDir.h>
#include <util/modFile.h>
#include <win/Prompt.h>
#include <win/Settings.h>
#include <win/testing/ScriptedPrompt.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

namespace text {
namespace {

using Id = buildercommon::BuilderWindow::Id;

class TextWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "text_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
        win::SetSettingsRoot(settings.path().string());
        modFile::SetApplicationFolder(ZINTRA_BIN_DIR);
        prompts = std::make_shared<win::testing::ScriptedPromptService>();
        previous = win::SetPromptService(prompts);
    }
    void TearDown() override {
        win::SetPromptService(previous);
        win::SetSettingsRoot({});
        modFile::SetApplicationFolder({});
    }
    std::unique_ptr<frmText> Open() {
        auto w = std::make_unique<frmText>(buildercommon::BuilderContext{});
        w->resize(900, 700);
        w->show();
        QApplication::processEvents();
        w->ArrangeWindow();
        return w;
    }

    com::testing::TempDir settings{"text-settings"};
    std::shared_ptr<win::testing::ScriptedPromptService> prompts;
    std::shared_ptr<win::PromptService> previous;
};

TEST_F(TextWindowTest, LayoutKeepsTheRotationAndPlacesTheSplitters) {
    win::SaveSetting("Zintra", "Application", "TextSplitHorizontal", "25");
    auto w = Open();
    EXPECT_EQ(w->windowTitle(), "Text Object Building Tool");
    EXPECT_TRUE(w->ScaleBox()->isVisible());
    EXPECT_NEAR(
        double(w->HorizontalSplitter()->SplitterPosition()) / w->HorizontalSplitter()->Length(),
        0.25, 0.01);
    w->RotateBox()->setText("2.5");
    w->resize(800, 600);
    QApplication::processEvents();
    EXPECT_EQ(w->RotateBox()->text(), "2.5");
    w->SetblnObjectChanged(false);
    w->close();
    EXPECT_FALSE(win::GetSetting("Zintra", "Application", "TextWidth", "").empty());
}

TEST_F(TextWindowTest, TypingKeepsTheCachesAndEveryApplyEmptiesThem) {
    auto w = Open();
    EXPECT_EQ(w->FontBox()->currentText(), "Arial");
    w->TextBox()->setText("Ab");
    EXPECT_TRUE(w->blnObjectChanged());
    EXPECT_GT(w->TextMesh()->GetFaceCount(), 0);
    EXPECT_EQ(w->Caches().solids.size(), 2u);
    w->TextBox()->setText("Abb");
    EXPECT_EQ(w->Caches().solids.size(), 2u);
    const int32_t built = w->Caches().lettersBuilt;
    // Each entry's apply empties both caches before the rebuild.
    auto rebuilt = [&] { return w->Caches().lettersBuilt - built; };
    w->PointSizeBox()->setText("73");
    w->PointSizeFocusLost();
    EXPECT_EQ(w->PointSizeBox()->text(), "72");
    EXPECT_EQ(rebuilt(), 2);
    w->RotateArrow(true);
    w->ScaleArrow(false);
    w->PointSizeArrow(false);
    EXPECT_EQ(w->PointSizeBox()->text(), "71");
    EXPECT_EQ(rebuilt(), 8);
    w->StyleBox(text::TextStyle::Bold)->setChecked(true);
    EXPECT_EQ(w->State().bold, 1);
    EXPECT_EQ(rebuilt(), 10);
    w->SetblnObjectChanged(false);
}

// Typed text is built into the preview's solid alone: the view beside the
// preview shows the path (the source outline is not drawn, and its view is
// not shown), and typing takes no undo snapshot (only the views' point edits
// do), so Undo stays off. A size typed over the box's text sizes the solid;
// typed after it, the digits join and the box keeps to 72.
TEST_F(TextWindowTest, TypingChangesTheSolidAloneAndTheSizeBoxTakesWhatIsTyped) {
    auto w = Open();
    auto pathPicture = [&] {
        w->Path().RenderScene();
        QApplication::processEvents();
        return w->Path().HostedViewport().FrontImage().copy();
    };
    const QImage path = pathPicture();
    ASSERT_FALSE(path.isNull());
    QTest::keyClicks(w->TextBox(), "Hi");
    EXPECT_EQ(w->TextBox()->text(), "Hi");
    EXPECT_GT(w->TextMesh()->GetFaceCount(), 0);
    EXPECT_TRUE(w->blnObjectChanged());
    EXPECT_FALSE(w->Command(Id::EditUndo)->isEnabled());
    EXPECT_EQ(pathPicture(), path);

    auto height = [&] {
        ZintraSG::ZGXBox box{};
        w->TextMesh()->GetBox(box);
        return box.Max.Y - box.Min.Y;
    };
    const float at12 = height();
    ASSERT_GT(at12, 0);
    QLineEdit* size = w->PointSizeBox();
    ASSERT_EQ(size->text(), "12");
    size->setFocus();
    size->selectAll();
    QTest::keyClicks(size, "24");
    QTest::keyClick(size, Qt::Key_Return);
    EXPECT_EQ(size->text(), "24");
    EXPECT_EQ(w->State().pointSizeText, "24");
    EXPECT_NEAR(height() / at12, 2.0, 0.1);
    size->end(false);
    QTest::keyClicks(size, "0");
    QTest::keyClick(size, Qt::Key_Return);
    EXPECT_EQ(size->text(), "72");
    EXPECT_NEAR(height() / at12, 6.0, 0.3);
    EXPECT_FALSE(w->Command(Id::EditUndo)->isEnabled());
    w->SetblnObjectChanged(false);
    // Destroyed while the size box holds the focus: the end of its edit
    // does not reach the members already gone.
    w.reset();
}

// The pane under the preview is the path's: before any point its two axes
// cross there (white, unlit), and the points added are drawn as the red
// curve through them with the first point's green handle.
TEST_F(TextWindowTest, ThePathPaneShowsItsAxesAndThePathDrawn) {
    auto w = Open();
    const auto count = [&](bool (*wanted)(QRgb)) {
        w->Path().RenderScene();
        QApplication::processEvents();
        const QImage shown =
            w->Path().HostedViewport().FrontImage().convertToFormat(QImage::Format_RGB32);
        int n = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) n += wanted(shown.pixel(x, y));
        return n;
    };
    const auto white = [](QRgb c) { return qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) > 240; };
    const auto red = [](QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; };
    const auto green = [](QRgb c) { return qGreen(c) > 200 && qRed(c) < 60 && qBlue(c) < 60; };
    // Two lines across the pane, some pixels wide.
    EXPECT_GT(count(white), 2 * 400);
    EXPECT_EQ(count(red), 0);
    EXPECT_EQ(count(green), 0);
    w->AppendAt({0, 5, -10});
    w->AppendAt({0, 0, 5});
    w->AppendAt({0, -5, 10});
    EXPECT_GT(count(red), 200);
    EXPECT_GT(count(green), 10);
    w->SetblnObjectChanged(false);
}

TEST_F(TextWindowTest, PathClicksAddInsertDeleteAndUndo) {
    auto w = Open();
    w->TextBox()->setText("T");
    w->Source().SetSnapToInterval(0.5f);
    w->AppendAt({3, 37.3f, 12.04f});
    const PointList& p = w->State().path;
    ASSERT_EQ(p.Count(), 1);
    EXPECT_EQ(p.x[0], 0);
    EXPECT_EQ(w->StatusText(0), "Position: 1.200, 1.750");
    w->AppendAt({0, 20, 30});
    w->AppendAt({0, 0, 40});
    // A plain click on the first point closes the path; on another, nothing.
    w->ItemSelect(30, 1, 0, {0, p.y[0], p.z[0]});
    ASSERT_EQ(p.Count(), 4);
    w->ItemSelect(130, 1, 0, {});
    EXPECT_EQ(p.Count(), 4);
    w->ItemSelect(330, 1, 1, {});
    EXPECT_EQ(p.Count(), 5);
    w->ItemSelect(30, 1, 2, {});
    EXPECT_EQ(p.Count(), 4);
    for (int32_t code : {11, 99 * 100 + 30}) w->ItemSelect(code, 1, 2, {});
    EXPECT_EQ(p.Count(), 4);
    w->DragEnd(130, {0, 80, -70});
    EXPECT_EQ(p.y[1], 50);
    EXPECT_EQ(p.z[1], -50);
    // A right click pushes nothing.
    const int32_t pushed = w->UndoStack().UndoSize();
    w->ItemSelect(130, 2, 0, {});
    EXPECT_EQ(w->UndoStack().UndoSize(), pushed);
    // Undo steps back over the drag's end (not recorded) and the delete.
    w->Trigger(Id::EditUndo);
    EXPECT_EQ(p.Count(), 5);
    w->Trigger(Id::EditUndo);
    EXPECT_EQ(p.Count(), 4);
    w->Trigger(Id::EditRedo);
    EXPECT_EQ(p.Count(), 5);
    w->Trigger(Id::EditReset);
    EXPECT_EQ(w->State().path.Count(), 0);
    EXPECT_EQ(w->TextBox()->text(), "");
    EXPECT_EQ(w->QualitySlider()->value(), 4);
    EXPECT_FALSE(w->Command(Id::EditUndo)->isEnabled());
    w->SetblnObjectChanged(false);
}

TEST_F(TextWindowTest, EachCommandIsTheEntryItsMenuOrToolbarShows) {
    auto w = Open();
    using buildercommon::testing::kEveryWindow, buildercommon::testing::kUndoHistory;
    buildercommon::testing::ExpectCommands(*w, {kEveryWindow,
                                                kUndoHistory,
                                                {{Id::EditReset, "Reset"},
                                                 {Id::ToolReset, "Reset"},
                                                 {Id::ToolWireframe, "Wireframe", "", true}}});
    EXPECT_EQ(buildercommon::testing::MenuCaptions(*w),
              (std::vector<std::string>{"&File: &Save|-|E&xit", "&Edit: &Undo|&Redo|-|Reset",
                                        "&View: &Toolbar|&Status Bar"}));
    EXPECT_EQ(buildercommon::testing::Captions(*w->ToolBar()), "Save|Reset|Undo|Redo|Wireframe");
    w->SetblnObjectChanged(false);
}

}  // namespace
}  // namespace text

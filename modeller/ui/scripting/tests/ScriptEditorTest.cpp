/*
 * Drives the script editor window through its controls: OK with valid and faulty scripts, F1, Tab
 * and Shift+Tab, the stored window placement, and the caret on opening. The fixture answers
 * message boxes from a queue and keeps settings in a temporary folder, so a test queues its answer
 * before the click that brings up the box. Text goes in through txtScript and results come out of
 * the form's public fields.
 */
#include "scripting/frmScript.h"

#include <com/testing/TempDir.h>
#include <util/modGenerallyUseful.h>
#include <win/Prompt.h>
#include <win/Settings.h>
#include <win/testing/ScriptedPrompt.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace scripting {
namespace {

// The argument variables are static because QApplication refers to them for its whole life. An
// application that already exists is used again.
void EnsureApp() {
    static int argc = 1;
    static char name[] = "scripting_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

class ScriptEditor : public ::testing::Test {
protected:
    ScriptEditor() {
        EnsureApp();
        win::SetSettingsRoot(dir_.path().string() + "/config");
        // A prompt that no answer was queued for fails the test, so each test also checks that no
        // other message appears.
        prompts_->OnUnexpected([](const std::string& p) { ADD_FAILURE() << "prompt " << p; });
    }
    // Runs before the members are destroyed, so the settings stop pointing at the temporary folder
    // while it still exists.
    ~ScriptEditor() override { win::SetSettingsRoot({}); }

    com::testing::TempDir dir_{"editor"};
    std::shared_ptr<win::testing::ScriptedPromptService> prompts_ =
        std::make_shared<win::testing::ScriptedPromptService>();
    // Built from prompts_, so it has to stay declared after it; it is then also destroyed first.
    win::ScopedPromptService scoped_{prompts_};
};

// The same form is used for three attempts: no header, a syntax error, and a valid script. No
// answer is queued for the last one, so any message there would fail the test.
TEST_F(ScriptEditor, OkAcceptsOnlyAValidScript) {
    frmScript editor;
    editor.txtScript->setPlainText("x = 1");
    prompts_->AnswerMsgBox(win::vbOK);
    editor.cmdOK->click();
    EXPECT_FALSE(editor.OKClicked);
    ASSERT_EQ(prompts_->Shown().size(), 1u);
    EXPECT_EQ(prompts_->Shown()[0].style, win::vbExclamation);

    editor.txtScript->setPlainText("Language = VBScript\nSub Main(z)\n  z = (\nEnd Sub");
    prompts_->AnswerMsgBox(win::vbOK);
    editor.cmdOK->click();
    EXPECT_FALSE(editor.OKClicked);
    EXPECT_EQ(editor.txtScript->textCursor().blockNumber(), 2);  // the error's line 3

    editor.txtScript->setPlainText("Language = VBScript\nSub Main(z)\nEnd Sub");
    editor.cmdOK->click();
    EXPECT_TRUE(editor.OKClicked);
    EXPECT_EQ(editor.strScript, "Language = VBScript\nSub Main(z)\nEnd Sub");
}

// F1 in the text box opens the help's page on scripts.
TEST_F(ScriptEditor, F1OpensTheHelp) {
    frmScript editor;
    editor.show();
    editor.activateWindow();
    // The key goes to the focused text box, and focus needs an active window; the test stops here
    // if the window does not become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    editor.txtScript->setFocus();
    std::filesystem::create_directories(dir_.file("help"));
    std::ofstream(dir_.file("help") + "/scripts.html") << "scripts";
    modGenerallyUseful::SetHelpFolder(dir_.file("help"));
    std::vector<std::string> opened;
    // Takes the place of the real opener, so the address is recorded and no browser starts.
    // Returning true reports success.
    modGenerallyUseful::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    QTest::keyClick(editor.txtScript, Qt::Key_F1);
    // Both are put back before the checks, since a failing ASSERT leaves the test at once and the
    // opener refers to the local list.
    modGenerallyUseful::SetUrlOpener({});
    modGenerallyUseful::SetHelpFolder({});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find("/scripts.html"), std::string::npos) << opened[0];
}

// The selection "bcd" is replaced by four spaces, which puts the caret at 5. Shift+Tab then takes
// those four away again, leaving "aef" with the caret at 1.
TEST_F(ScriptEditor, TabIndentsAndShiftTabOutdentsTheTextBox) {
    frmScript editor;
    editor.txtScript->setPlainText("abcdef");
    QTextCursor c = editor.txtScript->textCursor();
    c.setPosition(1);
    c.setPosition(4, QTextCursor::KeepAnchor);
    editor.txtScript->setTextCursor(c);
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, "\t");
    QApplication::sendEvent(editor.txtScript, &tab);
    EXPECT_EQ(editor.txtScript->toPlainText(), "a    ef");
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
    QApplication::sendEvent(editor.txtScript, &back);
    EXPECT_EQ(editor.txtScript->toPlainText(), "aef");
    EXPECT_EQ(editor.txtScript->textCursor().position(), 1);
    QKeyEvent ctrlI(QEvent::KeyPress, Qt::Key_I, Qt::ControlModifier, "\t");
    QApplication::sendEvent(editor.txtScript, &ctrlI);
    EXPECT_EQ(editor.txtScript->toPlainText(), "aef");
}

TEST_F(ScriptEditor, PlacementRoundTripsAndKeepsTheNormalOneWhenMaximised) {
    WriteScriptPlacement({150, 300, 7500, 4500, 0});
    EXPECT_EQ(ReadScriptPlacement({}).width, 7500);
    // State 2 stores just the state. The 0, 0, 1, 1 are dropped, so the normal place and size
    // written before are read back.
    WriteScriptPlacement({0, 0, 1, 1, 2});
    const ScriptPlacement p = ReadScriptPlacement({});
    EXPECT_EQ(p.left, 150);
    EXPECT_EQ(p.top, 300);
    EXPECT_EQ(p.width, 7500);
    EXPECT_EQ(p.height, 4500);
    EXPECT_EQ(p.state, 2);
    // A stored value that is no number gives way to the one passed in as default, here 42.
    win::SaveSetting("Zintra", "Application", "ScriptLeft", "wide");
    EXPECT_EQ(ReadScriptPlacement({42, 0, 0, 0, 0}).left, 42);
}

TEST_F(ScriptEditor, ShowsTheCallersTextAtTheRequestedCaret) {
    frmScript editor;
    editor.txtScript->setPlainText("Language = VBScript\nab\ncd");
    editor.lngLine = 3;
    editor.lngColumn = 1;
    editor.SetScriptTitle("Mine");
    editor.show();
    QApplication::processEvents();
    EXPECT_EQ(editor.windowTitle(), "Script - Mine");
    EXPECT_EQ(editor.txtScript->textCursor().position(), 24);
    // The requested line is used up on showing: the field is back at 1 afterwards.
    EXPECT_EQ(editor.lngLine, 1);
    // A picture of the window to look at, beside the other tests' pictures
    // in the build (the working folder is the source tree).
    const std::filesystem::path folder =
        std::filesystem::path(ZINTRA_BIN_DIR).parent_path() / "test-output" / "scripting";
    // QImage::save does not make folders, so they must exist first.
    std::filesystem::create_directories(folder);
    const std::string picture = (folder / "frmScript.png").string();
    const QImage shot = editor.grab().toImage();
    EXPECT_GT(shot.width(), 300);
    EXPECT_TRUE(shot.save(QString::fromStdString(picture)));
    std::printf("frmScript picture: %s\n", picture.c_str());
    editor.cmdCancel->click();
    EXPECT_FALSE(editor.OKClicked);
}

}  // namespace
}  // namespace scripting

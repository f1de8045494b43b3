/*
 * Drives the properties dialog against a real scene database in a temporary directory, with
 * scripted answers in place of message boxes and pickers. The fixture creates and opens the
 * database, the tests preset columns of its Properties row, and the dialog loads that row when it
 * is constructed. Tests then act on the widgets or call the handlers directly, finish with OK or
 * cancel, and read the row back. The host stub hands the dialog its database and counts the calls
 * that come back, so a test can tell a saved dialog from a cancelled one.
 */
#include "DialogTestSupport.h"

#include <options/frmProperties.h>

#include <com/testing/TempDir.h>
#include <document/DocumentServices.h>
#include <document/modDocumentCreation.h>
#include <program/SettingValues.h>
#include <win/Prompt.h>
#include <win/Settings.h>
#include <win/testing/ScriptedPrompt.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <vector>

namespace {

using optionstest::EnsureApp;
using optionstest::Leave;

// Stands in for the main window. The string and counter members are plain and public so that a
// test can set them before it constructs a dialog and inspect them afterwards.
class TestHost : public options::PropertiesHost {
public:
    // Must be open before a dialog is built on this host, because dbsScene() dereferences it
    // without a check.
    com::Ref<dao::Database> db;
    int updates = 0, changes = 0, compatibility = 0;
    dao::Database& dbsScene() override { return *db; }
    std::string fileName = "/tmp/scene.ztr", sceneName = "scene";
    std::string strSceneFileName() override { return fileName; }
    std::string strSceneName() override { return sceneName; }
    void MarkSceneChanged() override { ++changes; }
    void UpdateScene() override { ++updates; }
    QPoint DefaultPosition() override { return {30, 50}; }
    int32_t CompatibilityMode() override { return compatibility; }
};

class PropertiesDialogTest : public ::testing::Test {
protected:
    // The settings root and the prompt service are process-wide, so both are redirected here
    // before any dialog exists. The database file has to be created before OpenDatabase can open
    // it.
    void SetUp() override {
        EnsureApp();
        win::SetSettingsRoot(tmp.file("settings"));
        prompts = std::make_shared<win::testing::ScriptedPromptService>();
        // A prompt the script does not expect becomes a test failure, so the tests also prove that
        // no additional message box or picker appears.
        prompts->OnUnexpected([](const std::string& what) { ADD_FAILURE() << what; });
        win::SetPromptService(prompts);
        const std::string path = tmp.file("scene.ztr");
        modDocumentCreation::CreateDocumentDatabase(path, document::filetype::Scene);
        host.db = dao::DBEngine::OpenDatabase(path);
    }
    // Closes the database while its directory still exists, then resets the two process-wide hooks
    // so that nothing from this fixture leaks into the next test.
    void TearDown() override {
        host.db->Close();
        win::SetPromptService(nullptr);
        win::SetSettingsRoot({});
    }

    // Opens a new recordset on every call, so it returns what is stored now and not what a dialog
    // holds in its widgets.
    dao::Value Field(const char* name) {
        return host.db->OpenRecordset("Properties")->Collect(name);
    }
    // Edit has to come before the assignment, and Update is what commits it. Call this before
    // constructing the dialog that should see the value, since an open dialog has already loaded
    // the row.
    void Set(const char* name, const dao::Value& value) {
        auto rs = host.db->OpenRecordset("Properties", dao::dbOpenDynaset);
        rs->Edit();
        rs->SetCollect(name, value);
        rs->Update();
        rs->Close();
    }

    // Declared first and therefore destroyed last: the host lets go of its database reference
    // before the directory goes away.
    com::testing::TempDir tmp{"options-properties"};
    std::shared_ptr<win::testing::ScriptedPromptService> prompts;
    TestHost host;
};

// The inner scope destroys the dialog before the row, the host counters and the saved window
// position are checked.
TEST_F(PropertiesDialogTest, ANewDocumentOpensAsStoredAndOkWritesItBack) {
    {
        frmProperties dialog(host);
        EXPECT_EQ(dialog.windowTitle(), "/tmp/scene.ztr Properties");
        EXPECT_EQ(dialog.pos(), QPoint(30, 50));
        EXPECT_EQ(dialog.cboTextureQuality->currentText(), "Linear");
        EXPECT_EQ(dialog.cboFogMode->currentText(), "Linear");
        EXPECT_EQ(dialog.txtFogLinearStart->text(), "5");
        EXPECT_EQ(dialog.txtFogLinearMaximum->text(), "20");
        EXPECT_EQ(dialog.txtFogExponentialDensity->text(), "50");
        EXPECT_EQ(dialog.sldScatterFrequency->value(), 3);  // extinction 0.11
        EXPECT_TRUE(dialog.strBackgroundImage.empty());
        dialog.cmdOK_Click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(host.updates, 1);
    EXPECT_EQ(host.changes, 1);  // whether anything changed or not
    // The empty image path the dialog held is stored as Null, not as an empty string.
    EXPECT_TRUE(Field("BackgroundImage").IsNull());
    // The row opened with 0.11, which shows as frequency 3. OK writes the extinction computed from
    // the slider, 1/(3*3), so the stored value shifts slightly even though the user touched
    // nothing.
    EXPECT_FLOAT_EQ(Field("RaytraceMediaScatterExtinction").AsSingle(), 1.0f / 9);
    EXPECT_EQ(Field("FogLinearMaximum").AsLong(), 20);
    EXPECT_NE(program::GetAppSetting("PropertiesLeft", ""), "");
}

// A scene with no file of its own is named by the name the main window
// shows, with no blank before " Properties".
TEST_F(PropertiesDialogTest, TheCaptionNamesTheSceneWithOrWithoutAFile) {
    const struct {
        const char *file, *name, *caption;
    } cases[] = {{"/tmp/scene.ztr", "scene", "/tmp/scene.ztr Properties"},
                 {"", "New Scene", "New Scene Properties"},
                 {"", "", "Properties"}};
    for (const auto& c : cases) {
        host.fileName = c.file;
        host.sceneName = c.name;
        // The caption is read straight after construction, so the host's names have to be set
        // before this point.
        frmProperties dialog(host);
        EXPECT_EQ(dialog.windowTitle().toStdString(), c.caption);
    }
}

// With a Null colour the stored extinction is not used: 0.5 would give 1/sqrt(0.5), about 1.4, yet
// the slider shows 3. OK then writes what is shown, so the Null becomes 0, the 0.5 becomes 1/9 and
// the recursion limit of 4 becomes 0.
TEST_F(PropertiesDialogTest, ANullParticleColourOpensBlackAtFrequencyThree) {
    Set("RaytraceMediaScatterColor", dao::Value());
    Set("RaytraceMediaScatterExtinction", 0.5f);
    Set("RaytraceRadiosityRecursionLimit", 4);
    frmProperties dialog(host);
    EXPECT_EQ(dialog.lngParticleColor, 0);
    EXPECT_EQ(dialog.sldScatterFrequency->value(), 3);
    EXPECT_EQ(dialog.sldRadiosityLevel->value(), 0);
    dialog.cmdOK_Click();
    EXPECT_EQ(Field("RaytraceMediaScatterColor").AsLong(), 0);
    EXPECT_FLOAT_EQ(Field("RaytraceMediaScatterExtinction").AsSingle(), 1.0f / 9);
    EXPECT_EQ(Field("RaytraceRadiosityRecursionLimit").AsLong(), 0);
}

// A frequency n is stored as 1/(n*n), so 2 gives 0.25 and 5 gives 0.04. Each pass opens a new
// dialog on the row the previous pass wrote.
TEST_F(PropertiesDialogTest, FrequenciesStoreTheirExtinctionAndAZeroExtinctionShowsThree) {
    const std::pair<int, float> cases[] = {{1, 1.0f}, {2, 0.25f}, {5, 0.04f}};
    for (auto [frequency, extinction] : cases) {
        frmProperties dialog(host);
        dialog.sldScatterFrequency->setValue(frequency);
        dialog.cmdOK_Click();
        EXPECT_FLOAT_EQ(Field("RaytraceMediaScatterExtinction").AsSingle(), extinction);
    }
    // Zero has no finite inverse square root, so the slider falls back to 3.
    Set("RaytraceMediaScatterExtinction", 0.0f);
    frmProperties dialog(host);
    EXPECT_EQ(dialog.sldScatterFrequency->value(), 3);
}

// Setting text from code never moves the focus, so no leave check has run when OK is clicked and
// OK has to do the checking itself. A start of 50 is cut to the maximum of 20, and an empty
// density is stored as 0.
TEST_F(PropertiesDialogTest, OkChecksTheBoxesAsLeavingThemWould) {
    frmProperties dialog(host);
    dialog.txtFogLinearStart->setText("50");  // typed, then Enter
    dialog.txtFogExponentialDensity->setText("");
    dialog.cboFogMode->setCurrentIndex(3);
    dialog.cmdOK_Click();
    EXPECT_EQ(Field("FogLinearStart").AsLong(), 20);
    EXPECT_EQ(Field("FogExponentialDensity").AsLong(), 0);
    EXPECT_EQ(Field("FogMode").AsLong(), 3);
    frmProperties again(host);
    EXPECT_EQ(again.cboFogMode->currentText(), "Raytrace Particles Only");
}

TEST_F(PropertiesDialogTest, LeavingBoxesAndArrows) {
    frmProperties dialog(host);
    dialog.show();
    dialog.txtFogLinearStart->setFocus();
    dialog.txtFogLinearStart->clear();
    // Real key events pass through the key filter, which drops the letter, the minus and the point
    // and leaves "50". The setText calls further down bypass that filter.
    QTest::keyClicks(dialog.txtFogLinearStart, "5a0-.");
    EXPECT_EQ(dialog.txtFogLinearStart->text(), "50");
    // Leaving compares the start with the maximum still at its initial 20, so 50 becomes 20.
    Leave(dialog.txtFogLinearStart);
    EXPECT_EQ(dialog.txtFogLinearStart->text(), "20");
    dialog.txtFogLinearMaximum->setText("3");
    // Lowers the start from 20 to 5 first, so that leaving the maximum, now 3, raises it to 5.
    dialog.txtFogLinearStart->setText("5");
    Leave(dialog.txtFogLinearMaximum);
    EXPECT_EQ(dialog.txtFogLinearMaximum->text(), "5");
    dialog.txtFogExponentialDensity->setText("98");
    // The first arrow of the pair steps upwards, and the result ends at 100, the upper limit for
    // the density.
    dialog.Arrows(dialog.txtFogExponentialDensity)[0]->click();
    EXPECT_EQ(dialog.txtFogExponentialDensity->text(), "100");
}

TEST_F(PropertiesDialogTest, DefaultPerTabAndCancelLeavesTheRow) {
    Set("TextureQuality", 4);
    Set("FogLinearStart", 7);
    {
        frmProperties dialog(host);
        dialog.tbsOptions->setCurrentIndex(1);
        EXPECT_TRUE(dialog.picOptions[1]->isEnabled());
        EXPECT_FALSE(dialog.picOptions[0]->isEnabled());
        // Default resets the visible tab alone: the texture quality returns to index 1 while the
        // fog start on the other tab keeps its stored 7.
        dialog.cmdDefault_Click();
        EXPECT_EQ(dialog.cboTextureQuality->currentIndex(), 1);
        EXPECT_EQ(dialog.txtFogLinearStart->text(), "7");
        dialog.Form_KeyDown(9, 2);  // back to General, from the last tab
        EXPECT_EQ(dialog.tbsOptions->currentIndex(), 0);
        dialog.txtFogLinearStart->setText("9");
        dialog.cmdDefault_Click();
        EXPECT_EQ(dialog.txtFogLinearStart->text(), "5");
        // Cancelling after edits and two resets must leave the row untouched and must not mark the
        // scene as changed.
        dialog.reject();
    }
    EXPECT_EQ(Field("TextureQuality").AsLong(), 4);
    EXPECT_EQ(Field("FogLinearStart").AsLong(), 7);
    EXPECT_EQ(host.changes, 0);
}

// Escape cancels from every number box of the page shown, the first one
// included, and leaves the row as it was.
TEST_F(PropertiesDialogTest, EscapeCancelsWhicheverBoxHasTheFocus) {
    const dao::Value before = Field("FogLinearStart");
    // The helper receives a factory, not a dialog, because Escape closes the dialog it is pressed
    // in. It returns how many boxes it tried.
    const int boxes = optionstest::PressEscapeInEachBox(
        [&] { return std::make_unique<frmProperties>(host); }, false,
        [](QDialog& dialog, QWidget* focus) {
            EXPECT_FALSE(dialog.isVisible()) << focus->objectName().toStdString();
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
        });
    // Without this the test would pass even if no box had been found.
    EXPECT_GT(boxes, 0);
    EXPECT_EQ(Field("FogLinearStart").AsLong(), before.AsLong());
    EXPECT_EQ(host.changes, 0);
}

// The scripted answers are queued in the order the clicks below use them up. The .jpeg choice
// brings up a message box and then the file picker again, so one click on the select button takes
// three answers. The mixed-case extension of SKY.Bmp is accepted.
TEST_F(PropertiesDialogTest, ColoursAndTheBackgroundImage) {
    const std::string picture = tmp.file("SKY.Bmp");
    QImage(4, 4, QImage::Format_RGB32).save(QString::fromStdString(picture), "BMP");
    prompts->AnswerColor(0x0000ff).AnswerColor(std::nullopt);
    prompts->AnswerOpen(tmp.file("sky.jpeg")).AnswerMsgBox(win::vbOK).AnswerOpen(picture);
    {
        frmProperties dialog(host);
        dialog.picColor_Click(1);
        dialog.picColor_Click(0);  // cancelled
        dialog.cmdSelectImage_Click();
        EXPECT_EQ(dialog.strBackgroundImage, picture);
        EXPECT_FALSE(dialog.imgImage->pixmap().isNull());
        dialog.cmdOK_Click();
    }
    // Index 3 is the message box, after two colour pickers and the first file picker.
    EXPECT_EQ(prompts->Shown()[3].text, "File Type not Correct.");
    EXPECT_EQ(Field("FogColor").AsLong(), 0x0000ff);
    // The cancelled picker leaves the background colour at its stored 0.
    EXPECT_EQ(Field("BackgroundColor").AsLong(), 0);
    EXPECT_EQ(Field("BackgroundImage").AsText(), picture);

    // A picture that is gone shows nothing and is written back; Reset clears it.
    std::remove(picture.c_str());
    {
        frmProperties dialog(host);
        EXPECT_TRUE(dialog.imgImage->pixmap().isNull());
        dialog.cmdOK_Click();
    }
    EXPECT_EQ(Field("BackgroundImage").AsText(), picture);
    {
        frmProperties dialog(host);
        dialog.cmdResetImage_Click();
        dialog.cmdOK_Click();
    }
    EXPECT_TRUE(Field("BackgroundImage").IsNull());

    // In this mode the select button shows only the message. No file answer is queued, so opening
    // the picker would be reported as unexpected.
    host.compatibility = 2;
    prompts->AnswerMsgBox(win::vbOK);
    frmProperties dialog(host);
    dialog.cmdSelectImage_Click();
    EXPECT_EQ(prompts->Shown().back().text,
              "This feature is disabled because Zintra is running in compatibility mode.");
    // Confirms that the whole script was used, so no expected prompt was skipped.
    EXPECT_EQ(prompts->PendingAnswers(), 0u);
}

}  // namespace

#include "DialogTestSupport.h"

#include <options/frmOptions.h>

#include <com/testing/TempDir.h>
#include <platformui/FlexGrid.h>
#include <program/ApplicationSettings.h>
#include <program/SettingValues.h>
#include <util/AppSettings.h>
#include <util/VbNumber.h>
#include <util/modGenerallyUseful.h>
#include <win/Settings.h>

#include <win/testing/ScriptedPrompt.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

namespace fs = std::filesystem;
using options::ItemGrid;

class TestHost : public options::OptionsHost {
public:
    std::string folder;
    std::vector<options::Direct3DDevice> devices{{"IID_IDirect3DRGBDevice", "Software"},
                                                 {"IID_IDirect3DHALDevice", "Hardware"},
                                                 {"IID_IDirect3DTnLHalDevice", "T&L"}};
    std::vector<std::string> calls;

    std::string ProgramFolder() override { return folder; }
    QPoint DefaultPosition() override { return {40, 60}; }
    std::vector<options::Direct3DDevice> Direct3DDevices() override { return devices; }
    QImage Picture(const std::string& key) override { return options::BuiltInPicture(key); }
    void SetDirect3DDevice(const std::string& guid) override { calls.push_back("device " + guid); }
    void UpdateScene() override {
        calls.push_back("update " + program::GetAppSetting("UndoEntries", "-"));
    }
    void RenderPreviews() override { calls.push_back("render"); }
    void ReloadOperations() override {
        calls.push_back("operations " +
                        win::GetSetting(util::kSettingsApp, "EMisc", "Operation", "-"));
    }
    void ReloadAvailablePlugins() override { calls.push_back("plugins"); }
    void RefreshScriptMenus() override { calls.push_back("scripts"); }
};

using optionstest::EnsureApp;
using optionstest::Leave;

class OptionsDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApp();
        vb::SetUserLocale(QLocale::c());
        win::SetSettingsRoot(tmp.file("settings"));
        host.folder = tmp.file("Program");
        fs::create_directories(host.folder + "/Scripts");
        for (const char* sub : {"Operations", "Plugins"})
            fs::create_directory_symlink(std::string(OPTIONS_TEST_PROGRAM) + "/" + sub,
                                         host.folder + "/" + sub);
        for (const char* name : {"a.b.zs", "Zoom.zs"})
            std::ofstream(host.folder + "/Scripts/" + name) << "never run";
    }
    void TearDown() override { win::SetSettingsRoot({}); }

    std::string Stored(const char* key) { return program::GetAppSetting(key, "<none>"); }
    std::string Enabled(const std::string& section, const char* key) {
        return win::GetSetting(util::kSettingsApp, section, key, "<none>");
    }
    static std::vector<bool> Ticks(const ItemGrid& grid) { return grid.Ticks; }
    static void ClickTick(frmOptions& dialog, ItemGrid& grid, int row) {
        grid.Grid->SetRow(row);
        grid.Grid->SetCol(grid.TickColumn);
        dialog.Grid_Click(grid);
    }

    com::testing::TempDir tmp{"options-dialog"};
    TestHost host;
};

TEST_F(OptionsDialogTest, FirstOpeningShowsTheDefaults) {
    frmOptions dialog(host);
    EXPECT_EQ(dialog.windowTitle(), "Options");
    EXPECT_EQ(dialog.cboUnits->currentText(), "Meters");
    const std::pair<QLineEdit*, const char*> texts[] = {
        {dialog.txtSnapToInterval, "0.02"}, {dialog.txtSnapToIntervalVertex, "0.02"},
        {dialog.txtGridOriginX, "0"},       {dialog.txtGridOriginY, "0"},
        {dialog.txtGridOriginZ, "0"},       {dialog.txtGridSize, "10"},
        {dialog.txtUndoEntries, "100"},     {dialog.txtGridInterval, "1"}};
    for (auto [box, text] : texts) EXPECT_EQ(box->text(), text) << box->objectName().toStdString();
    EXPECT_FALSE(dialog.chkGridShowVertical->isChecked());
    EXPECT_TRUE(dialog.chkGridShowHorizontal->isChecked());
    EXPECT_FALSE(dialog.chkInvertTranslucencyLayers->isChecked());
    EXPECT_FALSE(dialog.chkTwoSided->isChecked());
    EXPECT_EQ(dialog.cboMouseStyle->currentText(), "3-Button");
    // The transform-and-lighting device is not offered; the hardware one is chosen.
    EXPECT_EQ(dialog.cboDirect3DDevice->count(), 2);
    EXPECT_EQ(dialog.cboDirect3DDevice->currentText(), "Hardware");
    EXPECT_EQ(dialog.pos(), QPoint(40, 60));
    EXPECT_TRUE(dialog.picOptions[0]->isEnabled());
    EXPECT_FALSE(dialog.picOptions[4]->isEnabled());
    EXPECT_LT(dialog.picOptions[1]->x(), -1000);
    // Every discovered item is listed ticked; the scripts by name.
    EXPECT_EQ(dialog.msgOperations.Items.size(), 5u);
    EXPECT_EQ(dialog.msgOperations.Grid->TextMatrix(1, 4), "BDetail.so");
    EXPECT_EQ(dialog.msgOperations.Grid->TextMatrix(1, 3), "Detail");
    EXPECT_EQ(dialog.msgScripts.Grid->TextMatrix(1, 0), "a.b");
    EXPECT_EQ(dialog.msgPlugIns.Grid->TextMatrix(2, 0), "Painter Plug-In");
    for (const ItemGrid* grid : {&dialog.msgOperations, &dialog.msgPlugIns, &dialog.msgScripts})
        for (bool tick : grid->Ticks) EXPECT_TRUE(tick);
}

// Every caption shows whole within its frame, and F1 opens the help at the
// options' own section.
TEST_F(OptionsDialogTest, CaptionsFitAndF1OpensTheHelp) {
    frmOptions dialog(host);
    dialog.show();
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) {
        SCOPED_TRACE(box->text().toStdString());
        EXPECT_GE(box->width(), box->sizeHint().width());
        EXPECT_LE(box->geometry().right(), box->parentWidget()->width());
    }
    std::vector<std::string> opened;
    modGenerallyUseful::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    const std::string help = tmp.file("help");
    fs::create_directories(help);
    std::ofstream(help + "/options.html") << "options";
    modGenerallyUseful::SetHelpFolder(help);
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClick(dialog.txtSnapToInterval, Qt::Key_F1);
    modGenerallyUseful::SetUrlOpener({});
    modGenerallyUseful::SetHelpFolder({});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find("/options.html#options"), std::string::npos) << opened[0];
}

// Escape cancels the dialog wherever the focus is: where it lands when the
// dialog opens (a number box), and in each number box of the page shown;
// what was typed is not kept.
TEST_F(OptionsDialogTest, EscapeCancelsWhicheverBoxHasTheFocus) {
    const int boxes = optionstest::PressEscapeInEachBox(
        [&] { return std::make_unique<frmOptions>(host); }, true,
        [](QDialog& dialog, QWidget* focus) {
            ASSERT_NE(qobject_cast<QLineEdit*>(focus), nullptr);
            EXPECT_FALSE(dialog.isVisible()) << focus->objectName().toStdString();
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
        });
    EXPECT_GE(boxes, 8);
    EXPECT_EQ(Stored("UndoEntries"), "<none>");
    EXPECT_EQ(Stored("SnapToInterval"), "<none>");
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(OptionsDialogTest, StoredValuesOpenAsStoredAndAnUnlistedDeviceGivesTheFirst) {
    program::SaveAppSetting("Direct3DDeviceGUID", "IID_IDirect3DTnLHalDevice");
    program::SaveAppSetting("UndoEntries", "5000");  // unchecked until the box is left
    program::SaveAppSetting("Units", "2");
    program::SaveAppSetting("GridShowVertical", "1");
    win::SaveSetting(util::kSettingsApp, "EMisc", "Operation", "Disabled");
    frmOptions dialog(host);
    EXPECT_EQ(dialog.cboDirect3DDevice->currentText(), "Software");
    EXPECT_EQ(dialog.txtUndoEntries->text(), "5000");
    EXPECT_EQ(dialog.cboUnits->currentText(), "Feet");
    EXPECT_TRUE(dialog.chkGridShowVertical->isChecked());
    EXPECT_EQ(Ticks(dialog.msgOperations), (std::vector<bool>{true, true, true, true, false}));
}

TEST_F(OptionsDialogTest, CtrlTabTurnsThePagesBothWays) {
    frmOptions dialog(host);
    dialog.show();
    dialog.txtSnapToInterval->setFocus();
    QTest::keyClick(dialog.txtSnapToInterval, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(dialog.tbsOptions->currentIndex(), 1);
    EXPECT_TRUE(dialog.picOptions[1]->isEnabled());
    EXPECT_FALSE(dialog.picOptions[0]->isEnabled());
    dialog.tbsOptions->setCurrentIndex(0);
    QTest::keyClick(dialog.txtSnapToInterval, Qt::Key_Backtab,
                    Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(dialog.tbsOptions->currentIndex(), 4);  // before the first: the last
    EXPECT_TRUE(dialog.picOptions[4]->isEnabled());
    EXPECT_EQ(dialog.picOptions[4]->x(), 14);
    dialog.Form_KeyDown(9, 2);
    EXPECT_EQ(dialog.tbsOptions->currentIndex(), 0);  // after the last: the first
    dialog.Form_KeyDown(9, 0);                        // Tab alone
    dialog.Form_KeyDown(9, 1);                        // Shift+Tab
    dialog.Form_KeyDown(9, 4 | 2);                    // Alt is not looked at
    EXPECT_EQ(dialog.tbsOptions->currentIndex(), 1);
}

TEST_F(OptionsDialogTest, DefaultChangesItsOwnPageOnlyAndStoresNothing) {
    win::SaveSetting(util::kSettingsApp, "Painter", "PlugIn", "Disabled");
    program::SaveAppSetting("TwoSidedFaces", "1");
    frmOptions dialog(host);
    dialog.txtGridSize->setText("77");
    dialog.cboUnits->setCurrentIndex(2);
    dialog.cboDirect3DDevice->setCurrentIndex(0);
    ClickTick(dialog, dialog.msgOperations, 1);
    dialog.cmdDefault_Click();  // Editing
    EXPECT_EQ(dialog.txtGridSize->text(), "10");
    EXPECT_EQ(dialog.cboUnits->currentIndex(), 0);
    EXPECT_EQ(dialog.cboMouseStyle->currentText(), "2-Button");
    EXPECT_EQ(dialog.cboDirect3DDevice->currentIndex(), 0);
    EXPECT_TRUE(dialog.chkTwoSided->isChecked());
    EXPECT_FALSE(dialog.msgOperations.Ticks[0]);

    dialog.tbsOptions->setCurrentIndex(4);
    dialog.cmdDefault_Click();
    EXPECT_EQ(dialog.cboDirect3DDevice->currentText(), "Hardware");
    EXPECT_FALSE(dialog.chkTwoSided->isChecked());

    dialog.tbsOptions->setCurrentIndex(1);
    dialog.cmdDefault_Click();  // standard features on, EMisc is none
    EXPECT_EQ(Ticks(dialog.msgOperations), (std::vector<bool>{true, true, true, true, false}));
    dialog.tbsOptions->setCurrentIndex(2);
    EXPECT_FALSE(dialog.msgPlugIns.Ticks[1]);
    dialog.cmdDefault_Click();
    EXPECT_TRUE(dialog.msgPlugIns.Ticks[1]);
    dialog.reject();
    EXPECT_EQ(Stored("Units"), "<none>");
    EXPECT_EQ(Stored("GridSize"), "<none>");
    EXPECT_EQ(Stored("TwoSidedFaces"), "1");
    EXPECT_EQ(Enabled("Painter", "PlugIn"), "Disabled");
    EXPECT_EQ(Enabled("BDetail", "Operation"), "<none>");
    EXPECT_NE(Stored("OptionsLeft"), "<none>");  // the place, whatever closes it
}

TEST_F(OptionsDialogTest, OkChecksTheBoxesStoresEveryRowAndRefreshesInOrder) {
    frmOptions dialog(host);
    dialog.txtUndoEntries->setText("0");  // typed, then Enter
    dialog.txtSnapToInterval->setText("");
    dialog.txtGridOriginY->setText("-");
    dialog.txtGridSize->setText("20000");
    dialog.chkTwoSided->setChecked(true);
    ClickTick(dialog, dialog.msgOperations, 5);  // EMisc off
    ClickTick(dialog, dialog.msgScripts, 1);     // a.b off
    ClickTick(dialog, dialog.msgScripts, 2);
    ClickTick(dialog, dialog.msgScripts, 2);  // Zoom off and on again
    dialog.msgScripts.Grid->SetCol(0);        // a Name cell changes nothing
    dialog.Grid_Click(dialog.msgScripts);
    dialog.cmdOK_Click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    EXPECT_EQ(Stored("UndoEntries"), "2");
    EXPECT_EQ(Stored("SnapToInterval"), "0.01");
    EXPECT_EQ(Stored("GridOriginY"), "0");
    EXPECT_EQ(Stored("GridSize"), "10000");
    EXPECT_EQ(Stored("MouseStyle"), "3-Button");
    EXPECT_EQ(Stored("Units"), "0");
    EXPECT_EQ(Stored("TwoSidedFaces"), "1");
    EXPECT_EQ(Stored("GridShowHorizontal"), "1");
    EXPECT_EQ(Stored("Direct3DDeviceGUID"), "IID_IDirect3DHALDevice");
    for (const char* op : {"BDetail", "DNoPicture", "FDeform", "AMaterial"})
        EXPECT_EQ(Enabled(op, "Operation"), "Enabled") << op;
    EXPECT_EQ(Enabled("EMisc", "Operation"), "Disabled");
    EXPECT_EQ(Enabled("CRefuser", "Operation"), "<none>");  // not listed
    EXPECT_EQ(Enabled("Painter", "PlugIn"), "Enabled");
    EXPECT_EQ(Enabled("blank", "PlugIn"), "Enabled");
    EXPECT_EQ(Enabled("a.b", "Script"), "Disabled");
    EXPECT_EQ(Enabled("Zoom", "Script"), "Enabled");
    // The settings are stored before the views read them; the reloads read
    // the stored states.
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"device IID_IDirect3DHALDevice", "update 2", "render",
                                        "operations Disabled", "plugins", "scripts"}));
}

TEST_F(OptionsDialogTest, BoxesFilterKeysCheckWhenLeftAndStepWithTheirArrows) {
    frmOptions dialog(host);
    dialog.show();
    dialog.txtGridOriginX->setFocus();
    dialog.txtGridOriginX->clear();
    QTest::keyClicks(dialog.txtGridOriginX, "-1a5.0,0 0");
    EXPECT_EQ(dialog.txtGridOriginX->text(), "-15000");
    Leave(dialog.txtGridOriginX);
    EXPECT_EQ(dialog.txtGridOriginX->text(), "-1000");
    dialog.txtSnapToInterval->setText("0.125");
    dialog.Arrows(dialog.txtSnapToInterval)[0]->click();
    EXPECT_EQ(dialog.txtSnapToInterval->text(), "0.13");
    dialog.txtUndoEntries->setText("99");
    dialog.Arrows(dialog.txtUndoEntries)[0]->click();
    dialog.Arrows(dialog.txtUndoEntries)[0]->click();
    EXPECT_EQ(dialog.txtUndoEntries->text(), "100");
    dialog.txtGridInterval->setText("");  // unreadable: checked first
    dialog.Arrows(dialog.txtGridInterval)[1]->click();
    EXPECT_EQ(dialog.txtGridInterval->text(), "100");
}

// A German user's "0.5" in a snap-to box is half a unit, not the minimum; a
// text that is no number goes back to the last value, said, and OK waits.
TEST_F(OptionsDialogTest, SnapToBoxesTakeEitherSignAndKeepTheirValueForNoNumber) {
    auto prompts = std::make_shared<win::testing::ScriptedPromptService>();
    const auto before = win::SetPromptService(prompts);
    vb::SetUserLocale(QLocale(QLocale::German, QLocale::Germany));
    frmOptions dialog(host);
    dialog.show();
    dialog.txtSnapToInterval->setFocus();
    dialog.txtSnapToInterval->clear();
    QTest::keyClicks(dialog.txtSnapToInterval, "0.5");
    Leave(dialog.txtSnapToInterval);
    EXPECT_EQ(dialog.txtSnapToInterval->text(), "0.5");
    dialog.Arrows(dialog.txtSnapToInterval)[0]->click();
    EXPECT_EQ(dialog.txtSnapToInterval->text(), "0,51");
    dialog.txtSnapToIntervalVertex->setText("1.2,3");
    prompts->AnswerMsgBox(win::vbOK);
    dialog.cmdOK_Click();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.txtSnapToIntervalVertex->text(), "0,02");
    ASSERT_EQ(prompts->Shown().size(), 1u);
    EXPECT_EQ(prompts->Shown()[0].text, "'1.2,3' is not a number.");
    EXPECT_EQ(Stored("SnapToInterval"), "<none>");
    dialog.cmdOK_Click();
    EXPECT_EQ(Stored("SnapToInterval"), "0.51");
    EXPECT_EQ(Stored("SnapToIntervalVertex"), "0.02");
    vb::SetUserLocale(QLocale::c());
    win::SetPromptService(before);
}

// What the program takes from each number box at its next start.
float StartValue(const char* key) {
    program::ApplicationSettingsRecord s;
    program::ReadApplicationSettings(s);
    const std::pair<const char*, float> values[] = {
        {"SnapToInterval", s.SnapToInterval},
        {"SnapToIntervalVertex", s.SnapToIntervalVertex},
        {"GridOriginX", s.GridOriginX},
        {"GridOriginZ", s.GridOriginZ},
        {"GridSize", s.GridSize},
        {"GridInterval", s.GridInterval},
        {"UndoEntries", float(s.UndoEntries)}};
    for (auto [k, v] : values)
        if (std::string(k) == key) return v;
    ADD_FAILURE() << key;
    return 0;
}

QLineEdit* BoxOf(frmOptions& dialog, const char* key) {
    return dialog.findChild<QLineEdit*>(QString("txt") + key);
}

const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);
const QLocale kSpanish(QLocale::Spanish, QLocale::Spain);
const QLocale kItalian(QLocale::Italian, QLocale::Italy);
const QLocale kFrench(QLocale::French, QLocale::France);

// A text that reached a box otherwise than by a key (a paste, a drop) is
// stored as the number the box read, and the next start takes that number
// under any locale; the dialog opens with it again.
TEST_F(OptionsDialogTest, BoxesStoreTheNumberTheyReadForEveryLocalesStart) {
    const struct {
        const QLocale& locale;
        const char* key;
        const char* text;
        const char* stored;
        float value;
        const char* reopened;
    } cases[] = {
        {kEnglish, "GridSize", "1,500", "1500", 1500, "1500"},
        {kGerman, "GridSize", "1.500", "1500", 1500, "1500"},
        {QLocale::c(), "GridSize", "1500", "1500", 1500, "1500"},
        {kEnglish, "UndoEntries", "1,000", "1000", 1000, "1000"},
        {kGerman, "UndoEntries", "1.000", "1000", 1000, "1000"},
        {kEnglish, "GridOriginX", "-1,000", "-1000", -1000, "-1000"},
        {kGerman, "GridOriginZ", "-1.000", "-1000", -1000, "-1000"},
        {kEnglish, "GridInterval", "012", "12", 12, "12"},
        {kEnglish, "SnapToInterval", "0,5", "0.5", 0.5f, "0.5"},
        {kGerman, "SnapToInterval", "0.05", "0.05", 0.05f, "0,05"},
        {kGerman, "SnapToIntervalVertex", "0,125", "0.1250", 0.125f, "0,125"},
        {kSpanish, "SnapToInterval", "0,375", "0.3750", 0.375f, "0,375"},
        {kSpanish, "GridSize", "1500", "1500", 1500, "1500"},
        {kItalian, "SnapToIntervalVertex", "0,625", "0.6250", 0.625f, "0,625"},
        {kItalian, "UndoEntries", "1.000", "1000", 1000, "1000"},
        {kFrench, "SnapToInterval", "0,125", "0.1250", 0.125f, "0,125"},
        {kFrench, "GridSize", "1500", "1500", 1500, "1500"},
        {kEnglish, "SnapToInterval", "0.125", "0.1250", 0.125f, "0.125"},
        {QLocale::c(), "SnapToIntervalVertex", "0,25", "0.25", 0.25f, "0.25"},
        {kEnglish, "SnapToInterval", "1,5", "1", 1, "1"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.locale.name().toStdString() + " " + k.key + " \"" + k.text + '"');
        vb::SetUserLocale(k.locale);
        {
            frmOptions dialog(host);
            BoxOf(dialog, k.key)->setText(k.text);
            dialog.cmdOK_Click();
            ASSERT_EQ(dialog.result(), QDialog::Accepted);
        }
        EXPECT_EQ(Stored(k.key), k.stored);
        for (const QLocale& start :
             {kGerman, kSpanish, kItalian, kFrench, kEnglish, QLocale::c()}) {
            vb::SetUserLocale(start);
            EXPECT_FLOAT_EQ(StartValue(k.key), k.value) << start.name().toStdString();
        }
        vb::SetUserLocale(k.locale);
        frmOptions dialog(host);
        EXPECT_EQ(BoxOf(dialog, k.key)->text(), k.reopened);
    }
    vb::SetUserLocale(QLocale::c());
}

// A box's text that earlier releases stored as it stood, read under the
// locale it was typed in: the start and the dialog take the number the box
// read then, and what the box would refuse as ambiguous is the default at
// both ends.
TEST_F(OptionsDialogTest, TextsEarlierReleasesStoredReadAsTheirBoxReadThem) {
    const struct {
        const QLocale& locale;
        const char* key;
        const char* stored;
        float value;
        const char* shown;
    } cases[] = {
        {kEnglish, "GridSize", "1,500", 1500, "1500"},
        {kGerman, "GridSize", "1.500", 1500, "1500"},
        {kEnglish, "UndoEntries", "1,000", 1000, "1000"},
        {kGerman, "GridOriginX", "-1.000", -1000, "-1000"},
        {kEnglish, "SnapToInterval", "0,5", 0.5f, "0.5"},
        {kGerman, "SnapToInterval", "0.05", 0.05f, "0,05"},
        {kGerman, "SnapToIntervalVertex", "0,02", 0.02f, "0,02"},
        {kEnglish, "GridSize", "25", 25, "25"},
        {kGerman, "GridSize", "1234.567", 10, "10"},
        {kEnglish, "UndoEntries", "many", 100, "100"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.locale.name().toStdString() + " " + k.key + " \"" + k.stored + '"');
        vb::SetUserLocale(k.locale);
        program::SaveAppSetting(k.key, k.stored);
        EXPECT_FLOAT_EQ(StartValue(k.key), k.value);
        frmOptions dialog(host);
        EXPECT_EQ(BoxOf(dialog, k.key)->text(), k.shown);
    }
    vb::SetUserLocale(QLocale::c());
}

TEST_F(OptionsDialogTest, AnEmptyListHasOneBlankRowThatStoresNothing) {
    fs::remove_all(host.folder + "/Scripts");
    frmOptions dialog(host);
    EXPECT_EQ(dialog.msgScripts.Grid->Rows(), 2);
    ClickTick(dialog, dialog.msgScripts, 1);
    EXPECT_TRUE(dialog.msgScripts.Grid->CellPicture(1, 2).isNull());
    dialog.cmdOK_Click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace

#include "ShellFixture.h"

#include <platformui/CoolBar.h>

#include <QCheckBox>
#include <QTabBar>

#include <cmath>

using shelltest::ShellTest;

TEST_F(ShellTest, ViewTogglesStoreTheirMarkAndSelectTheSelectTool) {
    Put("MainEditToolBar", "False");
    ASSERT_TRUE(Start());
    frmMain* w = modMain::MainWindow();
    EXPECT_FALSE(w->cbEdit->isVisibleTo(w));
    EXPECT_FALSE(w->mnuViewEditToolbar->isChecked());

    w->optEditTool[2]->setChecked(true);  // Rotate
    w->mnuViewEditToolbar->trigger();
    EXPECT_TRUE(w->cbEdit->isVisibleTo(w));
    EXPECT_TRUE(w->optEditTool[0]->isChecked());
    EXPECT_EQ(w->strCurrentEditTool, "Select");
    EXPECT_EQ(Get("MainEditToolBar"), "True");

    // Both bottom strips off hide the area; the panels go with their toggle.
    if (w->mnuViewStatusBar->isChecked()) w->mnuViewStatusBar->trigger();
    if (w->mnuViewAnimationToolbar->isChecked()) w->mnuViewAnimationToolbar->trigger();
    EXPECT_FALSE(w->picBottomTools->isVisibleTo(w));
    EXPECT_EQ(Get("MainStatusBar"), "False");
    w->mnuViewConstructionPanels->trigger();
    EXPECT_FALSE(w->frmTabs->isVisibleTo(w));
    EXPECT_EQ(Get("MainConstructionPanels"), "False");
}

TEST_F(ShellTest, TabsAndSectionBoxesDriveThePanelColumn) {
    ASSERT_TRUE(Start());
    frmMain* w = modMain::MainWindow();
    w->resize(900, 700);
    QCoreApplication::processEvents();

    // Ticking Lights records it as the section opened last.
    w->chkPanel[zshell::kLights]->click();
    EXPECT_EQ(w->PanelSection(zshell::kLights), 1);
    EXPECT_EQ(w->udtLastPanelOpened, zshell::kLights);
    w->chkPanel[zshell::kLights]->click();
    EXPECT_EQ(w->PanelSection(zshell::kLights), 0);

    w->tabForm->setCurrentIndex(4);
    w->TabClick(5);
    const int parked = static_cast<int>(std::lround(zshell::kParkedTop / 15.0));
    for (QWidget* p : {w->frmMaterial, w->frmComponent, w->frmOperations})
        EXPECT_EQ(p->y(), parked);
    EXPECT_EQ(w->frmHierarchy->y(), w->frmTabs->height());
    EXPECT_EQ(w->frmTabs->height(), 32);  // 480 twips

    // Back on the customise tab the saved states return.
    w->tabForm->setCurrentIndex(0);
    w->TabClick(1);
    EXPECT_EQ(w->frmTabs->height(), 66);  // 985 twips
    EXPECT_EQ(w->PanelSection(zshell::kLights), 0);
    EXPECT_LT(w->frmMaterial->y(), parked);

    // A window too short for the hierarchy closes sections, never the last opened one.
    w->chkPanel[zshell::kObjectLibrary]->click();
    w->resize(900, 120);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->PanelSection(zshell::kObjectLibrary), 1);
    EXPECT_GE(w->frmHierarchy->height(), 1);
}

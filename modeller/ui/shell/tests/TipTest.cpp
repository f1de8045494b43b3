#include "ShellFixture.h"

#include "shell/frmTip.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <filesystem>
#include <fstream>

using shelltest::ShellTest;

TEST_F(ShellTest, TipsStepInOrderAndWrapAround) {
    std::filesystem::create_directories(dir.file("prog/System/Tips"));
    std::ofstream(dir.file("prog/System/Tips/TIPOFDAY.TXT")) << "one\r\ntwo\r\nthree\r\n";
    win::SetProgramFolder(dir.file("prog"));
    Put("TipOfTheDayNextTip", "3");
    Put("TipOfTheDay", "0");
    shell::frmTip tip;
    EXPECT_EQ(tip.lblTipText->text(), "three");
    EXPECT_EQ(Get("TipOfTheDayNextTip"), "4");
    EXPECT_EQ(Get("TipOfTheDay"), "1");
    tip.findChild<QPushButton*>("cmdNextTip")->click();
    EXPECT_EQ(tip.lblTipText->text(), "one");
    EXPECT_EQ(Get("TipOfTheDayNextTip"), "2");
    // The check box shows its whole caption, inside the dialog.
    QCheckBox* box = tip.chkLoadTipsAtStartup;
    EXPECT_EQ(box->text(), "&Show Tips at Startup");
    EXPECT_GE(box->width(), box->sizeHint().width());
    EXPECT_TRUE(tip.rect().contains(box->geometry()));
}

TEST_F(ShellTest, MissingTipsFileSaysWhereItBelongs) {
    win::SetProgramFolder(dir.file("empty"));
    shell::frmTip tip;
    EXPECT_EQ(tip.lblTipText->text().toStdString(),
              "That the /System/Tips/TIPOFDAY.TXT file was not found? \r\n\r\nCreate a text file "
              "named /System/Tips/TIPOFDAY.TXT using NotePad with 1 tip per line. Then place it "
              "in the same directory as the application. ");
}

// The shipped tips show their pictures, each tip its own.
TEST_F(ShellTest, ShippedTipsShowTheirPictures) {
    Put("TipOfTheDayNextTip", "1");
    shell::frmTip tip;
    ASSERT_FALSE(tip.lblTipText->text().isEmpty());
    for (QLabel* img : {tip.imgTipA, tip.imgTipB}) {
        ASSERT_FALSE(img->pixmap().isNull());
        EXPECT_LE(img->pixmap().width(), img->width());
        EXPECT_LE(img->pixmap().height(), img->height());
    }
    const QImage first = tip.imgTipA->pixmap().toImage();
    Put("TipOfTheDayNextTip", "4");
    tip.ShowNextTip();
    ASSERT_FALSE(tip.imgTipA->pixmap().isNull());
    EXPECT_NE(tip.imgTipA->pixmap().toImage(), first);
}

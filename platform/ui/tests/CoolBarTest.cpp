#include "platformui/CoolBar.h"

#include "EnsureApp.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

TEST(CoolBar, RowBreaksSetTheExtentAndAreReportedOnce) {
    EnsureApp();
    platformui::CoolBar bar;
    bar.resize(600, 30);
    bar.AddBand(new QLabel("a"), 330, 3390);
    bar.AddBand(new QLabel("b"), 450, 4680);
    EXPECT_EQ(bar.height(), 30);  // one row, the taller band: 450 twips
    int reported = 0, last = 0;
    QObject::connect(&bar, &platformui::CoolBar::HeightChanged, [&](int h) {
        ++reported;
        last = h;
    });
    bar.SetNewRow(1, true);
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(last, 22 + 30);
    EXPECT_EQ(bar.BandChild(1)->geometry().top(), 22);
    bar.SetNewRow(1, true);  // no change: no notice
    EXPECT_EQ(reported, 1);
    // A stored width reaches the band; the last band of a row takes the rest.
    bar.SetNewRow(1, false);
    bar.SetWidth(0, 1500);
    EXPECT_EQ(bar.BandChild(1)->geometry().left(), 100 + 6);
    EXPECT_EQ(bar.BandChild(1)->geometry().right(), 599);
    EXPECT_FLOAT_EQ(bar.Width(0), 1500);
}

// A toolbar of n buttons whose captions make it wider than a short band.
QToolBar* Buttons(int n) {
    auto* bar = new QToolBar;
    for (int i = 0; i < n; ++i) bar->addAction(QString("Button %1").arg(i));
    return bar;
}

bool Folded(QToolBar* bar) {
    auto* more = bar->findChild<QToolButton*>("qt_toolbar_ext_button");
    return more && more->isVisible();
}

TEST(CoolBar, BandsGrowToTheirToolbarsWhileTheRowHasRoom) {
    EnsureApp();
    platformui::CoolBar bar;
    QToolBar* first = Buttons(6);
    QToolBar* second = Buttons(4);
    bar.AddBand(first, 330, 600);  // 40 pixels stored, far less than six buttons
    bar.AddBand(second, 330, 600);
    bar.AddBand(new QLabel("rest"), 330, 600);
    bar.resize(first->sizeHint().width() + second->sizeHint().width() + 200, 30);
    bar.show();
    QApplication::processEvents();
    for (QToolBar* t : {first, second}) {
        EXPECT_GE(t->width(), t->sizeHint().width());
        EXPECT_FALSE(Folded(t));
    }
    EXPECT_EQ(second->geometry().left(), first->geometry().right() + 1 + 6);
    // Too short a row: the band on the left is served first, and no band
    // gets less than its stored length.
    bar.resize(first->sizeHint().width() + 6 + 40 + 40 + 20, 30);
    QApplication::processEvents();
    EXPECT_FALSE(Folded(first));
    EXPECT_EQ(second->width(), 40 + 20 - 6);
    bar.resize(100, 30);
    QApplication::processEvents();
    EXPECT_EQ(first->width(), 40 - 6);
    EXPECT_EQ(second->width(), 40 - 6);
}

}  // namespace

#include "platformui/CoolBar.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

void EnsureApp() {
    static int argc = 1;
    static char name[] = "platformui_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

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

}  // namespace

#include "ShellFixture.h"

#include "shell/frmAbout.h"

#include <QImage>
#include <QKeyEvent>
#include <QLabel>

#include <set>

using shelltest::ShellTest;

TEST_F(ShellTest, AboutShowsTheVersionAndClosesOnEnterOrEscape) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        shell::frmAbout about;
        EXPECT_EQ(about.lblVersion->text(), "Version 6.0.1.0");
        about.show();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&about, &press);
        EXPECT_FALSE(about.isVisible()) << key;
    }
}

TEST_F(ShellTest, AboutShowsTheLogo) {
    shell::frmAbout about;
    ASSERT_NE(about.imgIcon, nullptr);
    const QImage logo = about.imgIcon->pixmap().toImage();
    ASSERT_FALSE(logo.isNull());
    // Drawn, not blank: more than one colour inside the frame.
    std::set<QRgb> colours;
    for (int y = 0; y < logo.height(); y += 4)
        for (int x = 0; x < logo.width(); x += 4) colours.insert(logo.pixel(x, y));
    EXPECT_GT(colours.size(), 3u);
    EXPECT_LE(logo.width(), about.imgIcon->width());
}

#include "ShellFixture.h"

#include "shell/frmAbout.h"

#include <QKeyEvent>
#include <QLabel>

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

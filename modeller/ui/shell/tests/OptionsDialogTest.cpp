#include "ShellFixture.h"

#include "shell/OptionsDialogs.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

using shelltest::ShellTest;

namespace {
void Press(QDialog& d, const char* name) {
    d.findChild<QPushButton*>(name)->click();
}
}  // namespace

TEST_F(ShellTest, BridgeOkStoresOnlyANumberAndThePlaceIsKeptOnScreen) {
    vb::SetUserLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    program::ApplicationSettings().BridgeToolRange = 0.5f;
    Put("OptionsBridgeToolLeft", "-900000");
    Put("OptionsBridgeToolTop", "900000");
    {
        shell::frmOptionsBridgeTool d(nullptr, nullptr);
        EXPECT_EQ(d.txtRange->text(), "0.5");
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_TRUE(area.contains(d.pos())) << d.x() << "," << d.y();
        d.txtRange->setText("abc");
        Press(d, "cmdOK");
        EXPECT_EQ(Get("BridgeToolRange"), "<missing>");
        EXPECT_FLOAT_EQ(program::ApplicationSettings().BridgeToolRange, 0.5f);
        EXPECT_EQ(d.txtRange->text(), "0.5");
        d.txtRange->setText("50");
        Press(d, "cmdOK");
        EXPECT_EQ(Get("BridgeToolRange"), "10.0");
        EXPECT_FLOAT_EQ(program::ApplicationSettings().BridgeToolRange, 10.0f);
    }
    EXPECT_NE(Get("OptionsBridgeToolLeft"), "-900000");
}

TEST_F(ShellTest, GhostOkWithABadBoxChangesNothing) {
    auto& st = program::ApplicationSettings();
    st.GhostPrecedingNumber = st.GhostFollowingNumber = 5;
    shell::frmOptionsGhost d(nullptr, nullptr);
    d.txtPreceding->setText("7");
    d.txtFollowing->setText("");
    Press(d, "cmdOK");
    EXPECT_EQ(st.GhostPrecedingNumber, 5);
    EXPECT_EQ(Get("GhostPrecedingNumber"), "<missing>");
    d.txtPreceding->setText("250");
    d.txtFollowing->setText("0");
    Press(d, "cmdOK");
    EXPECT_EQ(st.GhostPrecedingNumber, 100);
    EXPECT_EQ(Get("GhostFollowingNumber"), "0");
}

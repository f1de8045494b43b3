// Operation Parameters over a plug-in with a number, a list and a check
// box: its rows and size, the arrows, OK storing what the plug-in reads back,
// and a name no plug-in bears.
#include "tooloptions/frmOptionsOperations.h"

#include <dialogs/testing/UiTestSupport.h>
#include <scene/OperationPluginLoader.h>
#include <util/VbNumber.h>
#include <win/Settings.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace tooloptions;

// The pointer is there just to run the call during static initialisation, before the tests start.
// GoogleTest owns the environment from then on and deletes it, so nothing here may.
[[maybe_unused]] auto* const kQt = ::testing::AddGlobalTestEnvironment(new uitest::QtEnvironment);

namespace {

// Turns whole pixels into the unit the expected numbers are written in, 15 to a pixel, so what is
// compared is a multiple of 15.
int Tw(int pixels) {
    return pixels * 15;
}

class OperationParameters : public uitest::SettingsTest {
protected:
    void SetUp() override {
        uitest::SettingsTest::SetUp();
        vb::SetUserLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override {
        vb::SetUserLocale(QLocale::system());
        uitest::SettingsTest::TearDown();
    }
    // The last lambda reads objectActive when it is called, so a test can change the flag while a
    // dialog is open. The source points into the fixture, whose members outlive the dialogs local
    // to a test.
    OperationParameterSource Source() {
        return {&loader, [] { return 0; }, [this] { return objectActive; }};
    }
    static std::string Stored(const char* key) {
        // The fallback text tells a key that was not written from one that holds a value.
        return win::GetSetting("Zintra", "Knobs", key, "<missing>");
    }
    static void Press(QDialog& d, const char* name) { d.findChild<QPushButton*>(name)->click(); }
    scene::OperationPluginLoader loader{TOOLOPTIONS_TEST_OPERATIONS};
    bool objectActive = true;
};

}  // namespace

TEST_F(OperationParameters, RowsFollowTheParametersAndTheCaptionTheDescription) {
    frmOptionsOperations d(nullptr, Source(), "Knobs");
    EXPECT_EQ(d.windowTitle(), "Knobs Operation Parameters");
    ASSERT_EQ(d.txtParameter.size(), 3u);
    // The rows lie 315 apart and each adds that much to an empty frame of 360: 360 + 3 * 315 =
    // 1305. A label sits one pixel, 15, below the top of its box.
    EXPECT_EQ(Tw(d.txtParameter[0]->y()), 240);
    EXPECT_EQ(Tw(d.cboParameter[1]->y()), 555);
    EXPECT_EQ(Tw(d.chkParameter[2]->y()), 870);
    EXPECT_EQ(Tw(d.lblParameter[0]->y()), 255);
    EXPECT_EQ(Tw(d.lblParameter[1]->y()), 570);
    // The check box bears its title itself, so its place among the labels is null and the index
    // still matches the parameter.
    EXPECT_EQ(d.lblParameter[2], nullptr);
    EXPECT_EQ(d.chkParameter[2]->text(), "Smooth");
    EXPECT_EQ(Tw(d.fraParameters->height()), 1305);
    EXPECT_EQ(Tw(d.findChild<QPushButton*>("cmdOK")->y()), 1545);
    EXPECT_EQ(Tw(d.findChild<QPushButton*>("cmdOK")->width()), 675);  // 680 to the pixel
    EXPECT_EQ(Tw(d.height()), 1980);
    EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
    // Nothing is stored yet, so the plug-in gives its fallbacks 1.25, 1 and 1 as the user
    // defaults.
    EXPECT_EQ(d.txtParameter[0]->text(), "1.25");
    EXPECT_EQ(d.cboParameter[1]->currentIndex(), 1);
    EXPECT_TRUE(d.chkParameter[2]->isChecked());
}

TEST_F(OperationParameters, ArrowsStepByTenthsAndOkStoresWhatThePluginReadsBack) {
    {
        frmOptionsOperations d(nullptr, Source(), "Knobs");
        auto up = d.findChild<QToolButton*>("updParameter0Up");
        ASSERT_TRUE(up);
        up->click();
        EXPECT_EQ(d.txtParameter[0]->text(), "1.3");  // 12.5 tenths become 12
        d.txtParameter[0]->setText("abc");
        up->click();
        EXPECT_EQ(d.txtParameter[0]->text(), "1.25");  // no number: the stored value
        // Setting the text sends no focus-out, so 9 is still in the box at OK, which has to apply
        // the maximum of 5 itself.
        d.txtParameter[0]->setText("9");               // Enter: not left
        d.cboParameter[1]->setCurrentIndex(2);
        d.chkParameter[2]->setChecked(false);
        Press(d, "cmdOK");
    }
    EXPECT_EQ(Stored("Amount"), "5");
    EXPECT_EQ(Stored("Mode"), "2");
    EXPECT_EQ(Stored("Smooth"), "0");
    frmOptionsOperations again(nullptr, Source(), "Knobs");
    EXPECT_EQ(again.txtParameter[0]->text(), "5.0");
    EXPECT_EQ(again.cboParameter[1]->currentIndex(), 2);
    EXPECT_FALSE(again.chkParameter[2]->isChecked());
    // Default brings back the plug-in's own defaults, not the stored 5 and 2, and changes just the
    // boxes: after Cancel the stored 5 stands.
    Press(again, "cmdDefault");
    EXPECT_EQ(again.txtParameter[0]->text(), "1.25");
    EXPECT_EQ(again.cboParameter[1]->currentIndex(), 1);
    Press(again, "cmdCancel");
    EXPECT_EQ(Stored("Amount"), "5");

    // What is no number at OK takes the plug-in's stored value.
    frmOptionsOperations unreadable(nullptr, Source(), "Knobs");
    unreadable.txtParameter[0]->setText("-");
    Press(unreadable, "cmdOK");
    EXPECT_EQ(Stored("Amount"), "5");
    EXPECT_EQ(unreadable.txtParameter[0]->text(), "5.0");
}

TEST_F(OperationParameters,
       AStoredIndexOutsideTheListShowsTheDefaultAndTheBoxIsCheckedOnlyWithAnObject) {
    // The list's entries are 0 to 2, so 7 selects none of them.
    win::SaveSetting("Zintra", "Knobs", "Mode", "7");
    frmOptionsOperations d(nullptr, Source(), "Knobs");
    EXPECT_EQ(d.cboParameter[1]->currentIndex(), 1);
    objectActive = false;
    d.txtParameter[0]->setText("77");
    // The event is sent by hand, so the box needs no real focus. sendEvent does not take
    // ownership, which lets one event on the stack serve twice.
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(d.txtParameter[0], &out);
    EXPECT_EQ(d.txtParameter[0]->text(), "77");
    objectActive = true;
    QCoreApplication::sendEvent(d.txtParameter[0], &out);
    EXPECT_EQ(d.txtParameter[0]->text(), "5.0");
}

TEST_F(OperationParameters, ANameNoPluginBearsGivesAnEmptyFrameAndStoresNothing) {
    frmOptionsOperations d(nullptr, Source(), "Nothing");
    EXPECT_EQ(d.windowTitle(), "Operation Parameters");
    EXPECT_TRUE(d.txtParameter.empty());
    // This is the frame's height before any row adds its 315.
    EXPECT_EQ(Tw(d.fraParameters->height()), 360);
    Press(d, "cmdOK");
    EXPECT_EQ(win::GetSetting("Zintra", "Nothing", "Amount", "<missing>"), "<missing>");
}

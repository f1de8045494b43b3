// Scale's options through the host: the "Scale Options" dialog on the
// stored settings of section "Scale", its box rules and arrows, and what
// OK stores.
#include <plugshift/testing/ShiftScaleSupport.h>

#include <dialogs/Modal.h>
#include <dialogs/testing/UiTestSupport.h>
#include <plugframe/OptionKit.h>
#include <util/VbNumber.h>

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QToolButton>

namespace {

using plugframe::NumberBox;

// Registered while statics are initialised, before the tests run; the test framework takes
// ownership of the object.
const auto* const kQt = ::testing::AddGlobalTestEnvironment(new uitest::QtEnvironment);

class ScaleShowOptionsTest : public sstest::FramedTest {
protected:
    void SetUp() override {
        FramedTest::SetUp();
        // The boxes are compared as text such as "1.5", so the decimal sign must not depend on the
        // machine's locale.
        vb::SetUserLocale(QLocale::c());
    }
    void TearDown() override {
        dialogs::SetModalRunner({});
        vb::SetUserLocale(QLocale::system());
        FramedTest::TearDown();
    }
};

TEST_F(ScaleShowOptionsTest, BoxesArrowsDefaultAndWhatOkStores) {
    // A stored type that is no entry and an amount written with a comma.
    Save("Scale", "Type", "-1");
    Save("Scale", "X", "1,5");
    // Runs in place of the user while ShowOptions has the dialog open; nothing in it executes
    // before that call below.
    dialogs::SetModalRunner([](QDialog& w) {
        auto* type = w.findChild<QComboBox*>("cboScaleType");
        EXPECT_EQ(type->currentText(), "Scale");
        auto* x = w.findChild<NumberBox*>("txtScaleX");
        EXPECT_EQ(x->text(), "1.5");
        struct Leave {
            const char* typed;
            const char* left;
        };
        // Too large falls to the upper limit and too small rises to the lower one, but text that
        // is no number leaves 0.0, not the lower limit.
        for (const Leave& c : {Leave{"1500", "1000.0"}, Leave{"-3", "0.01"}, Leave{"1-2", "0.0"}}) {
            x->setText(c.typed);
            x->ApplyLeaveRule();
            EXPECT_EQ(x->text(), c.left) << c.typed;
        }
        struct Step {
            const char* typed;
            bool up;
            const char* shown;
        };
        auto* arrows = w.findChild<plugframe::UpDownArrows*>("updScaleX");
        // The typed amounts have two decimals and a click leaves one: 0.75 goes up to 0.9, 0.25
        // down to 0.1.
        for (const Step& c : {Step{"0.75", true, "0.9"}, Step{"0.25", false, "0.1"}}) {
            x->setText(c.typed);
            (c.up ? arrows->UpButton() : arrows->DownButton())->click();
            EXPECT_EQ(x->text(), c.shown) << c.typed;
        }
        // Moves off the first entry so that the Default button has a choice to undo.
        type->setCurrentIndex(1);
        w.findChild<QPushButton*>("cmdDefault")->click();
        EXPECT_EQ(type->currentText(), "Scale");
        EXPECT_EQ(x->text(), "1.0");
        x->setText("2.5");
        w.findChild<QPushButton*>("cmdOK")->click();
        return w.result();
    });
    auto op = Create("Scale");
    ASSERT_TRUE(op);
    op->ShowOptions(0);
    // Type is stored as the entry's index, not its text. Y was not typed, so its default is
    // stored, as "1" without the decimal the X box shows.
    EXPECT_EQ(win::GetSetting("Zintra", "Scale", "Type", ""), "0");
    EXPECT_EQ(win::GetSetting("Zintra", "Scale", "X", ""), "2.5");
    EXPECT_EQ(win::GetSetting("Zintra", "Scale", "Y", ""), "1");
}

}  // namespace

// The two game-model options dialogs: their start, their boxes' ranges, the
// order test of the starts, what OK stores and what Cancel and the close
// box leave.
#include "ImportFixture.h"

#include "formats/frmGameExportOptions.h"

#include <dialogs/testing/UiTestSupport.h>
#include <document/modDataBase.h>
#include <program/SettingValues.h>
#include <util/VbNumber.h>
#include <win/Settings.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <tuple>

namespace formats::testing {
namespace {

[[maybe_unused]] auto* const kQt = ::testing::AddGlobalTestEnvironment(new uitest::QtEnvironment);

using Kind = frmGameExportOptions::Kind;

class GameOptions : public ImportSettingsTest {
protected:
    std::unique_ptr<frmGameExportOptions> Open(Kind kind) {
        return std::make_unique<frmGameExportOptions>(kind, db.Get(), cancel,
                                                      [this] { ++changed; });
    }
    bool cancel = false;
    int changed = 0;
};

TEST_F(GameOptions, OpenWithTheirDefaults) {
    auto nof = Open(Kind::NOF);
    EXPECT_EQ(nof->windowTitle(), "NOF Export Options");
    EXPECT_EQ(nof->cboExportMode->currentText(), "Standard Export");
    EXPECT_TRUE(nof->chkExportAnimationInformation->isChecked());
    EXPECT_EQ(nof->txtFPS->text(), "15");
    EXPECT_TRUE(nof->txtFPS->isEnabled());
    EXPECT_EQ(nof->txtName[0]->text(), "AnimationName");
    EXPECT_FALSE(nof->txtKeyFrameStart[0]->isEnabled());
    EXPECT_EQ(nof->txtScaleFactor, nullptr);

    auto md2 = Open(Kind::MD2);
    EXPECT_EQ(md2->windowTitle(), "MD2 Export Options");
    EXPECT_EQ(md2->cboExportMode->currentIndex(), 1);
    EXPECT_EQ(md2->txtScaleFactor->text(), "10");
    EXPECT_TRUE(md2->chkFlipYZ->isChecked());
    for (QCheckBox* box :
         {md2->chkMirrorX, md2->chkMirrorY, md2->chkMirrorZ, md2->chkInvert, md2->chkNumberFrames})
        EXPECT_FALSE(box->isChecked());
    // Clearing the switch leaves the scale and the six switches enabled.
    md2->chkExportAnimationInformation->setChecked(false);
    EXPECT_FALSE(md2->txtFPS->isEnabled());
    EXPECT_FALSE(md2->txtName[3]->isEnabled());
    EXPECT_TRUE(md2->txtScaleFactor->isEnabled());
    EXPECT_TRUE(md2->chkNumberFrames->isEnabled());
    // The minus sign reaches only the NOF rate box.
    EXPECT_TRUE(nof->RateAccepts('-'));
    EXPECT_FALSE(md2->RateAccepts('-'));
    EXPECT_TRUE(frmGameExportOptions::ScaleAccepts(','));
    EXPECT_FALSE(frmGameExportOptions::ScaleAccepts('x'));

    if (const char* shots = std::getenv("ZINTRA_SHOTS")) {
        for (auto* d : {nof.get(), md2.get()}) {
            d->show();
            d->grab().save(QString("%1/%2.png").arg(shots, d->windowTitle()));
        }
    }
}

TEST_F(GameOptions, BoxesAreBroughtIntoRangeWhenLeft) {
    auto md2 = Open(Kind::MD2);
    const std::pair<const char*, const char*> rates[] = {
        {"", "15"},  {"75", "60"},          {"0", "1"},  {"-3", "1"},
        {"-", "15"}, {"99999999999", "15"}, {"30", "30"}};
    for (const auto& [typed, left] : rates) {
        md2->txtFPS->setText(typed);
        md2->txtFPS_LostFocus();
        EXPECT_EQ(md2->txtFPS->text().toStdString(), left) << typed;
    }
    const std::pair<const char*, const char*> scales[] = {{"", "10"},           {"5000", "1000"},
                                                          {"0.5", "0.5"},       {"0", "0"},
                                                          {"1000.4", "1000.4"}, {".", "10"}};
    for (const auto& [typed, left] : scales) {
        md2->txtScaleFactor->setText(typed);
        md2->txtScaleFactor_LostFocus();
        EXPECT_EQ(md2->txtScaleFactor->text().toStdString(), left) << typed;
    }
    // Read as OK reads it: either decimal sign, the desktop's grouping.
    const QLocale was = vb::UserLocale();
    vb::SetUserLocale(QLocale(QLocale::German, QLocale::Germany));
    const std::pair<const char*, const char*> german[] = {
        {"2.5", "2.5"}, {"1,125", "1,125"}, {"1000,125", "1000,125"}, {"1.125", "1000"}};
    for (const auto& [typed, left] : german) {
        md2->txtScaleFactor->setText(typed);
        md2->txtScaleFactor_LostFocus();
        EXPECT_EQ(md2->txtScaleFactor->text().toStdString(), left) << typed;
    }
    vb::SetUserLocale(was);
}

TEST_F(GameOptions, OkTestsTheOrderOfTheStartsAndStoresTheList) {
    const struct {
        std::vector<const char*> starts;  // rows 2 and on
        bool passes;
    } cases[] = {
        {{"10", "20"}, true}, {{"10", "10"}, false}, {{"", "20"}, false},
        {{"0"}, false},       {{"10"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.starts.size() * 100 + c.passes);
        prompts->AnswerMsgBox(win::vbOK);
        auto d = Open(Kind::NOF);
        d->show();
        for (size_t i = 0; i < c.starts.size(); ++i) {
            d->txtName[i + 1]->setText(QString("  Row%1  ").arg(i + 2));
            d->txtKeyFrameStart[i + 1]->setText(c.starts[i]);
        }
        cancel = true;
        changed = 0;
        d->cmdOK->click();
        // The settings are stored before the test.
        EXPECT_EQ(program::GetAppSetting("NOFAnimationFPS"), "15");
        EXPECT_FALSE(cancel);
        if (!c.passes) {
            EXPECT_EQ(Messages().back(), frmGameExportOptions::kOrderWarning);
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(changed, 0);
            continue;
        }
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(changed, 1);
        const AnimationList list = ReadAnimationList(*db, "IntegralNOFExport");
        EXPECT_EQ(list.dataString.size(), 320u);
        EXPECT_EQ(list.starts.size(), 20u);
        EXPECT_EQ(list.dataString.substr(16, 16), "Row2            ");
        EXPECT_EQ(list.Start(1), 10);
        EXPECT_EQ(list.Name(1), "row2");
        prompts->AnswerMsgBox(win::vbOK);  // left for the next case
    }
}

TEST_F(GameOptions, TheStoredListAndSettingsOpenAgain) {
    auto d = Open(Kind::MD2);
    d->txtName[1]->setText("jump");
    d->txtKeyFrameStart[1]->setText("10");
    d->txtName[2]->setText("");
    d->txtKeyFrameStart[2]->setText("");
    d->chkMirrorY->setChecked(true);
    d->txtScaleFactor->setText("5000");  // stored as typed, never left
    d->cmdOK_Click();
    auto again = Open(Kind::MD2);
    EXPECT_EQ(again->txtName[1]->text(), "jump            ");
    EXPECT_EQ(again->txtKeyFrameStart[1]->text(), "10");
    EXPECT_EQ(again->txtKeyFrameStart[2]->text(), "");
    EXPECT_TRUE(again->chkMirrorY->isChecked());
    EXPECT_EQ(again->txtScaleFactor->text(), "5000");
    // The two lists are separate.
    EXPECT_EQ(Open(Kind::NOF)->txtName[1]->text(), "");
}

// The rate and the scale as the boxes read them, stored in a form that the
// export and the dialog read as the same number under any locale; the dialog
// opens with them in the user's form.
TEST_F(GameOptions, BoxesStoreTheNumberTheyReadForTheExport) {
    const QLocale german(QLocale::German, QLocale::Germany),
        spanish(QLocale::Spanish, QLocale::Spain), italian(QLocale::Italian, QLocale::Italy),
        french(QLocale::French, QLocale::France), english(QLocale::English, QLocale::UnitedStates),
        c = QLocale::c();
    const QLocale* const all[] = {&german, &spanish, &italian, &french, &english, &c};
    const struct {
        const QLocale& locale;
        Kind kind;
        const char *rate, *scale;
        const char *storedRate, *storedScale;
        double value;
        const char* reopened;
    } cases[] = {
        {german, Kind::MD2, "30", "1,125", "30", "1.1250", 1.125, "1,125"},
        {german, Kind::MD2, "30", "12,375", "30", "12.3750", 12.375, "12,375"},
        {german, Kind::MD2, "30", "1000,125", "30", "1000.1250", 1000.125, "1000,125"},
        {german, Kind::MD2, "30", "1.000", "30", "1000", 1000, "1000"},
        {german, Kind::MD2, "12", "2,5", "12", "2.5", 2.5, "2,5"},
        {spanish, Kind::MD2, "30", "1,125", "30", "1.1250", 1.125, "1,125"},
        {spanish, Kind::MD2, "30", "1000,125", "30", "1000.1250", 1000.125, "1000,125"},
        {italian, Kind::MD2, "30", "12,375", "30", "12.3750", 12.375, "12,375"},
        {french, Kind::MD2, "30", "1,125", "30", "1.1250", 1.125, "1,125"},
        {english, Kind::MD2, "30", "1.125", "30", "1.1250", 1.125, "1.125"},
        {english, Kind::MD2, "30", "1,000", "30", "1000", 1000, "1000"},
        {english, Kind::MD2, "012", "0.5", "12", "0.5", 0.5, "0.5"},
        {c, Kind::MD2, "30", "1000.125", "30", "1000.1250", 1000.125, "1000.125"},
        {german, Kind::NOF, "24", nullptr, "24", nullptr, 0, nullptr},
        {english, Kind::NOF, "024", nullptr, "24", nullptr, 0, nullptr},
    };
    const QLocale was = vb::UserLocale();
    for (const auto& k : cases) {
        const std::string p = k.kind == Kind::MD2 ? "MD2" : "NOF";
        SCOPED_TRACE(k.locale.name().toStdString() + " " + p + " " + (k.scale ? k.scale : ""));
        vb::SetUserLocale(k.locale);
        auto d = Open(k.kind);
        d->txtFPS->setText(k.rate);
        if (k.scale) d->txtScaleFactor->setText(k.scale);
        d->cmdOK_Click();
        EXPECT_EQ(program::GetAppSetting(p + "AnimationFPS"), k.storedRate);
        if (k.scale) EXPECT_EQ(program::GetAppSetting("MD2AnimationScaleFactor"), k.storedScale);
        // As the export reads them, on whichever desktop it runs.
        for (const QLocale* other : all) {
            vb::SetUserLocale(*other);
            EXPECT_EQ(program::GetAppBoxLong(p + "AnimationFPS", 15),
                      vb::ParseLong(k.storedRate, QLocale::c()))
                << other->name().toStdString();
            if (k.scale)
                EXPECT_EQ(program::GetAppBoxNumber("MD2AnimationScaleFactor", 10), k.value)
                    << other->name().toStdString();
        }
        vb::SetUserLocale(k.locale);
        auto again = Open(k.kind);
        EXPECT_EQ(again->txtFPS->text().toStdString(), k.storedRate);
        if (k.scale) EXPECT_EQ(again->txtScaleFactor->text().toStdString(), k.reopened);
    }
    // Scales earlier releases stored as typed read as their box read them.
    const std::tuple<const QLocale&, const char*, double, const char*> earlier[] = {
        {german, "1.000", 1000, "1000"},
        {german, "1,125", 1.125, "1,125"},
        {english, "1,125", 1125, "1125"},
        {english, "2.5", 2.5, "2.5"},
    };
    for (const auto& [locale, stored, value, shown] : earlier) {
        SCOPED_TRACE(locale.name().toStdString() + " " + stored);
        vb::SetUserLocale(locale);
        program::SaveAppSetting("MD2AnimationScaleFactor", stored);
        EXPECT_EQ(program::GetAppBoxNumber("MD2AnimationScaleFactor", 10), value);
        EXPECT_EQ(Open(Kind::MD2)->txtScaleFactor->text().toStdString(), shown);
    }
    vb::SetUserLocale(was);
}

TEST_F(GameOptions, CancelAndTheCloseBoxCancel) {
    auto d = Open(Kind::NOF);
    d->show();
    d->cmdCancel->click();
    EXPECT_TRUE(cancel);
    cancel = false;
    auto closed = Open(Kind::MD2);
    closed->show();
    closed->close();
    EXPECT_TRUE(cancel);
    EXPECT_EQ(changed, 0);
}

// Escape in either number box reaches the dialog and cancels it.
TEST_F(GameOptions, EscapeInANumberBoxCancels) {
    for (const bool scale : {false, true}) {
        SCOPED_TRACE(scale ? "scale" : "rate");
        cancel = false;
        auto d = Open(Kind::MD2);
        d->show();
        d->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
        QLineEdit* box = scale ? d->txtScaleFactor : d->txtFPS;
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Escape);
        EXPECT_FALSE(d->isVisible());
        EXPECT_TRUE(cancel);
    }
    EXPECT_EQ(changed, 0);
}

}  // namespace
}  // namespace formats::testing

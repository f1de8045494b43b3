/*
 * Drives the real dialog over the fixture's small scene and checks the outcome in three places:
 * its widgets, the item's frame, mesh and light, and the stored settings. A test prepares the
 * item, opens the dialog, edits widgets or calls handlers directly, and then reads the scene back.
 * Prompts have to be answered in advance, before the call that raises them. Several tests loop
 * over cases and run SetUp and TearDown by hand, so the framework's own SetUp is simply repeated
 * and its TearDown finds no dialog left.
 */
#include "DialogFixture.h"

#include <ZintraViewport/Viewport.h>
#include <program/SettingValues.h>
#include <win/WindowPlace.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <QTest>
#include <QToolButton>
#include <functional>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using proptest::DialogTest;
using ZintraSG::ZGXVector;

// The frames of the right column that the layout shows, top to bottom.
std::vector<std::string> RightColumn(frmObjectProperties& d) {
    // The top comes first in the pair, so sorting orders the frames by their place on the form.
    std::vector<std::pair<int, std::string>> shown;
    for (QGroupBox* f : {d.fraAttributes, d.fraLightGeneral, d.fraLightSpot, d.fraCamera,
                         d.fraPosition, d.fraOrientation, d.fraVelocity})
        if (d.Twips(f).top() < 20000)
            shown.emplace_back(d.Twips(f).top(), f->title().toStdString());
    std::sort(shown.begin(), shown.end());
    std::vector<std::string> titles;
    for (auto& [top, title] : shown) titles.push_back(title);
    return titles;
}

// Each row gives a kind with its caption, the frames expected in the right column from top to
// bottom, and whether the joint frame is shown. A frame at 20000 twips or beyond counts as hidden.
TEST_F(DialogTest, FillShowsTheFramesOfTheItemsKind) {
    const struct {
        int32_t kind;
        const char* caption;
        std::vector<std::string> right;
        bool ik;
    } cases[] = {
        {10,
         "Group Properties",
         {"Group Position", "Group Orientation", "Group Rotational Velocity"},
         true},
        {11,
         "Object Properties",
         {"Object Attributes", "Group Position", "Group Orientation", "Group Rotational Velocity"},
         true},
        {16,
         "Skeletal Bone Properties",
         {"Group Position", "Group Orientation", "Group Rotational Velocity"},
         true},
        {80,
         "Camera Properties",
         {"Camera Attributes", "Group Position", "Group Orientation", "Group Rotational Velocity"},
         false},
        {60, "Ambient Light Properties", {"General Light Attributes"}, false},
        {61, "Point Light Properties", {"General Light Attributes", "Group Position"}, false},
        {62,
         "Spot Light Properties",
         {"General Light Attributes", "Spotlight Attributes", "Group Position", "Group Orientation",
          "Group Rotational Velocity"},
         false},
        {63,
         "Directional Light Properties",
         {"General Light Attributes", "Group Orientation", "Group Rotational Velocity"},
         false},
        {64, "Area Light Properties", {"General Light Attributes", "Group Position"}, false},
        {17, "Component Properties", {}, false},
    };
    for (const auto& c : cases) {
        SetUp();
        MakeItem(c.kind);
        auto& d = Open();
        EXPECT_EQ(d.windowTitle().toStdString(), c.caption) << c.kind;
        EXPECT_EQ(RightColumn(d), c.right) << c.kind;
        EXPECT_EQ(d.Twips(d.fraIK).top() < 20000, c.ik) << c.kind;
        // Buttons 60 below the taller column, whose tops run from 60 with gaps of 45.
        int right = 60;
        for (QGroupBox* f : {d.fraAttributes, d.fraLightGeneral, d.fraLightSpot, d.fraCamera,
                             d.fraPosition, d.fraOrientation, d.fraVelocity})
            if (d.Twips(f).top() < 20000) {
                EXPECT_EQ(d.Twips(f).top(), right) << c.kind;
                right += d.Twips(f).height() + 45;
            }
        // The left column ends at 4105, or at 6010 with the joint frame. For kind 17 the right
        // column is empty and stays at 60, so the left one decides and the button sits at 4165.
        const int left = 60 + 4000 + 45 + (c.ik ? 1860 + 45 : 0);
        EXPECT_EQ(d.Twips(d.cmdOK).top(), std::max(left, right) + 60) << c.kind;
        TearDown();
    }
}

TEST_F(DialogTest, AmbientLightFrameIsCutBelowTheFactor) {
    MakeItem(60);
    auto& d = Open();
    const QRect factor = d.Twips(d.txtAttenuationFactor);
    // QRect::bottom() is one less than top plus height, hence the added 1. The 80 is the margin
    // kept below the box.
    EXPECT_EQ(d.Twips(d.fraLightGeneral).height(), factor.bottom() + 1 + 80);
    EXPECT_TRUE(d.chkCastShadow->isEnabled());  // modelling mode enables it last
}

TEST_F(DialogTest, FillReadsTheItemsValues) {
    MakeItem(11);
    host.frame->SetPosition(parent, 1, -0.5f, 0);
    // At 30 key frames per second this angle makes one full turn a second, which the box shows as
    // "1.0".
    host.frame->SetRotation(host.frame, 0, 1, 0, 0.2094395f);
    host.mesh->SetSmoothingLevel(2);
    // The slider holds tenths, so this reads back as -3.
    host.mesh->SetSmoothingTension(-0.3f);
    host.mesh->SetMirrorAxis(ZintraSG::ZGXAxisY);
    auto& d = Open();
    EXPECT_EQ(d.lblDimensionsAmount->text(), "1.000 x 2.000 x 0.500");
    EXPECT_EQ(d.lblFacesAmount->text(), "6");
    EXPECT_EQ(d.txtPosition[0]->text(), "1.0");
    EXPECT_EQ(d.txtPosition[1]->text(), "-0.5");
    EXPECT_EQ(d.txtOrientation[0]->text(), ".0");
    EXPECT_EQ(d.txtRotationTheta->text(), "1.0");
    EXPECT_EQ(d.sldSmoothingLevel->value(), 2);
    EXPECT_EQ(d.sldSmoothingTension->value(), -3);
    EXPECT_EQ(d.cboMirror->currentIndex(), 2);
    EXPECT_TRUE(d.txtAngle->isEnabled());
}

// Program mode 1 is animation. The light is a point light, so the controls belong to a frame that
// is shown and are disabled by the mode, not by the kind.
TEST_F(DialogTest, AnimationModeDisablesTheFourModellingControls) {
    host.mode = 1;
    MakeItem(61);
    auto& d = Open();
    for (QWidget* w : std::initializer_list<QWidget*>{d.lblAttenuationType, d.cboAttenuationType,
                                                      d.chkCastShadow, d.chkShowShadow})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
}

TEST_F(DialogTest, LightValuesAndColourComeFromTheLight) {
    MakeItem(62);
    auto light = host.frame->GetLights()->GetElement(0);
    // With all three factors at zero nothing says which type is meant; the dialog then settles on
    // "Quadratic" with a factor of "0".
    light->SetConstantAttenuation(0.0f);
    light->SetLinearAttenuation(0.0f);
    light->SetQuadraticAttenuation(0.0f);
    light->SetRange(12.0f);
    auto& d = Open();
    EXPECT_EQ(d.cboAttenuationType->currentText(), "Quadratic");
    EXPECT_EQ(d.txtAttenuationFactor->text(), "0");
    EXPECT_EQ(d.txtSpotlightRange->text(), "12");
    // The fixture's light has the colour 1, 0.5, 0. Half of 255 is 127.5 and rounds up to 128, and
    // green is the second byte.
    EXPECT_EQ(d.lngVBColor(), 255 + 128 * 256);
}

TEST_F(DialogTest, OkPlacesTheItemAndSetsItsLight) {
    MakeItem(61);
    auto& d = Open();
    // Entry 1 is the linear type. Choosing it must also take the factor off the constant term,
    // which is checked below.
    d.cboAttenuationType->setCurrentIndex(1);
    d.txtAttenuationFactor->setText("0.5");
    d.txtPosition[0]->setText("3");
    // A turn of 90 degrees about Y takes the direction from +Z to +X, so dir.x is expected to be
    // 1.
    d.txtOrientation[1]->setText("90");
    d.cmdOK_Click();
    EXPECT_TRUE(d.blnObjectPropertiesOK());
    auto light = host.frame->GetLights()->GetElement(0);
    EXPECT_FLOAT_EQ(com::CSng(light->GetLinearAttenuation()), 0.5f);
    EXPECT_FLOAT_EQ(com::CSng(light->GetConstantAttenuation()), 0.0f);
    ZGXVector p, dir, up;
    host.frame->GetPosition(parent, p);
    EXPECT_FLOAT_EQ(p.x, 3);
    host.frame->GetOrientation(parent, dir, up);
    EXPECT_NEAR(dir.x, 1, 1e-5);
}

// An ambient light moved to 2 is reported and put back to the origin, but a small offset of 0.4 is
// left alone. The second case prepares no answer, so a message there would fail the test.
TEST_F(DialogTest, LightsThatCannotMoveGoBackToTheOrigin) {
    for (const char* x : {"2", "0.4"}) {
        SetUp();
        MakeItem(60);
        auto& d = Open();
        d.txtPosition[0]->setText(x);
        const bool reset = std::string(x) == "2";
        if (reset) prompts->AnswerMsgBox(win::vbOK);
        d.cmdOK_Click();
        ZGXVector p;
        host.frame->GetPosition(parent, p);
        EXPECT_FLOAT_EQ(p.x, reset ? 0.0f : 0.4f) << x;
        if (reset) {
            EXPECT_EQ(d.txtPosition[0]->text(), "0");
            EXPECT_EQ(prompts->Shown().back().text,
                      "Ambient Lights cannot be moved. Setting to standard position.");
        }
        TearDown();
    }
}

TEST_F(DialogTest, TwoLightsAreReportedAndThePlacementStillApplies) {
    // The group holds two lights, which the dialog reports once while filling and again on OK.
    // Each report needs its own answer, and the first must be ready before Open().
    MakeItem(61, 2);
    prompts->AnswerMsgBox(win::vbOK);  // the fill
    auto& d = Open();
    d.txtPosition[2]->setText("1.5");
    prompts->AnswerMsgBox(win::vbOK);
    d.cmdOK_Click();
    EXPECT_EQ(prompts->Shown().back().text, "More than one light in a group - problem");
    ZGXVector p;
    host.frame->GetPosition(parent, p);
    EXPECT_FLOAT_EQ(p.Z, 1.5f);
}

// The values are chosen so that the boxes show them rounded. If OK wrote the shown texts back, the
// frame would shift slightly each time the dialog was confirmed, so untouched boxes must not be
// applied.
TEST_F(DialogTest, OkWithoutEditsLeavesTheFrameBitForBit) {
    MakeItem(11);
    host.frame->SetPosition(parent, 0.123456f, 7.654321f, -1.0f / 3);
    host.frame->SetOrientation(parent, 0.3f, 0.4f, 0.866f, 0, 1, 0);
    host.frame->SetRotation(parent, 0, 1, 0, 0.1f);
    // Taken before the dialog opens, so a change made while filling would show up as well.
    const auto before = Transform();
    ZGXVector axis;
    float theta = 0;
    auto& d = Open();
    d.cmdOK_Click();
    EXPECT_EQ(Transform(), before);
    host.frame->GetRotation(parent, axis, theta);
    EXPECT_EQ(theta, 0.1f);
}

// The dialog with the orientation its boxes give replaced.
class ForcedOrientation : public frmObjectProperties {
public:
    using frmObjectProperties::frmObjectProperties;
    std::pair<ZGXVector, ZGXVector> forced;

protected:
    // Replaces the step that turns the box texts into vectors, so OK can be given vectors that
    // typed angles would hardly produce. The argument is ignored.
    std::pair<ZGXVector, ZGXVector> EnteredOrientation(bool) override { return forced; }
};

// OK has to check the orientation before it writes anything. Position, rotation and smoothing are
// edited too, and all of them must stay unapplied when the orientation is refused.
TEST_F(DialogTest, OkRefusesAnOrientationTheFrameCannotTakeAndAppliesNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::pair<ZGXVector, ZGXVector> refused[] = {
        {{nan, 0, 1}, {0, 1, 0}},
        {{0, 0, 1}, {0, std::numeric_limits<float>::infinity(), 0}},
        {{0, 1, 0}, {0, 1, 0}},
        {{0, 0, 1}, {0, 0, -2}},
    };
    for (const auto& orientation : refused) {
        SetUp();
        MakeItem(11);
        host.frame->SetPosition(parent, 0.123456f, 7.654321f, -1.0f / 3);
        host.frame->SetOrientation(parent, 0.3f, 0.4f, 0.866f, 0, 1, 0);
        host.frame->SetRotation(parent, 0, 1, 0, 0.1f);
        const auto before = Transform();
        auto& d = Open<ForcedOrientation>();
        d.forced = orientation;
        d.txtPosition[0]->setText("4");
        d.txtOrientation[2]->setText("30");
        d.txtRotationTheta->setText("2");
        d.sldSmoothingLevel->setValue(3);
        prompts->AnswerMsgBox(win::vbOK);
        d.cmdOK_Click();
        EXPECT_EQ(prompts->Shown().back().text, "Invalid Orientation");
        EXPECT_FALSE(d.blnObjectPropertiesOK());
        EXPECT_NE(d.result(), QDialog::Accepted);
        const auto after = Transform();
        // Compares the raw bytes, since a float comparison would take 0 and -0 as equal.
        EXPECT_EQ(std::memcmp(after.data(), before.data(), before.size() * sizeof(float)), 0);
        ZGXVector axis;
        float theta = 0;
        host.frame->GetRotation(parent, axis, theta);
        EXPECT_EQ(theta, 0.1f);
        // The slider stands at 3, but the item's mesh still has its old level.
        EXPECT_EQ(host.mesh->SmoothingLevel(), 0);
        TearDown();
    }
    // The same edits with an orientation the frame can take go through.
    SetUp();
    MakeItem(11);
    // Shows that the refusals above come from the vectors and not from the forced subclass: with
    // +X as direction and +Y as up, the same path is accepted.
    auto& d = Open<ForcedOrientation>();
    d.forced = {{1, 0, 0}, {0, 1, 0}};
    d.txtPosition[0]->setText("4");
    d.txtOrientation[2]->setText("30");
    d.cmdOK_Click();
    EXPECT_TRUE(d.blnObjectPropertiesOK());
    ZGXVector p, dir, up;
    host.frame->GetPosition(parent, p);
    EXPECT_FLOAT_EQ(p.x, 4);
    host.frame->GetOrientation(parent, dir, up);
    EXPECT_NEAR(dir.x, 1, 1e-6);
}

TEST_F(DialogTest, OkKeepsTheLastValueOfATextThatIsNoNumberAndSaysSo) {
    MakeItem(11);
    host.frame->SetPosition(parent, 1, 2, 3);
    host.frame->SetRotation(parent, 0, 1, 0, 0.1f);
    auto& d = Open();
    // Kept in the form the boxes were filled with, because that is what a refused text has to
    // return to.
    const QString x = d.txtPosition[0]->text(), theta = d.txtRotationTheta->text();
    // Pasted texts that no key filter let in, never left.
    d.txtPosition[0]->setText("1.2.3");
    d.txtRotationTheta->setText("-");
    // Both wrong texts are reported in the same OK, so two answers are needed.
    prompts->AnswerMsgBox(win::vbOK).AnswerMsgBox(win::vbOK);
    d.cmdOK_Click();
    // The dialog stays open with each box back at its value.
    EXPECT_FALSE(d.blnObjectPropertiesOK());
    EXPECT_EQ(d.txtPosition[0]->text(), x);
    EXPECT_EQ(d.txtRotationTheta->text(), theta);
    std::vector<std::string> said;
    for (const auto& shown : prompts->Shown()) said.push_back(shown.text);
    // Sorted so that the test does not depend on which box is checked first.
    std::sort(said.begin(), said.end());
    EXPECT_EQ(said, (std::vector<std::string>{"'-' is not a number.", "'1.2.3' is not a number."}));
    ZGXVector p;
    host.frame->GetPosition(parent, p);
    // A single bad text holds back the whole placement, so the frame is still where it started.
    EXPECT_EQ((std::array<float, 3>{p.x, p.Y, p.Z}), (std::array<float, 3>{1, 2, 3}));
    // A German user's "0.5" is half a unit, not 0.
    vb::SetUserLocale(QLocale(QLocale::German, QLocale::Germany));
    // The same dialog is used again after the refusal. Under the German locale both separators are
    // tried, and the Z box is left alone to show that it keeps its 3.
    d.txtPosition[0]->setText("0.5");
    d.txtPosition[1]->setText("-1,25");
    d.cmdOK_Click();
    vb::SetUserLocale(QLocale::c());
    EXPECT_TRUE(d.blnObjectPropertiesOK());
    host.frame->GetPosition(parent, p);
    EXPECT_EQ((std::array<float, 3>{p.x, p.Y, p.Z}), (std::array<float, 3>{0.5f, -1.25f, 3}));
}

TEST_F(DialogTest, CancelAndTheCloseBoxApplyNothing) {
    MakeItem(11);
    const auto before = Transform();
    auto& d = Open();
    d.txtPosition[0]->setText("5");
    d.cmdCancel_Click();
    EXPECT_FALSE(d.blnObjectPropertiesOK());
    // A second way of closing, after Cancel has already run, must not turn the result into an OK.
    d.reject();  // Esc and the close box
    EXPECT_FALSE(d.blnObjectPropertiesOK());
    EXPECT_EQ(Transform(), before);
}

// Escape cancels wherever the focus is: where the dialog puts it on
// opening, in the preview (which takes every key it is given) and in a
// number box after a digit.
TEST_F(DialogTest, EscapeCancelsWhereverTheFocusIs) {
    MakeItem(11);
    const auto before = Transform();
    // The focus is looked up after the window is active. The first entry takes whatever the dialog
    // chose by itself, and the null check below catches the case where nothing was chosen.
    const std::function<QWidget*(frmObjectProperties&)> focuses[] = {
        [](frmObjectProperties&) { return QApplication::focusWidget(); },
        [](frmObjectProperties& d) -> QWidget* { return d.plexvObject; },
        [](frmObjectProperties& d) -> QWidget* { return d.txtPosition[0]; }};
    for (const auto& focusOf : focuses) {
        auto& d = Open();
        d.show();
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        QWidget* focus = focusOf(d);
        ASSERT_NE(focus, nullptr);
        focus->setFocus();
        SCOPED_TRACE(focus->objectName().toStdString());
        // The typed digit is an edit that has not been left yet. Escape must discard it and not
        // run it into the frame.
        if (focus == d.txtPosition[0]) QTest::keyClick(focus, Qt::Key_5);
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_FALSE(d.blnObjectPropertiesOK());
        EXPECT_EQ(Transform(), before);
    }
}

TEST_F(DialogTest, OpensAtItsStoredPlaceAndKeepsIt) {
    MakeItem(10);
    // Places are stored in twips, 15 to the pixel: 1500 and 3000 open the window at (100, 200).
    // Moving it to (20, 40) later stores 300 and 600.
    program::SaveAppSetting("ObjectPropertiesLeft", "1500");
    program::SaveAppSetting("ObjectPropertiesTop", "3000");
    auto& d = Open();
    EXPECT_EQ(win::WindowPlace(d), QPoint(100, 200));
    d.show();
    d.reject();
    EXPECT_EQ(program::GetAppSetting("ObjectPropertiesLeft"), "1500");
    EXPECT_EQ(program::GetAppSetting("ObjectPropertiesTop"), "3000");
    auto& moved = Open();
    // This dialog is never shown, yet rejecting it still stores its place.
    win::PlaceWindow(moved, QPoint(20, 40));
    moved.reject();
    EXPECT_EQ(program::GetAppSetting("ObjectPropertiesLeft"), "300");
    EXPECT_EQ(program::GetAppSetting("ObjectPropertiesTop"), "600");
}

// Commit puts the dialog's values in the settings as the operation's defaults for the length of
// the run, then puts the old defaults back. The parameters carry 7 as their default, so a 7 seen
// during the run or anything else after it is an error.
TEST_F(DialogTest, CommitRunsTheOperationWithTheDialogsValuesAsDefaults) {
    MakeItem(11);
    host.mesh->SetSmoothingLevel(3);
    // The palette and the parameters are filled once, because SetUp in the loop does not clear
    // them. The mesh is replaced there and has to be made again.
    host.palette = {"SmoothDivideSix"};
    for (const char* title : {"Level", "Tension", "Greater", "Angle"}) {
        ZintraSG::ZGXParameter p;
        p.Title = title;
        p.UserDefault = 7;
        host.parameters.push_back(p);
    }
    // The second pass makes the operation throw, to show that the defaults are put back on that
    // path too.
    for (bool throws : {false, true}) {
        SetUp();
        MakeItem(11);
        host.mesh->SetSmoothingLevel(3);
        auto& d = Open();
        d.sldSmoothingTension->setValue(5);
        d.cboCondition->setCurrentIndex(1);
        d.txtAngle->setText("45");
        std::vector<std::string> during;
        // Records the settings from inside the run. The function holds references to this pass's
        // variables, so it is set anew in each pass.
        host.onRun = [&](const std::string& name) {
            for (const auto& p : host.parameters)
                during.push_back(win::GetSetting("Zintra", name, p.Title, ""));
            if (throws) com::Raise(5, "test", "run failed");
        };
        ASSERT_TRUE(d.cmdCommitSmoothing->isEnabled());
        if (throws)
            EXPECT_THROW(d.cmdCommit_Click(0), com::Error);
        else
            d.cmdCommit_Click(0);
        // The order is that of the parameters: level 3, tension 5 as the slider counts it,
        // condition entry 1 stored as "0" for Greater, and the angle as typed.
        EXPECT_EQ(during, (std::vector<std::string>{"3", "5", "0", "45"}));
        for (const auto& p : host.parameters)
            EXPECT_EQ(win::GetSetting("Zintra", "SmoothDivideSix", p.Title, ""), "7");
        if (!throws) {
            // After a successful run the level goes back to 0 in the slider and on the mesh, as
            // the smoothing is now done. The tension is kept, with the slider's 5 stored as 0.5.
            EXPECT_EQ(d.sldSmoothingLevel->value(), 0);
            EXPECT_EQ(host.mesh->SmoothingLevel(), 0);
            EXPECT_FLOAT_EQ(host.mesh->SmoothingTension(), 0.5f);
        }
        TearDown();
    }
}

TEST_F(DialogTest, CommitButtonsNeedTheirOperationOnThePalette) {
    MakeItem(11);
    host.mesh->SetSmoothingLevel(1);
    host.mesh->SetMirrorAxis(ZintraSG::ZGXAxisX);
    auto& d = Open();
    // The mesh has a smoothing level and a mirror axis, so it is the empty palette that keeps
    // these buttons disabled.
    EXPECT_FALSE(d.cmdCommitSmoothing->isEnabled());
    EXPECT_FALSE(d.cmdCommitMirroring->isEnabled());
    EXPECT_FALSE(d.cmdCommitCreasing->isEnabled());
    host.palette = {"MirrorSix"};
    // The palette was changed after opening, and the button follows once the combo's change
    // handler has run. The same change reaches the preview copy.
    d.cboMirror->setCurrentIndex(2);
    EXPECT_TRUE(d.cmdCommitMirroring->isEnabled());
    EXPECT_EQ(d.rmmbPreviewObject->MirrorAxis(), ZintraSG::ZGXAxisY);
    // With no mirror axis there is nothing to commit, even though the operation is on the palette.
    d.cboMirror->setCurrentIndex(0);
    EXPECT_FALSE(d.cmdCommitMirroring->isEnabled());
}

// The rows give half sides. The second makes an object of 3 x 1 x 5, so the longest side is 5 and
// the camera stands 10 away. The other two are smaller than 0.6, which is the least extent used,
// and so give 1.2.
TEST_F(DialogTest, PreviewCameraStandsTwiceTheObjectsExtentAway) {
    const struct {
        float x, y, z, distance;
    } cases[] = {{0.1f, 0.05f, 0.1f, 1.2f}, {1.5f, 0.5f, 2.5f, 10.0f}, {0.01f, 0.01f, 0.01f, 1.2f}};
    for (const auto& c : cases) {
        SetUp();
        MakeItem(11);
        // The fixture's object measures 1 x 2 x 0.5, so dividing by 0.5 and 0.25 turns the row's
        // values into half sides.
        host.mesh->Resize(c.x / 0.5f, c.y, c.z / 0.25f);
        auto& d = Open();
        float x = 0, y = 0, z = 0;
        d.plexvObject->Core().GetCameraPosition(x, y, z);
        EXPECT_NEAR(z, -c.distance, 1e-5) << c.distance;
        EXPECT_EQ(x, 0);
        TearDown();
    }
}

TEST_F(DialogTest, EnabledJointDrawsItsRangesInWholeDegrees) {
    MakeItem(10);
    // Entry 1 enables the joint. It is set before Open(), which resets the six limits but not this
    // choice.
    request.cboIKJoint = 1;
    auto& d = Open();
    auto& sg = *host.sg;
    request.cboIKJoint = 1;
    // 12.5 rounds to the even 12 and 12.6 to 13, so the X arc covers two whole degrees.
    d.txtIKJoint[0]->setText("12.5");
    d.txtIKJoint[1]->setText("12.6");
    d.txtIKJoint[2]->setText("30");
    d.txtIKJoint[3]->setText("30");
    d.txtIKJoint[4]->setText("0");
    d.txtIKJoint[5]->setText("10");
    d.UpdatePreview();
    EXPECT_EQ(d.rmmbRangeArcX->GetPointCount(), 4);  // degrees 12 and 13
    ZGXVector first, d0, d1, expected;
    d.rmmbRangeArcX->GetPoint(1, first);
    // The arc's points lie 0.15 from the centre, so the unit vector turned by 12 degrees is scaled
    // by that for the comparison.
    sg.VectorRotate(expected, {0, 0, 1}, {1, 0, 0}, 12 / 180.0f * 3.141593f);
    EXPECT_NEAR(first.Y, 0.15f * expected.Y, 1e-6);
    // The Z arc starts where the middle angles (12.55 and 30) turn +Z.
    sg.VectorRotate(d0, {0, 0, 1}, {1, 0, 0}, 12.55f / 180 * 3.141593f);
    // The X turn comes first and the Y turn second; the other order would give a different start
    // for the Z arc.
    sg.VectorRotate(d1, d0, {0, 1, 0}, 30.0f / 180 * 3.141593f);
    ZGXVector start{d1.x, d1.Y, 0};
    sg.VectorNormalize(start);
    d.rmmbRangeArcZ->GetPoint(1, first);
    EXPECT_NEAR(first.x, 0.15f * start.x, 1e-6);
    EXPECT_NEAR(first.Y, 0.15f * start.Y, 1e-6);

    // Symmetric X and Y ranges leave +Z alone: the Z arc starts at +Y.
    for (int i : {0, 2}) d.txtIKJoint[size_t(i)]->setText("-45");
    for (int i : {1, 3}) d.txtIKJoint[size_t(i)]->setText("45");
    d.UpdatePreview();
    d.rmmbRangeArcZ->GetPoint(1, first);
    EXPECT_NEAR(first.x, 0, 1e-6);
    EXPECT_NEAR(first.Y, 0.15f, 1e-6);

    // Any entry but 1 disables the joint: the arcs are emptied and the limit boxes can no longer
    // be edited.
    d.cboIKJoint->setCurrentIndex(2);
    EXPECT_EQ(d.rmmbRangeArcX->GetPointCount(), 0);
    EXPECT_FALSE(d.txtIKJoint[0]->isEnabled());
}

TEST_F(DialogTest, BoxesRunTheirRulesAndFollowThePreview) {
    MakeItem(10);
    request.cboIKJoint = 1;
    auto& d = Open();
    d.txtIKJoint[0]->setText("50");
    d.txtIKJoint[1]->setText("20");
    // Leaving the minimum box checks the pair as a whole, so the maximum in the other box is
    // raised from 20 to 50.
    Leave(d.txtIKJoint[0]);
    EXPECT_EQ(d.txtIKJoint[1]->text(), "50");
    d.txtPosition[0]->setText("0.125");
    d.Arrow_Click(d.txtPosition[0], true);
    // 0.125 goes to 0.12 on the grid of hundredths before the step up. The preview's object is
    // expected at the new value without a further call.
    EXPECT_EQ(d.txtPosition[0]->text(), "0.13");
    ZGXVector p;
    d.rmfPreviewObject->GetPosition(d.rmfPreviewRoot, p);
    EXPECT_FLOAT_EQ(p.x, 0.13f);
    // A pasted text that is no number goes back to the box's last value,
    // said, before the arrows step it.
    d.txtPosition[1]->setText("1.2.3");
    prompts->AnswerMsgBox(win::vbOK);
    d.Arrow_Click(d.txtPosition[1], true);
    EXPECT_EQ(prompts->Shown().back().text, "'1.2.3' is not a number.");
    // The box falls back to its last value, 0, and the click then still counts, giving 0.01.
    EXPECT_EQ(d.txtPosition[1]->text(), "0.01");
}

TEST_F(DialogTest, ClipboardKeysNeedCtrl) {
    MakeItem(10);
    auto& d = Open();
    d.show();
    d.txtPosition[0]->setText("1.5");
    d.txtPosition[0]->setFocus();
    d.txtPosition[0]->selectAll();
    // Lets the focus change arrive before the key is handled.
    QApplication::processEvents();
    // Key 88 is X. Without the Ctrl flag, 2, it must be passed on as plain typing and leave the
    // text as it is.
    EXPECT_FALSE(d.Form_KeyDown(88, 0));
    EXPECT_EQ(d.txtPosition[0]->text(), "1.5");
    // Where the platform gives the window no focus, there is no box to cut from and this half is
    // skipped.
    if (QApplication::focusWidget() == d.txtPosition[0]) {
        EXPECT_TRUE(d.Form_KeyDown(88, 2));
        EXPECT_EQ(d.txtPosition[0]->text(), "");
    }
}

TEST_F(DialogTest, PickedColourGoesToTheLightAndItsRecord) {
    MakeItem(61);
    auto& d = Open();
    prompts->AnswerColor(33023);
    d.picVBColor_Click();
    float r = 0, g = 0, b = 0;
    host.frame->GetLights()->GetElement(0)->GetColorRGB(r, g, b);
    // 33023 is 255 + 128 * 256, so the green part of the light is 128 of 255.
    EXPECT_FLOAT_EQ(g, 128 / 255.0f);
    // The host is asked once to save the light, in the same step that colours it.
    EXPECT_EQ(host.lightRecords, 1);
    // One above the largest 24-bit colour is brought back to that colour.
    d.SetVBColor(16777216);
    EXPECT_EQ(d.lngVBColor(), 16777215);
}

}  // namespace

// PointPlacer through the host: the single-point check, the dialog's
// answers, re-application, and the "Point Position" dialog's boxes, arrows,
// Reset and remembered place.
#include <plugshift/testing/OptionsDialogTest.h>
#include <plugshift/testing/ShiftScaleSupport.h>

#include <win/Prompt.h>
#include <win/Settings.h>

#include <QCoreApplication>
#include <QFocusEvent>

namespace {

using namespace sstest;
using plugframe::NumberBox;
using ZintraSG::ZGXModifyCreate;
using ZintraSG::ZGXModifyReapply;

// Registered during static initialisation, so that Qt is ready before a test builds its first
// widget. googletest owns the environment from then on.
const auto* const kQt = ::testing::AddGlobalTestEnvironment(new uitest::QtEnvironment);

class PointPlacerTest : public FramedTest {
protected:
    void SetUp() override {
        FramedTest::SetUp();
        // The expected texts use a decimal point, so the locale is pinned to C. On a system with a
        // decimal comma they would not match otherwise.
        vb::SetUserLocale(QLocale::c());
    }
    void TearDown() override {
        // Both the runner and the locale are global, so they are put back before the base fixture
        // is torn down.
        dialogs::SetModalRunner({});
        vb::SetUserLocale(QLocale::system());
        FramedTest::TearDown();
    }
    // Point 0 at (1.23456, 0, 0) and copies of it offset by dx along X and
    // dz along Z, then a far point.
    com::Ref<meshedit::Mesh> Copies(float dx, float dz) {
        return MakeMesh(*sg,
                        {{1.23456f, 0, 0}, {1.23456f + dx, 0, 0}, {1.23456f, 0, dz}, {5, 5, 5}},
                        {{0, 3, 1}, {1, 3, 2}});
    }
    // The given function plays the user while the window is up. The result returned is whatever
    // the clicked button left in the dialog.
    void Drive(std::function<void(QDialog&)> drive) {
        dialogs::SetModalRunner([drive](QDialog& w) {
            drive(w);
            return w.result();
        });
    }
    static NumberBox* Box(QDialog& w, const char* name) { return w.findChild<NumberBox*>(name); }
    static void Click(QDialog& w, const char* name) { w.findChild<QPushButton*>(name)->click(); }
};

TEST_F(PointPlacerTest, CopiesTogetherMoveToTheTypedPosition) {
    // The offsets are half of the 0.0001 tolerance, so the three points pass as copies of one.
    auto mesh = Copies(0.00005f, -0.00005f);
    ModifyArgs a = Framed(mesh, 2, {0, 1, 2}, ZGXModifyCreate, 100);
    // A leftover entry that the three recorded coordinates must replace.
    a.DataSingles = {9};
    Drive([](QDialog& w) {
        EXPECT_EQ(w.windowTitle(), "Point Position");
        EXPECT_EQ(Box(w, "txtPositionX")->text(), "1.235");
        Box(w, "txtPositionY")->setText("-2.5");
        Box(w, "txtPositionZ")->setText("4");
        Click(w, "cmdOK");
    });
    ASSERT_FALSE(Run("PointPlacer", a));
    ASSERT_TRUE(a.Object);
    const auto p = Points(*mesh);
    // X was not edited: its exact value stays, not the three decimals shown.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Near(p[size_t(i)], {1.23456f, -2.5f, 4}, 0)) << i;
    // The fourth point was not listed and has to stay exactly where it was.
    EXPECT_TRUE(Near(p[3], {5, 5, 5}, 0));
    EXPECT_EQ(a.DataSingles, (std::vector<float>{1.23456f, -2.5f, 4}));
}

TEST_F(PointPlacerTest, ApartPointsOnlyShowTheMessage) {
    for (int32_t operation : {ZGXModifyCreate, ZGXModifyReapply}) {
        // Only point 2 is off, by twice the tolerance and on one axis, which is enough to refuse
        // the whole selection.
        auto mesh = Copies(0, 0.0002f);
        const auto before = Points(*mesh);
        ModifyArgs a = Framed(mesh, 2, {0, 1, 2}, operation, 100);
        // For Reapply this is a complete position that could be applied, so unmoved points show
        // that the check comes first.
        a.DataSingles = {1, 2, 3};
        prompts->AnswerMsgBox(win::vbOK);
        ASSERT_FALSE(Run("PointPlacer", a));
        const auto shown = prompts->Shown();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back().text, "Please select a single point.");
        EXPECT_EQ(shown.back().title, "Point Position");
        const auto after = Points(*mesh);
        for (size_t i = 0; i < after.size(); ++i) EXPECT_TRUE(Near(after[i], before[i], 0));
        EXPECT_EQ(a.DataSingles, (std::vector<float>{1, 2, 3}));
    }
}

TEST_F(PointPlacerTest, CancelLeavesNoLayerAndReapplyUsesTheStoredPosition) {
    auto mesh = Copies(0.00005f, 0);
    const auto before = Points(*mesh);
    ModifyArgs a = Framed(mesh, 2, {0, 1}, ZGXModifyCreate, 100);
    // Two entries would be too few for Reapply, but Create does not read them, and a cancelled
    // dialog must leave them as they are.
    a.DataSingles = {7, 7};
    Drive([](QDialog& w) {
        Box(w, "txtPositionX")->setText("3");
        Click(w, "cmdCancel");
    });
    ASSERT_FALSE(Run("PointPlacer", a));
    EXPECT_FALSE(a.Object);
    const auto after = Points(*mesh);
    for (size_t i = 0; i < after.size(); ++i) EXPECT_TRUE(Near(after[i], before[i], 0));
    EXPECT_EQ(a.DataSingles, (std::vector<float>{7, 7}));

    // The cancelling runner is still installed. If Reapply opened the dialog, the points would not
    // move and the checks below would fail.
    ModifyArgs r = Framed(mesh, 2, {0, 1}, ZGXModifyReapply, 100);
    r.DataSingles = {1, 2, 3};
    ASSERT_FALSE(Run("PointPlacer", r));
    EXPECT_TRUE(Near(Points(*mesh)[0], {1, 2, 3}, 0));
    EXPECT_TRUE(Near(Points(*mesh)[1], {1, 2, 3}, 0));
    EXPECT_EQ(r.DataSingles, (std::vector<float>{1, 2, 3}));
    ExpectLoadsInModelTool(*mesh, "point-placed");

    // Each failure is tried alone: first a record one entry short, then a full record with no
    // points listed.
    r.DataSingles = {1, 2};
    EXPECT_TRUE(Run("PointPlacer", r));
    r.SelectionDataLongs = {};
    r.DataSingles = {1, 2, 3};
    EXPECT_TRUE(Run("PointPlacer", r));
}

TEST_F(PointPlacerTest, DialogBoxesArrowsResetAndPlace) {
    struct Case {
        const char* box;
        const char* typed;
        bool up;
        const char* shown;
    };
    // An arrow adds or takes 0.1 and shows one decimal: 0.47 goes up to 0.57 and reads 0.6. From
    // 999.95, Y stops at 1000.0 while X and Z go on to 1000.1. Text that is not a number is left
    // alone.
    const Case cases[] = {
        {"X", "0.47", true, "0.6"},      {"X", "1.25", false, "1.1"},
        {"Y", "999.95", true, "1000.0"}, {"X", "999.95", true, "1000.1"},
        {"Z", "999.95", true, "1000.1"}, {"Y", "-5000", false, "-5000.1"},
        {"Z", "abc", true, "abc"},
    };
    auto mesh = Copies(0, 0);
    // The values are chosen for the Reset texts: a fraction without its leading zero, the same
    // with a minus sign, and a whole number that keeps one decimal.
    mesh->SetPoint(0, 0.5f, -0.25f, 2);
    // Declared outside the loop because each window is new and the position has to carry over from
    // one case to the next.
    QPoint place;
    for (const auto& c : cases) {
        ModifyArgs a = Framed(mesh, 2, {0}, ZGXModifyCreate, 100);
        Drive([&](QDialog& w) {
            const QString name = QString("txtPosition") + c.box;
            auto* box = w.findChild<NumberBox*>(name);
            box->setText(c.typed);
            auto* arrows = w.findChild<plugframe::UpDownArrows*>(QString("updPosition") + c.box);
            (c.up ? arrows->UpButton() : arrows->DownButton())->click();
            EXPECT_EQ(box->text(), c.shown) << c.box << " " << c.typed;
            Click(w, "cmdReset");
            EXPECT_EQ(Box(w, "txtPositionX")->text(), ".5");
            EXPECT_EQ(Box(w, "txtPositionY")->text(), "-.25");
            EXPECT_EQ(Box(w, "txtPositionZ")->text(), "2.0");
            // The window opens where the previous one closed.
            if (!place.isNull()) EXPECT_EQ(w.pos(), place);
            // The window is moved a little further in every case, so one that opened at a fixed
            // place would not pass.
            w.move(w.pos() + QPoint(15, 30));
            place = w.pos();
            // Cancelling keeps the point at its starting values, which the next case relies on for
            // its own Reset.
            Click(w, "cmdCancel");
        });
        ASSERT_FALSE(Run("PointPlacer", a));
    }
}

TEST_F(PointPlacerTest, EmptyBoxShowsZeroAndNonNumbersKeepTheDialogOpen) {
    auto mesh = Copies(0, 0);
    ModifyArgs a = Framed(mesh, 2, {0}, ZGXModifyCreate, 100);
    Drive([](QDialog& w) {
        auto* x = Box(w, "txtPositionX");
        x->setText("");
        // The event is sent directly, so the test does not depend on the window really having
        // focus. sendEvent delivers it before returning, which lets the next line check the text.
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(x, &out);
        EXPECT_EQ(x->text(), "0.0");
        Box(w, "txtPositionY")->setText("-");
        Click(w, "cmdOK");
        // A lone minus sign is not a number, so OK must not close the dialog. Its result is still
        // 0, and the same window can be corrected and confirmed.
        EXPECT_EQ(w.result(), 0);
        Box(w, "txtPositionY")->setText("1.5");
        Click(w, "cmdOK");
    });
    ASSERT_FALSE(Run("PointPlacer", a));
    ASSERT_TRUE(a.Object);
    // The point's X was 1.23456, so a 0 here can only have come from the emptied box.
    EXPECT_EQ(a.DataSingles[0], 0);
}

}  // namespace

/*
 * Checks how LayerParameterControls turns a list of parameters and their stored numbers into
 * controls on a frame, and how edits travel back through a ParameterTarget. FakeTarget keeps
 * ordinary layer edits and primitive rebuilds in separate lists, so a test can count commits and
 * tell which route they took. Panel's Build always resets before it fills, the order a refresh
 * needs. Filling, refreshing and events from disabled controls must leave both lists alone.
 */
#include "operations/LayerParameterControls.h"

#include <util/VbNumber.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace operations;
using ZintraSG::ZGXParameter;

// QApplication keeps references to argc and argv, so both are static and outlive this call. One
// process may hold only one instance, so an existing one is reused; the object is never deleted
// here.
void EnsureApp() {
    static int argc = 1;
    static char name[] = "operations_layers_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

// The entry argument is the position of the parameter's number in the values vector, which need
// not match its row.
ZGXParameter Param(const char* title, ZintraSG::ZGXParameterType type, float lo, float hi,
                   int places, int entry, float userDefault = 0) {
    ZGXParameter p;
    p.Title = title;
    p.Type = type;
    p.NumberMinimum = lo;
    p.NumberMaximum = hi;
    p.NumberDecimalPlaces = places;
    p.DataSinglesEntry = entry;
    p.UserDefault = userDefault;
    return p;
}

struct FakeTarget : ParameterTarget {
    std::vector<ZGXParameter> params;
    std::vector<std::pair<float, int>> reapplied, regenerated;
    bool rebuild = true;
    float stored = 0;
    std::vector<ZGXParameter> Parameters(const std::string&, int32_t) override { return params; }
    bool HasActiveObject() override { return true; }
    void ReapplyLayerParameter(float value, int32_t index) override {
        reapplied.emplace_back(value, index);
    }
    // A refusal hands the stored value back through restored. On success restored is left
    // untouched.
    bool RegeneratePrimitiveSource(float value, int32_t position, float& restored) override {
        regenerated.emplace_back(value, position);
        if (!rebuild) restored = stored;
        return rebuild;
    }
};

// A base class is constructed before the members of the class derived from it. Panel inherits this
// so that the application exists before its QFrame, since Qt does not allow a widget without one.
struct AppFirst {
    AppFirst() { EnsureApp(); }
};

struct Panel : AppFirst {
    QFrame frame;
    FakeTarget target;
    // Declared last and so destroyed first, while the frame and the target handed to it still
    // exist.
    std::unique_ptr<LayerParameterControls> controls;
    Panel() {
        // The tests compare text such as "1.4", so the decimal sign must not depend on the
        // machine's locale.
        vb::SetUserLocale(QLocale::c());
        frame.resize(201, 156);
        controls = std::make_unique<LayerParameterControls>(&frame, target);
    }
    void Build(const std::string& source, std::vector<float> values) {
        controls->Reset();
        controls->Build(target.params, values, source, 0);
    }
};

TEST(ParameterControls, RowsStandByIndexAndARefreshLeavesNoOldControl) {
    Panel p;
    p.target.params = {Param("Angle", ZintraSG::ZGXSlider, -10, 10, 0, 3),
                       Param("Amount", ZintraSG::ZGXNumber, 0, 100, 2, 0, 3),
                       Param("Axis", ZintraSG::ZGXDropDownList, 0, 0, 0, 1),
                       Param("Caps", ZintraSG::ZGXCheckbox, 0, 0, 0, 2)};
    p.target.params[2].DropDownListEntries = {"X", "Y", "Z"};
    // Values are looked up by entry, not by row: Angle reads entry 3 (250, held to 10), Amount
    // entry 0 (250, held to 100), Axis entry 1 (7, beyond its three items) and Caps entry 2 (1,
    // checked).
    p.Build("Bend", {250, 7, 1, 250});  // the list index 7 is refused
    // The height is 615 plus 315 a row: 615 + 4 * 315 = 1875, and 930 for the single row further
    // down.
    EXPECT_EQ(p.controls->FrameHeight(), 1875);
    EXPECT_EQ(p.controls->cmdReset->y(), 100);  // 1500 twips
    QSlider* s = p.controls->sldParameter(0);
    EXPECT_EQ(s->tickInterval(), 10);
    EXPECT_EQ(s->pageStep(), 2);
    EXPECT_EQ(s->value(), 10);  // held to the range
    EXPECT_EQ(p.controls->txtParameter(1)->text(), "100.0");
    EXPECT_EQ(p.controls->txtParameter(1)->y(), 37);  // 555 twips
    EXPECT_EQ(p.controls->cboParameter(2)->currentIndex(), -1);
    EXPECT_EQ(p.controls->chkParameter(3)->text(), "Caps");
    EXPECT_TRUE(p.controls->chkParameter(3)->isChecked());
    EXPECT_EQ(p.controls->lblParameter(3), nullptr);  // a check box has no title label
    EXPECT_EQ(p.controls->sldParameter(1), nullptr);
    EXPECT_TRUE(p.target.reapplied.empty());  // filling changes no layer

    // A one-number layer: the old rows' controls go.
    p.target.params = {Param("Resolution", ZintraSG::ZGXNumber, 1, 20, 0, 2)};
    // The one parameter reads entry 2, so the box shows 3 although it is the first row.
    p.Build("9", {12, 16, 3});
    // Controls dropped with deleteLater go only when this event is delivered. Without the call
    // findChildren would still count them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(p.frame.findChildren<QSlider*>().size(), 1u);  // element 0, hidden
    EXPECT_EQ(p.frame.findChildren<QComboBox*>().size(), 1u);
    EXPECT_EQ(p.frame.findChildren<QLineEdit*>().size(), 1u);
    EXPECT_TRUE(p.controls->sldParameter(0)->isHidden());
    EXPECT_EQ(p.controls->txtParameter(0)->text(), "3");
    EXPECT_EQ(p.controls->FrameHeight(), 930);
    // Without parameters the frame keeps 90.
    p.target.params.clear();
    p.Build("Bend", {});
    EXPECT_EQ(p.controls->FrameHeight(), 90);
    EXPECT_TRUE(p.frame.isHidden());
}

TEST(ParameterControls, NumberEntryCommitsCorrectedValues) {
    Panel p;
    p.target.params = {Param("Amount", ZintraSG::ZGXNumber, 0, 100, 2, 4, 3),
                       Param("Twist", ZintraSG::ZGXSlider, 0, 100, 0, 0)};
    p.Build("Bend", {0, 0, 0, 0, 1.26f});
    QLineEdit* t = p.controls->txtParameter(0);
    p.controls->updParameter_UpClick(0);
    EXPECT_EQ(t->text(), "1.4");
    t->setText("500");
    // Leaving the box commits the text after holding it to the range, so 500 becomes 100.
    p.controls->txtParameter_LostFocus(0);
    t->setText("abc");
    // The key is passed by reference, and setting it to 0 swallows it.
    int16_t enter = 13;
    p.controls->txtParameter_KeyPress(0, enter);
    EXPECT_EQ(enter, 0);  // Enter commits and goes no further
    ASSERT_EQ(p.target.reapplied.size(), 3u);
    EXPECT_FLOAT_EQ(p.target.reapplied[0].first, 1.4f);
    EXPECT_FLOAT_EQ(p.target.reapplied[1].first, 100);
    EXPECT_FLOAT_EQ(p.target.reapplied[2].first, 3);  // the UserDefault
    // A layer edit reports the parameter's index, 0, and not its entry in the values, which is 4.
    EXPECT_EQ(p.target.reapplied[2].second, 0);
    int16_t minus = '-';
    p.controls->txtParameter_KeyPress(0, minus);
    EXPECT_EQ(minus, 0);
    // A disabled control (being filled) ignores its events.
    t->setEnabled(false);
    p.controls->updParameter_DownClick(0);
    p.controls->sldParameter(1)->setEnabled(false);
    p.controls->sldParameter(1)->setValue(40);
    EXPECT_EQ(p.target.reapplied.size(), 3u);
    p.controls->sldParameter(1)->setEnabled(true);
    // QSlider signals only a changed value. The slider already moved to 40 while disabled, so the
    // test needs a different number.
    p.controls->sldParameter(1)->setValue(41);
    ASSERT_EQ(p.target.reapplied.size(), 4u);
    EXPECT_EQ(p.target.reapplied[3], (std::pair<float, int>{41, 1}));
    // A refresh while a number box has the focus commits nothing.
    p.frame.show();
    // Only a visible, enabled box can take the focus, hence the show and enable before setFocus.
    // The events are processed again after Reset so that any late focus loss would show up in the
    // count.
    t->setEnabled(true);
    t->setFocus();
    QApplication::processEvents();
    p.controls->Reset();
    QApplication::processEvents();
    EXPECT_EQ(p.target.reapplied.size(), 4u);
}

TEST(ParameterControls, ADeclinedPrimitiveChangePutsTheStoredValueBack) {
    Panel p;
    p.target.params = {Param("Latitude", ZintraSG::ZGXNumber, 3, 100, 0, 0),
                       Param("Longitude", ZintraSG::ZGXNumber, 3, 100, 0, 1)};
    // The numeric source name marks a primitive, whose edits go to RegeneratePrimitiveSource
    // instead of a layer.
    p.Build("11", {12, 16, 0});
    p.target.rebuild = false;
    p.target.stored = 16;
    QLineEdit* t = p.controls->txtParameter(1);
    t->setText("20");
    p.controls->txtParameter_LostFocus(1);
    // Exactly one call: writing 16 back into the box must not count as a new edit.
    ASSERT_EQ(p.target.regenerated.size(), 1u);
    EXPECT_EQ(p.target.regenerated[0], (std::pair<float, int>{20, 1}));  // by DataSinglesEntry
    EXPECT_EQ(t->text(), "16");
    EXPECT_TRUE(p.target.reapplied.empty());
}

}  // namespace

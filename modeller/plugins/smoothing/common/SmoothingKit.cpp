/*
 * Holds the helpers shared by the smoothing plug-ins: edge records and parameter records for
 * layers, and ready-made controls for their dialogs. The controls are placed by fixed rectangles
 * on a dialog of fixed size and belong to the parent widget they are given. Whole numbers are
 * guarded twice, by a key filter while typing and by a clamp when the value is taken.
 */
#include "plugsmoothing/SmoothingKit.h"

#include <util/VbNumber.h>

#include <QKeyEvent>

#include <algorithm>
#include <cmath>

namespace smoothkit {

// The data holds pairs, a face entry followed by a point entry. Six values give three edges, with
// faces from places 0, 2 and 4 and points from 1, 3 and 5. An empty list raises.
ZintraSG::ZGXSelection EdgeRecord(int32_t type, const std::vector<int32_t>& data) {
    const int32_t count = vb::CLng(double(data.size()) / 2);
    if (count == 0 || size_t(count) * 2 > data.size())
        com::Raise(com::err::SubscriptOutOfRange, "");
    ZintraSG::ZGXSelection record;
    record.SelectionType = ZintraSG::ZGXSelectionType(type);
    record.ActiveEdgesCount = count;
    for (int32_t k = 0; k < count; ++k) {
        record.ActiveEdgesFaces.push_back(data[size_t(2 * k)]);
        record.ActiveEdgesPoints.push_back(data[size_t(2 * k + 1)]);
    }
    return record;
}

ZintraSG::ZGXParameter Parameter(const std::string& section, int32_t entry, const char* title,
                                 ZintraSG::ZGXParameterType type, float minimum, float maximum,
                                 float fallback, std::vector<std::string> entries) {
    ZintraSG::ZGXParameter p;
    p.Type = type;
    p.Title = title;
    p.DataSinglesEntry = entry;
    p.DropDownListEntries = std::move(entries);
    p.Default = fallback;
    p.NumberMinimum = minimum;
    p.NumberMaximum = maximum;
    // Runs last because it is handed the whole record, with its limits and fallback already in
    // place.
    plugframe::ReadUserDefault(section, p);
    return p;
}

void WholeNumberBox::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    if (typed.size() == 1) {
        const char16_t c = typed.at(0).unicode();
        // Digits pass, and so do Backspace (8), Tab (9), Enter (13) and Escape (27). Any other
        // single character, such as a minus sign or decimal point, is swallowed here. Keys without
        // text, such as the arrows, go on to the base class.
        if (!((c >= u'0' && c <= u'9') || c == 8 || c == 9 || c == 13 || c == 27)) {
            event->accept();
            return;
        }
    }
    NumberBox::keyPressEvent(event);
}

std::optional<int32_t> WholeNumberBox::TakeClamped() {
    const auto value = Value();
    // Infinity and NaN count as no number; NaN would pass through the clamp unchanged.
    if (!value || !std::isfinite(*value)) return std::nullopt;
    // Clamping comes before rounding, so the conversion sees only values within the limits. With
    // limits 0 and 180, a typed 250 gives 180, and the box is rewritten to show it.
    const int32_t whole = vb::CLng(std::clamp(double(*value), double(minimum_), double(maximum_)));
    SetValue(float(whole));
    return whole;
}

plugframe::NumberBox::Rule WholeRule(float minimum, float maximum, float reset) {
    plugframe::NumberBox::Rule rule;
    rule.minimum = minimum;
    rule.maximum = maximum;
    // An empty box and an unreadable one both fall back to the same reset value.
    rule.emptyValue = reset;
    rule.invalidValue = reset;
    rule.pattern = "0";
    return rule;
}

AngleRow::AngleRow(QWidget* parent, const QRect& list, const QRect& box, const QRect& arrows) {
    cboCondition = new QComboBox(parent);
    cboCondition->addItems({kLessThan, kMoreThan});
    cboCondition->setGeometry(list);
    txtAngle = new WholeNumberBox(WholeRule(0, 180, 0), parent);
    txtAngle->setGeometry(box);
    txtAngle->setToolTip("Maximum Smooth Angle");
    updAngle = new plugframe::UpDownArrows(parent);
    updAngle->setGeometry(arrows);
    updAngle->setToolTip("Maximum Smooth Angle");
    updAngle->Drive(txtAngle, 1);
}

// The whole text must match an entry. Otherwise the list keeps its choice and the caller has to
// act on the false result.
bool AngleRow::ShowCondition(const std::string& text) {
    const int index = cboCondition->findText(QString::fromStdString(text), Qt::MatchExactly);
    if (index < 0) return false;
    cboCondition->setCurrentIndex(index);
    return true;
}

QSlider* WholeSlider(QWidget* parent, const QRect& place, int minimum, int maximum, int small,
                     int large, int tick, const char* toolTip) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setGeometry(place);
    slider->setRange(minimum, maximum);
    slider->setSingleStep(small);
    slider->setPageStep(large);
    slider->setTickInterval(tick);
    slider->setTickPosition(QSlider::TicksBelow);
    // Without tracking, valueChanged comes when the handle is let go, not at each step of a drag.
    // The crease dialog relies on this to crease once per drag.
    slider->setTracking(false);
    slider->setToolTip(toolTip);
    return slider;
}

QLabel* Label(QWidget* parent, const QRect& place, const char* text) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(place);
    return label;
}

QPushButton* Button(QWidget* parent, const QRect& place, const char* caption) {
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(place);
    // Keeps a focused button from becoming the default, so Enter stays with the button the dialog
    // marks itself.
    button->setAutoDefault(false);
    return button;
}

void FixDialog(QDialog& dialog, const char* caption, int widthTwips, int heightTwips) {
    dialog.setWindowTitle(caption);
    // Replaces the whole set of flags, and Qt hides a visible window when they change, so this
    // belongs before the dialog is shown.
    dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint);
    dialog.setFixedSize(Px(widthTwips), Px(heightTwips));
}

}  // namespace smoothkit

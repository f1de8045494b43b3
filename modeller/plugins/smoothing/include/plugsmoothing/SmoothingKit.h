// What the smoothing, crease and subdivision plug-ins share beyond the
// frame: the edge record of a selection, the condition texts, the whole
// number box of their dialogs, the condition-and-angle row and the way a
// dialog step reports its failure.
#pragma once

#include <plugframe/OptionKit.h>
#include <plugmesh/PlugMesh.h>

#include <util/ErrorTrap.h>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <cstdint>
#include <string>
#include <vector>

namespace smoothkit {

inline constexpr const char* kMoreThan = "More Than";
inline constexpr const char* kLessThan = "Less Than";

// ZGXGreaterThan only for exactly "More Than".
inline ZintraSG::ZGXCondition ConditionOf(const std::string& text) {
    return text == kMoreThan ? ZintraSG::ZGXGreaterThan : ZintraSG::ZGXLessThan;
}
// The stored flag: any non-zero value reads "Less Than".
inline std::string ConditionText(int32_t flag) {
    return flag ? kLessThan : kMoreThan;
}

// The edge pairs (face, first corner) of selection data as a record of
// `type`. Count = n / 2 rounded halves to even; an empty list or an odd
// count (its last pair incomplete) raises error 9.
ZintraSG::ZGXSelection EdgeRecord(int32_t type, const std::vector<int32_t>& data);

// The entry of a layer array; error 9 when it is missing.
template <class T>
T Entry(const std::vector<T>& array, size_t index) {
    if (index >= array.size()) com::Raise(com::err::SubscriptOutOfRange, "");
    return array[index];
}

// A parameter record of a Six plug-in, its UserDefault read from section.
ZintraSG::ZGXParameter Parameter(const std::string& section, int32_t entry, const char* title,
                                 ZintraSG::ZGXParameterType type, float minimum, float maximum,
                                 float fallback, std::vector<std::string> entries = {});

// Twips of the dialogs' layouts in pixels.
inline int Px(int twips) {
    return twips / 15;
}
inline QRect Twips(int left, int top, int width, int height) {
    return {Px(left), Px(top), Px(width), Px(height)};
}

// A number box that takes only digits from the keyboard (and the dialog's
// own keys): no sign, point or letter can be typed.
class WholeNumberBox : public plugframe::NumberBox {
public:
    WholeNumberBox(const Rule& rule, QWidget* parent)
        : NumberBox(rule, parent), minimum_(rule.minimum), maximum_(rule.maximum) {}
    // The box's whole value clamped to the rule's limits and written back;
    // nothing when the box holds no number.
    std::optional<int32_t> TakeClamped();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    float minimum_, maximum_;
};

// A box of whole numbers min..max that an emptied or unreadable text
// resets to `reset`.
plugframe::NumberBox::Rule WholeRule(float minimum, float maximum, float reset);

// The "Smooth Angles" row of the soften and smooth options dialogs: the
// condition list, the angle box 0 to 180 and its arrows.
struct AngleRow {
    QComboBox* cboCondition;
    WholeNumberBox* txtAngle;
    plugframe::UpDownArrows* updAngle;

    // Places the controls (twips) in parent.
    AngleRow(QWidget* parent, const QRect& list, const QRect& box, const QRect& arrows);
    // Shows a condition; false when it is neither entry (nothing changes).
    bool ShowCondition(const std::string& text);
    void ShowAngle(int32_t angle) { txtAngle->SetValue(float(angle)); }
};

// A whole-value horizontal slider reporting only its final value.
QSlider* WholeSlider(QWidget* parent, const QRect& place, int minimum, int maximum, int small,
                     int large, int tick, const char* toolTip);
QLabel* Label(QWidget* parent, const QRect& place, const char* text);
QPushButton* Button(QWidget* parent, const QRect& place, const char* caption);
// The fixed modal frame of an options dialog: caption and client size.
void FixDialog(QDialog& dialog, const char* caption, int widthTwips, int heightTwips);

// A step of a dialog handler: a failure is reported to the general handler
// under the dialog's caption without a message; "resume" runs the step
// once more; false when it did not complete (the handler then ends).
template <class F>
bool DialogStep(const std::string& caption, F&& step) {
    return !com::ResumeNext([&] {
        util::RetryOnResume([&] { com::WithSource(caption, step); }, util::AskGeneralOnce(caption));
    });
}

}  // namespace smoothkit

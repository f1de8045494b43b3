/*
 * Builds a frame of labelled sliders, number boxes, lists and check boxes from parameter
 * descriptions, and passes the user's changes to a ParameterTarget. Row 0 lives as long as the
 * panel and lends its places to the further rows, which Build creates and Reset removes. The tag
 * on each input control decides whether a change reapplies a layer or regenerates a primitive. A
 * disabled control marks a change made by the code: handlers ignore it, which keeps a refresh from
 * being taken for user input. Reset must therefore run before each Build, and fills happen while
 * the control is disabled.
 */
#include "operations/LayerParameterControls.h"

#include "operations/ParameterEntry.h"

#include <util/VbNumber.h>
#include <util/modEntryValidation.h>

#include <platformui/SvgIcon.h>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QToolButton>

#include <cmath>
#include <exception>

namespace operations {

using ZintraSG::ZGXParameter;
using ZintraSG::ZGXParameterType;

namespace {

// Layout numbers are in twips, 15 to a pixel at 96 dpi, so 315 becomes 21 pixels and 135 becomes
// 9.
int Px(int twips) {
    return static_cast<int>(std::lround(twips / 15.0));
}

void Place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(Px(left), Px(top), Px(width), Px(height));
}

// Element 0's place of each array: left, top, width, height.
constexpr int kLabel[] = {135, 210, 1155, 285};
constexpr int kSlider[] = {1290, 210, 1665, 285};
constexpr int kText[] = {1380, 630, 1245, 315};
constexpr int kUpDown[] = {2610, 630, 255, 315};
constexpr int kCombo[] = {1380, 1080, 1515, 315};
constexpr int kCheck[] = {135, 1440, 2775, 315};
constexpr int kButton = 315;

// Dynamic property that holds the source string given to Build. Handlers read it back to look up
// the descriptions and to choose the target's method.
const char* kTag = "Tag";

std::string TagOf(const QObject* control) {
    return control->property(kTag).toString().toStdString();
}

// Whole numbers of stored values; a value no Long holds is refused.
bool Whole(float v, int32_t& out) {
    // As floats the two limits round to 2147483648 and -2147483648, so 2^31 is refused while -2^31
    // still passes. The finite test is needed because NaN would fail both comparisons and slip
    // through.
    if (!std::isfinite(v) || v >= 2147483647.5f || v < -2147483648.5f) return false;
    out = vb::CLng(v);
    return true;
}

}  // namespace

UpDown::UpDown(QWidget* parent) : QObject(parent) {
    up_ = new QToolButton(parent);
    down_ = new QToolButton(parent);
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    // The arrows take no focus, so clicking one does not make the number box lose it and commit
    // its text before the step does.
    for (QToolButton* b : {up_, down_}) b->setFocusPolicy(Qt::NoFocus);
    connect(up_, &QToolButton::clicked, this, &UpDown::UpClick);
    connect(down_, &QToolButton::clicked, this, &UpDown::DownClick);
}

UpDown::~UpDown() {
    // The buttons are children of the parent widget, not of this object, so they would stay in the
    // frame if they were not deleted here.
    delete up_;
    delete down_;
}

void UpDown::SetGeometry(int left, int top, int width, int height) {
    // The lower button takes the odd twip: a height of 315 splits into 157 and 158, which become
    // 10 and 11 pixels and together match the 21 of the number box.
    Place(up_, left, top, width, height / 2);
    Place(down_, left, top + height / 2, width, height - height / 2);
}

void UpDown::SetVisible(bool visible) {
    up_->setVisible(visible);
    down_->setVisible(visible);
}

bool UpDown::IsVisible() const {
    // Tells whether the buttons themselves were hidden. isVisible would also be false for shown
    // buttons inside a hidden frame.
    return !up_->isHidden();
}

void UpDown::ClickUp() {
    emit UpClick();
}

void UpDown::ClickDown() {
    emit DownClick();
}

// The controls of one parameter. Pointers its type has no use for stay null, txt and upd come as a
// pair, and a check box row past row 0 has no label. Row 0 holds one control of every kind.
struct LayerParameterControls::Row {
    QLabel* lbl = nullptr;
    QSlider* sld = nullptr;
    QLineEdit* txt = nullptr;
    UpDown* upd = nullptr;
    QComboBox* cbo = nullptr;
    QCheckBox* chk = nullptr;
};

namespace {
// The index of the row whose control `member` is `control`, or -1.
template <typename Row, typename Control>
int32_t RowOf(const std::vector<Row>& rows, Control* Row::*member, const QObject* control) {
    for (size_t k = 0; k < rows.size(); ++k)
        if (rows[k].*member == control) return static_cast<int32_t>(k);
    return -1;
}
}  // namespace

// Fills row 0 with all kinds of controls at their standard places, adds the three buttons, then
// lets Reset hide the row and shrink the frame.
LayerParameterControls::LayerParameterControls(QWidget* fraParameters, ParameterTarget& target)
    : frame_(fraParameters), target_(target) {
    rows_.resize(1);
    // Load makes a label for the comment type and, finding it already there, adds none for the
    // types that follow.
    for (ZGXParameterType t : {ZintraSG::ZGXComment, ZintraSG::ZGXSlider, ZintraSG::ZGXNumber,
                               ZintraSG::ZGXDropDownList, ZintraSG::ZGXCheckbox})
        Load(0, t);
    Row& r = rows_[0];
    r.lbl->setText("Parameter");
    r.txt->setText("Text1");
    r.chk->setText("Check");
    Place(r.lbl, kLabel[0], kLabel[1], kLabel[2], kLabel[3]);
    Place(r.sld, kSlider[0], kSlider[1], kSlider[2], kSlider[3]);
    Place(r.txt, kText[0], kText[1], kText[2], kText[3]);
    r.upd->SetGeometry(kUpDown[0], kUpDown[1], kUpDown[2], kUpDown[3]);
    Place(r.cbo, kCombo[0], kCombo[1], kCombo[2], kCombo[3]);
    Place(r.chk, kCheck[0], kCheck[1], kCheck[2], kCheck[3]);
    cmdRemember = new QToolButton(frame_);
    cmdResetUser = new QToolButton(frame_);
    cmdReset = new QToolButton(frame_);
    cmdRemember->setToolTip("Remember these settings");
    cmdResetUser->setToolTip("Reset to remembered settings");
    cmdReset->setToolTip("Reset to standard settings");
    int left = 60;
    const std::pair<QToolButton*, const char*> pictures[] = {
        {cmdRemember, "Remember"}, {cmdResetUser, "ResetUser"}, {cmdReset, "Reset"}};
    // The buttons stand side by side from 60 twips on, at 60, 375 and 690. Build changes their
    // height in the frame but keeps these left edges.
    for (auto [b, picture] : pictures) {
        b->setIcon(
            platformui::SvgIconDrawnWhenAsked(QString(":/operations/icons/") + picture + ".svg"));
        b->setIconSize(QSize(16, 16));
        Place(b, left, 0, kButton, kButton);
        left += kButton;
    }
    Reset();
}

LayerParameterControls::~LayerParameterControls() = default;

// Makes the controls for one parameter type in row i, growing the list when needed. Rows past 0
// take their place from row 0; Build then moves them down to their own line.
void LayerParameterControls::Load(int32_t i, ZGXParameterType type) {
    if (static_cast<int32_t>(rows_.size()) <= i) rows_.resize(i + 1);
    // References are taken after the resize, which may move the rows in memory.
    Row& r = rows_[i];
    Row& e0 = rows_[0];
    auto copyPlace = [](QWidget* w, QWidget* from) {
        if (from) w->setGeometry(from->geometry());
    };
    switch (type) {
        case ZintraSG::ZGXSlider: {
            r.sld = new QSlider(Qt::Horizontal, frame_);
            r.sld->setTickPosition(QSlider::TicksBelow);
            if (i > 0) copyPlace(r.sld, e0.sld);
            // The handler captures the control and looks up its row when the signal arrives. A
            // control already unloaded is found in no row, and its signal is dropped.
            connect(r.sld, &QSlider::valueChanged, this, [this, s = r.sld] {
                if (const int32_t k = RowOf(rows_, &Row::sld, s); k >= 0) sldParameter_Change(k);
            });
            break;
        }
        case ZintraSG::ZGXNumber: {
            r.txt = new QLineEdit(frame_);
            r.txt->setAlignment(Qt::AlignRight);
            r.txt->installEventFilter(this);
            r.upd = new UpDown(frame_);
            if (i > 0) {
                copyPlace(r.txt, e0.txt);
                // An UpDown has no geometry of its own to copy, so the place comes from the
                // constants.
                r.upd->SetGeometry(kUpDown[0], kUpDown[1], kUpDown[2], kUpDown[3]);
            }
            connect(r.upd, &UpDown::UpClick, this, [this, u = r.upd] {
                if (const int32_t k = RowOf(rows_, &Row::upd, u); k >= 0) updParameter_UpClick(k);
            });
            connect(r.upd, &UpDown::DownClick, this, [this, u = r.upd] {
                if (const int32_t k = RowOf(rows_, &Row::upd, u); k >= 0) updParameter_DownClick(k);
            });
            break;
        }
        case ZintraSG::ZGXDropDownList: {
            r.cbo = new QComboBox(frame_);
            if (i > 0) copyPlace(r.cbo, e0.cbo);
            connect(r.cbo, &QComboBox::currentIndexChanged, this, [this, c = r.cbo] {
                if (const int32_t k = RowOf(rows_, &Row::cbo, c); k >= 0) cboParameter_Click(k);
            });
            break;
        }
        case ZintraSG::ZGXCheckbox: {
            r.chk = new QCheckBox(frame_);
            if (i > 0) copyPlace(r.chk, e0.chk);
            connect(r.chk, &QCheckBox::stateChanged, this, [this, c = r.chk] {
                if (const int32_t k = RowOf(rows_, &Row::chk, c); k >= 0) chkParameter_Click(k);
            });
            return;  // a check box carries its own title
        }
        default:
            break;
    }
    // Reached by types other than the check box; a comment or an unknown type ends up with a label
    // alone.
    if (!r.lbl) {
        r.lbl = new QLabel(frame_);
        if (i > 0) copyPlace(r.lbl, e0.lbl);
    }
}

void LayerParameterControls::Unload(int32_t i) {
    // Row 0 is the pattern for the others and is not unloaded. Indexes past the end are ignored,
    // which Reset relies on.
    if (i <= 0 || i >= static_cast<int32_t>(rows_.size())) return;
    Row& r = rows_[i];
    // Deferred: a handler of the control may be what refreshed the panel.
    for (QWidget* w : std::initializer_list<QWidget*>{r.lbl, r.sld, r.txt, r.cbo, r.chk})
        if (w) {
            // The filter goes before the hiding, because a focused box loses focus when hidden and
            // would otherwise commit its text.
            w->removeEventFilter(this);
            w->hide();
            w->disconnect(this);
            w->deleteLater();
        }
    if (r.upd) {
        r.upd->SetVisible(false);
        r.upd->disconnect(this);
        // Its destructor, run later from the event loop, takes the two arrow buttons with it.
        r.upd->deleteLater();
    }
    // Clearing the pointers makes RowOf miss these controls while they wait for deletion.
    r = Row{};
}

void LayerParameterControls::Reset() {
    // Hiding a focused number box would commit it in the middle of a refresh.
    for (Row& r : rows_)
        if (r.txt) r.txt->setEnabled(false);
    frame_->setVisible(false);
    frame_->resize(frame_->width(), Px(90));
    // The stored height is in twips, while the widget has just been given pixels: 90 against 6.
    frameHeight_ = 90;
    Row& e0 = rows_[0];
    e0.lbl->hide();
    e0.sld->hide();
    e0.txt->hide();
    e0.upd->SetVisible(false);
    e0.cbo->hide();
    e0.chk->hide();
    // Rows run from 0 to count_ - 1, so the last pass falls outside the list and does nothing. The
    // same check makes a repeated Reset harmless.
    for (int32_t i = 1; i <= count_; ++i) Unload(i);
    rows_.resize(1);
}

// Shows one row for each description and fills it from the stored values. The rows past 0 must be
// gone already, since Load overwrites their pointers and the former controls would stay behind in
// the frame. The frame itself is not shown here.
void LayerParameterControls::Build(const std::vector<ZGXParameter>& parameters,
                                   const std::vector<float>& values, const std::string& source,
                                   int32_t selectionType) {
    selectionType_ = selectionType;
    count_ = static_cast<int32_t>(parameters.size());
    Row& e0 = rows_[0];
    e0.lbl->hide();
    e0.sld->hide();
    e0.txt->hide();
    e0.upd->SetVisible(false);
    e0.cbo->hide();
    e0.chk->hide();
    const QString tag = QString::fromStdString(source);
    int top = 240;
    for (int32_t i = 0; i < count_; ++i) {
        const ZGXParameter& p = parameters[i];
        if (i > 0) Load(i, p.Type);
        // Taken after Load, whose resize can move the rows; for the same reason e0 is not used
        // inside the loop.
        Row& r = rows_[i];
        // DataSinglesEntry, not the row number, says where the value is stored. An index outside
        // the values counts as no value.
        const bool hasValue =
            p.DataSinglesEntry >= 0 && p.DataSinglesEntry < static_cast<int32_t>(values.size());
        const float v = hasValue ? values[p.DataSinglesEntry] : 0.0f;
        int32_t whole = 0;
        const bool wholeValue = hasValue && Whole(v, whole);
        if (p.Type != ZintraSG::ZGXCheckbox) {
            r.lbl->setText(QString::fromStdString(p.Title));
            r.lbl->show();
            // The label sits 30 twips, or 2 pixels, lower than the control beside it.
            r.lbl->move(r.lbl->x(), Px(top + 30));
        }
        switch (p.Type) {
            case ZintraSG::ZGXSlider: {
                QSlider* s = r.sld;
                s->show();
                s->setFocusPolicy(Qt::StrongFocus);
                s->move(s->x(), Px(top));
                // setRange and setValue both emit valueChanged when the value moves. ChoiceChanged
                // ignores a disabled control, so filling the slider does not run the layer again.
                s->setEnabled(false);
                // Without usable steps the slider keeps the range it has.
                if (auto steps = SliderStepsFor(p.NumberMinimum, p.NumberMaximum)) {
                    s->setRange(steps->minimum, steps->maximum);
                    s->setTickInterval(steps->tickFrequency);
                    s->setPageStep(steps->largeChange);
                }
                s->setSingleStep(1);
                if (wholeValue) s->setValue(whole);
                s->setEnabled(true);
                s->setProperty(kTag, tag);
                break;
            }
            case ZintraSG::ZGXNumber: {
                r.txt->show();
                r.txt->setFocusPolicy(Qt::StrongFocus);
                r.upd->SetVisible(true);
                r.txt->move(r.txt->x(), Px(top));
                r.upd->SetGeometry(kUpDown[0], top, kUpDown[2], kUpDown[3]);
                // While disabled, the box cannot commit half-refreshed text if it loses focus.
                r.txt->setEnabled(false);
                try {
                    if (hasValue)
                        r.txt->setText(
                            QString::fromStdString(modEntryValidation::ValidateSingleEntry(
                                vb::CStr(v), p.UserDefault, p.NumberMinimum, p.NumberMaximum,
                                p.NumberDecimalPlaces)));
                } catch (const std::exception&) {
                    // A description the box cannot show leaves its text; the row still works.
                }
                r.txt->setEnabled(true);
                r.txt->setProperty(kTag, tag);
                break;
            }
            case ZintraSG::ZGXDropDownList: {
                QComboBox* c = r.cbo;
                c->show();
                c->move(c->x(), Px(top));
                // Clearing the list and adding its first entry change the current index and emit
                // signals, so the list stays disabled until the stored choice is set.
                c->setEnabled(false);
                c->clear();
                for (const std::string& e : p.DropDownListEntries)
                    c->addItem(QString::fromStdString(e));
                // An index outside the list selects nothing: with 3 entries, 2 is the highest that
                // counts and 3 gives -1.
                c->setCurrentIndex(wholeValue && whole >= 0 && whole < c->count() ? whole : -1);
                c->setEnabled(true);
                c->setProperty(kTag, tag);
                break;
            }
            case ZintraSG::ZGXCheckbox: {
                QCheckBox* c = r.chk;
                c->show();
                c->move(c->x(), Px(top));
                c->setEnabled(false);
                // Stored 0, 1 and 2 stand for unchecked, checked and partially checked, the same
                // numbers chkParameter_Click sends back. Other values leave the state alone.
                if (wholeValue && whole >= 0 && whole <= 2)
                    c->setCheckState(whole == 0   ? Qt::Unchecked
                                     : whole == 1 ? Qt::Checked
                                                  : Qt::PartiallyChecked);
                c->setText(QString::fromStdString(p.Title));
                c->setEnabled(true);
                c->setProperty(kTag, tag);
                break;
            }
            default:
                break;
        }
        top += 315;
    }
    // Three rows start at 240, 555 and 870, the buttons follow at 1185, and the height becomes
    // 1185 + 315 + 60 = 1560 twips, or 104 pixels. With no parameters the frame keeps the small
    // height from Reset.
    if (count_ > 0) {
        for (QToolButton* b : {cmdResetUser, cmdReset, cmdRemember}) b->move(b->x(), Px(top));
        top += kButton;
        frameHeight_ = top + 60;
        frame_->resize(frame_->width(), Px(frameHeight_));
    }
}

// Defines an accessor for one kind of control. It gives nullptr both for an index outside the rows
// and for a row without that control, so callers test the result.
#define ZOP_ELEMENT(type, name, field)                                                      \
    type* LayerParameterControls::name(int32_t i) const {                                   \
        return i >= 0 && i < static_cast<int32_t>(rows_.size()) ? rows_[i].field : nullptr; \
    }
ZOP_ELEMENT(QLabel, lblParameter, lbl)
ZOP_ELEMENT(QSlider, sldParameter, sld)
ZOP_ELEMENT(QLineEdit, txtParameter, txt)
ZOP_ELEMENT(UpDown, updParameter, upd)
ZOP_ELEMENT(QComboBox, cboParameter, cbo)
ZOP_ELEMENT(QCheckBox, chkParameter, chk)
#undef ZOP_ELEMENT

void LayerParameterControls::ChoiceChanged(int32_t i, float value, QWidget* control) {
    // Shared end of the slider, list and check box handlers. The enabled test separates the user's
    // choices from values set by Build or by the restoring step below.
    if (!control || !control->isEnabled()) return;
    const std::string tag = TagOf(control);
    if (!PrimitiveTagKind(tag)) {
        // The target may refresh the panel and unload this very control, so nothing is touched
        // after the call.
        target_.ReapplyLayerParameter(value, i);
        return;
    }
    float restored = 0;
    // False means the new value was not taken, and restored then holds the one to show again.
    if (target_.RegeneratePrimitiveSource(value, i, restored)) return;
    int32_t back = 0;
    // A value that does not fit a whole number cannot be shown by these controls, so they are left
    // as they are.
    if (!Whole(restored, back)) return;
    // Put back with the control disabled, so that the stored value is not
    // taken for a new choice and offered again.
    control->setEnabled(false);
    if (auto* s = qobject_cast<QSlider*>(control))
        s->setValue(back);
    else if (auto* c = qobject_cast<QComboBox*>(control))
        c->setCurrentIndex(back >= 0 && back < c->count() ? back : -1);
    else if (auto* k = qobject_cast<QCheckBox*>(control); k && back >= 0 && back <= 2)
        k->setCheckState(back == 0   ? Qt::Unchecked
                         : back == 1 ? Qt::Checked
                                     : Qt::PartiallyChecked);
    control->setEnabled(true);
}

void LayerParameterControls::sldParameter_Change(int32_t i) {
    if (QSlider* s = sldParameter(i)) ChoiceChanged(i, static_cast<float>(s->value()), s);
}

void LayerParameterControls::cboParameter_Click(int32_t i) {
    if (QComboBox* c = cboParameter(i)) ChoiceChanged(i, static_cast<float>(c->currentIndex()), c);
}

void LayerParameterControls::chkParameter_Click(int32_t i) {
    if (QCheckBox* c = chkParameter(i))
        ChoiceChanged(i,
                      c->checkState() == Qt::Unchecked ? 0.0f
                      : c->checkState() == Qt::Checked ? 1.0f
                                                       : 2.0f,
                      c);
}

bool LayerParameterControls::Description(int32_t i, const std::string& tag, ZGXParameter& p) {
    // The descriptions are asked for afresh at each use, with the selection type of the last
    // Build. If the list has become shorter than the row number, the caller gives up and p stays
    // unchanged.
    std::vector<ZGXParameter> all = target_.Parameters(tag, selectionType_);
    if (i < 0 || i >= static_cast<int32_t>(all.size())) return false;
    p = all[i];
    return true;
}

// Checks the text, shows it in its accepted form and hands its value to the target. The row must
// have a number box, which both callers test first.
void LayerParameterControls::CommitNumber(int32_t i, const std::string& text) {
    QLineEdit* t = txtParameter(i);
    const std::string tag = TagOf(t);
    ZGXParameter p;
    if (!Description(i, tag, p)) return;
    std::string shown;
    try {
        shown = modEntryValidation::ValidateSingleEntry(text, p.UserDefault, p.NumberMinimum,
                                                        p.NumberMaximum, p.NumberDecimalPlaces);
    } catch (const std::exception&) {
        // Text that cannot be validated changes neither the box nor the object.
        return;
    }
    // Written before the target is called, because the refresh that may follow can unload the box.
    t->setText(QString::fromStdString(shown));
    // The value is read back from the text just shown, so what is applied agrees with what the
    // user sees. UserDefault stands in if that text does not parse.
    const float value = vb::ParseSingle(shown).value_or(p.UserDefault);
    if (!PrimitiveTagKind(tag)) {
        target_.ReapplyLayerParameter(value, i);
        return;
    }
    float restored = 0;
    if (target_.RegeneratePrimitiveSource(value, p.DataSinglesEntry, restored)) return;
    try {
        // After a refusal the stored value goes through the same validation, so it appears with
        // the usual limits and decimals. If that throws, the refused text stays.
        t->setText(QString::fromStdString(modEntryValidation::ValidateSingleEntry(
            vb::CStr(restored), p.UserDefault, p.NumberMinimum, p.NumberMaximum,
            p.NumberDecimalPlaces)));
    } catch (const std::exception&) {
    }
}

void LayerParameterControls::StepNumber(int32_t i, bool up) {
    QLineEdit* t = txtParameter(i);
    if (!t || !t->isEnabled()) return;
    ZGXParameter p;
    if (!Description(i, TagOf(t), p)) return;
    // Steps from the text now in the box, even if it was not committed yet, so typing and then
    // clicking an arrow gives a single commit.
    CommitNumber(i, StepNumberText(t->text().toStdString(), p.NumberDecimalPlaces, up));
}

void LayerParameterControls::updParameter_UpClick(int32_t i) {
    StepNumber(i, true);
}

void LayerParameterControls::updParameter_DownClick(int32_t i) {
    StepNumber(i, false);
}

void LayerParameterControls::txtParameter_KeyPress(int32_t i, int16_t& keyAscii) {
    QLineEdit* t = txtParameter(i);
    if (!t) return;
    ZGXParameter p;
    if (!Description(i, TagOf(t), p)) return;
    // The filter may turn the code into 0, which makes eventFilter swallow the key.
    keyAscii = FilterParameterKey(keyAscii, p);
    if (keyAscii == 13) {
        // Enter commits through the same path as leaving the box. Zeroing the code afterwards
        // keeps the key from the line edit.
        txtParameter_LostFocus(i);
        keyAscii = 0;
    }
}

void LayerParameterControls::txtParameter_LostFocus(int32_t i) {
    QLineEdit* t = txtParameter(i);
    // Reset and Build disable the box while they work, so a focus change they cause ends here.
    // Without an active object there is nothing to apply the value to.
    if (!t || !t->isEnabled() || !target_.HasActiveObject()) return;
    CommitNumber(i, t->text().toStdString());
}

// Watches the number boxes for key presses and loss of focus; events of other objects go to the
// base class.
bool LayerParameterControls::eventFilter(QObject* watched, QEvent* event) {
    const int32_t i = RowOf(rows_, &Row::txt, watched);
    if (i < 0) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Keys that yield no single character, such as the arrows, go to the box unfiltered. Codes
        // from 0x8000 up would not fit the int16_t used below.
        if (text.size() != 1 || text[0].unicode() >= 0x8000) return false;
        int16_t code = static_cast<int16_t>(text[0].unicode());
        // Return and the keypad's Enter are both brought to 13, the code txtParameter_KeyPress
        // looks for.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) code = 13;
        txtParameter_KeyPress(i, code);
        return code == 0;  // swallowed
    }
    // The event still goes on after the commit, so the box can finish its own focus handling.
    if (event->type() == QEvent::FocusOut) txtParameter_LostFocus(i);
    return QObject::eventFilter(watched, event);
}

}  // namespace operations

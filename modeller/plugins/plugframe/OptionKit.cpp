/*
 * Provides the working parts of an options dialog: number entry, stored settings, window placement
 * and the help key. A number box keeps its value only as text and parses it whenever it is asked,
 * so typing, the leave rule and the arrows all work on the same text. Numbers reach the caller's
 * variables through TakeNumbers, and the settings store through the Load and Save functions.
 * Stored text that cannot be used leads to the caller's fallback, or to a window that is not
 * moved.
 */
#include "plugframe/OptionKit.h"

#include <dialogs/Modal.h>
#include <util/VbNumber.h>
#include <util/modGenerallyUseful.h>
#include <win/Settings.h>

#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QShortcut>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <limits>

namespace plugframe {

bool IsNumberKey(char32_t c) {
    return (c >= U'0' && c <= U'9') || c == U'.' || c == U',' || c == U'-' || c == 8 || c == 9 ||
           c == 13;
}

// Uses the same locale as ReadNumber, so that a text the box wrote itself can be read back.
QString FormatNumber(float value, const char* pattern) {
    return QString::fromStdString(vb::Format(value, pattern, vb::UserLocale()));
}

std::optional<float> ReadNumber(const QString& text) {
    return vb::ParseSingle(text.toStdString(), vb::UserLocale());
}

NumberBox::NumberBox(const Rule& rule, QWidget* parent) : QLineEdit(parent), rule_(rule) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void NumberBox::keyPressEvent(QKeyEvent* event) {
    // The filter judges one character at a time, so a text such as 1-2 can still be typed.
    // ApplyLeaveRule and the optional result of Value deal with that.
    const QString typed = event->text();
    // Keys without a character (arrows, Delete, Home) and the dialog's own
    // keys pass; any other character must be one of the number keys.
    const bool passes = typed.isEmpty() || event->key() == Qt::Key_Escape ||
                        (typed.size() == 1 && IsNumberKey(typed.at(0).unicode()));
    if (!passes) {
        // An accepted event ends here; an ignored one would travel on to the parent widget.
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void NumberBox::focusOutEvent(QFocusEvent* event) {
    // Only a move of the focus inside the window counts as leaving the box.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        ApplyLeaveRule();
    // The base class emits editingFinished from here, so its listeners already find the corrected
    // text.
    QLineEdit::focusOutEvent(event);
}

void NumberBox::ApplyLeaveRule() {
    // The empty value then passes through the limits below like a typed one: 0.5 in a box with
    // minimum 1 ends as 1. The invalid value is set without that check.
    if (text().isEmpty()) SetValue(rule_.emptyValue);
    const auto value = Value();
    if (!value) {
        SetValue(rule_.invalidValue);
        return;
    }
    if (*value > rule_.maximum)
        SetValue(rule_.maximum);
    else if (*value < rule_.minimum)
        SetValue(rule_.minimum);
}

// Works on tenths so that steps land on round values: 0.25 gives 2.5, which rounds to 2, and a
// delta of 0.1 then makes 0.3.
void NumberBox::Spin(float delta) {
    const auto value = Value();
    if (!value) return;
    const float tenfold = *value * 10.0f;
    // A value whose tenfold has no whole-number neighbour in range is left alone.
    if (!(std::fabs(tenfold) < 2147483647.0f)) return;
    float stepped = float(std::nearbyint(tenfold)) / 10.0f + delta;
    // Only the limit in the direction of the click applies. With a maximum of 100, a typed 150
    // goes to 100 on a click up, but to 149.9 on a click down by 0.1.
    if (delta > 0 && stepped > rule_.maximum) stepped = rule_.maximum;
    if (delta < 0 && stepped < rule_.minimum) stepped = rule_.minimum;
    SetValue(stepped);
}

UpDownArrows::UpDownArrows(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    // With auto-repeat, a button held down keeps sending clicks, and each one is a further step.
    up_->setAutoRepeat(true);
    down_->setAutoRepeat(true);
    // Without this a click on an arrow would take the focus from the box and set off its leave
    // rule before the step.
    up_->setFocusPolicy(Qt::NoFocus);
    down_->setFocusPolicy(Qt::NoFocus);
}

// The box is the context of both connections, so they end when it is destroyed. A second call adds
// connections and does not replace the earlier ones.
void UpDownArrows::Drive(NumberBox* box, float step) {
    QObject::connect(up_, &QToolButton::clicked, box, [box, step] { box->Spin(step); });
    QObject::connect(down_, &QToolButton::clicked, box, [box, step] { box->Spin(-step); });
}

void UpDownArrows::resizeEvent(QResizeEvent*) {
    // The lower button takes the odd pixel: a height of 21 is split into 10 and 11.
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    down_->setGeometry(0, half, width(), height() - half);
}

bool TakeNumbers(const std::vector<std::pair<const NumberBox*, float*>>& boxes) {
    // Values are collected first and assigned in a second pass, so a bad text in the last box
    // leaves the targets of the earlier ones unchanged.
    std::vector<float> values;
    for (const auto& [box, target] : boxes) {
        const auto value = box->Value();
        if (!value) return false;
        values.push_back(*value);
    }
    for (size_t i = 0; i < boxes.size(); ++i) *boxes[i].second = values[i];
    return true;
}

namespace {

std::optional<double> StoredNumber(const std::string& section, const std::string& key) {
    std::string text = win::GetSetting(kSettingsApp, section, key, "");
    // A comma is taken as a decimal point, so 1,5 and 1.5 both read as 1.5 whatever the user's
    // locale.
    std::replace(text.begin(), text.end(), ',', '.');
    return vb::ParseDouble(text, QLocale::c());
}

}  // namespace

float LoadSingle(const std::string& section, const std::string& key, float fallback) {
    const auto value = StoredNumber(section, key);
    // The range is checked while the value is still a double, because converting one beyond the
    // float range is undefined. The negated comparison also sends a NaN to the fallback.
    if (!value || !(std::fabs(*value) <= std::numeric_limits<float>::max())) return fallback;
    return float(*value);
}

int32_t LoadLong(const std::string& section, const std::string& key, int32_t fallback) {
    const auto value = StoredNumber(section, key);
    // The extra half admits fractions that still round to the largest int32, such as 2147483647.4.
    if (!value || !(std::fabs(*value) < 2147483647.5)) return fallback;
    return vb::CLng(*value);
}

void SaveSingle(const std::string& section, const std::string& key, float value) {
    win::SaveSetting(kSettingsApp, section, key, vb::CStrInvariant(value));
}

void SaveLong(const std::string& section, const std::string& key, int32_t value) {
    win::SaveSetting(kSettingsApp, section, key, std::to_string(value));
}

void ReadUserDefault(const std::string& section, ZintraSG::ZGXParameter& parameter) {
    // The Title doubles as the settings key, so a changed title no longer finds the value stored
    // under the old one.
    parameter.UserDefault = LoadSingle(section, parameter.Title, parameter.Default);
}

QPoint OntoVisibleScreen(const QRect& frame) {
    const auto screens = QGuiApplication::screens();
    if (screens.isEmpty()) return frame.topLeft();
    // The title area: the top strip by which the user can drag the window.
    const QRect title(frame.left(), frame.top(), frame.width(), std::min(frame.height(), 24));
    QScreen* nearest = screens.front();
    int64_t best = std::numeric_limits<int64_t>::max();
    for (QScreen* screen : screens) {
        const QRect area = screen->availableGeometry();
        if (area.intersects(title)) return frame.topLeft();
        const QPoint d = area.center() - frame.center();
        // Squared distance between centres is enough for comparing; 64 bits keep the squares from
        // overflowing.
        const int64_t distance = int64_t(d.x()) * d.x() + int64_t(d.y()) * d.y();
        if (distance < best) {
            best = distance;
            nearest = screen;
        }
    }
    const QRect area = nearest->availableGeometry();
    // QRect::right() is left + width - 1, hence the + 1: on an area from 0 to 1919, a frame 400
    // wide may start at 1520 at most. std::max keeps the upper bound from falling below the lower,
    // which std::clamp requires, so a window wider than the screen starts at its left edge.
    const int x = std::clamp(frame.left(), area.left(),
                             std::max(area.left(), area.right() - frame.width() + 1));
    const int y = std::clamp(frame.top(), area.top(),
                             std::max(area.top(), area.bottom() - frame.height() + 1));
    return {x, y};
}

void SaveWindowPosition(const QWidget& window, const std::string& section) {
    const QPoint at = window.pos();
    win::SaveSetting(kSettingsApp, section, "Left", std::to_string(dialogs::PixelsToTwips(at.x())));
    win::SaveSetting(kSettingsApp, section, "Top", std::to_string(dialogs::PixelsToTwips(at.y())));
}

bool RestoreWindowPosition(QWidget& window, const std::string& section) {
    const auto left = StoredNumber(section, "Left");
    const auto top = StoredNumber(section, "Top");
    constexpr double kLimit = 1e7;  // twips: far beyond any screen
    if (!left || !top || std::fabs(*left) > kLimit || std::fabs(*top) > kLimit) return false;
    // The size includes the window frame, to match pos() and move(), which also count from the
    // frame's corner.
    const QRect frame(dialogs::TwipsToPixels(int(*left)), dialogs::TwipsToPixels(int(*top)),
                      window.frameGeometry().width(), window.frameGeometry().height());
    window.move(OntoVisibleScreen(frame));
    return true;
}

void InstallHelpKey(QWidget& window, int32_t contextId) {
    // The window owns the shortcut, which is deleted along with it.
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), &window);
    QObject::connect(key, &QShortcut::activated, &window,
                     [contextId] { modGenerallyUseful::ShowHelpContext(contextId); });
}

}  // namespace plugframe

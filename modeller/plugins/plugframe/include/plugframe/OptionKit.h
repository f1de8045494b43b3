// What the options dialogs of the tool plug-ins share: the number box with
// its key filter, focus-loss rule and spin step, the up-down arrows, number
// settings, the parameter-record reader, window placement, the help key and
// the all-or-nothing reading of a dialog's boxes on OK.
//
// Texts shown to the user follow vb::UserLocale(); texts kept in the
// settings store always use "." and are read back with "." or ",", so a
// store survives a change of locale.
#pragma once

#include <ZintraSG/ZGXTypes.h>
#include <util/ErrorTrap.h>

#include <QLineEdit>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QToolButton;

namespace plugframe {

// The settings application of every plug-in.
inline constexpr const char* kSettingsApp = "Zintra";

// ---- number box ----

// The characters a number box takes from the keyboard: digits, ".", ",",
// "-", Backspace, Tab and Enter. Where they stand is not checked.
bool IsNumberKey(char32_t character);

// The user's number text of a value, "0.0##" unless told otherwise.
QString FormatNumber(float value, const char* pattern = "0.0##");
// The user's text as a Single; nothing for an empty or malformed text or one
// beyond the Single range.
std::optional<float> ReadNumber(const QString& text);

class NumberBox : public QLineEdit {
public:
    struct Rule {
        float minimum = -100;
        float maximum = 100;
        float emptyValue = 0.5f;    // what an emptied box is given on leaving it
        float invalidValue = 0.5f;  // what a box that holds no number is given
        const char* pattern = "0.0##";
    };

    NumberBox(const Rule& rule, QWidget* parent = nullptr);

    void SetValue(float value) { setText(FormatNumber(value, rule_.pattern)); }
    std::optional<float> Value() const { return ReadNumber(text()); }

    // On leaving the box: an empty box takes the empty value, a text beyond a
    // limit the limit, a text that is no number the invalid value. A text
    // within the limits stays as typed.
    void ApplyLeaveRule();
    // One click of the arrows: the value snapped to tenths (halves to the
    // even neighbour), then delta added and the limit in that direction
    // applied. A text that is no number is left alone.
    void Spin(float delta);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    Rule rule_;
};

// Up and down arrows without a buddy: only their clicks count.
class UpDownArrows : public QWidget {
public:
    explicit UpDownArrows(QWidget* parent = nullptr);
    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }
    // Clicks step the box by +step and -step.
    void Drive(NumberBox* box, float step);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* up_;
    QToolButton* down_;
};

// Reads every box; only when all hold numbers are the targets assigned.
bool TakeNumbers(const std::vector<std::pair<const NumberBox*, float*>>& boxes);

// ---- settings ----

// The stored value, or fallback when the key is missing or holds no number.
float LoadSingle(const std::string& section, const std::string& key, float fallback);
int32_t LoadLong(const std::string& section, const std::string& key, int32_t fallback);
void SaveSingle(const std::string& section, const std::string& key, float value);
void SaveLong(const std::string& section, const std::string& key, int32_t value);

// A parameter's UserDefault: the value stored under its Title in section, or
// its Default when nothing usable is stored.
void ReadUserDefault(const std::string& section, ZintraSG::ZGXParameter& parameter);

// ---- windows ----

// Where a window of frame's size may stand so that it lies on a screen: the
// position itself when the window's title area is on one, else the nearest
// place on the screen closest to it.
QPoint OntoVisibleScreen(const QRect& frame);
// The keys "Left" and "Top" of section, in twips.
void SaveWindowPosition(const QWidget& window, const std::string& section);
// Moves the window to its stored position, kept on a screen; false (window
// untouched) when nothing usable is stored.
bool RestoreWindowPosition(QWidget& window, const std::string& section);

// A dialog's event handler: an error is resumed once when the general
// handler says so; otherwise the handler ends quietly, the dialog open.
template <class F>
void QuietHandler(const std::string& caption, F&& handler) {
    try {
        util::Trapped(caption, std::forward<F>(handler));
    } catch (const com::Error&) {
    }
}

// F1 in the window opens the help page of contextId.
void InstallHelpKey(QWidget& window, int32_t contextId);

}  // namespace plugframe

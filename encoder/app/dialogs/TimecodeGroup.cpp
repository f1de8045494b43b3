/*
 * Joins four line edits into one timecode entry, packed as one byte per field with the hours in
 * the top byte. Edits reach text_changed(), which clamps the number, stores it and emits
 * changed(), while the event filter handles focus, the stepping keys and typed digits. attach()
 * has to come before set(), because show() does nothing for a field that has no edit.
 */
#include "vireosp/dialogs/TimecodeGroup.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "vireosp/model/Text.h"

#include <algorithm>
#include <cstdio>

namespace vireosp {

namespace {

// The desktop's digits count as the user types them ("١٢" on an Arabic desktop).
uint32_t text_number(const QString& text) {
    bool ok = false;
    // Seven characters at most keep the number well inside an int. Empty text fails the conversion
    // and counts as 0.
    const int v = QString::fromStdString(ascii_digits(text.left(7).toStdString())).toInt(&ok);
    return ok && v > 0 ? uint32_t(v) : 0;
}

}  // namespace

std::string tc_format(uint32_t tc) {
    // A byte prints as three digits at most, so twelve digits, three colons and the terminator
    // fill exactly 16. 0x01020304 gives "01:02:03:04".
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u:%02u", tc >> 24, tc >> 16 & 0xff,
                  tc >> 8 & 0xff, tc & 0xff);
    return text;
}

void TimecodeGroup::attach(QLineEdit* hours, QLineEdit* minutes, QLineEdit* seconds,
                           QLineEdit* frames) {
    QLineEdit* edits[4] = {hours, minutes, seconds, frames};
    const uint32_t maxima[4] = {23, 59, 59, 29};
    for (int i = 0; i < 4; ++i) {
        field& f = fields_[i];
        f = field{edits[i], 0, maxima[i], false};
        f.edit->setMaxLength(2);
        f.edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression("\\d*", QRegularExpression::UseUnicodePropertiesOption), f.edit));
        // Filled before the filter and the connection exist, so attaching emits no changed().
        show(f, 0);
        f.edit->installEventFilter(this);
        // The lambda keeps a reference into fields_, so the fields must stay in place while the
        // edits are connected.
        connect(f.edit, &QLineEdit::textChanged, this, [this, &f] { text_changed(f); });
    }
}

// Rewrites only the fields whose byte differs, so changed() can come once per altered field. The
// argument is returned as given, not clamped.
uint32_t TimecodeGroup::set(uint32_t tc) {
    for (int i = 0; i < 4; ++i) {
        const uint32_t byte = tc >> (24 - 8 * i) & 0xff;
        if (fields_[i].value != byte) show(fields_[i], byte);
    }
    return tc;
}

uint32_t TimecodeGroup::value() const {
    return (fields_[0].value & 0xff) << 24 | (fields_[1].value & 0xff) << 16 |
           (fields_[2].value & 0xff) << 8 | (fields_[3].value & 0xff);
}

void TimecodeGroup::show(field& f, uint32_t number) {
    if (!f.edit) return;
    const QString text =
        f.edit->hasFocus() ? QString::number(number) : QString::asprintf("%02u", number % 100);
    // setText() signals nothing when the text is the same, so the value is then brought up to date
    // by a direct call.
    if (f.edit->text() != text)
        f.edit->setText(text);
    else
        text_changed(f);
}

void TimecodeGroup::text_changed(field& f) {
    const uint32_t v = std::min(text_number(f.edit->text()), f.maximum);
    const bool differs = v != f.value;
    f.value = v;
    // The value is stored before this line because moving the focus runs the FocusOut branch at
    // once. Only a typed digit sets the flag, so set() and the stepping keys leave the focus
    // alone.
    if (f.edit->text().size() == 2 && f.typed) focus_next(f.edit);
    f.typed = false;
    if (differs) emit changed();
}

void TimecodeGroup::focus_next(QLineEdit* edit) {
    // The focus chain is a ring: coming back to the start means no other widget qualifies, and the
    // focus stays.
    for (QWidget* w = edit->nextInFocusChain(); w && w != edit; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
}

TimecodeGroup::field* TimecodeGroup::find(QObject* watched) {
    for (field& f : fields_)
        if (f.edit == watched) return &f;
    return nullptr;
}

bool TimecodeGroup::eventFilter(QObject* watched, QEvent* event) {
    field* f = find(watched);
    if (!f) return false;
    switch (event->type()) {
        case QEvent::FocusIn:
            f->edit->setText(QString::number(f->value));
            f->edit->selectAll();
            f->typed = false;
            break;
        case QEvent::FocusOut:
            f->value = std::min(text_number(f->edit->text()), f->maximum);
            // Cleared before the two-digit text is set, which would otherwise move the focus on
            // again.
            f->typed = false;
            f->edit->setText(QString::asprintf("%02u", f->value));
            break;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            int step = 0;
            switch (key->key()) {
                case Qt::Key_Up:
                    step = 1;
                    break;
                case Qt::Key_Down:
                    step = -1;
                    break;
                case Qt::Key_PageUp:
                    step = 10;
                    break;
                case Qt::Key_PageDown:
                    step = -10;
                    break;
                default:
                    break;
            }
            if (step != 0) {
                // Steps from the text on show and stops at the limits: 58 minutes and Page Up give
                // 59.
                const int t = int(text_number(f->edit->text()));
                const int now = std::clamp(t + step, 0, int(f->maximum));
                if (now != t) f->edit->setText(QString::number(now));
                f->edit->selectAll();
                return true;
            }
            const QString text = key->text();
            if (!text.isEmpty() && text[0].isDigit()) {
                // A third digit has no room: the focus moves on, as at the text limit.
                if (f->edit->text().size() >= 2 && !f->edit->hasSelectedText()) {
                    focus_next(f->edit);
                    return true;
                }
                // Set before the edit handles the key, so that text_changed() sees it.
                f->typed = true;
            }
            break;
        }
        default:
            break;
    }
    return false;
}

}  // namespace vireosp

/*
 * Places and remembers small option dialogs and runs their number boxes, arrows and buttons.
 * AddBox files each box with its rules in boxes_, which the key filter, the arrows, the repair on
 * leaving and RepairBoxes all consult. Box repairs, arrow clicks, OK and Default run through
 * Event, so their errors are reported under the dialog's caption. OK asks the derived class's
 * Accept whether to close, and closing through done stores the place if the dialog has keys.
 */
#include "dialogs/OptionsDialog.h"

#include "dialogs/Modal.h"

#include <util/AppSettings.h>
#include <util/ErrorTrap.h>
#include <util/VbNumber.h>
#include <win/Settings.h>
#include <win/WindowPlace.h>

#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace dialogs {

namespace {
constexpr double kTwips = 15.0;

std::string Stored(const char* key) {
    return win::GetSetting(util::kSettingsApp, util::kSectionApplication, key, "");
}

// The key code a box's filter sees: the typed character, or 3, 22 and 24
// for the clipboard keys; 0 for any other key with Ctrl.
char32_t KeyCode(const QKeyEvent& key) {
    if (key.modifiers() & Qt::ControlModifier) {
        switch (key.key()) {
            case Qt::Key_C:
                return 3;
            case Qt::Key_V:
                return 22;
            case Qt::Key_X:
                return 24;
            default:
                return 0;
        }
    }
    // Keys without text, such as Shift, give 0; of a longer text only the first character counts.
    return key.text().toUcs4().value(0);
}
}  // namespace

void PlaceDialog(QDialog& dialog, const char* leftKey, const char* topKey, QPoint fallback) {
    QPoint at = fallback;
    // Each coordinate is replaced on its own, so one stored key is enough to override its half of
    // the fallback; 1500 twips become 100 pixels.
    if (auto left = vb::ParseLong(Stored(leftKey))) at.setX(Px(*left));
    if (auto top = vb::ParseLong(Stored(topKey))) at.setY(Px(*top));
    QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        // Keeps the corner at least 40 pixels inside the right and bottom edges: on an area from 0
        // to 1919, x = 1900 becomes 1879. The inner max keeps the bounds in order on a very small
        // area, as std::clamp requires.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - 40)));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - 40)));
    }
    win::PlaceWindow(dialog, at);
}

void StorePlace(const QDialog& dialog, const char* leftKey, const char* topKey) {
    const auto save = [](const char* key, int pixels) {
        // The reverse of Px, so that 100 pixels are stored as 1500 twips and read back as 100.
        win::SaveSetting(util::kSettingsApp, util::kSectionApplication, key,
                         std::to_string(std::lround(pixels * kTwips)));
    };
    const QPoint at = win::WindowPlace(dialog);
    save(leftKey, at.x());
    save(topKey, at.y());
}

OptionsDialog::OptionsDialog(QWidget* owner, const char* leftKey, const char* topKey, QWidget* tabs)
    : QDialog(owner), tabs_(tabs), leftKey_(leftKey), topKey_(topKey) {
    Qt::WindowFlags flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint;
    // The left key alone decides between the two kinds of dialog, here as well as in
    // PlaceFromSettings and done.
    if (leftKey_)
        flags |= Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint;
    else
        flags |= Qt::CustomizeWindowHint;
    setWindowFlags(flags);
    setModal(true);
    UseSmallDialogFont(*this);
    PlaceFromSettings();
}

void OptionsDialog::PlaceFromSettings() {
    if (!leftKey_) return;
    QWidget* owner = parentWidget();
    QPoint at = owner ? owner->pos() : QPoint(0, 0);
    // Only the height comes from the tabs; the left edge stays the owner's, or 0 without an owner.
    if (tabs_) at.setY(tabs_->mapToGlobal(QPoint(0, 0)).y());
    PlaceDialog(*this, leftKey_, topKey_, at);
}

OptionsDialog::~OptionsDialog() {
    // The boxes outlive these members while the window is taken down.
    for (auto& entry : boxes_) entry.first->removeEventFilter(this);
}

bool OptionsDialog::Event(const std::function<void()>& step) {
    // The caption is read when the event runs, so a title set after construction is the one
    // reported.
    return util::TrappedEvent(windowTitle().toStdString(), step);
}

QLineEdit* OptionsDialog::AddBox(int left, int top, int width, int height, const QString& tip,
                                 BoxRules rules, QWidget* parent) {
    auto* box = new QLineEdit(parent ? parent : this);
    box->setGeometry(Px(left), Px(top), Px(width), Px(height));
    box->setAlignment(Qt::AlignRight);
    box->setToolTip(tip);
    // The context menu would offer a Paste that the key filter does not see.
    box->setContextMenuPolicy(Qt::NoContextMenu);
    box->setTextMargins(0, 0, 0, 0);
    box->installEventFilter(this);
    // The entry is not taken out again before the dialog ends, so the box must live as long as the
    // dialog.
    boxes_[box] = std::move(rules);
    return box;
}

// The box must come from AddBox and already have its object name, since the arrows derive theirs
// from it: "txtRange" gives "updRangeUp" and "updRangeDown". The lower arrow takes the odd twip,
// so 315 splits into 157 and 158.
void OptionsDialog::AddArrows(QLineEdit* box, int left, int top, int height) {
    const int upper = height / 2;
    for (bool up : {true, false}) {
        auto* arrow = new QToolButton(box->parentWidget());
        arrow->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
        arrow->setToolTip(box->toolTip());
        arrow->setObjectName(box->objectName().replace(0, 3, "upd") + (up ? "Up" : "Down"));
        // Without focus of its own, an arrow leaves the box focused, so a click steps the text as
        // it stands instead of repairing it first.
        arrow->setFocusPolicy(Qt::NoFocus);
        arrow->setGeometry(Px(left), Px(top + (up ? 0 : upper)), Px(240),
                           Px(up ? upper : height - upper));
        connect(arrow, &QToolButton::clicked, this, [this, box, up] {
            Event([&] {
                const BoxRules& rules = boxes_.at(box);
                if (!box->isEnabled() || !rules.step) return;
                if (auto next = rules.step(box->text().toStdString(), up))
                    box->setText(QString::fromStdString(*next));
                // Also called when the step gave nothing and the text stayed as it was.
                BoxChanged(box);
            });
        });
    }
}

void OptionsDialog::AddButtons(int left, int top, int gap, int width, QWidget* parent) {
    const char* captions[] = {"OK", "Cancel", "Default"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(captions[i], parent ? parent : this);
        b->setObjectName(QString("cmd") + captions[i]);
        // The gap runs from left edge to left edge: with 825 and a width of 800, 25 twips stay
        // free between buttons.
        b->setGeometry(Px(left + i * gap), Px(top), Px(width), Px(315));
        if (i == 0) {
            b->setDefault(true);
            connect(b, &QPushButton::clicked, this, [this] {
                // Stays false if Accept fails with an error, so the dialog remains open.
                bool close = false;
                Event([&] { close = Accept(); });
                if (close) accept();
            });
        } else if (i == 1) {
            // An auto-default button takes over Enter when it gets the focus; switched off, OK
            // remains the default button.
            b->setAutoDefault(false);
            connect(b, &QPushButton::clicked, this, &QDialog::reject);
            win::EscapePresses(*this, *b);
        } else {
            b->setAutoDefault(false);
            connect(b, &QPushButton::clicked, this, [this] { Event([this] { Defaults(); }); });
        }
    }
}

// Does not call BoxChanged, unlike leaving a box, so an Accept that depends on that update must do
// it itself.
void OptionsDialog::RepairBoxes() {
    for (auto& [box, rules] : boxes_) {
        if (!box->isEnabled() || !rules.repair) continue;
        box->setText(QString::fromStdString(rules.repair(box->text().toStdString())));
    }
}

void OptionsDialog::done(int result) {
    // OK, Cancel and the close box all pass here; the place is read before QDialog::done hides the
    // window.
    if (leftKey_) StorePlace(*this, leftKey_, topKey_);
    QDialog::done(result);
}

// Returning true swallows the event, false hands it on to the box. Only boxes known to boxes_ are
// filtered.
bool OptionsDialog::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    auto found = box ? boxes_.find(box) : boxes_.end();
    if (found == boxes_.end()) return QDialog::eventFilter(watched, event);
    const BoxRules& rules = found->second;
    if (event->type() == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        // Editing and movement keys bypass the box's rules, whatever modifiers are held.
        switch (key.key()) {
            case Qt::Key_Backspace:
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Escape:
            case Qt::Key_Delete:
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Home:
            case Qt::Key_End:
                return false;
            default:
                break;
        }
        const char32_t code = KeyCode(key);
        // Code 0 is swallowed too, so shortcuts such as Ctrl+A do not reach the box.
        if (key.modifiers() & Qt::ControlModifier) return !(code && rules.allowed(code));
        // Keys that type nothing, such as F1, pass.
        if (!key.text().isEmpty() && !rules.allowed(code)) return true;
    } else if (event->type() == QEvent::FocusOut && box->isEnabled() && rules.repair) {
        // The repair runs before the box handles the loss of focus, and the event still goes on to
        // it.
        Event([&] {
            box->setText(QString::fromStdString(rules.repair(box->text().toStdString())));
            BoxChanged(box);
        });
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace dialogs

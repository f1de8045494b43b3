// The frame of the small option dialogs: a fixed window that reopens where
// it was closed, OK, Cancel and Default, number boxes that filter keys,
// repair their text when left and step it with arrows, and events that
// report their errors with the window's caption as the place.
//
// Enter presses OK without leaving the box that has the focus, so a dialog's
// OK repairs its boxes (RepairBoxes) before it reads them.
#pragma once

#include "dialogs/OptionsBoxRules.h"

#include <QDialog>
#include <QPoint>

#include <cmath>
#include <functional>
#include <map>

class QLineEdit;
class QPushButton;

namespace dialogs {

// Layouts are given in twips; the dialogs place their controls in pixels.
inline int Px(double twips) {
    return static_cast<int>(std::lround(twips / 15.0));
}

// Moves the dialog to the place stored under the two keys (twips, section
// "Application"); a key that is missing or no number takes the fallback's
// coordinate (pixels). A place off every screen comes back onto the nearest.
// The place is the window's inside (win/WindowPlace.h), so that the dialog
// reopens where it was closed under any window manager.
void PlaceDialog(QDialog& dialog, const char* leftKey, const char* topKey, QPoint fallback);
void StorePlace(const QDialog& dialog, const char* leftKey, const char* topKey);

class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    // With keys: a close box, placed at the stored place (by default the
    // owner's left and the tabs' top) and saved on every close. Without
    // (nullptr): no close box and no stored place, centred on the owner.
    OptionsDialog(QWidget* owner, const char* leftKey, const char* topKey, QWidget* tabs);
    ~OptionsDialog() override;

    // Runs one step of an event; an error goes to the application handler
    // with the caption as its place, and a step it lets pass runs once more.
    bool Event(const std::function<void()>& step);

protected:
    // A box on the dialog or on `parent`, placed in the parent's twips.
    QLineEdit* AddBox(int left, int top, int width, int height, const QString& tip, BoxRules rules,
                      QWidget* parent = nullptr);
    // Up and down arrows beside the box, 240 twips wide, `height` high.
    void AddArrows(QLineEdit* box, int left, int top, int height = 315);
    // OK, Cancel and Default side by side, `gap` apart (twips).
    void AddButtons(int left, int top, int gap, int width = 800, QWidget* parent = nullptr);
    // Every enabled box as leaving it would leave it.
    void RepairBoxes();
    // To the stored place again (a dialog that is kept and shown again).
    void PlaceFromSettings();

    // OK: false keeps the dialog open.
    virtual bool Accept() = 0;
    virtual void Defaults() = 0;
    // After a box was repaired on leaving or stepped by an arrow.
    virtual void BoxChanged(QLineEdit* /*box*/) {}

    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* tabs_;
    const char* leftKey_;
    const char* topKey_;
    std::map<QLineEdit*, BoxRules> boxes_;
};

}  // namespace dialogs

// The small modal dialog in which the user types three numbers X, Y and Z:
// boxes that take only number characters, arrow pairs that step a number by
// a tenth, and OK, Cancel and Reset. The caller sets the vector and the
// caption, shows it, and reads whether OK took the numbers. The window
// remembers where the user left it.
#pragma once

#include <ZintraSG/ZGXTypes.h>

#include <QDialog>

#include <string>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace ZintraEditport {

class frmXYZ : public QDialog {
    Q_OBJECT
public:
    explicit frmXYZ(QWidget* owner = nullptr);

    // The numbers: shown when the window loads and at Reset, replaced by OK.
    ZintraSG::ZGXVector Position() const { return xdtPosition_; }
    void SetPosition(const ZintraSG::ZGXVector& v) { xdtPosition_ = v; }
    // Set only by OK; the caller clears it before every showing.
    bool blnOKClicked = false;

    // Loads the window (its stored place, the boxes from the vector) and
    // sets its title.
    void SetCaption(const std::string& caption);

    QLineEdit* Box(int axis) const { return txtPosition_[axis]; }
    QToolButton* Arrow(int axis, bool up) const { return up ? updUp_[axis] : updDown_[axis]; }
    QPushButton* OKButton() const { return cmdOK_; }
    QPushButton* CancelButton() const { return cmdCancel_; }
    QPushButton* ResetButton() const { return cmdReset_; }

    // Whether the boxes accept a typed character of this code.
    static bool AcceptsKey(int code);

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadWindow();
    void StepBox(int axis, bool up);
    void ResetBoxes();
    void TakeNumbers();
    // A handler's failure goes to the error reporter; the handler ends.
    template <class F>
    void Handler(F&& step);

    ZintraSG::ZGXVector xdtPosition_;
    QLineEdit* txtPosition_[3] = {};
    QToolButton* updUp_[3] = {};
    QToolButton* updDown_[3] = {};
    QPushButton *cmdOK_ = nullptr, *cmdCancel_ = nullptr, *cmdReset_ = nullptr;
};

}  // namespace ZintraEditport

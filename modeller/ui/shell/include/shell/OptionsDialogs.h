// The small option dialogs of the object operations and the animation bar:
// the bridge range and the ghost counts. Each reopens where it was closed.
#pragma once

#include <dialogs/OptionsDialog.h>

class QLineEdit;

namespace shell {

class frmOptionsBridgeTool : public dialogs::OptionsDialog {
    Q_OBJECT
public:
    frmOptionsBridgeTool(QWidget* owner, QWidget* tabs);
    QLineEdit* txtRange = nullptr;

protected:
    bool Accept() override;
    void Defaults() override;
};

class frmOptionsGhost : public dialogs::OptionsDialog {
    Q_OBJECT
public:
    frmOptionsGhost(QWidget* owner, QWidget* tabs);
    QLineEdit *txtPreceding = nullptr, *txtFollowing = nullptr;

protected:
    bool Accept() override;
    void Defaults() override;
};

}  // namespace shell

// The "Tip" box: the tip text and a check box "Continue to receive this
// message". modWarn::ShowTip decides whether it is shown and stores the check
// box's state when it closes.
#pragma once

#include <QDialog>

#include <string>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

namespace dialogs {

class frmWarn : public QDialog {
    Q_OBJECT
public:
    explicit frmWarn(QWidget* owner = nullptr);

    void setStrWarning(const std::string& text);  // strWarning
    bool ContinueToReceive() const;

    QFrame* Picture1;
    QLabel* Label1;
    QLabel* lblWarning;
    QCheckBox* chkContinueToReceiveWarning;
    QPushButton* cmdOK;
};

// Makes modWarn::ShowTip show frmWarn (modally, through RunModal).
void InstallTipBox();

}  // namespace dialogs

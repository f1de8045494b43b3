// "Clone Options": how many clones the clone command makes and how far each
// further clone is shifted and turned. OK sets the program's values and
// their settings; the next clone uses them.
#pragma once

#include <dialogs/OptionsDialog.h>

class QLineEdit;

namespace tooloptions {

class frmOptionsDuplicate : public dialogs::OptionsDialog {
    Q_OBJECT
public:
    frmOptionsDuplicate(QWidget* owner, QWidget* tabs);
    QLineEdit* txtDuplicates = nullptr;
    QLineEdit *txtShiftX = nullptr, *txtShiftY = nullptr, *txtShiftZ = nullptr;
    QLineEdit *txtRotateX = nullptr, *txtRotateY = nullptr, *txtRotateZ = nullptr;

protected:
    bool Accept() override;
    void Defaults() override;
};

}  // namespace tooloptions

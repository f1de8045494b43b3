// "Deform Tool Options": the range of the edit views' deform tool. OK
// stores the repaired range, sets the program's value and gives it to every
// edit view through `apply`.
#pragma once

#include <dialogs/OptionsDialog.h>

#include <functional>

class QLineEdit;

namespace tooloptions {

class frmOptionsDeformTool : public dialogs::OptionsDialog {
    Q_OBJECT
public:
    frmOptionsDeformTool(QWidget* owner, QWidget* tabs, std::function<void()> apply);
    QLineEdit* txtRange = nullptr;

protected:
    bool Accept() override;
    void Defaults() override;

private:
    std::function<void()> apply_;
};

}  // namespace tooloptions

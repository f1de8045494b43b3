// The About box of the display viewport control. System Information does
// not exist on this platform: its button says so and starts nothing.
#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace ZintraViewport {

class frmVptAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmVptAbout(QWidget* parent = nullptr);

    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* lblDescription;
    QPushButton* cmdOK;
    QPushButton* cmdSysInfo;

    void StartSysInfo();
};

// The controls' modal dialogs run through one hook, so that a test can drive
// a dialog instead of entering its event loop; an empty runner is exec.
using ModalRunner = std::function<int(QDialog& dialog)>;
ModalRunner SetModalRunner(ModalRunner runner);
int RunModal(QDialog& dialog);

}  // namespace ZintraViewport

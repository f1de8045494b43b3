// The About box of the display viewport control. System Information does
// not exist on this platform: its button says so and starts nothing.
#pragma once

#include <QDialog>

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

}  // namespace ZintraViewport

// The About box: the program's logo, name and version.
#pragma once

#include <QDialog>

class QLabel;

namespace shell {

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* owner = nullptr);
    QLabel* imgIcon = nullptr;  // the logo
    QLabel* lblVersion = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace shell

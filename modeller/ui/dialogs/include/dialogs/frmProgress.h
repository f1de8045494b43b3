// The separate progress window with a Cancel button. The job that shows it
// sets modProgress::blnProgressActive, drives prgProgress itself and stops
// when the flag turns false, which happens whenever the window closes.
#pragma once

#include <QDialog>

class QProgressBar;
class QPushButton;

namespace dialogs {

class frmProgress : public QDialog {
    Q_OBJECT
public:
    explicit frmProgress(QWidget* owner = nullptr);
    ~frmProgress() override;

    QProgressBar* prgProgress;
    QPushButton* cmdCancel;

    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Unload();
};

}  // namespace dialogs

// Dialog 170 "Option": how the clip dialogs enter chapters (frames or
// timecodes) and which preview they try first. Ends with 1 on OK.
#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace vireosp {

class ViewOptionDialog : public QDialog {
    Q_OBJECT
public:
    explicit ViewOptionDialog(QWidget* parent = nullptr);
    void accept() override;

private:
    void compare();
    QRadioButton *by_frame_ = nullptr, *by_timecode_ = nullptr;
    QCheckBox *tv_ = nullptr, *movie_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace vireosp

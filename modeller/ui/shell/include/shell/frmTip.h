// The tip of the day: one line of the tips file, with the tip's pictures,
// stepping through the tips in order across runs.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QCheckBox;
class QLabel;

namespace shell {

class frmTip : public QDialog {
    Q_OBJECT
public:
    explicit frmTip(QWidget* owner = nullptr);
    // False when the file is not there; otherwise shows the next tip.
    bool LoadTips(const std::string& file);
    void ShowNextTip();
    QLabel* lblTipText = nullptr;
    QLabel *imgTipA = nullptr, *imgTipB = nullptr;
    QCheckBox* chkLoadTipsAtStartup = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void DisplayTip();
    std::vector<std::string> tips_;
    int32_t current_ = 0;
};

}  // namespace shell

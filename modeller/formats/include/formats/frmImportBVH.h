// "Import BioVision Hierarchy": the options of a motion import. The reader
// fills the controls from the file, shows the dialog modally and reads the
// choices from Options and GetJointPercentages once it has closed; the
// dialog only edits and checks whole numbers.
//
// A box is checked when it is left (ValidateLongEntry against its range);
// while the box left last holds a refused number, OK and Cancel do nothing
// and the focus goes back to it. The close box always cancels.
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platformui {
class FlexGrid;
}
namespace dialogs {
class UpDown;
}

namespace formats {

// What OK leaves behind (Cancel leaves OKClicked false).
struct BVHImportOptions {
    bool OKClicked = false;
    int32_t ImportStyle = 0;  // 0 limb placeholders, 1 standard, 2 rounded bones
    int32_t ScaleFactor = 100;
    int32_t IncludeX = 1, IncludeY = 1, IncludeZ = 1;
    int32_t IncludeRelaxedState = 1;
    int32_t KeyFPS = 30;
    int32_t Repetitions = 0;
    int32_t StartKey = 1, EndKey = 1;
};

class frmImportBVH : public QDialog {
public:
    static constexpr const char* kCaption = "Import BioVision Hierarchy";

    explicit frmImportBVH(QWidget* owner = nullptr);
    ~frmImportBVH() override;

    QComboBox* cboImportStyle;
    QLineEdit* txtKeyFPS;
    dialogs::UpDown* updKeyFPS;
    QLineEdit* txtScaleFactor;
    dialogs::UpDown* updScaleFactor;
    QLineEdit* txtRepeat;
    dialogs::UpDown* updRepeat;
    QLineEdit* txtKeyFrameStart;
    dialogs::UpDown* updKeyFramesStart;
    QLineEdit* txtKeyFrameEnd;
    dialogs::UpDown* updKeyFramesEnd;
    QCheckBox* chkIncludeRelaxedState;
    std::array<QCheckBox*, 3> chkInclude{};
    QFrame* fraFrames;
    platformui::FlexGrid* msgFrames;
    QLineEdit* txtSizeInput;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    BVHImportOptions Options;
    // One percentage per joint in grid order, then a trailing 0.
    void GetJointPercentages(std::vector<int32_t>& percentages) const;

    // Leaving a box: true when its text passed (the message said why not).
    bool ValidateBox(QLineEdit* box);
    // The grid taking the focus: the editor over a cell of column 2.
    void msgFrames_GotFocus();
    // The grid scrolled while the editor is shown.
    void msgFrames_Scroll();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The accepted range of a box.
    std::pair<int32_t, int32_t> RangeOf(const QLineEdit* box) const;
    void txtScaleFactor_Change();
    // The editor's text into its cell when it passes; hidden then.
    bool LeaveSizeInput();
    // The box that refused its text when it was left last, if any.
    QLineEdit* refused_ = nullptr;
    std::vector<int32_t> lngJointPercentages_;
};

}  // namespace formats

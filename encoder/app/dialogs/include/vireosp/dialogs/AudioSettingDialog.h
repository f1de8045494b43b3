// Dialogs 141 and 178 "Audio setting": the MPEG-1 audio settings of a job
// (178, for templates, adds a "Default" sampling frequency). The Video CD
// and Super Video CD modes show what they impose and lock it.
#pragma once

#include <QDialog>

#include "vireo/sources/Job.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace vireosp {

class AudioSettingDialog : public QDialog {
    Q_OBJECT
public:
    AudioSettingDialog(sources::job& j, bool with_default, QWidget* parent = nullptr);
    uint32_t change_mask() const { return mask_; }
    void accept() override;

private:
    void set_bit(uint32_t bit, bool differs);
    sources::job& job_;
    uint32_t mask_ = 0;
    QComboBox* rates_ = nullptr;
    QRadioButton* modes_[4] = {};        // by mode value 0 to 3
    QRadioButton* frequencies_[4] = {};  // 32,000, 44,100, 48,000, Default
    QCheckBox* crc_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace vireosp

// Dialog 140 "Video setting" over a job's settings block, and dialog 176
// "Frame rate setting" that it opens. Controls carry their ids as object
// names; tests drive them without showing the dialog.
#pragma once

#include <QDialog>

#include "vireo/sources/Job.h"
#include "vireosp/model/QuantMatrices.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vireosp {

// The picture-type text shown for M, N/M and the GOP header count.
QString gop_sequence_text(int m, int nm, int count);

class FrameRateDialog : public QDialog {
    Q_OBJECT
public:
    FrameRateDialog(int32_t& code, QWidget* parent = nullptr);
    void accept() override;

private:
    int32_t& code_;
    QRadioButton* rates_[5] = {};
    QPushButton* ok_ = nullptr;
};

class VideoSettingDialog : public QDialog {
    Q_OBJECT
public:
    VideoSettingDialog(sources::job_settings& settings, QWidget* parent = nullptr);

    uint32_t change_mask() const { return mask_; }
    int count_maximum() const { return count_max_; }
    // Replaceable for tests: runs dialog 176 on the copy of the code.
    std::function<int(int32_t&)> run_frame_rate;
    // Replaceable for tests: dialog 131 on the copy of the matrix block.
    std::function<int(matrix_choice&)> run_matrices;
    void accept() override;

private:
    void set_bit(uint32_t bit, bool differs);
    void anchors_changed();
    void count_changed();
    void gop_box_changed();
    void show_gop_text();
    void show_frame_rate();
    bool stored(uint32_t f) const { return (s_.flags & f) != 0; }

    sources::job_settings& s_;
    int m_ = 3, nm_ = 5, count_ = 1, count_max_ = 1;
    int stored_m_ = 3, stored_nm_ = 5, stored_length_ = 15;
    int32_t frame_rate_ = 0;
    matrix_choice matrices_;
    uint32_t mask_ = 0;
    bool updating_ = false;
    QLabel* sequence_ = nullptr;
    QLineEdit *m_edit_ = nullptr, *nm_edit_ = nullptr, *count_edit_ = nullptr,
              *header_edit_ = nullptr, *offset_edit_ = nullptr, *rate_edit_ = nullptr,
              *packet_edit_ = nullptr;
    QCheckBox *end_code_ = nullptr, *dvd_ = nullptr, *multiangle_ = nullptr, *closed_ = nullptr,
              *fixed_gop_ = nullptr, *fixed_vbv_ = nullptr, *half_h_ = nullptr, *half_v_ = nullptr,
              *uscc_ = nullptr;
    QRadioButton *lum16_ = nullptr, *lum0_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace vireosp

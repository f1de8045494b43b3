// Dialog 145 "Quality setting" over a picture-parameter set: a simple
// setting (kind and difficulty), a named preset, or the values one by one;
// and dialog 143 "Save parameter set", which stores the set as a preset.
// Controls carry their ids as object names; tests drive them unshown.
#pragma once

#include <QDialog>
#include <functional>

#include "vireosp/model/PictureParams.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
namespace platformui {
class UpDown;
}

namespace vireosp {

// Ends with 1 when a new preset was written, 2 when one was replaced, else
// 0; the set's name becomes the typed name.
class SaveParamsDialog : public QDialog {
    Q_OBJECT
public:
    SaveParamsDialog(picture_params& set, QWidget* parent = nullptr);
    void accept() override;

private:
    picture_params& set_;
    QLineEdit* edit_ = nullptr;
    QPushButton* ok_ = nullptr;
};

class QualityDialog : public QDialog {
    Q_OBJECT
public:
    QualityDialog(picture_params& set, QWidget* parent = nullptr);

    const picture_params& working() const { return copy_; }
    // Replaceable for tests: dialog 143 on the working set.
    std::function<int(picture_params&)> run_save;
    void accept() override;

private:
    // A value with its edit, slider and spin, and the check box that
    // switches it (none for q_char_f).
    struct detail {
        QCheckBox* check = nullptr;
        QSlider* slider = nullptr;
        QLineEdit* edit = nullptr;
        platformui::UpDown* spin = nullptr;
        uint8_t picture_params::*on = nullptr;
        uint8_t picture_params::*value = nullptr;
        int low = 0, high = 0;
    };
    void add_detail(detail& d, int first_id, const QString& text, uint8_t picture_params::*on,
                    uint8_t picture_params::*value, int low, int high, int length);
    void show_values();
    void show_simple(bool slider_shown);
    void show_presets(bool shown);
    void clear_kinds();
    void simple_chosen(int kind, int level);
    void detail_changed();
    void load_preset();
    void save();
    void remove();
    void update_ok();

    picture_params& set_;
    picture_params copy_;
    bool updating_ = false;
    detail details_[4];  // low pass, vertical filter, dither, q_char_f
    QButtonGroup* kinds_ = nullptr;
    QRadioButton *kind_buttons_[3] = {}, *use_template_ = nullptr;
    QSlider* level_ = nullptr;
    QLabel *easy_ = nullptr, *difficult_ = nullptr;
    QComboBox* presets_ = nullptr;
    QPushButton *remove_ = nullptr, *ok_ = nullptr;
    QRadioButton* dc_[3] = {};
    QRadioButton *zigzag_ = nullptr, *alternate_ = nullptr;
    QCheckBox* progressive_ = nullptr;
};

}  // namespace vireosp

// Dialog 130 "Template setting": the settings a template keeps (name,
// pending start timecode, outputs, audio kind, mode and rates, multipass and
// the flags), edited directly in the record. It ends with an action for the
// caller: add the record as a new template, replace the edited one, delete
// it, or nothing. Controls carry their ids as object names.
#pragma once

#include <QDialog>
#include <functional>
#include <map>

#include "vireo/sources/Job.h"
#include "vireosp/model/EncodingModes.h"
#include "vireosp/model/PictureParams.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace platformui {
class UpDown;
}

namespace vireosp {

enum class template_action { none = 0, add = 1, replace = 2, remove = 3 };

class TemplateSettingDialog : public QDialog {
    Q_OBJECT
public:
    TemplateSettingDialog(sources::job& record, QWidget* parent = nullptr);

    template_action action() const { return action_; }
    bool changed() const { return changed_; }
    // Replaceable for tests: dialogs 140, 178 and 145.
    std::function<int(sources::job_settings&)> run_video;
    std::function<int(sources::job&)> run_audio;
    std::function<int(picture_params&)> run_quality;
    // Carries out "Add", "Replace" or "De&lete" before the dialog ends (none: the caller
    // does it afterwards); false keeps the dialog open with what was typed, as when the
    // template could not be saved.
    std::function<bool(template_action)> carry_out;
    void accept() override;  // "Replace"
    void reject() override;  // "Cancel"

private:
    void set_changed();
    void mode_chosen(int position);
    void apply_layout();
    void show_rates();
    void end(template_action a);
    uint32_t mode() const { return r_.settings.video_type; }

    sources::job& r_;
    RateFields rates_;
    bool changed_ = false;
    template_action action_ = template_action::none;
    QLineEdit *name_ = nullptr, *frame_ = nullptr, *tc_[4] = {};
    QCheckBox *drop_ = nullptr, *video_out_ = nullptr, *vaf_out_ = nullptr, *audio_out_ = nullptr;
    QRadioButton* kinds_[3] = {};
    QPushButton *video_button_ = nullptr, *audio_button_ = nullptr, *replace_ = nullptr;
    QComboBox *modes_ = nullptr, *aspect_ = nullptr;
    QGroupBox* bitrates_ = nullptr;
    QLabel* avg_label_ = nullptr;
    std::map<rate_field, QLineEdit*> rate_edits_;
    std::map<rate_field, platformui::UpDown*> rate_arrows_;
    QRadioButton *create_new_ = nullptr, *use_existing_ = nullptr;
};

}  // namespace vireosp

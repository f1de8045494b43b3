// Dialog 114 "Encode setting": one job's title, inputs, start timecode,
// outputs, mode and rates, with the Video setting dialog beneath it. It edits
// a working copy and writes the job back only on OK. Controls carry their ids
// as object names; tests drive them without showing the dialog.
#pragma once

#include <QDialog>
#include <functional>
#include <map>

#include "vireosp/model/EncodingModes.h"
#include "vireosp/model/JobList.h"
#include "vireosp/model/PictureParams.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace platformui {
class UpDown;
}

namespace vireosp {

class EncodeSettingDialog : public QDialog {
    Q_OBJECT
public:
    // The program edits a job of clips; the export plug-in edits settings
    // only, the host supplying the frames: no title, inputs or Encode Now,
    // OK stores without clips, and both CD modes are always offered (the
    // export checks them).
    enum class form { program, settings_only };
    EncodeSettingDialog(sources::job& j, QWidget* parent = nullptr, form f = form::program);
    ~EncodeSettingDialog() override;

    bool changed() const { return changed_; }
    const sources::job& working_copy() const { return *work_; }
    // Replaceable for tests: the Video setting dialog on the settings block.
    std::function<int(sources::job_settings&)> run_video;
    std::function<int(sources::job&)> run_audio;
    std::function<int(picture_params&)> run_quality;
    // The Advanced VBR settings on the working copy: minimum, maximum,
    // average (kbit/s) and bias out; 0 when it could not open.
    std::function<int(sources::job&, int32_t&, int32_t&, int32_t&, int32_t&)> run_bitalloc;
    // The 3:2 pulldown list dialog on the job's entries (kMaxJobChapters).
    std::function<int(sources::job_chapter*, const sources::job&)> run_pulldown;
    // The Files list on the working copy with the selected clip's position.
    std::function<int(sources::job&, int)> run_files;
    // Dialog 177 on the settings block, when Pan-scan is checked with Shift held.
    std::function<int(sources::job_settings&)> run_display;
    std::function<bool()> shift_held;
    // The output extensions by setting name ("video2ext", "audioext", ...):
    // the program's settings, or the plug-in's own.
    std::function<std::string(const std::string&)> extension;
    // Encodes the working copy ("Encode No&w"); the program's run, which
    // the export plug-in does not have.
    std::function<void(sources::job&)> encode_now;
    // Reads "Frame #" and the four timecode fields into the working copy.
    // Reads "Frame #" and the four timecode fields into the working copy; true when
    // either differs from what they held before.
    bool read_timecode();
    void accept() override;
    void reject() override;

protected:
    // For the plug-in's form, which adds its own controls to the grid.
    sources::job& working() { return *work_; }
    QGridLayout* grid() const { return grid_; }
    void set_changed();

private:
    void select_mode(uint32_t mode);
    void mode_chosen(int position);
    void apply_layout();
    void show_rates();
    void rate_typed(rate_field f, QLineEdit* e);
    void show_names();
    void choose_video_name();
    void choose_name(std::string& name, const QString& title, const std::string& filter);
    void choose_audio_name();
    void update_outputs();
    void files_listed(int result);
    void edit_pulldown_list();
    void fill_inputs(int selected);
    uint32_t mode() const { return work_->settings.video_type; }
    sources::tc_converter to_tc() const;
    sources::tc_converter to_frames() const;

    sources::job& job_;
    const bool settings_only_;
    job_ptr work_;
    QGridLayout* grid_ = nullptr;
    RateFields rates_;
    bool changed_ = false, busy_ = false;
    uint32_t last_fields_ = 0;  // the timecode the four fields held when last read
    QLineEdit *title_ = nullptr, *frame_ = nullptr, *tc_[4] = {};
    QLineEdit *video_ = nullptr, *video2_ = nullptr, *vaf_ = nullptr, *audio_ = nullptr;
    QCheckBox *video_out_ = nullptr, *vaf_out_ = nullptr, *audio_out_ = nullptr, *drop_ = nullptr;
    QCheckBox *pulldown_ = nullptr, *letterbox_ = nullptr, *panscan_ = nullptr;
    QPushButton *video_browse_ = nullptr, *video2_browse_ = nullptr, *vaf_browse_ = nullptr,
                *audio_browse_ = nullptr, *video_button_ = nullptr, *audio_button_ = nullptr,
                *pulldown_button_ = nullptr, *ok_ = nullptr;
    QComboBox *inputs_ = nullptr, *modes_ = nullptr, *aspect_ = nullptr;
    QGroupBox* bitrates_ = nullptr;
    QLabel* avg_label_ = nullptr;
    std::map<rate_field, QLineEdit*> rate_edits_;
    std::map<rate_field, platformui::UpDown*> rate_arrows_;
    QPushButton* bitalloc_ = nullptr;
    QRadioButton *create_new_ = nullptr, *use_existing_ = nullptr;
};

}  // namespace vireosp

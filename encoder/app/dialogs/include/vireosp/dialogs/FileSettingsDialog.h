// Dialogs 161 and 162 "File settings": one clip's encode range, chapter
// points and separate audio file, with a frame-search slider and a preview.
// Dialog 161 shows positions as frame numbers, 162 as the job's timecodes
// (four two-digit edits each). Controls carry their ids as object names.
#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

#include "vireo/sources/Job.h"
#include "vireosp/model/Timecode.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

namespace vireosp {

// The preview beside a clip dialog: the operations of the player chosen
// when the dialog opens. `active` says whether the play buttons work.
struct clip_player {
    std::function<void(int32_t)> show;
    std::function<void()> play, stop, pause, begin, end, refresh, close;
    bool active = false;
};
// Opens the preview of a clip for a dialog: the movie player when the
// "viewds" option is on and it opens, else the own viewer. Replaceable, so
// tests see the frames shown and no window opens.
std::function<clip_player(QWidget*, sources::clip&)>& clip_preview();

class FileSettingsDialog : public QDialog {
    Q_OBJECT
public:
    FileSettingsDialog(const sources::job& j, sources::clip& c, bool timecodes,
                       QWidget* parent = nullptr);
    ~FileSettingsDialog() override;

    int32_t step() const { return step_; }
    int32_t position() const { return position_; }
    QStringList chapter_items() const;
    // A position report of the playing preview: display and slider follow.
    void position_report(int32_t frame);
    void accept() override;

private:
    struct frame_field {
        QLineEdit* number = nullptr;
        QLineEdit* tc[4] = {};
    };
    frame_field make_field(int number_id, int first_tc_id);
    void write_field(frame_field& f, int32_t frame);
    int32_t read_field(const frame_field& f) const;
    QString prefix(int32_t frame) const;
    int32_t item_frame(const QString& item) const;
    void show_frame(int32_t frame);
    void slider_action(int action);
    void set_chapter();

    const sources::job& job_;
    sources::clip& clip_;
    const bool timecodes_;
    job_timecode tc_;
    int32_t first_ = 0, last_ = 0, step_ = 1, width_ = 1, position_ = 0;
    bool chapters_changed_ = false, changed_ = false;
    clip_player player_;
    QSlider* slider_ = nullptr;
    frame_field position_field_, in_field_, out_field_;
    QLineEdit *chapter_name_ = nullptr, *audio_name_ = nullptr;
    QComboBox* chapters_ = nullptr;
    QCheckBox* audio_ = nullptr;
    QPushButton* audio_browse_ = nullptr;
    QRadioButton *offset_zero_ = nullptr, *offset_sync_ = nullptr;
    QPushButton* play_buttons_[7] = {};
};

}  // namespace vireosp

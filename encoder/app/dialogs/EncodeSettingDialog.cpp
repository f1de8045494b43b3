#include "vireosp/dialogs/EncodeSettingDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "Controls.h"
#include "SettingGroups.h"
#include "vireosp/dialogs/AdvancedVbrDialog.h"
#include "vireosp/dialogs/AudioSettingDialog.h"
#include "vireosp/dialogs/DisplayExtensionDialog.h"
#include "vireosp/dialogs/FilesListDialog.h"
#include "vireosp/dialogs/Help.h"
#include "vireosp/dialogs/PulldownDialog.h"
#include "vireosp/dialogs/QualityDialog.h"
#include "vireosp/dialogs/VideoSettingDialog.h"
#include "vireosp/model/Settings.h"
#include "vireosp/model/Text.h"
#include "win/Prompt.h"

namespace vireosp {

using namespace sources;

namespace {

const char* const kString53 =
    "Parameters (bitrates, resolution, sampling frequency, etc.) will be changed for Video CD. "
    "Once changed, "
    "they will not be restored when you reset Video encoding mode. Are you sure you want to change "
    "parameters ?";
const char* const kString54 =
    "Parameters (bitrates, resolution, sampling frequency, etc.) will be changed for Super Video "
    "CD. Once "
    "changed, they will not be restored when you reset Video encoding mode. Are you sure you want "
    "to change "
    "parameters ?";

bool ask_yes(const char* text) {
    return win::MsgBox(tr_text(text), win::vbYesNo | win::vbInformation, program_title()) ==
           win::vbYes;
}

int position_of(uint32_t mode) {
    int p = 0;
    while (p < 10 && (1u << p) != mode) ++p;
    return p;
}

const rate_layout& layout_of(uint32_t mode) {
    return encoding_modes()[size_t(position_of(mode)) % 10].layout;
}

// The job's title holds 127 characters.
std::string limited(const QString& text, int limit) {
    return text.left(limit).toStdString();
}

uint32_t pack(uint32_t h, uint32_t m, uint32_t s, uint32_t f) {
    return h << 24 | m << 16 | s << 8 | f;
}

}  // namespace

EncodeSettingDialog::EncodeSettingDialog(job& j, QWidget* parent, form f)
    : QDialog(parent),
      job_(j),
      settings_only_(f == form::settings_only),
      work_(make_job()),
      rates_(j, j.settings.video_type == mode::kSvcd) {
    setWindowTitle(tr("Encode setting"));
    watch_help(this, "encode-setting");
    job_copy(work_.get(), &j);
    run_video = [this](job_settings& s) { return VideoSettingDialog(s, this).exec(); };
    run_audio = [this](job& w) { return AudioSettingDialog(w, false, this).exec(); };
    run_quality = [this](picture_params& p) { return QualityDialog(p, this).exec(); };
    run_bitalloc = [this](job& w, int32_t& mn, int32_t& mx, int32_t& avg, int32_t& bias) {
        return bitalloc_dialog_run(this, w, mn, mx, avg, bias);
    };
    run_pulldown = [this](job_chapter* list, const job& w) {
        return PulldownDialog(list, w, {}, this).exec();
    };
    run_files = [this](job& w, int selected) { return FilesListDialog(w, selected, this).exec(); };
    run_display = [this](job_settings& s) { return DisplayExtensionDialog(s, this).exec(); };
    shift_held = [] { return bool(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier); };
    extension = extension_setting;
    auto* grid = grid_ = new QGridLayout(this);
    int row = 0;

    auto* title_label = new QLabel(tr("&Title"), this);
    grid->addWidget(title_label, row, 0);
    title_ = make_control<QLineEdit>(this, 1002);
    title_label->setBuddy(title_);
    title_->setMaxLength(127);
    title_->setText(QString::fromStdString(work_->title));
    grid->addWidget(title_, row++, 1, 1, 4);

    auto* inputs = new QGroupBox(tr("&Input files"), this);
    auto* inputs_box = new QHBoxLayout(inputs);
    inputs_ = make_control<QComboBox>(inputs, 1003);
    // A long path scrolls in its field instead of widening the dialog.
    inputs_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    inputs_->setMinimumContentsLength(20);
    fill_inputs(0);
    inputs_box->addWidget(inputs_, 1);
    auto* files = make_control<QPushButton>(inputs, 1004, tr("&Setting..."));
    connect(files, &QPushButton::clicked, this, [this] {
        read_timecode();
        files_listed(run_files(*work_, inputs_->currentIndex()));
    });
    inputs_box->addWidget(files);
    grid->addWidget(inputs, row++, 0, 1, 5);
    if (settings_only_) {
        title_label->hide();
        title_->hide();
        inputs->hide();
    }

    // Start timecode: the timecode at "Frame #".
    add_start_timecode_row(this, grid, row++, frame_, tc_, drop_);
    frame_->setText(QString::number(work_->settings.tc_ref_frame));
    {
        job_settings& s = work_->settings;
        const bool drop = s.flags & flag::kDropFrame;
        if (!work_->frames_to_tc_drop) {
            s.flags &= ~flag::kDropFrame;
            drop_->setEnabled(false);
        }
        drop_->setChecked(s.flags & flag::kDropFrame);
        (void)drop;
        const tc_converter tc = to_tc(), frames = to_frames();
        uint32_t shown = s.start_timecode;
        if (s.tc_ref_offset != 0) {
            // A pending start timecode (a template's) becomes the job's and is shown as typed.
            if (tc && frames) s.start_timecode = tc(frames(s.tc_ref_offset) - s.tc_ref_frame);
            shown = s.tc_ref_offset;
            s.tc_ref_offset = 0;
        } else if (tc && frames) {
            shown = tc(frames(s.start_timecode) + s.tc_ref_frame);
        }
        const uint32_t parts[4] = {shown >> 24, shown >> 16 & 0xff, shown >> 8 & 0xff,
                                   shown & 0xff};
        for (int i = 0; i < 4; ++i) tc_[i]->setText(QString::asprintf("%02u", parts[i]));
        last_fields_ = pack(parts[0], parts[1], parts[2], parts[3]);
    }

    // Outputs.
    auto output = [&](int check_id, const QString& text, QCheckBox** box, int edit_id,
                      QLineEdit** edit, int browse_id, QPushButton** browse) {
        if (check_id) {
            *box = make_control<QCheckBox>(this, check_id, text);
            grid->addWidget(*box, row, 0);
        } else {
            grid->addWidget(new QLabel(text, this), row, 0);
        }
        *edit = make_control<QLineEdit>(this, edit_id);
        // A name is kept whole, however long: a cut one would name another file.
        (*edit)->setMaxLength(4095);
        grid->addWidget(*edit, row, 1, 1, 3);
        *browse = make_control<QPushButton>(this, browse_id, "...");
        grid->addWidget(*browse, row++, 4);
    };
    QCheckBox* none = nullptr;
    output(1007, tr("&Video files"), &video_out_, 1008, &video_, 1009, &video_browse_);
    output(0, tr("(Second Pass)"), &none, 1010, &video2_, 1011, &video2_browse_);
    output(1012, tr("Video in&formation file"), &vaf_out_, 1013, &vaf_, 1014, &vaf_browse_);
    output(1015, tr("&Audio file"), &audio_out_, 1016, &audio_, 1017, &audio_browse_);
    video_out_->setChecked(work_->video_out);
    vaf_out_->setChecked(work_->vaf_out);
    audio_out_->setChecked(work_->audio_out);
    if (work_->first_clip) show_names();

    auto* buttons_row = new QHBoxLayout;
    video_button_ = make_control<QPushButton>(this, 1034, tr("Vide&o..."));
    audio_button_ = make_control<QPushButton>(this, 1036, tr("A&udio..."));
    auto* quality = make_control<QPushButton>(this, 1097, tr("&Quality..."));
    for (QPushButton* b : {video_button_, audio_button_, quality}) buttons_row->addWidget(b);
    grid->addLayout(buttons_row, row++, 0, 1, 5);

    // Mode and rates.
    auto* mode_label = new QLabel(tr("&Mode"), this);
    grid->addWidget(mode_label, row, 0);
    modes_ = make_control<QComboBox>(this, 1018);
    mode_label->setBuddy(modes_);
    if (settings_only_)
        for (const mode_info& m : encoding_modes()) modes_->addItem(tr(m.text));
    else
        for (const std::string& t : mode_list_texts(*work_, true))
            modes_->addItem(QString::fromStdString(t));
    grid->addWidget(modes_, row++, 1, 1, 4);
    bitrates_ = make_rate_group(this, avg_label_, rate_edits_, rate_arrows_);
    for (auto& [f, a] : rate_arrows_)
        connect(a, &platformui::UpDown::Stepped, this, [this, f = f](int v) {
            // Any arrow is a change; the Super Video CD rate refuses to pass 2,460,
            // and the 2,460 it then shows is what the job keeps, as when typed.
            const bool taken = rates_.arrow(f, v);
            if (taken) rates_.store(*work_);
            set_changed();
            show_rates();
            if (!taken) {
                rate_edits_[f]->setText("2,460");
                rate_typed(f, rate_edits_[f]);
            }
        });
    for (auto& [f, e] : rate_edits_) {
        connect(e, &QLineEdit::editingFinished, this, [this, f, e] { rate_typed(f, e); });
    }
    grid->addWidget(bitrates_, row++, 0, 1, 5);
    bitalloc_ = make_control<QPushButton>(this, 1037, tr("Bit a&llocation..."));
    grid->addWidget(bitalloc_, row++, 0, 1, 2);
    connect(bitalloc_, &QPushButton::clicked, this, [this] {
        job_settings& s = work_->settings;
        int32_t mn = s.vbr_bitrate_min, mx = s.vbr_bitrate_max, avg = s.vbr_bitrate_avg,
                bias = s.vbr_exponent;
        if (run_bitalloc(*work_, mn, mx, avg, bias) == 0) return;
        s.vbr_bitrate_min = mn;
        s.vbr_bitrate_max = mx;
        s.vbr_bitrate_avg = avg;
        s.vbr_exponent = bias;
        rates_ = RateFields(*work_, mode() == mode::kSvcd);
        show_rates();
        set_changed();
    });

    create_new_ = make_control<QRadioButton>(this, 1226, tr("Create &new file"));
    use_existing_ = make_control<QRadioButton>(this, 1227, tr("Use e&xisting file"));
    (work_->settings.flags & flag::kCreateNewVaf ? create_new_ : use_existing_)->setChecked(true);
    grid->addWidget(create_new_, row, 0);
    grid->addWidget(use_existing_, row++, 1);

    pulldown_ = make_control<QCheckBox>(this, 1228, tr("&3:2 pulldown detection"));
    pulldown_button_ = make_control<QPushButton>(this, 1233, tr("Settin&g..."));
    pulldown_->setChecked(work_->settings.flags & flag::kPulldownDetection);
    pulldown_button_->setEnabled(pulldown_->isChecked());
    connect(pulldown_button_, &QPushButton::clicked, this,
            &EncodeSettingDialog::edit_pulldown_list);
    letterbox_ = make_control<QCheckBox>(this, 1229, tr("Letter box &hint"));
    letterbox_->setChecked(work_->settings.letterbox_hint);
    panscan_ = make_control<QCheckBox>(this, 1368, tr("Pans&can"));
    panscan_->setChecked(work_->settings.flags & flag::kPanScan);
    grid->addWidget(pulldown_, row, 0);
    grid->addWidget(pulldown_button_, row, 1);
    grid->addWidget(letterbox_, row, 2);
    grid->addWidget(panscan_, row++, 3);
    auto* aspect_label = new QLabel(tr("Aspect &Ratio"), this);
    grid->addWidget(aspect_label, row, 0);
    aspect_ = make_control<QComboBox>(this, 1065);
    aspect_label->setBuddy(aspect_);
    aspect_->addItems({"SAR 1:1", "4:3", "16:9"});
    aspect_->setCurrentIndex(std::clamp(work_->settings.aspect_ratio - 1, 0, 2));
    grid->addWidget(aspect_, row++, 1);

    auto* box = make_ok_cancel(this, &ok_);
    auto* now = make_control<QPushButton>(this, 1234, tr("Encode No&w"));
    box->addButton(now, QDialogButtonBox::ActionRole);
    grid->addWidget(box, row++, 0, 1, 5);
    ok_->setEnabled(false);
    if (settings_only_) {
        // The outputs are the settings' own; the plug-in shows its audio settings itself.
        now->hide();
        video_out_->hide();
        audio_out_->hide();
        audio_button_->hide();
        work_->video_out = 1;
        // Its OK reports an unchanged dialog: it is not disabled.
        ok_->setEnabled(true);
    } else {
        // The presets of the CD modes may move the job to another mode.
        if (mode() == mode::kSvcd && apply_svcd_preset(*work_)) changed_ = true;
        if (mode() == mode::kVcd && apply_vcd_preset(*work_)) changed_ = true;
    }
    rates_ = RateFields(*work_, mode() == mode::kSvcd);
    select_mode(mode());
    apply_layout();
    update_outputs();
    if (changed_) ok_->setEnabled(true);

    connect(modes_, &QComboBox::currentIndexChanged, this, &EncodeSettingDialog::mode_chosen);
    connect(title_, &QLineEdit::editingFinished, this, [this] {
        work_->title = limited(title_->text(), 127);
        if (work_->title != job_.title) set_changed();
    });
    auto name_edit = [this](QLineEdit* e, std::string job::*name) {
        connect(e, &QLineEdit::editingFinished, this, [this, e, name] {
            (*work_).*name = e->text().toStdString();
            if ((*work_).*name != job_.*name) set_changed();
            if (e == audio_) {
                std::string ext;
                if (path_extension(work_->audio_file, ext)) {
                    const QString x = QString::fromStdString(ext);
                    if (x.compare(QString::fromStdString(extension("audioext")),
                                  Qt::CaseInsensitive) == 0)
                        work_->audio.audio_mode = 0;
                    else if (x.compare("wav", Qt::CaseInsensitive) == 0)
                        work_->audio.audio_mode = 2;
                    else if (x.compare("aif", Qt::CaseInsensitive) == 0)
                        work_->audio.audio_mode = 3;
                }
            }
        });
    };
    name_edit(video_, &job::output_file);
    name_edit(video2_, &job::output_file2);
    name_edit(vaf_, &job::vaf_file);
    name_edit(audio_, &job::audio_file);
    connect(video_out_, &QCheckBox::clicked, this, [this](bool on) {
        work_->video_out = on;
        update_outputs();
        set_changed();
    });
    connect(vaf_out_, &QCheckBox::clicked, this, [this](bool on) {
        work_->vaf_out = on;
        update_outputs();
        set_changed();
    });
    connect(audio_out_, &QCheckBox::clicked, this, [this](bool on) {
        work_->audio_out = on;
        update_outputs();
        set_changed();
    });
    connect(video_browse_, &QPushButton::clicked, this, &EncodeSettingDialog::choose_video_name);
    connect(video2_browse_, &QPushButton::clicked, this,
            [this] { choose_name(work_->output_file2, tr("Video output file"), {}); });
    connect(vaf_browse_, &QPushButton::clicked, this, [this] {
        const std::string ext = extension("vinfoext");
        choose_name(work_->vaf_file, tr("Video information file"),
                    "Video Information Files (*." + ext + ")|*." + ext + "|All Files|*.*");
    });
    connect(audio_browse_, &QPushButton::clicked, this, &EncodeSettingDialog::choose_audio_name);
    connect(video_button_, &QPushButton::clicked, this, [this] {
        if (run_video(work_->settings) == 1) {
            rates_.set_maximum(work_->settings.flags & flag::kDvdCompliant);
            show_rates();
            set_changed();
        }
    });
    connect(audio_button_, &QPushButton::clicked, this, [this] {
        if (run_audio(*work_) == 1) set_changed();
    });
    connect(quality, &QPushButton::clicked, this, [this] {
        picture_params p = read_picture_params(work_->settings);
        if (run_quality(p) != QDialog::Accepted) return;
        write_picture_params(p, work_->settings);
        set_changed();
    });
    for (QLineEdit* e : {frame_, tc_[0], tc_[1], tc_[2], tc_[3]})
        connect(e, &QLineEdit::editingFinished, this, [this] {
            // Passing through a field with Tab changes nothing.
            if (read_timecode()) set_changed();
        });
    connect(drop_, &QCheckBox::clicked, this, [this](bool on) {
        work_->settings.flags = on ? work_->settings.flags | flag::kDropFrame
                                   : work_->settings.flags & ~flag::kDropFrame;
        set_changed();
    });
    connect(pulldown_, &QCheckBox::clicked, this, [this](bool on) {
        work_->settings.flags = on ? work_->settings.flags | flag::kPulldownDetection
                                   : work_->settings.flags & ~flag::kPulldownDetection;
        pulldown_button_->setEnabled(on);
        set_changed();
    });
    connect(letterbox_, &QCheckBox::clicked, this, [this](bool on) {
        work_->settings.letterbox_hint = on ? 1 : 0;
        set_changed();
    });
    connect(panscan_, &QCheckBox::clicked, this, [this](bool on) {
        if (on && shift_held() && run_display(work_->settings) != QDialog::Accepted) {
            on = false;
            panscan_->setChecked(false);
        }
        work_->settings.flags =
            on ? work_->settings.flags | flag::kPanScan : work_->settings.flags & ~flag::kPanScan;
        set_changed();
    });
    connect(aspect_, &QComboBox::currentIndexChanged, this, [this](int p) {
        if (mode() == mode::kSvcd && p == 0) {
            aspect_->setCurrentIndex(std::clamp(work_->settings.aspect_ratio - 1, 0, 2));
            return;
        }
        work_->settings.aspect_ratio = p + 1;
        set_changed();
    });
    for (QRadioButton* r : {create_new_, use_existing_})
        connect(r, &QRadioButton::clicked, this, [this] {
            const bool on = create_new_->isChecked();
            if (on != bool(work_->settings.flags & flag::kCreateNewVaf)) set_changed();
            work_->settings.flags = on ? work_->settings.flags | flag::kCreateNewVaf
                                       : work_->settings.flags & ~flag::kCreateNewVaf;
        });
    connect(now, &QPushButton::clicked, this, [this] {
        if (busy_) return;
        if (work_->first_clip && changed_) read_timecode();
        busy_ = true;
        if (encode_now) encode_now(*work_);
        busy_ = false;
        // The run fills in the detected pulldown list: a new one is a change to keep.
        const job_settings &w = work_->settings, &j = job_.settings;
        if (w.chapter_count != j.chapter_count ||
            std::memcmp(w.chapters, j.chapters, sizeof w.chapters) != 0)
            set_changed();
    });
}

EncodeSettingDialog::~EncodeSettingDialog() = default;

tc_converter EncodeSettingDialog::to_tc() const {
    return work_->settings.flags & flag::kDropFrame ? work_->frames_to_tc_drop
                                                    : work_->frames_to_tc;
}

tc_converter EncodeSettingDialog::to_frames() const {
    return work_->settings.flags & flag::kDropFrame ? work_->tc_to_frames_drop
                                                    : work_->tc_to_frames;
}

void EncodeSettingDialog::fill_inputs(int selected) {
    const QSignalBlocker block(inputs_);
    inputs_->clear();
    for (clip* c = work_->first_clip; c; c = c->next)
        inputs_->addItem(QString::fromStdString(c->video_path));
    inputs_->setCurrentIndex(selected >= 0 && selected < inputs_->count() ? selected : 0);
}

void EncodeSettingDialog::files_listed(int result) {
    if ((result & 0xffff) == 0) return;
    set_changed();
    fill_inputs(int16_t(uint32_t(result) >> 16));
    if (work_->first_clip == nullptr) {
        done(-1);
        return;
    }
    const std::string& path = work_->first_clip->video_path;
    if (title_->text().isEmpty()) {
        // A title keeps 127 characters; the path itself stays whole.
        work_->title = QString::fromStdString(name_part(path)).left(127).toStdString();
        title_->setText(QString::fromStdString(work_->title));
    }
    if (work_->output_file.empty()) {
        set_output_names(*work_, *work_, path);
        job_.output_file = work_->output_file;
        job_.output_file2 = work_->output_file2;
        job_.vaf_file = work_->vaf_file;
        job_.audio_file = work_->audio_file;
        show_names();
    }
}

void EncodeSettingDialog::edit_pulldown_list() {
    // The dialog edits timecodes; the job keeps frame offsets from its start timecode.
    job_settings& s = work_->settings;
    const job_timecode tc = job_timecodes(*work_);
    std::vector<job_chapter> list(kMaxJobChapters);
    const int count = std::clamp(s.chapter_count, 0, kMaxJobChapters);
    for (int i = 0; i < count; ++i) {
        list[size_t(i)] = s.chapters[i];
        list[size_t(i)].first_key = tc.tc(int32_t(s.chapter_frames[i].first));
        list[size_t(i)].second_key =
            s.chapter_frames[i].second ? tc.tc(int32_t(s.chapter_frames[i].second)) : 0;
    }
    if (run_pulldown(list.data(), *work_) != 1) return;
    const int now = pulldown_count(list.data());
    for (int i = 0; i < kMaxJobChapters; ++i) {
        s.chapters[i] = i < now ? list[size_t(i)] : job_chapter{};
        s.chapter_frames[i] = {};
        if (i >= now) continue;
        s.chapter_frames[i].first = uint32_t(std::max(tc.frame(list[size_t(i)].first_key), 0));
        if (list[size_t(i)].second_key)
            s.chapter_frames[i].second =
                uint32_t(std::max(tc.frame(list[size_t(i)].second_key), 0));
    }
    s.chapter_count = now;
    set_changed();
}

void EncodeSettingDialog::set_changed() {
    changed_ = true;
    ok_->setEnabled(true);
}

bool EncodeSettingDialog::read_timecode() {
    job_settings& s = work_->settings;
    const uint32_t frame = uint32_t(digits_value(frame_->text().toStdString()));
    const bool frame_changed = frame != s.tc_ref_frame;
    s.tc_ref_frame = frame;
    static const uint32_t kLimits[4] = {23, 59, 59, 29};
    uint32_t v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = std::min<uint32_t>(digits_value(tc_[i]->text().toStdString()), kLimits[i]);
    const uint32_t fields = pack(v[0], v[1], v[2], v[3]);
    const tc_converter tc = to_tc(), frames = to_frames();
    s.start_timecode = tc && frames ? tc(frames(fields) - s.tc_ref_frame) : fields;
    const bool fields_changed = fields != last_fields_;
    last_fields_ = fields;
    return frame_changed || fields_changed;
}

void EncodeSettingDialog::select_mode(uint32_t m) {
    const QSignalBlocker block(modes_);
    modes_->setCurrentIndex(position_of(m));
}

void EncodeSettingDialog::mode_chosen(int position) {
    const uint32_t wanted = 1u << position;
    const uint32_t current = mode();
    if (wanted == current) return;
    uint32_t result = wanted;
    if (settings_only_ && (wanted == mode::kVcd || wanted == mode::kSvcd)) {
        // Without a source to check, Yes keeps the mode; its values are set on OK.
        if (!ask_yes(wanted == mode::kVcd ? kString53 : kString54))
            result = wanted == mode::kVcd ? mode::kMpeg1System : mode::kProgramStream;
    } else if (wanted == mode::kVcd) {
        if (vcd_selectable(*work_) && ask_yes(kString53))
            apply_vcd_preset(*work_);
        else
            result = mode::kMpeg1System;
    } else if (wanted == mode::kSvcd) {
        if (svcd_selectable(*work_)) {
            if (ask_yes(kString54))
                apply_svcd_preset(*work_);
            else
                result = mode::kProgramStream;
        } else if (current != mode::kVcd && vcd_selectable(*work_)) {
            if (ask_yes(kString53)) {
                apply_vcd_preset(*work_);
                result = mode::kVcd;
            } else {
                result = mode::kProgramStream;
            }
        } else {
            result = mode::kProgramStream;
        }
    }
    select_mode(result);
    if (result == current) return;
    work_->settings.video_type = result;
    if (mode_multiplexed(result)) work_->audio_out = 0;
    if (!mode_has_vinfo(result) || result == mode::kSvcd) work_->vaf_out = 0;
    rates_ = RateFields(*work_, result == mode::kSvcd);
    const std::string ext = extension(mode_extension_key(result));
    for (std::string* name : {&work_->output_file, &work_->output_file2})
        if (!name->empty() && name->find('.') != std::string::npos)
            *name = with_extension(*name, ext);
    show_names();
    apply_layout();
    update_outputs();
    set_changed();
}

void EncodeSettingDialog::apply_layout() {
    const rate_layout l = layout_of(mode());
    const bool multipass = layout_multipass(l);
    apply_rate_layout(bitrates_, l, rate_edits_, rate_arrows_);
    // The multipass group: off in the other layouts, and out of the way of Tab.
    bitalloc_->setEnabled(multipass);
    create_new_->setEnabled(multipass);
    use_existing_->setEnabled(multipass);
    if (l == rate_layout::multipass_cbr || l == rate_layout::vbr_analysis ||
        l == rate_layout::multipass_vbr)
        work_->vaf_out = 1;
    rate_edits_[rate_field::cbr]->setEnabled(mode() != mode::kVcd);
    show_rates();
}

void EncodeSettingDialog::show_rates() {
    show_rate_values(rates_, rate_edits_, rate_arrows_);
}

void EncodeSettingDialog::rate_typed(rate_field f, QLineEdit* e) {
    std::string shown;
    if (rates_.typed(f, digits_value(e->text().toStdString()), &shown)) {
        rates_.store(*work_);
        set_changed();
    }
    if (!shown.empty()) e->setText(QString::fromStdString(shown));
}

void EncodeSettingDialog::update_outputs() {
    const uint32_t m = mode();
    const rate_layout l = layout_of(m);
    const bool multipass = l == rate_layout::multipass_cbr || l == rate_layout::multipass_vbr;
    const bool needs_vaf = multipass || l == rate_layout::vbr_analysis;
    video_out_->setChecked(work_->video_out);
    vaf_out_->setChecked(work_->vaf_out);
    audio_out_->setChecked(work_->audio_out);
    const bool video = work_->video_out;
    video_->setEnabled(video);
    video_browse_->setEnabled(video);
    video2_->setEnabled(video && multipass);
    video2_browse_->setEnabled(video && multipass);
    video_button_->setEnabled(video);
    vaf_out_->setEnabled(mode_has_vinfo(m) && m != mode::kSvcd && !needs_vaf);
    vaf_->setEnabled(work_->vaf_out);
    vaf_browse_->setEnabled(work_->vaf_out);
    audio_out_->setEnabled(!mode_multiplexed(m));
    const bool audio = (work_->audio_out || settings_only_) && !mode_multiplexed(m);
    audio_->setEnabled(audio);
    audio_browse_->setEnabled(audio);
    audio_button_->setEnabled(work_->audio_out || mode_multiplexed(m));
}

void EncodeSettingDialog::show_names() {
    video_->setText(QString::fromStdString(work_->output_file));
    video2_->setText(QString::fromStdString(work_->output_file2));
    vaf_->setText(QString::fromStdString(work_->vaf_file));
    audio_->setText(QString::fromStdString(work_->audio_file));
}

void EncodeSettingDialog::choose_name(std::string& name, const QString& title,
                                      const std::string& filter) {
    win::FileDialogRequest r;
    r.title = title.toStdString();
    r.fileName = name;
    r.filter = filter;
    r.flags = win::cdlOFNOverwritePrompt | win::cdlOFNHideReadOnly;
    const std::string chosen = win::ShowSave(r);
    if (chosen.empty()) return;
    name = chosen;
    show_names();
    set_changed();
}

void EncodeSettingDialog::choose_video_name() {
    const std::string ext = extension(mode_extension_key(mode()));
    char filter[512];
    std::snprintf(filter, sizeof filter, encoding_modes()[size_t(position_of(mode())) % 10].filter,
                  ext.c_str());
    win::FileDialogRequest r;
    r.title = tr("Video output file").toStdString();
    r.fileName = work_->output_file;
    r.filter = std::string(filter) + "|*." + ext + "|All Files|*.*";
    r.defaultExt = ext;
    r.flags = win::cdlOFNOverwritePrompt | win::cdlOFNHideReadOnly;
    const std::string chosen = win::ShowSave(r);
    if (chosen.empty()) return;
    // Names are kept whole: a cut one would be another file's.
    work_->output_file = work_->output_file2 = chosen;
    const size_t slash = chosen.find_last_of('/'), dot = chosen.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        work_->vaf_file = with_extension(chosen, extension("vinfoext"));
        const int32_t kind = work_->audio.audio_mode;
        const std::string audio = kind == 0 ? extension("audioext") : audio_extension(kind);
        work_->audio_file = with_extension(chosen, audio);
    }
    show_names();
    set_changed();
}

void EncodeSettingDialog::choose_audio_name() {
    const std::string ext = extension("audioext");
    win::FileDialogRequest r;
    r.title = tr("Audio output file").toStdString();
    r.fileName = work_->audio_file;
    r.filter = "MPEG-1 Audio Files (*." + ext + ")|*." + ext +
               "|Wave Files (*.wav)|*.wav|AIFF Files (*.aif)|*.aif|All Files|*.*";
    r.filterIndex = work_->audio.audio_mode == 2 ? 2 : work_->audio.audio_mode == 3 ? 3 : 1;
    r.filterExtensions = {ext, "wav", "aif", ""};
    r.defaultExt = "wav";
    r.flags = win::cdlOFNOverwritePrompt | win::cdlOFNHideReadOnly;
    int32_t type = r.filterIndex;
    const std::string chosen = win::ShowSave(r, type);
    if (chosen.empty()) return;
    // The kind follows the file type chosen last; "All Files" leaves it.
    if (type >= 1 && type <= 3) work_->audio.audio_mode = type == 1 ? 0 : type;
    work_->audio_file = chosen;
    show_names();
    if (work_->audio_file != job_.audio_file || work_->audio.audio_mode != job_.audio.audio_mode)
        set_changed();
}

void EncodeSettingDialog::accept() {
    if (busy_) return;
    if ((work_->first_clip || settings_only_) && changed_) {
        read_timecode();
        rates_.store(*work_);
        int32_t first = 0;
        for (clip* c = work_->first_clip; c; c = c->next) {
            c->start_frame = first;
            first += c->out_point - c->in_point;
        }
        work_->total_frames = first;
        job_copy(&job_, work_.get());
        job_clear_clips(work_.get());
        done(1);
        return;
    }
    job_clear_clips(work_.get());
    done(0);
}

void EncodeSettingDialog::reject() {
    if (busy_) return;
    job_clear_clips(work_.get());
    done(0);
}

}  // namespace vireosp

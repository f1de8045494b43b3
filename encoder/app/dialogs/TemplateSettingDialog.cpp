/*
 * Edits one encoding template held as a job: title, start timecode, outputs, mode, bitrates and
 * flags. The constructor replaces modes a template can't have, builds and fills the controls, and
 * connects most handlers last, so that filling isn't taken for an edit. After that, handlers write
 * their value to the job at once and call set_changed(), which enables Replace. Rates go through
 * rates_, which is stored to the job when it takes a value. The buttons that close the dialog lead
 * to end(), where carry_out can keep it open.
 */
#include "vireosp/dialogs/TemplateSettingDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>

#include "Controls.h"
#include "SettingGroups.h"
#include "vireosp/dialogs/AudioSettingDialog.h"
#include "vireosp/dialogs/Help.h"
#include "vireosp/dialogs/QualityDialog.h"
#include "vireosp/dialogs/VideoSettingDialog.h"
#include "vireosp/model/Text.h"

namespace vireosp {

using namespace sources;

namespace {

constexpr int kTemplateModes = 8;  // no Video CD and no Super Video CD

// Modes are single bits and the list follows bit order: 1 is position 0, 4 is position 2 and 128
// is position 7. A value that is none of the eight, zero included, gives position 0.
int position_of(uint32_t m) {
    for (int p = 0; p < kTemplateModes; ++p)
        if (m == 1u << p) return p;
    return 0;
}

// Indexes the mode table by bit position, so the table's first eight entries have to stay in bit
// order.
rate_layout layout_of(uint32_t m) {
    return encoding_modes()[size_t(position_of(m))].layout;
}

}  // namespace

TemplateSettingDialog::TemplateSettingDialog(job& r, QWidget* parent)
    : QDialog(parent), r_(r), rates_(r) {
    setWindowTitle(tr("Template setting"));
    watch_help(this, "template-setting");
    // The button handlers open the sub-dialogs through these members, and each treats one result
    // as accepted and leaves the settings unmarked otherwise.
    run_video = [this](job_settings& s) { return VideoSettingDialog(s, this).exec(); };
    run_audio = [this](job& j) { return AudioSettingDialog(j, true, this).exec(); };
    run_quality = [this](picture_params& p) { return QualityDialog(p, this).exec(); };
    job_settings& s = r.settings;
    // Templates offer no Video CD modes: their multiplexed neighbours stand in.
    if (s.video_type == mode::kSvcd) s.video_type = mode::kProgramStream;
    if (s.video_type == mode::kVcd) s.video_type = mode::kMpeg1System;
    // The limit depends on the DVD flag and is set before apply_layout() first shows the rates and
    // their arrow ranges.
    rates_.set_maximum(s.flags & flag::kDvdCompliant);

    auto* grid = new QGridLayout(this);
    int row = 0;
    // Each label's letter takes the keys to its box, and shows underlined, not as "&".
    auto* title_label = new QLabel(tr("&Title"), this);
    grid->addWidget(title_label, row, 0);
    name_ = make_control<QLineEdit>(this, 1414);
    title_label->setBuddy(name_);
    name_->setMaxLength(127);
    name_->setText(QString::fromStdString(r.title));
    grid->addWidget(name_, row++, 1, 1, 4);

    add_start_timecode_row(this, grid, row++, frame_, tc_, drop_);
    frame_->setText(QString::number(s.tc_ref_frame));
    // The timecode is packed one field to a byte, hours on top, in plain binary: 0x010A1E05 shows
    // as 01, 10, 30, 05.
    for (int i = 0; i < 4; ++i)
        tc_[i]->setText(QString::asprintf("%02u", s.tc_ref_offset >> (24 - 8 * i) & 0xff));
    // Without a drop-frame converter the job can't count in drop frame, so the flag is cleared as
    // well as the box disabled.
    if (!r.frames_to_tc_drop) {
        s.flags &= ~flag::kDropFrame;
        drop_->setEnabled(false);
    }
    drop_->setChecked(s.flags & flag::kDropFrame);

    video_out_ = make_control<QCheckBox>(this, 1007, tr("&Video files"));
    vaf_out_ = make_control<QCheckBox>(this, 1012, tr("Video in&formation file"));
    audio_out_ = make_control<QCheckBox>(this, 1015, tr("&Audio file"));
    auto* outputs = new QHBoxLayout;
    for (QCheckBox* c : {video_out_, vaf_out_, audio_out_}) outputs->addWidget(c);
    outputs->addWidget(new QLabel("(", this));
    const std::pair<int, QString> kinds[3] = {{1406, "MPEG"}, {1407, "Wave"}, {1408, "AIFF"}};
    for (int i = 0; i < 3; ++i) {
        kinds_[i] = make_control<QRadioButton>(this, kinds[i].first, kinds[i].second);
        outputs->addWidget(kinds_[i]);
    }
    outputs->addWidget(new QLabel(")", this));
    grid->addLayout(outputs, row++, 0, 1, 5);

    auto* buttons_row = new QHBoxLayout;
    video_button_ = make_control<QPushButton>(this, 1034, tr("Vide&o..."));
    audio_button_ = make_control<QPushButton>(this, 1036, tr("A&udio..."));
    auto* quality = make_control<QPushButton>(this, 1097, tr("&Quality..."));
    for (QPushButton* b : {video_button_, audio_button_, quality}) buttons_row->addWidget(b);
    grid->addLayout(buttons_row, row++, 0, 1, 5);

    auto* mode_label = new QLabel(tr("&Mode"), this);
    grid->addWidget(mode_label, row, 0);
    modes_ = make_control<QComboBox>(this, 1018);
    mode_label->setBuddy(modes_);
    for (int p = 0; p < kTemplateModes; ++p) modes_->addItem(tr(encoding_modes()[size_t(p)].text));
    grid->addWidget(modes_, row++, 1, 1, 4);
    bitrates_ = make_rate_group(this, avg_label_, rate_edits_, rate_arrows_);
    for (auto& [f, a] : rate_arrows_)
        connect(a, &platformui::UpDown::Stepped, this, [this, f = f](int v) {
            // Any arrow is a change; the Super Video CD rate refuses to pass 2,460.
            const bool taken = rates_.arrow(f, v);
            if (taken) rates_.store(r_);
            set_changed();
            show_rates();
            // show_rates() rewrites the text of every rate edit, so this has to come after it or
            // it would be lost.
            if (!taken) rate_edits_[f]->setText("2,460");
        });
    for (auto& [f, e] : rate_edits_) {
        connect(e, &QLineEdit::editingFinished, this, [this, f, e] {
            std::string shown;
            // Whether the value was taken and whether the edit needs other text are separate
            // answers, so the text is checked whatever typed() returns.
            if (rates_.typed(f, digits_value(e->text().toStdString()), &shown)) {
                rates_.store(r_);
                set_changed();
            }
            if (!shown.empty()) e->setText(QString::fromStdString(shown));
        });
    }
    grid->addWidget(bitrates_, row++, 0, 1, 5);
    create_new_ = make_control<QRadioButton>(this, 1226, tr("Create &new file"));
    use_existing_ = make_control<QRadioButton>(this, 1227, tr("Use e&xisting file"));
    grid->addWidget(create_new_, row, 0);
    grid->addWidget(use_existing_, row++, 1);
    auto* pulldown = make_control<QCheckBox>(this, 1228, tr("&3:2 pulldown detection"));
    auto* letterbox = make_control<QCheckBox>(this, 1229, tr("Letter box &hint"));
    auto* panscan = make_control<QCheckBox>(this, 1368, tr("Pans&can"));
    grid->addWidget(pulldown, row, 0);
    grid->addWidget(letterbox, row, 1);
    grid->addWidget(panscan, row++, 2);
    auto* aspect_label = new QLabel(tr("Aspect &Ratio"), this);
    grid->addWidget(aspect_label, row, 0);
    aspect_ = make_control<QComboBox>(this, 1065);
    aspect_label->setBuddy(aspect_);
    aspect_->addItems({"SAR 1:1", "4:3", "16:9"});
    // The stored ratio counts from 1 and the list from 0, so 3 selects "16:9". An out-of-range
    // value shows the nearest entry but stays in the job until another is picked.
    aspect_->setCurrentIndex(std::clamp(s.aspect_ratio - 1, 0, 2));
    grid->addWidget(aspect_, row++, 1);

    auto* box = new QDialogButtonBox(this);
    auto* add = make_control<QPushButton>(this, 1205, tr("Add"));
    replace_ = make_control<QPushButton>(this, 1, tr("Replace"));
    auto* remove = make_control<QPushButton>(this, 1206, tr("De&lete"));
    auto* cancel = make_control<QPushButton>(this, 2, tr("Cancel"));
    replace_->setDefault(true);
    for (QPushButton* b : {add, replace_, remove, cancel})
        box->addButton(b, QDialogButtonBox::ActionRole);
    grid->addWidget(box, row++, 0, 1, 5);

    // Opening state.
    {
        const QSignalBlocker block(modes_);
        modes_->setCurrentIndex(position_of(mode()));
    }
    // Needs the controls above to exist, and may turn the video information file on in the job, so
    // it runs before the output boxes are filled from it.
    apply_layout();
    const uint32_t m = mode();
    if (m == mode::kProgramStream || m == mode::kMpeg1System) {
        r.audio_out = 0;
        audio_out_->setEnabled(false);
    }
    if (m == mode::kMpeg1Es || m == mode::kMpeg1System) {
        // Dropping an output that was on alters the template, so Replace has to open enabled;
        // replace_ picks this up at the end of the block.
        if (r.vaf_out) changed_ = true;
        r.vaf_out = 0;
        vaf_out_->setEnabled(false);
    }
    video_out_->setChecked(r.video_out);
    video_button_->setEnabled(r.video_out);
    vaf_out_->setChecked(r.vaf_out);
    audio_out_->setChecked(r.audio_out);
    // In a multiplexed mode the audio settings stay within reach although the separate audio file
    // is off.
    if (!r.audio_out && !mode_multiplexed(m)) audio_button_->setEnabled(false);
    (s.flags & flag::kCreateNewVaf ? create_new_ : use_existing_)->setChecked(true);
    // Audio mode 2 selects Wave, 3 selects AIFF and anything else MPEG. The click handlers below
    // store the reverse: 0, 2 or 3.
    const int kind = r.audio.audio_mode == 2 ? 1 : r.audio.audio_mode == 3 ? 2 : 0;
    kinds_[kind]->setChecked(true);
    pulldown->setChecked(s.flags & flag::kPulldownDetection);
    letterbox->setChecked(s.letterbox_hint);
    panscan->setChecked(s.flags & flag::kPanScan);
    replace_->setEnabled(changed_);

    // Edits and controls.
    connect(name_, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also comes when focus leaves an untouched edit, so an equal title
        // returns before it counts as a change. The frame and timecode edits do the same.
        const std::string name = name_->text().left(127).toStdString();
        if (name == r_.title) return;
        r_.title = name;
        set_changed();
    });
    connect(frame_, &QLineEdit::editingFinished, this, [this] {
        const uint32_t frame = uint32_t(digits_value(frame_->text().toStdString()));
        if (frame == r_.settings.tc_ref_frame) return;
        r_.settings.tc_ref_frame = frame;
        set_changed();
    });
    static const uint32_t kLimits[4] = {23, 59, 59, 29};
    for (int i = 0; i < 4; ++i)
        connect(tc_[i], &QLineEdit::editingFinished, this, [this] {
            // A template keeps the timecode as typed; jobs convert it.
            uint32_t t = 0;
            // All four edits are read again whichever one was left, each capped at its limit and
            // shifted in from the top. Typing 10, 75, 0, 5 gives 10:59:00:05, stored as
            // 0x0A3B0005.
            for (int k = 0; k < 4; ++k)
                t = t << 8 |
                    std::min<uint32_t>(digits_value(tc_[k]->text().toStdString()), kLimits[k]);
            if (t == r_.settings.tc_ref_offset) return;
            r_.settings.tc_ref_offset = t;
            set_changed();
        });
    auto flag_box = [this](QCheckBox* c, uint32_t bit) {
        // clicked comes from the user and not from setChecked(), so boxes set by code don't mark
        // the template as changed.
        connect(c, &QCheckBox::clicked, this, [this, bit](bool on) {
            r_.settings.flags = on ? r_.settings.flags | bit : r_.settings.flags & ~bit;
            set_changed();
        });
    };
    flag_box(drop_, flag::kDropFrame);
    flag_box(pulldown, flag::kPulldownDetection);
    flag_box(panscan, flag::kPanScan);
    connect(letterbox, &QCheckBox::clicked, this, [this](bool on) {
        r_.settings.letterbox_hint = on ? 1 : 0;
        set_changed();
    });
    connect(video_out_, &QCheckBox::clicked, this, [this](bool on) {
        r_.video_out = on;
        video_button_->setEnabled(on);
        set_changed();
    });
    connect(vaf_out_, &QCheckBox::clicked, this, [this](bool on) {
        r_.vaf_out = on;
        set_changed();
    });
    connect(audio_out_, &QCheckBox::clicked, this, [this](bool on) {
        r_.audio_out = on;
        audio_button_->setEnabled(on || mode_multiplexed(mode()));
        set_changed();
    });
    const int32_t kind_values[3] = {0, 2, 3};
    for (int i = 0; i < 3; ++i)
        connect(kinds_[i], &QRadioButton::clicked, this, [this, v = kind_values[i]] {
            r_.audio.audio_mode = v;
            set_changed();
        });
    for (QRadioButton* b : {create_new_, use_existing_})
        connect(b, &QRadioButton::clicked, this, [this] {
            // Both buttons share this handler, so the state is read from one of them; clicking the
            // button that is already on changes nothing.
            const bool on = create_new_->isChecked();
            if (on == bool(r_.settings.flags & flag::kCreateNewVaf)) return;
            r_.settings.flags = on ? r_.settings.flags | flag::kCreateNewVaf
                                   : r_.settings.flags & ~flag::kCreateNewVaf;
            set_changed();
        });
    connect(modes_, &QComboBox::currentIndexChanged, this, &TemplateSettingDialog::mode_chosen);
    connect(aspect_, &QComboBox::currentIndexChanged, this, [this](int p) {
        r_.settings.aspect_ratio = p + 1;
        set_changed();
    });
    connect(video_button_, &QPushButton::clicked, this, [this] {
        if (run_video(r_.settings) != 1) return;
        // The video dialog edits the settings directly and may have switched the DVD flag, so the
        // limit is set again before the rates are redrawn.
        rates_.set_maximum(r_.settings.flags & flag::kDvdCompliant);
        show_rates();
        set_changed();
    });
    connect(audio_button_, &QPushButton::clicked, this, [this] {
        if (run_audio(r_) == 1) set_changed();
    });
    connect(quality, &QPushButton::clicked, this, [this] {
        // Brings the start timecode up to date before the picture parameters are read. It is the
        // reference timecode less the reference frame: if the timecode converts to 300 frames and
        // the frame is 100, the start is the timecode of frame 200. Both converters must be of the
        // same kind, drop or non-drop; if either is null, the old start stays.
        if (changed_ && r_.tc_to_frames && r_.frames_to_tc) {
            const bool drop = r_.settings.flags & flag::kDropFrame;
            const tc_converter to_tc = drop ? r_.frames_to_tc_drop : r_.frames_to_tc;
            const tc_converter to_frames = drop ? r_.tc_to_frames_drop : r_.tc_to_frames;
            if (to_tc && to_frames)
                r_.settings.start_timecode =
                    to_tc(to_frames(r_.settings.tc_ref_offset) - r_.settings.tc_ref_frame);
        }
        // The quality dialog works on a copy, which goes back into the settings only when it is
        // accepted.
        picture_params p = read_picture_params(r_.settings);
        if (run_quality(p) != QDialog::Accepted) return;
        write_picture_params(p, r_.settings);
        set_changed();
    });
    connect(add, &QPushButton::clicked, this, [this] { end(template_action::add); });
    connect(replace_, &QPushButton::clicked, this, &TemplateSettingDialog::accept);
    connect(remove, &QPushButton::clicked, this, [this] { end(template_action::remove); });
    connect(cancel, &QPushButton::clicked, this, &TemplateSettingDialog::reject);
}

// Nothing here clears the flag again, so undoing an edit by hand still leaves Replace enabled.
void TemplateSettingDialog::set_changed() {
    changed_ = true;
    replace_->setEnabled(true);
}

void TemplateSettingDialog::mode_chosen(int position) {
    // Turns the list position back into its mode bit, the reverse of position_of(): position 2
    // gives 4.
    const uint32_t wanted = 1u << position;
    if (wanted == mode()) return;
    r_.settings.video_type = wanted;
    const bool multiplexed = wanted == mode::kProgramStream || wanted == mode::kMpeg1System;
    audio_out_->setEnabled(!multiplexed);
    if (multiplexed) {
        // setChecked() doesn't trigger the clicked handler, so the job's field has to be cleared
        // separately.
        audio_out_->setChecked(false);
        r_.audio_out = 0;
        audio_button_->setEnabled(true);
    } else {
        audio_button_->setEnabled(r_.audio_out != 0);
    }
    apply_layout();
    const bool no_vaf = wanted == mode::kMpeg1Es || wanted == mode::kMpeg1System;
    // Comes after apply_layout(), which can change both the box and the job's field; for these two
    // modes the output has to end up off.
    if (no_vaf) {
        vaf_out_->setEnabled(false);
        r_.vaf_out = 0;
    }
    vaf_out_->setChecked(r_.vaf_out);
    set_changed();
}

void TemplateSettingDialog::apply_layout() {
    const uint32_t m = mode();
    const bool multiplexed = m == mode::kProgramStream || m == mode::kMpeg1System;
    // Multiplexed modes get the constant-rate layout whatever the mode table lists for them.
    const rate_layout l = multiplexed ? rate_layout::cbr : layout_of(m);
    apply_rate_layout(bitrates_, l, rate_edits_, rate_arrows_);
    const bool multipass = layout_multipass(l);
    create_new_->setEnabled(multipass);
    use_existing_->setEnabled(multipass);
    if (multipass || l == rate_layout::vbr_analysis) {
        // These modes need the video information file: on and fixed.
        r_.vaf_out = 1;
        vaf_out_->setChecked(true);
        vaf_out_->setEnabled(false);
    } else if (m != mode::kMpeg1Es && m != mode::kMpeg1System) {
        // The two MPEG-1 modes are left out because the constructor and mode_chosen() keep the box
        // disabled for them.
        vaf_out_->setEnabled(true);
    }
    show_rates();
}

void TemplateSettingDialog::show_rates() {
    show_rate_values(rates_, rate_edits_, rate_arrows_);
}

// Carries out the action before closing. If carry_out returns false, the dialog stays open and
// action_ keeps its value. Cancelling skips carry_out and ends with 0, the other actions end with
// 1.
void TemplateSettingDialog::end(template_action a) {
    if (a != template_action::none && carry_out && !carry_out(a)) return;
    action_ = a;
    done(a == template_action::none ? 0 : 1);
}

// The test matters because accept() can be called by other means than the button, and an unchanged
// template mustn't be replaced.
void TemplateSettingDialog::accept() {
    if (replace_->isEnabled()) end(template_action::replace);
}

// Escape and the window's close button also arrive here through QDialog, so they record the same
// action as Cancel.
void TemplateSettingDialog::reject() {
    end(template_action::none);
}

}  // namespace vireosp

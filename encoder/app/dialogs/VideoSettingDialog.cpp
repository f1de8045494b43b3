/*
 * Edits the video part of a job's settings: GOP structure, compliance and size flags, luminance
 * range, frame rate, matrices and packet size. The constructor fills the controls first and
 * connects them afterwards; from then on each handler compares its control with the stored setting
 * and sets or clears one bit of mask_, and OK is enabled while a bit is left. The frame rate and
 * matrix dialogs work on this dialog's own copies, so the job's settings change only in accept().
 */
#include "vireosp/dialogs/VideoSettingDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "Controls.h"
#include "vireosp/dialogs/Help.h"
#include "vireosp/dialogs/QuantMatrixDialog.h"
#include "vireosp/model/Text.h"

namespace vireosp {

using namespace sources;

namespace {

int digits(const QLineEdit* e) {
    return digits_value(e->text().toStdString());
}

// Mode bits whose DVD box the dialog shows and writes back.
constexpr uint32_t kMpeg2Modes = 1 | 2 | 4 | 8 | 16 | 32;

}  // namespace

QString gop_sequence_text(int m, int nm, int count) {
    if (count <= 0) count = 1;
    m = std::max(m, 1);
    nm = std::max(nm, 1);
    QString gop = "I";
    for (int a = 0; a < nm; ++a) gop += QString(m - 1, 'B') + (a + 1 < nm ? "P" : "");
    // As many whole groups as fit in 158 characters, the slash included: a group of 12 pictures
    // takes 13, which gives 12 groups. A group that is too long gives empty text.
    const int groups = 158 / (count * m * nm + 1);
    QString text;
    for (int g = 0; g < groups; ++g) {
        text += '/';
        for (int c = 0; c < count; ++c) text += gop;
    }
    return text;
}

// Codes 1 to 5 stand for the five rates in button order. A code outside that range leaves every
// button unchecked.
FrameRateDialog::FrameRateDialog(int32_t& code, QWidget* parent) : QDialog(parent), code_(code) {
    setWindowTitle(tr("Frame rate setting"));
    watch_help(this, "frame-rate-setting");
    auto* box = new QVBoxLayout(this);
    box->addWidget(
        new QLabel(tr("Caution!\nForces to set the frame rate to the following value.\nVideo may "
                      "be out of sync with audio if the frame rate setting is changed. "),
                   this));
    static const char* const kTexts[5] = {"23.976", "24", "25", "29.97", "30"};
    for (int i = 0; i < 5; ++i) {
        rates_[i] = make_control<QRadioButton>(this, 1419 + i, kTexts[i]);
        rates_[i]->setChecked(code_ == i + 1);
        box->addWidget(rates_[i]);
        // code_ keeps the incoming value until accept(), so going back to the original rate
        // disables OK again.
        connect(rates_[i], &QRadioButton::clicked, this,
                [this, i] { ok_->setEnabled(code_ != i + 1); });
    }
    auto* buttons = make_ok_cancel(this, &ok_);
    ok_->setEnabled(false);
    box->addWidget(buttons);
}

// Writes the chosen code through the caller's reference. Cancelling leaves it as it was.
void FrameRateDialog::accept() {
    for (int i = 0; i < 5; ++i)
        if (rates_[i]->isChecked()) {
            code_ = i + 1;
            break;
        }
    done(1);
}

VideoSettingDialog::VideoSettingDialog(job_settings& s, QWidget* parent) : QDialog(parent), s_(s) {
    setWindowTitle(tr("Video setting"));
    watch_help(this, "video-setting");
    // The button handlers below go by these results: the frame rate is taken over on 1 only, the
    // matrices on anything but 0.
    run_frame_rate = [this](int32_t& code) { return FrameRateDialog(code, this).exec(); };
    run_matrices = [this](matrix_choice& c) { return QuantMatrixDialog(c, this).exec(); };
    matrices_ = read_matrix_choice(s);
    const uint32_t f = s.flags;
    // A block with M or N/M of 0 is never stored here; read as 1 so the count has a divisor.
    stored_m_ = std::max<int>(1, (f >> flag::kGopMShift) & 3);
    stored_nm_ = std::max<int>(1, (f >> flag::kGopNmShift) & 7);
    stored_length_ = (f >> flag::kGopLengthShift) & 15;
    m_ = stored_m_;
    nm_ = stored_nm_;
    // The stored length counts frames, the edit counts multiples of M * N/M. A length of 12 with M
    // 3 and N/M 2 shows 2, and the most is 15 / 6 = 2.
    count_ = stored_length_ / (m_ * nm_);
    count_max_ = 15 / (m_ * nm_);
    frame_rate_ = s.frame_rate;

    auto* grid = new QGridLayout(this);
    int row = 0;
    grid->addWidget(new QLabel(tr("GOP sequence"), this), row, 0);
    sequence_ = make_control<QLabel>(this, 1071);
    // The long picture-type text is clipped rather than widening the dialog.
    sequence_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    grid->addWidget(sequence_, row++, 1, 1, 3);
    // Adds a labelled edit and moves on to the next row, so a button meant to stand beside the
    // edit has to use row - 1.
    auto edit = [&](int id, const QString& label, int max_length) {
        auto* l = new QLabel(label, this);
        grid->addWidget(l, row, 0);
        auto* e = make_control<QLineEdit>(this, id);
        l->setBuddy(e);
        e->setMaxLength(max_length);
        grid->addWidget(e, row++, 1);
        return e;
    };
    m_edit_ = edit(1072, tr("&M ="), 1);
    nm_edit_ = edit(1073, tr("&N/M ="), 1);
    count_edit_ = edit(1074, tr("every (  x N) frame(s)"), 2);
    header_edit_ = edit(1075, tr("every  GOP(s)"), 3);
    m_edit_->setText(QString::number(m_));
    nm_edit_->setText(QString::number(nm_));
    count_edit_->setText(QString::number(count_));
    // With a single possible count there is nothing to choose.
    count_edit_->setEnabled(count_max_ > 1);
    header_edit_->setText(QString::number(f & flag::kSeqHeaderMask));

    auto check = [&](int id, const QString& text, uint32_t fl) {
        auto* c = make_control<QCheckBox>(this, id, text);
        c->setChecked(fl && (f & fl));
        grid->addWidget(c, row++, 0, 1, 2);
        return c;
    };
    end_code_ = check(1060, tr("Add sequence &end code"), flag::kSequenceEndcode);
    // Flag 0 leaves the box unchecked here. This one is set from the video type further down, the
    // multiangle box from the three GOP boxes.
    dvd_ = check(1064, tr("&DVD Video compliant"), 0);
    multiangle_ = check(1236, tr("DVD Video mul&tiangle"), 0);
    closed_ = check(1096, tr("Close &all GOPs"), flag::kAllClosedGop);
    fixed_gop_ = check(1199, tr("&Restrict auto I frame insertion"), flag::kFixedGopLength);
    fixed_vbv_ = check(1235, tr("Equalize each GOP's &bit length"), flag::kFixedVbvDelay);
    half_h_ = check(1061, tr("&Half horizontal resolution"), flag::kHalfWidth);
    half_v_ = check(1198, tr("Half &vertical resolution"), flag::kHalfHeight);
    uscc_ = check(1433, tr("Make room for &USCC"), flag::kUscc);
    // Multiangle has no flag of its own: it stands for these three together, which are locked
    // while it is on.
    if (closed_->isChecked() && fixed_gop_->isChecked() && fixed_vbv_->isChecked()) {
        multiangle_->setChecked(true);
        for (QCheckBox* c : {closed_, fixed_gop_, fixed_vbv_}) c->setEnabled(false);
    }
    const uint32_t mode = s.video_type;
    // For SVCD and VCD the DVD box stays unchecked and disabled, whatever the stored flag says.
    if (mode & (mode::kSvcd | mode::kVcd)) {
        for (QCheckBox* c : {dvd_, half_h_, half_v_}) c->setEnabled(false);
    } else if (mode & kMpeg2Modes) {
        dvd_->setChecked(f & flag::kDvdCompliant);
    }
    lum16_ = make_control<QRadioButton>(this, 1088, tr("&16 to 235"));
    lum0_ = make_control<QRadioButton>(this, 1089, tr("&0 to 255"));
    (f & flag::kLuminanceLevel ? lum0_ : lum16_)->setChecked(true);
    grid->addWidget(lum16_, row, 0);
    grid->addWidget(lum0_, row++, 1);
    offset_edit_ = edit(1425, tr("Offset &line"), 10);
    offset_edit_->setText(QString::number(uint32_t(s.offset_line)));
    rate_edit_ = edit(1418, tr("Frame rate"), 16);
    rate_edit_->setReadOnly(true);
    auto* rate_button = make_control<QPushButton>(this, 1424, tr("Set..."));
    grid->addWidget(rate_button, row - 1, 2);
    auto* matrices = make_control<QPushButton>(this, 1209, tr("&Quantization matrices..."));
    grid->addWidget(matrices, row++, 0, 1, 2);
    packet_edit_ = edit(1207, tr("&Packet size"), 5);
    packet_edit_->setText(QString::fromStdString(number_text(s.packet_size)));

    auto* buttons = make_ok_cancel(this, &ok_);
    grid->addWidget(buttons, row++, 0, 1, 4);

    // Everything up to here runs before the connections are made, so filling the controls marks
    // nothing as changed.
    show_gop_text();
    show_frame_rate();
    ok_->setEnabled(false);

    // M and N/M: out-of-range digits are shown at the limit; a new value resets the count.
    auto anchor = [this](QLineEdit* e, int& value, int high) {
        connect(e, &QLineEdit::textChanged, this, [this, e, &value, high](const QString& t) {
            if (updating_ || t.isEmpty()) return;
            const int v = digits(e);
            const int clamped = std::clamp(v, 1, high);
            if (clamped != v) e->setText(QString::number(clamped));
            if (clamped != value) {
                value = clamped;
                anchors_changed();
            }
        });
    };
    anchor(m_edit_, m_, 3);
    anchor(nm_edit_, nm_, 5);
    connect(count_edit_, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (updating_ || t.isEmpty()) return;
        const int v = digits(count_edit_);
        // The maximum can be 0, as a stored N/M may be above 5: M 3 and N/M 6 give 15 / 18 = 0.
        // std::clamp needs an upper limit no lower than 1 here.
        const int c = std::clamp(v, 1, std::max(count_max_, 1));
        if (c != v) count_edit_->setText(QString::number(c));
        if (c != count_) {
            count_ = c;
            count_changed();
        }
    });
    connect(header_edit_, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.isEmpty()) return;
        const int v = digits(header_edit_);
        const int h = std::clamp(v, 1, 128);
        if (h != v) header_edit_->setText(QString::number(h));
        set_bit(8, uint32_t(h) != (s_.flags & flag::kSeqHeaderMask));
    });
    connect(offset_edit_, &QLineEdit::textChanged, this,
            [this] { set_bit(1024, uint32_t(digits(offset_edit_)) != uint32_t(s_.offset_line)); });
    // Waits for the end of editing, because clamping at each key would turn the first digit of
    // 1024 into 128.
    connect(packet_edit_, &QLineEdit::editingFinished, this, [this] {
        const int v = std::clamp(digits(packet_edit_), 128, 2048);
        packet_edit_->setText(QString::fromStdString(number_text(v)));
        set_bit(32768, v != s_.packet_size);
    });
    // Listens to toggled rather than clicked, so the boxes that the multiangle box switches from
    // code update their bits too.
    auto follow = [this](QAbstractButton* b, uint32_t bit, uint32_t fl) {
        connect(b, &QAbstractButton::toggled, this,
                [this, b, bit, fl] { set_bit(bit, b->isChecked() != stored(fl)); });
    };
    follow(end_code_, 16, flag::kSequenceEndcode);
    follow(dvd_, 32, flag::kDvdCompliant);
    follow(closed_, 128, flag::kAllClosedGop);
    follow(fixed_gop_, 256, flag::kFixedGopLength);
    follow(fixed_vbv_, 512, flag::kFixedVbvDelay);
    follow(half_h_, 2048, flag::kHalfWidth);
    follow(half_v_, 4096, flag::kHalfHeight);
    // One button of the pair is enough, as checking either one toggles the other.
    follow(lum0_, 8192, flag::kLuminanceLevel);
    follow(uscc_, 262144, flag::kUscc);
    // clicked comes from the user only, so the setChecked() calls of the multiangle handler do not
    // lead back here.
    for (QCheckBox* c : {closed_, fixed_gop_, fixed_vbv_})
        connect(c, &QCheckBox::clicked, this, &VideoSettingDialog::gop_box_changed);
    // Switching it off clears all three boxes and unlocks them, whatever they were before.
    connect(multiangle_, &QCheckBox::clicked, this, [this](bool on) {
        for (QCheckBox* c : {closed_, fixed_gop_, fixed_vbv_}) {
            c->setChecked(on);
            c->setEnabled(!on);
        }
    });
    connect(matrices, &QPushButton::clicked, this, [this] {
        if (run_matrices(matrices_) == 0) return;
        // The tables decide, not the choice in the list. When both equal the stored ones, index
        // and name go back as well, and the change bit is cleared.
        const matrix_choice stored = read_matrix_choice(s_);
        const bool same =
            matrices_.intra == stored.intra && matrices_.non_intra == stored.non_intra;
        if (same) {
            matrices_.index = stored.index;
            matrices_.name = stored.name;
        }
        set_bit(65536, !same);
    });
    connect(rate_button, &QPushButton::clicked, this, [this] {
        if (run_frame_rate(frame_rate_) == 1) {
            show_frame_rate();
            set_bit(131072, frame_rate_ != s_.frame_rate);
        }
    });
}

// Each control owns one bit, so undoing one change leaves OK enabled while another is still
// pending.
void VideoSettingDialog::set_bit(uint32_t bit, bool differs) {
    mask_ = differs ? mask_ | bit : mask_ & ~bit;
    ok_->setEnabled(mask_ != 0);
}

// A new M or N/M sets the count to the largest that keeps the GOP within 15 frames: M 2 and N/M 3
// give 15 / 6 = 2.
void VideoSettingDialog::anchors_changed() {
    count_max_ = 15 / (m_ * nm_);
    count_edit_->setEnabled(count_max_ > 1);
    count_ = std::max(count_max_, 1);
    // Keeps the count handler from running on this text; count_changed() is called once at the
    // end, when the new values are all in place.
    updating_ = true;
    count_edit_->setText(QString::number(count_));
    updating_ = false;
    set_bit(1, m_ != stored_m_);
    set_bit(2, nm_ != stored_nm_);
    count_changed();
}

void VideoSettingDialog::count_changed() {
    show_gop_text();
    // Compares the length in frames, so a different M, N/M and count with the same product leave
    // this bit clear.
    set_bit(4, count_ * m_ * nm_ != stored_length_);
}

// Once the third box is checked the three lock, and only the multiangle box can release them.
void VideoSettingDialog::gop_box_changed() {
    if (closed_->isChecked() && fixed_gop_->isChecked() && fixed_vbv_->isChecked()) {
        multiangle_->setChecked(true);
        for (QCheckBox* c : {closed_, fixed_gop_, fixed_vbv_}) c->setEnabled(false);
    }
}

void VideoSettingDialog::show_gop_text() {
    sequence_->setText(gop_sequence_text(m_, nm_, count_));
}

void VideoSettingDialog::show_frame_rate() {
    // The rate is shown with the decimal sign of the user's locale. An unknown code leaves the
    // text as it is.
    const QString sep = QLocale().decimalPoint();
    switch (frame_rate_) {
        case 1:
            rate_edit_->setText("23" + sep + "976");
            break;
        case 2:
            rate_edit_->setText("24");
            break;
        case 3:
            rate_edit_->setText("25");
            break;
        case 4:
            rate_edit_->setText("29" + sep + "97");
            break;
        case 5:
            rate_edit_->setText("30");
            break;
        default:
            break;
    }
}

// Writes all settings back whether changed or not, and ends with 1.
void VideoSettingDialog::accept() {
    auto put = [this](uint32_t fl, bool on) { s_.flags = on ? s_.flags | fl : s_.flags & ~fl; };
    put(flag::kSequenceEndcode, end_code_->isChecked());
    put(flag::kHalfWidth, half_h_->isChecked());
    put(flag::kHalfHeight, half_v_->isChecked());
    // For SVCD this clears the flag, since the box is unchecked there. For VCD the stored flag is
    // kept.
    if (s_.video_type & (kMpeg2Modes | mode::kSvcd)) put(flag::kDvdCompliant, dvd_->isChecked());
    if (lum16_->isChecked())
        put(flag::kLuminanceLevel, false);
    else if (lum0_->isChecked())
        put(flag::kLuminanceLevel, true);
    // Rounds to the nearest multiple of 4, halves upwards: 1001 becomes 1000 and 1002 becomes
    // 1004.
    s_.packet_size = std::clamp((digits(packet_edit_) + 2) / 4 * 4, 128, 2048);
    // The length is stored in frames: M 3, N/M 2 and count 2 give 12.
    const uint32_t length = uint32_t(m_ * nm_ * std::max(count_, 1)) % 16;
    int header = digits(header_edit_);
    // The handler passes over empty text, so the range is applied once more here.
    header = header <= 0 ? 1 : std::min(header, 128);
    // The low 17 bits are cleared first, as old bits of the GOP numbers would otherwise survive
    // the OR.
    s_.flags = (s_.flags & ~0x1ffffu) | uint32_t(header) | length << flag::kGopLengthShift |
               uint32_t(nm_) << flag::kGopNmShift | uint32_t(m_) << flag::kGopMShift;
    put(flag::kFixedGopLength, fixed_gop_->isChecked());
    put(flag::kFixedVbvDelay, fixed_vbv_->isChecked());
    put(flag::kAllClosedGop, closed_->isChecked());
    put(flag::kUscc, uscc_->isChecked());
    s_.frame_rate = frame_rate_;
    write_matrix_choice(matrices_, s_);
    s_.offset_line = int32_t(uint32_t(digits(offset_edit_)));
    done(1);
}

}  // namespace vireosp

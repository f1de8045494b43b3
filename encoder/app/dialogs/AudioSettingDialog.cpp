#include "vireosp/dialogs/AudioSettingDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "Controls.h"
#include "vireosp/dialogs/Help.h"

namespace vireosp {

using namespace sources;

namespace {
const int32_t kRates[4] = {32000, 44100, 48000, -1};
}

AudioSettingDialog::AudioSettingDialog(job& j, bool with_default, QWidget* parent)
    : QDialog(parent), job_(j) {
    setWindowTitle(tr("Audio setting"));
    watch_help(this, "audio-setting");
    auto* box = new QVBoxLayout(this);
    auto* rate_row = new QHBoxLayout;
    rates_ = make_control<QComboBox>(this, 1066);
    rates_->addItems({"64", "96", "112", "128", "160", "192", "224", "256", "320", "384"});
    rate_row->addWidget(rates_);
    rate_row->addWidget(new QLabel(tr("kbits/s"), this));
    box->addLayout(rate_row);
    box->addWidget(new QLabel(tr("Bitrate will be halved if the source is monaural."), this));

    auto* mode_group = new QGroupBox(tr("&Mode"), this);
    auto* mode_box = new QVBoxLayout(mode_group);
    const std::pair<int, const char*> modes[4] = {{1087, QT_TR_NOOP("Monaural")},
                                                  {1068, QT_TR_NOOP("Stereo")},
                                                  {1067, QT_TR_NOOP("Joint stereo")},
                                                  {1069, QT_TR_NOOP("Dual channel")}};
    for (int m = 0; m < 4; ++m) {
        modes_[m] = make_control<QRadioButton>(mode_group, modes[m].first, tr(modes[m].second));
        mode_box->addWidget(modes_[m]);
    }
    box->addWidget(mode_group);
    auto* freq_group = new QGroupBox(tr("Sampling &Frequency"), this);
    auto* freq_box = new QVBoxLayout(freq_group);
    // The rates are written with the user's thousands separator.
    const std::pair<int, int> freqs[3] = {{1084, 32000}, {1085, 44100}, {1086, 48000}};
    for (int f = 0; f < (with_default ? 4 : 3); ++f) {
        frequencies_[f] = f < 3 ? make_control<QRadioButton>(
                                      freq_group, freqs[f].first,
                                      QString::fromStdString(number_text(freqs[f].second)) + " Hz")
                                : make_control<QRadioButton>(freq_group, 1434, tr("Default"));
        freq_box->addWidget(frequencies_[f]);
    }
    box->addWidget(freq_group);
    crc_ = make_control<QCheckBox>(this, 1070, tr("Enable &CRC"));
    box->addWidget(crc_);
    auto* buttons = make_ok_cancel(this, &ok_);
    box->addWidget(buttons);

    const audio_settings& a = j.audio;
    const uint32_t mode = j.settings.video_type;
    const int32_t stored_rate = int32_t(a.output_format.samples_per_sec);
    if (mode == mode::kVcd) {
        rates_->setCurrentIndex(6);
        modes_[1]->setChecked(true);
        frequencies_[1]->setChecked(true);
        crc_->setChecked(false);
        rates_->setEnabled(false);
        for (QRadioButton* r : modes_) r->setEnabled(false);
    } else {
        rates_->setCurrentIndex(std::clamp(a.audio_bitrate_index, 0, 9));
        if (a.stereo_mode >= 0 && a.stereo_mode < 4) modes_[a.stereo_mode]->setChecked(true);
        if (mode == mode::kSvcd) {
            frequencies_[1]->setChecked(true);
            crc_->setChecked(true);
        } else {
            for (int f = 0; f < 4; ++f)
                if (frequencies_[f] && (kRates[f] == stored_rate || f == 3)) {
                    frequencies_[f]->setChecked(true);
                    break;
                }
            crc_->setChecked(a.audio_crc != 0);
        }
    }
    if (mode == mode::kVcd || mode == mode::kSvcd) {
        for (QRadioButton* r : frequencies_)
            if (r) r->setEnabled(false);
        crc_->setEnabled(false);
    }
    ok_->setEnabled(false);

    connect(rates_, &QComboBox::currentIndexChanged, this,
            [this](int p) { set_bit(1, p != job_.audio.audio_bitrate_index); });
    for (int m = 0; m < 4; ++m)
        connect(modes_[m], &QRadioButton::clicked, this,
                [this, m] { set_bit(2, m != job_.audio.stereo_mode); });
    for (int f = 0; f < 4; ++f)
        if (frequencies_[f])
            connect(frequencies_[f], &QRadioButton::clicked, this, [this, f] {
                set_bit(4, kRates[f] != int32_t(job_.audio.output_format.samples_per_sec));
            });
    connect(crc_, &QCheckBox::clicked, this,
            [this](bool on) { set_bit(8, on != (job_.audio.audio_crc != 0)); });
}

void AudioSettingDialog::set_bit(uint32_t bit, bool differs) {
    mask_ = differs ? mask_ | bit : mask_ & ~bit;
    ok_->setEnabled(mask_ != 0);
}

void AudioSettingDialog::accept() {
    audio_settings& a = job_.audio;
    const uint32_t mode = job_.settings.video_type;
    if (mode != mode::kVcd) {
        a.audio_bitrate_index = rates_->currentIndex();
        for (int m = 0; m < 4; ++m)
            if (modes_[m]->isChecked()) a.stereo_mode = m;
        a.output_format.channels = a.stereo_mode == 0 ? 1 : 2;
    }
    if (mode != mode::kVcd && mode != mode::kSvcd) {
        int32_t rate = -1;
        for (int f = 0; f < 3; ++f)
            if (frequencies_[f]->isChecked()) rate = kRates[f];
        a.output_format.samples_per_sec = uint32_t(rate);
        a.audio_crc = crc_->isChecked() ? 1 : 0;
    }
    done(1);
}

}  // namespace vireosp

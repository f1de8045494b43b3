#include "Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

#include "Plugin.h"
#include "VideoSettingDialog.h"
#include "win/Modal.h"
#include "win/Prompt.h"

namespace vireo_premiere {

namespace {

namespace mode = sources::mode;
namespace flag = sources::flag;

constexpr uint32_t kModes[10] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512};
const char* const kModeNames[10] = {"MPEG-2 (ES, One-pass CBR)",
                                    "MPEG-2 (ES, Multipass CBR)",
                                    "MPEG-2 (ES, One-pass VBR)",
                                    "MPEG-2 (ES, 1st pass of Multipass VBR)",
                                    "MPEG-2 (ES, Multipass VBR)",
                                    "MPEG-2 (PS : Video + Audio)",
                                    "MPEG-1 (ES)",
                                    "MPEG-1 (SS : Video + Audio)",
                                    "Super Video CD",
                                    "Video CD"};

template <typename T>
T* control(QWidget* parent, int id) {
    auto* c = new T(parent);
    c->setObjectName(QString::number(id));
    return c;
}

int position_of(uint32_t m) {
    for (int i = 0; i < 10; ++i)
        if (kModes[i] == m) return i;
    return 0;
}

bool mpeg1_or_cd(uint32_t m) {
    return m == mode::kMpeg1Es || m == mode::kMpeg1System || m == mode::kSvcd || m == mode::kVcd;
}

}  // namespace

SettingsDialog::SettingsDialog(settings_record& s, QWidget* parent) : QDialog(parent), s_(s) {
    setWindowTitle("Vireo Studio");
    setObjectName("119");
    auto* grid = new QGridLayout(this);
    int row = 0;
    modes_ = control<QComboBox>(this, 1040);
    for (const char* name : kModeNames) modes_->addItem(name);
    grid->addWidget(new QLabel("Video encoding mode", this), row, 0);
    grid->addWidget(modes_, row++, 1, 1, 3);
    cbr_ = control<QLineEdit>(this, 1041);
    grid->addWidget(new QLabel("CBR (kbits/s)", this), row, 0);
    grid->addWidget(cbr_, row++, 1);
    aspect_ = control<QComboBox>(this, 1143);
    aspect_->addItems({"SAR 1:1", "4:3", "16:9"});
    grid->addWidget(aspect_, row, 1);
    panscan_ = control<QCheckBox>(this, 1142);
    panscan_->setText("PanScan");
    grid->addWidget(panscan_, row++, 2);

    audio_rate_ = control<QComboBox>(this, 1019);
    audio_rate_->addItems({"64", "96", "112", "128", "160", "192", "224", "256", "320", "384"});
    grid->addWidget(new QLabel("B&itrate", this), row, 0);
    grid->addWidget(audio_rate_, row, 1);
    grid->addWidget(new QLabel("kbits/s (when stereo)", this), row, 2);
    audio_mode_ = control<QComboBox>(this, 1145);
    audio_mode_->addItems({"Stereo", "Joint Stereo", "Dual Channel"});
    grid->addWidget(audio_mode_, row, 3);
    crc_ = control<QCheckBox>(this, 1049);
    crc_->setText("&CRC");
    grid->addWidget(crc_, row++, 4);

    frame_ = control<QLineEdit>(this, 1106);
    grid->addWidget(new QLabel("Frame #", this), row, 0);
    grid->addWidget(frame_, row, 1);
    for (int i = 0; i < 4; ++i) {
        tc_[i] = control<QLineEdit>(this, 1167 + i);
        tc_[i]->setMaxLength(2);
        grid->addWidget(tc_[i], row, 2 + i);
    }
    drop_ = control<QCheckBox>(this, 1100);
    drop_->setText("Drop frame");
    grid->addWidget(drop_, row++, 6);
    const char* rates[3] = {"23.976/2&4", "2&5", "2&9.97/30"};
    for (int i = 0; i < 3; ++i) {
        rate_[i] = control<QRadioButton>(this, 1380 + i);
        rate_[i]->setText(rates[i]);
        grid->addWidget(rate_[i], row, 1 + i);
    }
    ++row;

    video_ = control<QLineEdit>(this, 1110);
    video2_ = control<QLineEdit>(this, 1112);
    vinfo_ = control<QCheckBox>(this, 1114);
    vinfo_->setText("Video in&formation file");
    vinfo_name_ = control<QLineEdit>(this, 1115);
    audio_name_ = control<QLineEdit>(this, 1118);
    grid->addWidget(new QLabel("Video file", this), row, 0);
    grid->addWidget(video_, row++, 1, 1, 4);
    grid->addWidget(new QLabel("Second pass", this), row, 0);
    grid->addWidget(video2_, row++, 1, 1, 4);
    grid->addWidget(vinfo_, row, 0);
    grid->addWidget(vinfo_name_, row++, 1, 1, 4);
    grid->addWidget(new QLabel("&Audio file", this), row, 0);
    grid->addWidget(audio_name_, row++, 1, 1, 4);

    auto* video = control<QPushButton>(this, 1120);
    video->setText("Vide&o...");
    grid->addWidget(video, row, 0);
    auto* extensions_button = control<QPushButton>(this, 1395);
    extensions_button->setText("&Extensions...");
    grid->addWidget(extensions_button, row, 2);
    auto* about = control<QPushButton>(this, 1144);
    about->setText("About...");
    grid->addWidget(about, row++, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    grid->addWidget(buttons, row, 0, 1, 5);

    load();
    for (QWidget* w : {static_cast<QWidget*>(cbr_), static_cast<QWidget*>(frame_),
                       static_cast<QWidget*>(video_), static_cast<QWidget*>(video2_),
                       static_cast<QWidget*>(vinfo_name_), static_cast<QWidget*>(audio_name_),
                       static_cast<QWidget*>(tc_[0]), static_cast<QWidget*>(tc_[1]),
                       static_cast<QWidget*>(tc_[2]), static_cast<QWidget*>(tc_[3])})
        connect(static_cast<QLineEdit*>(w), &QLineEdit::textEdited, this,
                [this] { changed_ = true; });
    for (QComboBox* c : {audio_rate_, audio_mode_, aspect_})
        connect(c, QOverload<int>::of(&QComboBox::activated), this, [this] { changed_ = true; });
    for (QCheckBox* c : {crc_, vinfo_, drop_, panscan_})
        connect(c, &QCheckBox::clicked, this, [this] { changed_ = true; });
    for (QRadioButton* r : rate_)
        connect(r, &QRadioButton::clicked, this, [this] { changed_ = true; });
    connect(modes_, QOverload<int>::of(&QComboBox::activated), this,
            [this](int i) { choose_mode(i); });
    connect(video, &QPushButton::clicked, this, [this] { open_video(); });
    connect(extensions_button, &QPushButton::clicked, this, [this] {
        ExtensionsDialog dialog(state().ext, this);
        win::RunModal(dialog);
    });
    connect(about, &QPushButton::clicked, this, [this] {
        win::MsgBox("Vireo Studio for Adobe Premiere\n2.67 Vireo Core", win::vbInformation,
                    "Vireo Studio");
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &SettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SettingsDialog::reject);
}

void SettingsDialog::load() {
    mode_ = s_.mode;
    if (mpeg1_or_cd(mode_)) s_.vinfo_output = 0;
    if (mode_ == mode::kSvcd) s_.audio_crc = 1;
    if (mode_ == mode::kVcd) s_.audio_rate_index = 6, s_.audio_mode = 1, s_.audio_crc = 0;
    modes_->setCurrentIndex(position_of(mode_));
    cbr_->setText(QString::number(s_.cbr_rate));
    aspect_->setCurrentIndex(std::clamp(s_.aspect_ratio - 1, 0, 2));
    panscan_->setChecked(s_.options & flag::kPanScan);
    audio_rate_->setCurrentIndex(std::clamp(s_.audio_rate_index, 0, 9));
    audio_mode_->setCurrentIndex(std::clamp(s_.audio_mode - 1, 0, 2));
    crc_->setChecked(s_.audio_crc != 0);
    frame_->setText(QString::number(s_.reference_frame));
    const timecode_pair tc = timecode_pair_of(s_);
    const uint32_t shown = tc.to_tc(tc.to_frames(s_.start_timecode) + uint32_t(s_.reference_frame));
    for (int i = 0; i < 4; ++i)
        tc_[i]->setText(QString("%1").arg(shown >> (24 - 8 * i) & 0xff, 2, 10, QChar('0')));
    drop_->setChecked(s_.options & flag::kDropFrame);
    rate_[std::clamp(s_.timecode_rate, 0, 2)]->setChecked(true);
    vinfo_->setChecked(s_.vinfo_output != 0);
    video_->setText(s_.video_name);
    video2_->setText(s_.video_name2);
    vinfo_name_->setText(s_.vinfo_name);
    audio_name_->setText(s_.audio_name);
    audio_name_->setEnabled(!(mode_ & mode::kMultiplexed));
}

void SettingsDialog::choose_mode(int position) {
    uint32_t m = kModes[std::clamp(position, 0, 9)];
    if (m == mode::kSvcd || m == mode::kVcd) {
        const char* what = m == mode::kSvcd ? "Super Video CD" : "Video CD";
        const std::string text =
            std::string(
                "Parameters (bitrates, resolution, sampling frequency, etc.) will be "
                "changed for ") +
            what +
            ". Once changed, they will not be restored when you reset Video encoding mode. Are "
            "you sure you want to change parameters ?";
        if (win::MsgBox(text, win::vbYesNo | win::vbInformation, "Vireo Studio") != win::vbYes)
            m = m == mode::kSvcd ? mode::kProgramStream : mode::kMpeg1System;
    }
    mode_ = m;
    modes_->setCurrentIndex(position_of(m));
    if (mpeg1_or_cd(m)) vinfo_->setChecked(false);
    audio_name_->setEnabled(!(m & mode::kMultiplexed));
    changed_ = true;
}

void SettingsDialog::open_video() {
    auto job = std::make_unique<sources::job>();
    sources::job_init(job.get());
    record_to_job(s_, *job);
    vireosp::VideoSettingDialog dialog(job->settings, this);
    // The host gives the frame rate: the dialog's frame-rate row goes.
    for (const char* id : {"1418", "1424"})
        if (auto* w = dialog.findChild<QWidget*>(id)) w->hide();
    for (QLabel* label : dialog.findChildren<QLabel*>())
        if (label->buddy() && label->buddy()->objectName() == "1418") label->hide();
    if (win::RunModal(dialog) != QDialog::Accepted) return;
    // The dialog edits the option word, the offset line and the packet size.
    auto edited = std::make_unique<settings_record>(s_);
    job_to_record(*job, *edited);
    s_.options = edited->options;
    s_.offset_line = edited->offset_line;
    s_.packet_size = edited->packet_size;
    drop_->setChecked(s_.options & flag::kDropFrame);
    panscan_->setChecked(s_.options & flag::kPanScan);
    changed_ = true;
}

void SettingsDialog::read_timecode() {
    s_.timecode_rate = rate_[0]->isChecked() ? 0 : rate_[1]->isChecked() ? 1 : 2;
    s_.options = (s_.options & ~flag::kDropFrame) | (drop_->isChecked() ? flag::kDropFrame : 0);
    s_.reference_frame = frame_->text().toInt();
    uint32_t fields = 0;
    for (int i = 0; i < 4; ++i) fields = fields << 8 | uint32_t(tc_[i]->text().toInt() & 0xff);
    const timecode_pair tc = timecode_pair_of(s_);
    s_.start_timecode = tc.to_tc(tc.to_frames(fields) - uint32_t(s_.reference_frame));
}

void SettingsDialog::accept() {
    if (!changed_) {
        done(0);
        return;
    }
    s_.mode = mode_;
    s_.cbr_rate = std::clamp(cbr_->text().toInt(), 1, 15000);
    s_.aspect_ratio = aspect_->currentIndex() + 1;
    s_.options = (s_.options & ~flag::kPanScan) | (panscan_->isChecked() ? flag::kPanScan : 0);
    s_.audio_rate_index = audio_rate_->currentIndex();
    s_.audio_mode = audio_mode_->currentIndex() + 1;
    s_.audio_crc = crc_->isChecked();
    s_.vinfo_output = vinfo_->isChecked();
    auto name = [](char(&dst)[260], const QLineEdit* e) {
        const std::string t = e->text().toStdString();
        std::memset(dst, 0, sizeof dst);
        std::memcpy(dst, t.data(), std::min(t.size(), sizeof dst - 1));
    };
    name(s_.video_name, video_), name(s_.video_name2, video2_);
    name(s_.vinfo_name, vinfo_name_), name(s_.audio_name, audio_name_);
    if (s_.mode == mode::kSvcd) {
        s_.options &= ~(flag::kHalfWidth | flag::kHalfHeight | flag::kDvdCompliant);
        s_.cbr_rate = std::min(s_.cbr_rate, 2460);
        if (s_.aspect_ratio != 2 && s_.aspect_ratio != 3) s_.aspect_ratio = 2;
        s_.audio_crc = 1;
    } else if (s_.mode == mode::kVcd) {
        s_.options &= ~flag::kDvdCompliant;
        s_.audio_mode = 1;
        s_.audio_rate_index = 6;
        s_.audio_crc = 0;
    }
    read_timecode();
    done(1);
}

void SettingsDialog::reject() {
    done(-1);
}

int SettingsDialog::run() {
    return win::RunModal(*this);
}

namespace {
std::string* extension_field(extensions& e, int i) {
    std::string* fields[8] = {&e.video2, &e.video1, &e.audio, &e.program,
                              &e.system, &e.svcd,   &e.vcd,   &e.vinfo};
    return fields[i];
}
}  // namespace

ExtensionsDialog::ExtensionsDialog(extensions& e, QWidget* parent) : QDialog(parent), e_(e) {
    setWindowTitle("Extensions");
    setObjectName("145");
    static const char* const labels[8] = {
        "MPEG-2 video (ES)",    "MPEG-1 video (ES)", "MPEG-1 audio", "MPEG-2 program stream",
        "MPEG-1 system stream", "Super Video CD",    "Video CD",     "Video information"};
    static const char* const names[8] = {"video2ext", "video1ext", "audioext", "programext",
                                         "systemext", "svcdext",   "vcdext",   "vinfoext"};
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < 8; ++i) {
        grid->addWidget(new QLabel(labels[i], this), i, 0);
        edits_[i] = new QLineEdit(QString::fromStdString(*extension_field(e, i)), this);
        edits_[i]->setObjectName(names[i]);
        edits_[i]->setMaxLength(7);
        grid->addWidget(edits_[i], i, 1);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    grid->addWidget(buttons, 8, 0, 1, 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &ExtensionsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void ExtensionsDialog::accept() {
    extensions edited = e_;
    for (int i = 0; i < 8; ++i) {
        const std::string text = edits_[i]->text().trimmed().toStdString();
        if (!text.empty()) *extension_field(edited, i) = text;
    }
    std::string error;
    if (!write_extensions(edited, &error)) {
        win::MsgBox(error, win::vbExclamation, "Vireo Studio");
        return;
    }
    e_ = edited;
    QDialog::accept();
}

PerformanceDialog::PerformanceDialog(int32_t code, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Performance");
    setObjectName("110");
    const performance_texts t = performance_report(code);
    auto* grid = new QGridLayout(this);
    const struct {
        const char* label;
        int id;
        const std::string* value;
        int pct_id;
        const std::string* pct;
    } rows[] = {{"Elapsed:", 1025, &t.elapsed, 0, nullptr},
                {"Frames:", 1021, &t.frames, 1027, &t.duration},
                {"Frame reading:", 1028, &t.reading, 1031, &t.reading_pct},
                {"RGB to YUV:", 1030, &t.conversion, 1033, &t.conversion_pct},
                {"Encoding:", 1034, &t.encoding, 1035, &t.encoding_pct}};
    int r = 0;
    for (const auto& row : rows) {
        grid->addWidget(new QLabel(row.label, this), r, 0);
        auto* v = control<QLabel>(this, row.id);
        v->setText(QString::fromStdString(*row.value));
        grid->addWidget(v, r, 1);
        if (row.pct) {
            auto* p = control<QLabel>(this, row.pct_id);
            p->setText(QString::fromStdString(*row.pct));
            grid->addWidget(p, r, 2);
        }
        ++r;
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    grid->addWidget(buttons, r, 0, 1, 3);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
}

void install_dialogs() {
    plugin_state& st = state();
    if (!st.settings_dialog)
        st.settings_dialog = [](settings_record& s) {
            // A host without a widget application gets no dialog: Cancel.
            if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return -1;
            return SettingsDialog(s).run();
        };
    if (!st.performance_dialog)
        st.performance_dialog = [](int32_t code) {
            if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
            PerformanceDialog d(code);
            win::RunModal(d);
        };
}

}  // namespace vireo_premiere

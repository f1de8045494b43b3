#include "vireo/premiere/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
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
#include <QVBoxLayout>
#include <memory>

#include "vireo/premiere/Plugin.h"
#include "vireo/sources/JobParams.h"
#include "vireosp/dialogs/AboutPage.h"
#include "vireosp/dialogs/AdvancedVbrDialog.h"
#include "vireosp/dialogs/Help.h"
#include "vireosp/dialogs/PulldownDialog.h"
#include "vireosp/dialogs/QualityDialog.h"
#include "vireosp/dialogs/VideoSettingDialog.h"
#include "vireosp/model/Text.h"
#include "win/Modal.h"
#include "win/Prompt.h"

namespace vireo_premiere {

namespace {

namespace mode = sources::mode;
namespace flag = sources::flag;

template <typename T>
T* control(QWidget* parent, int id) {
    auto* c = new T(parent);
    c->setObjectName(QString::number(id));
    return c;
}

bool mpeg1_or_cd(uint32_t m) {
    return m == mode::kMpeg1Es || m == mode::kMpeg1System || m == mode::kSvcd || m == mode::kVcd;
}

// The program's control ids and the plug-in's for the same controls.
constexpr std::pair<int, int> kPluginIds[] = {
    {1018, 1040}, {1008, 1110}, {1009, 1111}, {1010, 1112}, {1011, 1113}, {1012, 1114},
    {1013, 1115}, {1014, 1116}, {1016, 1118}, {1017, 1119}, {1034, 1120}, {1097, 1121},
    {1065, 1143}, {1368, 1142}, {1037, 1138}, {1233, 1140}, {1230, 1106}, {1274, 1167},
    {1275, 1168}, {1276, 1169}, {1277, 1170}, {1225, 1100}};

std::string chosen_pdn() {
    win::FileDialogRequest r;
    r.title = vireosp::tr_text("Pulldown List");
    r.filter = vireosp::tr_text("Pulldown List (*.pdn)") + "|*.pdn";
    r.defaultExt = "pdn";
    r.flags = win::cdlOFNFileMustExist | win::cdlOFNHideReadOnly;
    return win::ShowOpen(r);
}

// A window's text as the walk reads it: a window's title, a control's text,
// at most 512 characters.
QString window_text(const QWidget* w) {
    QString text;
    if (auto* label = qobject_cast<const QLabel*>(w))
        text = label->text();
    else if (auto* button = qobject_cast<const QAbstractButton*>(w))
        text = button->text();
    else if (auto* edit = qobject_cast<const QLineEdit*>(w))
        text = edit->text();
    else if (auto* group = qobject_cast<const QGroupBox*>(w))
        text = group->title();
    else
        text = w->windowTitle();
    return text.left(512);
}

bool qualifies(const QWidget* w) {
    const QString text = window_text(w);
    if (!text.contains("MPEG-2 MP@ML") || !text.contains("MPEG-1 Audio") || !w->parentWidget())
        return false;
    for (const QWidget* a = w->parentWidget()->parentWidget(); a; a = a->parentWidget())
        if (window_text(a).contains("Adobe Premiere")) return true;
    return false;
}

QWidget* find_owner(QWidget* w) {
    if (qualifies(w)) return w->parentWidget();
    for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (QWidget* found = find_owner(child)) return found;
    return nullptr;
}

}  // namespace

QWidget* settings_owner() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (QWidget* found = find_owner(top)) return found;
    // The host's main window is no widget of ours: the dialog then has no owner.
    return nullptr;
}

record_job::record_job(const settings_record& s) : job(vireosp::make_job()) {
    record_to_job(s, *job);
    sources::job& j = *job;
    j.video_out = 1;
    j.audio_out = !(s.mode & mode::kMultiplexed);
    // What the modes need when the dialog opens; stored only with a change on OK.
    if (mpeg1_or_cd(s.mode)) j.vaf_out = 0;
    if (s.mode == mode::kSvcd) j.audio.audio_crc = 1;
    if (s.mode == mode::kVcd)
        j.audio.audio_bitrate_index = 6, j.audio.stereo_mode = 1, j.audio.audio_crc = 0;
}

SettingsDialog::SettingsDialog(settings_record& s, QWidget* parent)
    : record_job(s), EncodeSettingDialog(*job, parent, form::settings_only), s_(s) {
    setWindowTitle("Vireo Studio");
    setObjectName("119");
    vireosp::watch_help(this, "plugin-settings");
    timecode_rate_ = std::clamp(s.timecode_rate, 0, 2);
    for (auto [program, plugin] : kPluginIds)
        if (QWidget* w = findChild<QWidget*>(QString::number(program)))
            w->setObjectName(QString::number(plugin));
    if (auto* panscan = findChild<QCheckBox*>("1142")) panscan->setText(tr("PanScan"));
    // The plug-in has no display extension dialog: Shift does nothing there.
    shift_held = [] { return false; };
    extension = [](const std::string& name) { return extension_of(state().ext, name); };

    // The program's dialog, rearranged as the plug-in places its controls: the audio settings
    // where the title and the input files were (hidden), the frame rate beside the start
    // timecode, labels for the two names that always exist, Extensions among the Advanced
    // buttons and About with OK and Cancel at the foot.
    QGridLayout* g = grid();
    auto* audio = new QGroupBox(tr("Audio setting"), this);
    auto* audio_box = new QHBoxLayout(audio);
    audio_rate_ = control<QComboBox>(audio, 1019);
    audio_rate_->addItems({"64", "96", "112", "128", "160", "192", "224", "256", "320", "384"});
    auto* rate_label = new QLabel(tr("B&itrate"), audio);
    rate_label->setBuddy(audio_rate_);
    audio_box->addWidget(rate_label);
    audio_box->addWidget(audio_rate_);
    audio_box->addWidget(new QLabel(tr("kbits/s (when stereo)"), audio));
    audio_mode_ = control<QComboBox>(audio, 1145);
    audio_mode_->addItems({tr("Stereo"), tr("Joint Stereo"), tr("Dual Channel")});
    auto* mode_label = new QLabel(tr("Stereo Mode"), audio);
    mode_label->setBuddy(audio_mode_);
    audio_box->addWidget(mode_label);
    audio_box->addWidget(audio_mode_);
    crc_ = control<QCheckBox>(audio, 1049);
    crc_->setText(tr("&CRC"));
    audio_box->addWidget(crc_);
    g->addWidget(audio, 0, 0, 2, 5);

    // The start timecode row moves into its group, the frame rate under it.
    QWidget* frame_edit = findChild<QWidget*>("1106");
    int tc_row = 0, column = 0, rows = 0, columns = 0;
    g->getItemPosition(g->indexOf(frame_edit), &tc_row, &column, &rows, &columns);
    auto* timecode = new QGroupBox(tr("Time code setting"), this);
    auto* timecode_grid = new QGridLayout(timecode);
    for (int c = 0; c < 5; ++c) {
        QLayoutItem* item = g->itemAtPosition(tc_row, c);
        if (item == nullptr) continue;
        int r = 0, at = 0, rs = 0, cs = 0;
        g->getItemPosition(g->indexOf(item), &r, &at, &rs, &cs);
        if (at != c) continue;
        g->removeItem(item);
        if (QWidget* w = item->widget()) {
            delete item;
            w->setParent(timecode);
            timecode_grid->addWidget(w, 0, c, 1, cs);
        } else if (QLayout* l = item->layout()) {
            l->setParent(nullptr);
            for (int i = 0; i < l->count(); ++i)
                if (QWidget* w = l->itemAt(i)->widget()) w->setParent(timecode);
            timecode_grid->addLayout(l, 0, c, 1, cs);
        }
    }
    auto* rates = new QGroupBox(tr("Frame rate"), timecode);
    auto* rates_box = new QHBoxLayout(rates);
    const char* names[3] = {"23.976/2&4", "2&5", "2&9.97/30"};
    for (int i = 0; i < 3; ++i) {
        rate_[i] = control<QRadioButton>(rates, 1380 + i);
        rate_[i]->setText(names[i]);  // numbers: the same in every language
        rates_box->addWidget(rate_[i]);
    }
    timecode_grid->addWidget(rates, 1, 0, 1, 5);
    g->addWidget(timecode, tc_row, 0, 1, 5);

    // The video and audio names have no switch here: each gets the switch's words as label.
    for (auto [edit_id, text] : {std::pair{"1110", "&Video files"}, {"1118", "&Audio file"}}) {
        QWidget* edit = findChild<QWidget*>(edit_id);
        int r = 0, c = 0, rs = 0, cs = 0;
        g->getItemPosition(g->indexOf(edit), &r, &c, &rs, &cs);
        auto* label = new QLabel(tr(text), this);
        label->setBuddy(edit);
        g->addWidget(label, r, 0);
    }

    auto* extensions_button = control<QPushButton>(this, 1395);
    extensions_button->setText(tr("&Extensions..."));
    QWidget* quality_button = findChild<QWidget*>("1121");
    for (int i = 0; i < g->count(); ++i)
        if (auto* row = qobject_cast<QBoxLayout*>(g->itemAt(i)->layout());
            row && row->indexOf(quality_button) >= 0) {
            row->insertWidget(row->indexOf(quality_button), extensions_button);
            break;
        }
    auto* about = control<QPushButton>(this, 1144);
    about->setText(tr("About..."));
    findChild<QDialogButtonBox*>()->addButton(about, QDialogButtonBox::ActionRole);
    // The box shows its buttons again as it lays them out: the program's "Encode Now" is not
    // the plug-in's.
    if (auto* now = findChild<QPushButton*>("1234")) now->hide();

    const sources::job& w = working_copy();
    audio_rate_->setCurrentIndex(std::clamp(w.audio.audio_bitrate_index, 0, 9));
    audio_mode_->setCurrentIndex(std::clamp(w.audio.stereo_mode - 1, 0, 2));
    crc_->setChecked(w.audio.audio_crc != 0);
    rate_[timecode_rate_]->setChecked(true);

    connect(audio_rate_, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
        working().audio.audio_bitrate_index = i;
        set_changed();
    });
    connect(audio_mode_, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
        working().audio.stereo_mode = i + 1;
        set_changed();
    });
    connect(crc_, &QCheckBox::clicked, this, [this](bool on) {
        working().audio.audio_crc = on;
        set_changed();
    });
    for (int i = 0; i < 3; ++i)
        connect(rate_[i], &QRadioButton::clicked, this, [this, i] {
            // Another rate chooses the conversion pair anew.
            timecode_rate_ = i;
            set_timecode_rate(working(), i);
            set_changed();
        });
    connect(extensions_button, &QPushButton::clicked, this, [this] {
        ExtensionsDialog dialog(state().ext, this);
        win::RunModal(dialog);
    });
    connect(about, &QPushButton::clicked, this, [this] {
        // The program's About page as a box of its own.
        QDialog box(this);
        box.setWindowTitle(tr("About"));
        box.setObjectName("about");
        auto* layout = new QVBoxLayout(&box);
        const vireosp::core_version core = vireosp::core_version_texts();
        layout->addWidget(new vireosp::AboutPage(core.version, core.date, core.time, &box));
        auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
        layout->addWidget(ok);
        connect(ok, &QDialogButtonBox::accepted, &box, &QDialog::accept);
        win::RunModal(box);
    });

    // The sub-dialogs run through the modal runner; Video hides its frame-rate row.
    run_video = [this](sources::job_settings& settings) {
        vireosp::VideoSettingDialog dialog(settings, this);
        for (const char* id : {"1418", "1424"})
            if (auto* w = dialog.findChild<QWidget*>(id)) w->hide();
        for (QLabel* label : dialog.findChildren<QLabel*>())
            if (label->buddy() && label->buddy()->objectName() == "1418") label->hide();
        return win::RunModal(dialog);
    };
    run_quality = [this](vireosp::picture_params& p) {
        // The typed start timecode is taken first, as on OK.
        read_timecode();
        vireosp::QualityDialog dialog(p, this);
        return win::RunModal(dialog);
    };
    run_pulldown = [this](sources::job_chapter* list, const sources::job& w) {
        return pulldown(list, w);
    };
    run_bitalloc = [this](sources::job& w, int32_t& mn, int32_t& mx, int32_t& avg, int32_t& bias) {
        return bit_allocation(w, mn, mx, avg, bias);
    };
}

int SettingsDialog::pulldown(sources::job_chapter* list, const sources::job& w) {
    vireosp::PulldownDialog dialog(list, w, {}, this);
    auto* load = control<QPushButton>(&dialog, 1383);
    load->setText(tr("&Load..."));
    dialog.layout()->addWidget(load);
    connect(load, &QPushButton::clicked, &dialog, [this, &dialog] {
        const std::string path = chosen_pdn();
        if (path.empty()) return;
        // The file's frames count from the current start timecode.
        auto record = std::make_unique<settings_record>(s_);
        job_to_record(working(), *record);
        record->timecode_rate = timecode_rate_;
        if (!load_pdn(*record, path)) return;
        auto loaded = vireosp::make_job();
        record_to_job(*record, *loaded);
        // The load goes into the working settings at once; cancelling the
        // list afterwards keeps it.
        sources::job_settings& ws = working().settings;
        ws.chapter_count = loaded->settings.chapter_count;
        std::memcpy(ws.chapters, loaded->settings.chapters, sizeof ws.chapters);
        std::memcpy(ws.chapter_frames, loaded->settings.chapter_frames, sizeof ws.chapter_frames);
        for (int i = ws.chapter_count; i < sources::kMaxJobChapters; ++i)
            ws.chapters[i] = {}, ws.chapter_frames[i] = {};
        set_changed();
        dialog.replace_list(ws.chapters);
    });
    return win::RunModal(dialog);
}

void planning_build(const sources::job& w, vireo_params& p) {
    auto copy = vireosp::make_job();
    sources::job_copy(copy.get(), &w);
    copy->video_out = 1;
    copy->audio_out = 0;
    copy->settings.video_type = mode::kMultipassVbr;
    sources::job_build_params(copy.get(), &p);
    auto defaults = std::make_unique<vireo_params>();
    vireo_params_default(defaults.get());
    p.ve_w = defaults->ve_w, p.ve_h = defaults->ve_h;
    p.ve_frame_rate_idx = defaults->ve_frame_rate_idx;
    p.xe_exec_mode = XE_EXEC_MODE_ES, p.ve_exec_mode = VE_EXEC_MODE_MULTIPASS_VBR, p.ve_mpeg1 = 0;
    p.ve_video_enable = 1, p.ae_audio_enable = 0;
    sources::job_clear_clips(copy.get());
}

int SettingsDialog::bit_allocation(sources::job& w, int32_t& minimum, int32_t& maximum,
                                   int32_t& average, int32_t& bias) {
    auto params = std::make_unique<vireo_params>();
    planning_build(w, *params);
    return vireosp::bitalloc_dialog_run(this, *params, nullptr, minimum, maximum, average, bias);
}

void SettingsDialog::choose_mode(int position) {
    if (auto* modes = findChild<QComboBox*>("1040")) modes->setCurrentIndex(position);
}

void SettingsDialog::accept() {
    if (changed()) {
        // What the CD modes require; the export applies its own checks again.
        sources::job& w = working();
        sources::job_settings& o = w.settings;
        if (o.video_type == mode::kSvcd) {
            o.flags &= ~(flag::kHalfWidth | flag::kHalfHeight | flag::kDvdCompliant);
            o.cbr_bitrate = std::min(o.cbr_bitrate, 2460);
            if (o.aspect_ratio != 2 && o.aspect_ratio != 3) o.aspect_ratio = 2;
            w.audio.audio_crc = 1;
        } else if (o.video_type == mode::kVcd) {
            o.flags &= ~flag::kDvdCompliant;
            w.audio.stereo_mode = 1;
            w.audio.audio_bitrate_index = 6;
            w.audio.audio_crc = 0;
        }
        if (mpeg1_or_cd(o.video_type)) w.vaf_out = 0;
    }
    EncodeSettingDialog::accept();
    if (result() == 1) {
        job_to_record(*job, s_);
        s_.timecode_rate = timecode_rate_;
    }
}

void SettingsDialog::reject() {
    cancelled_ = true;
    EncodeSettingDialog::reject();
}

int SettingsDialog::run() {
    const int result = win::RunModal(*this);
    return cancelled_ ? -1 : result;
}

ExtensionsDialog::ExtensionsDialog(extensions& e, QWidget* parent) : QDialog(parent), e_(e) {
    setWindowTitle(tr("Extensions"));
    setObjectName("145");
    vireosp::watch_help(this, "plugin-extensions");
    static const char* const labels[8] = {
        "MPEG-2 video (ES)",    "MPEG-1 video (ES)", "MPEG-1 audio", "MPEG-2 program stream",
        "MPEG-1 system stream", "Super Video CD",    "Video CD",     "Video information"};
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < 8; ++i) {
        grid->addWidget(new QLabel(tr(labels[i]), this), i, 0);
        edits_[i] = new QLineEdit(QString::fromStdString(e.*kExtensionValues[i].field), this);
        edits_[i]->setObjectName(kExtensionValues[i].name);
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
        if (!text.empty()) edited.*kExtensionValues[i].field = text;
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
    setWindowTitle(tr("Performance"));
    setObjectName("110");
    vireosp::watch_help(this, "plugin-performance");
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
        grid->addWidget(new QLabel(tr(row.label), this), r, 0);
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
            return SettingsDialog(s, settings_owner()).run();
        };
    if (!st.performance_dialog)
        st.performance_dialog = [](int32_t code) {
            if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
            PerformanceDialog d(code);
            win::RunModal(d);
        };
}

}  // namespace vireo_premiere

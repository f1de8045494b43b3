// The plug-in's dialogs: its settings dialog over the settings record and the
// Performance dialog. Controls carry their ids as object names.
#pragma once

#include <QDialog>
#include <cstdint>

#include "vireo/premiere/Settings.h"
#include "vireo/vireo.h"
#include "vireosp/dialogs/EncodeSettingDialog.h"
#include "vireosp/model/JobList.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace vireo_premiere {

// The job a settings dialog edits, made before the dialog over it.
struct record_job {
    explicit record_job(const settings_record& s);
    vireosp::job_ptr job;
};

// The settings dialog (119): the program's Encode setting dialog in its
// settings-only form over the record's job, with the plug-in's audio
// settings, timecode rate, Extensions and About, and its own sub-dialogs.
class SettingsDialog : private record_job, public vireosp::EncodeSettingDialog {
public:
    explicit SettingsDialog(settings_record& s, QWidget* parent = nullptr);
    // 1 OK with a change (the record then holds the result), 0 OK without
    // one, -1 Cancel.
    int run();
    // Chooses the mode list's entry, as the user would.
    void choose_mode(int position);
    void accept() override;
    void reject() override;

private:
    int pulldown(sources::job_chapter* list, const sources::job& w);
    int bit_allocation(sources::job& w, int32_t& minimum, int32_t& maximum, int32_t& average,
                       int32_t& bias);
    settings_record& s_;
    int32_t timecode_rate_ = 2;
    bool cancelled_ = false;
    QComboBox *audio_rate_ = nullptr, *audio_mode_ = nullptr;
    QCheckBox* crc_ = nullptr;
    QRadioButton* rate_[3] = {};
};

// The planning build for the bit-allocation dialog: the export's parameters
// that planning needs, multipass VBR with the three rates, no frame-rate code
// or picture size (the core's defaults; the file's header gives its own).
void planning_build(const sources::job& w, vireo_params& p);

// The eight output extensions of the product key; OK writes them back.
class ExtensionsDialog : public QDialog {
public:
    explicit ExtensionsDialog(extensions& e, QWidget* parent = nullptr);
    void accept() override;

private:
    extensions& e_;
    QLineEdit* edits_[8] = {};
};

// The Performance dialog for the frame-rate code of the last export.
class PerformanceDialog : public QDialog {
public:
    explicit PerformanceDialog(int32_t code, QWidget* parent = nullptr);
};

// The owner of the settings dialog: the parent of the first window, walking
// the top-level windows and their children depth first, whose text names
// both formats ("MPEG-2 MP@ML", "MPEG-1 Audio") and one of whose parent's
// ancestors says "Adobe Premiere"; null when none does.
QWidget* settings_owner();

// Installs the dialogs as the plug-in's.
void install_dialogs();

}  // namespace vireo_premiere

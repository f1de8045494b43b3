// The plug-in's dialogs: its settings dialog over the settings record and the
// Performance dialog. Controls carry their ids as object names.
#pragma once

#include <QDialog>
#include <cstdint>

#include "Settings.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace vireo_premiere {

class SettingsDialog : public QDialog {
public:
    explicit SettingsDialog(settings_record& s, QWidget* parent = nullptr);
    // 1 OK with a change, 0 OK without one, -1 Cancel.
    int run();
    void choose_mode(int position);
    void open_video();
    void accept() override;
    void reject() override;

private:
    void load();
    void read_timecode();
    settings_record& s_;
    bool changed_ = false;
    uint32_t mode_ = 1;
    QComboBox *modes_ = nullptr, *audio_rate_ = nullptr, *audio_mode_ = nullptr, *aspect_ = nullptr;
    QCheckBox *crc_ = nullptr, *vinfo_ = nullptr, *drop_ = nullptr, *panscan_ = nullptr;
    QLineEdit *frame_ = nullptr, *tc_[4] = {}, *cbr_ = nullptr, *video_ = nullptr,
              *video2_ = nullptr, *vinfo_name_ = nullptr, *audio_name_ = nullptr;
    QRadioButton* rate_[3] = {};
};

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

// Installs the dialogs as the plug-in's.
void install_dialogs();

}  // namespace vireo_premiere

// Dialog 177 "Sequence display extension setting": the video format, the
// colour description and the display size a job's stream announces.
#pragma once

#include <QDialog>

#include "vireo/sources/Job.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace vireosp {

class DisplayExtensionDialog : public QDialog {
    Q_OBJECT
public:
    DisplayExtensionDialog(sources::job_settings& s, QWidget* parent = nullptr);
    void accept() override;

private:
    void colour_switched(bool on);

    sources::job_settings& s_;
    int values_[4] = {};  // video format, primaries, transfer, matrix
    bool description_ = false;
    int width_ = 0, height_ = 0;
    bool updating_ = false;
    QComboBox* combos_[4] = {};
    QCheckBox* description_box_ = nullptr;
    QLineEdit *width_edit_ = nullptr, *height_edit_ = nullptr;
};

}  // namespace vireosp

#include "vireosp/dialogs/DisplayExtensionDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include "Controls.h"
#include "vireosp/dialogs/Help.h"

namespace vireosp {

using namespace sources;

DisplayExtensionDialog::DisplayExtensionDialog(job_settings& s, QWidget* parent)
    : QDialog(parent), s_(s) {
    setWindowTitle(tr("Sequence display extension setting"));
    watch_help(this, "display-extension");
    values_[0] = s.video_format;
    values_[1] = s.color_primaries;
    values_[2] = s.transfer_characteristics;
    values_[3] = s.matrix_coefficients;
    description_ = s.flags & flag::kColorDescription;
    width_ = s.display_width;
    height_ = s.display_height;

    const QStringList colours = {tr("(Forbidden)"),
                                 "ITU-R BT.709",
                                 tr("Unspecified Video"),
                                 tr("Reserved"),
                                 tr("ITU-R BT.470-2 System M"),
                                 tr("ITU-R BT.470-2 System B, G"),
                                 "SMPTE 170M",
                                 "SMPTE 240M (1987)"};
    QStringList matrix = colours;
    matrix[4] = "FCC";
    const QStringList lists[4] = {
        {tr("Component"), "PAL", "NTSC", "SECAM", "MAC", tr("Unspecified")},
        colours,
        colours + QStringList{tr("Linear transfer characteristics")},
        matrix};
    const QString labels[4] = {tr("Video format"), tr("Colour primaries"),
                               tr("Transfer characteristics"), tr("Matrix coefficients")};
    const int ids[4] = {1426, 1428, 1429, 1430};
    auto* form = new QFormLayout(this);
    description_box_ = make_control<QCheckBox>(this, 1427, tr("Colour description"));
    description_box_->setChecked(description_);
    for (int i = 0; i < 4; ++i) {
        combos_[i] = make_control<QComboBox>(this, ids[i]);
        combos_[i]->addItems(lists[i]);
        combos_[i]->setCurrentIndex(values_[i] < combos_[i]->count() ? values_[i] : -1);
        form->addRow(labels[i], combos_[i]);
        if (i == 0) form->addRow(description_box_);
        connect(combos_[i], &QComboBox::currentIndexChanged, this, [this, i](int index) {
            if (!updating_ && index >= 0) values_[i] = index;
        });
    }
    auto size_edit = [&](int id, const QString& label, int& value) {
        auto* e = make_control<QLineEdit>(this, id);
        e->setMaxLength(4);
        e->setText(QString::number(value));
        form->addRow(label, e);
        connect(e, &QLineEdit::editingFinished, this,
                [e, &value] { value = digits_value(e->text().toStdString()); });
        return e;
    };
    width_edit_ = size_edit(1431, tr("Display horizontal size"), width_);
    height_edit_ = size_edit(1432, tr("Display vertical size"), height_);
    QPushButton* ok = nullptr;
    form->addRow(make_ok_cancel(this, &ok));
    colour_switched(description_);
    connect(description_box_, &QCheckBox::toggled, this, &DisplayExtensionDialog::colour_switched);
}

void DisplayExtensionDialog::colour_switched(bool on) {
    description_ = on;
    updating_ = true;
    for (int i = 1; i < 4; ++i) {
        combos_[i]->setEnabled(on);
        combos_[i]->setCurrentIndex(on && values_[i] < combos_[i]->count() ? values_[i] : -1);
    }
    updating_ = false;
}

void DisplayExtensionDialog::accept() {
    s_.video_format = uint8_t(values_[0]);
    s_.color_primaries = uint8_t(values_[1]);
    s_.transfer_characteristics = uint8_t(values_[2]);
    s_.matrix_coefficients = uint8_t(values_[3]);
    s_.flags =
        description_ ? s_.flags | flag::kColorDescription : s_.flags & ~flag::kColorDescription;
    s_.display_width = width_;
    s_.display_height = height_;
    done(QDialog::Accepted);
}

}  // namespace vireosp

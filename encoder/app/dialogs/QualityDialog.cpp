/*
 * Edits a set of picture parameters in copy_ and writes it back to the caller's set on OK. The
 * values can come from a simple kind and level, from a stored preset or from the detail controls,
 * and copy_.kind records which: 0 to 2 for a simple kind, 3 for a preset, 255 after a preset was
 * altered. Changes made by code set updating_ so that the widgets' signals don't write back into
 * copy_. Each change ends in update_ok(), which enables OK while copy_ differs from the original.
 * SaveParamsDialog asks for a name and stores the set as a preset.
 */
#include "vireosp/dialogs/QualityDialog.h"

#include <QButtonGroup>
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
#include <QSlider>
#include <QVBoxLayout>

#include "Controls.h"
#include "vireosp/dialogs/Help.h"
#include "vireosp/model/Text.h"
#include "win/Prompt.h"

namespace vireosp {

SaveParamsDialog::SaveParamsDialog(picture_params& set, QWidget* parent)
    : QDialog(parent), set_(set) {
    setWindowTitle(tr("Save parameter set"));
    watch_help(this, "save-parameter-set");
    auto* box = new QVBoxLayout(this);
    edit_ = make_control<QLineEdit>(this, 1273);
    // The set keeps 31 bytes of name; longer names are cut on OK.
    edit_->setMaxLength(31);
    edit_->setText(QString::fromStdString(set.name_text()));
    box->addWidget(edit_);
    box->addWidget(make_ok_cancel(this, &ok_));
    ok_->setEnabled(!edit_->text().isEmpty());
    connect(edit_, &QLineEdit::textChanged, this,
            [this](const QString& t) { ok_->setEnabled(!t.isEmpty()); });
}

void SaveParamsDialog::accept() {
    // The name goes into a copy first, so answering No or a failed write leaves the caller's set
    // unchanged.
    picture_params named = set_;
    named.set_name(edit_->text().toStdString());
    // Read back after the cut to 31 bytes, so that the check for an existing preset and the write
    // use the name as it is really kept.
    const std::string name = named.name_text();
    if (name.empty()) return;
    const bool existed = picture_preset_exists(name);
    if (existed && win::MsgBox(tr_with_name("Replace '%s' ?", QString::fromStdString(name)),
                               win::vbYesNo | win::vbQuestion) != win::vbYes)
        return;
    if (!picture_preset_write(name, named)) return;
    set_.set_name(name);
    // The result tells QualityDialog::save() whether the name is new (1) or replaced a preset that
    // is already listed (2).
    done(existed ? 2 : 1);
}

// Wires one value to a slider, an edit and arrows through member pointers into copy_. The edit is
// the hub: slider and arrows write its text, and the text handler stores the value. A null "on"
// means no check box, and the ids then start at the slider: 1263 slider, 1264 edit, 1265 arrows.
// The handlers keep a reference to d, so it must live as long as the widgets.
void QualityDialog::add_detail(detail& d, int first_id, const QString& text,
                               uint8_t picture_params::*on, uint8_t picture_params::*value, int low,
                               int high, int length) {
    d.on = on;
    d.value = value;
    d.low = low;
    d.high = high;
    int id = first_id;
    if (on) d.check = make_control<QCheckBox>(this, id++, text);
    d.slider = make_control<QSlider>(this, id++, Qt::Horizontal);
    d.slider->setRange(low, high);
    d.edit = make_control<QLineEdit>(this, id++);
    d.edit->setMaxLength(length);
    // The edit's own change takes what the arrows write into it.
    d.spin = make_arrows(this, id++, d.edit);
    d.spin->SetRange(low, high);
    if (d.check)
        connect(d.check, &QCheckBox::toggled, this, [this, &d](bool on) {
            // The signal also fires when show_values() sets the box, and then copy_ already holds
            // the state.
            if (updating_) return;
            copy_.*d.on = on ? 1 : 0;
            for (QWidget* w : {static_cast<QWidget*>(d.slider), static_cast<QWidget*>(d.edit),
                               static_cast<QWidget*>(d.spin)})
                w->setEnabled(on);
            detail_changed();
        });
    connect(d.edit, &QLineEdit::textChanged, this, [this, &d](const QString& t) {
        if (updating_) return;
        const int v = digits_value(t.toStdString());
        // The value is stored even while it is out of range, capped to fit a byte: 300 becomes
        // 255. The slider follows for values in range only, so typing 1 on the way to 10 in a 2 to
        // 10 field leaves it where it was.
        copy_.*d.value = uint8_t(std::min(v, 255));
        if (v >= d.low && v <= d.high) {
            updating_ = true;
            d.slider->setValue(v);
            updating_ = false;
        }
        detail_changed();
    });
    connect(d.edit, &QLineEdit::editingFinished, this, [this, &d] {
        // Once editing ends the number is forced into range, so a 1 left in a 2 to 10 field turns
        // into 2. Writing the text runs the handler above, which stores the corrected value.
        const int v = std::clamp(digits_value(d.edit->text().toStdString()), d.low, d.high);
        if (d.edit->text() != QString::number(v)) d.edit->setText(QString::number(v));
    });
    auto moved = [this, &d](int v) {
        // The guard breaks the circle in which the edit moves the slider and the slider rewrites
        // the edit.
        if (!updating_) d.edit->setText(QString::number(v));
    };
    connect(d.slider, &QSlider::valueChanged, this, moved);
}

QualityDialog::QualityDialog(picture_params& set, QWidget* parent)
    : QDialog(parent), set_(set), copy_(set) {
    setWindowTitle(tr("Quality setting"));
    watch_help(this, "quality-setting");
    run_save = [this](picture_params& p) { return SaveParamsDialog(p, this).exec(); };
    auto* layout = new QVBoxLayout(this);

    auto* simple = new QGroupBox(tr("Simple setting"), this);
    auto* sg = new QGridLayout(simple);
    kinds_ = new QButtonGroup(this);
    const char* const kKinds[3] = {"&Natural picture", "Computer &Graphics", "Ani&mation"};
    for (int k = 0; k < 3; ++k) {
        kind_buttons_[k] = make_control<QRadioButton>(this, 1238 + k, tr(kKinds[k]));
        kinds_->addButton(kind_buttons_[k]);
        sg->addWidget(kind_buttons_[k], 0, k);
        // Reacts to clicks by the user; setChecked() calls elsewhere in the dialog don't apply a
        // setting again.
        connect(kind_buttons_[k], &QRadioButton::clicked, this,
                [this, k] { simple_chosen(k, level_->value()); });
    }
    level_ = make_control<QSlider>(this, 1241, Qt::Horizontal);
    level_->setRange(0, 4);
    level_->setSingleStep(1);
    level_->setPageStep(1);
    easy_ = make_control<QLabel>(this, 1249, tr("Easy"));
    difficult_ = make_control<QLabel>(this, 1250, tr("Difficult"));
    sg->addWidget(easy_, 1, 0);
    sg->addWidget(level_, 1, 1);
    sg->addWidget(difficult_, 1, 2);
    use_template_ = make_control<QRadioButton>(this, 1245, tr("Use T&emplate"));
    kinds_->addButton(use_template_);
    presets_ = make_control<QComboBox>(this, 1246);
    remove_ = make_control<QPushButton>(this, 1272, tr("&Remove..."));
    sg->addWidget(use_template_, 2, 0);
    sg->addWidget(presets_, 2, 1);
    sg->addWidget(remove_, 2, 2);
    layout->addWidget(simple);

    auto* detailed = new QGridLayout;
    add_detail(details_[0], 1251, tr("&Low pass filter"), &picture_params::h_filter,
               &picture_params::h_filter_idx, 2, 10, 2);
    add_detail(details_[1], 1255, tr("Effect restricted &vertical filter"),
               &picture_params::v_filter, &picture_params::v_filter_val, 1, 64, 2);
    add_detail(details_[2], 1259, tr("&Dithered quantization"), &picture_params::dither,
               &picture_params::dither_max, 1, 128, 3);
    add_detail(details_[3], 1263, {}, nullptr, &picture_params::q_char_f, 0, 64, 2);
    for (int i = 0; i < 4; ++i) {
        detail& d = details_[i];
        if (d.check)
            detailed->addWidget(d.check, i, 0);
        else {
            // The letter leads to the slider, shown underlined.
            auto* label = new QLabel(tr("&Quantizer characteristics (Flat part priority)"), this);
            label->setBuddy(d.slider);
            detailed->addWidget(label, i, 0);
        }
        detailed->addWidget(d.slider, i, 1);
        detailed->addWidget(d.edit, i, 2);
        detailed->addWidget(d.spin, i, 3);
    }
    layout->addLayout(detailed);

    auto* radios = new QHBoxLayout;
    auto* dc_box = new QGroupBox(tr("Intra block DC precision"), this);
    auto* dcl = new QHBoxLayout(dc_box);
    const char* const kDc[3] = {"&8", "&9", "1&0"};
    for (int i = 0; i < 3; ++i) {
        dc_[i] = make_control<QRadioButton>(dc_box, 1266 + i, tr(kDc[i]));
        dcl->addWidget(dc_[i]);
        connect(dc_[i], &QRadioButton::clicked, this, [this, i] {
            copy_.dc_prec = uint8_t(i);
            update_ok();
        });
    }
    auto* scan_box = new QGroupBox(tr("Block scanning order"), this);
    auto* scl = new QHBoxLayout(scan_box);
    zigzag_ = make_control<QRadioButton>(scan_box, 1090, tr("&Zigzag"));
    alternate_ = make_control<QRadioButton>(scan_box, 1269, tr("Alternate"));
    scl->addWidget(zigzag_);
    scl->addWidget(alternate_);
    for (QRadioButton* b : {zigzag_, alternate_})
        connect(b, &QRadioButton::clicked, this, [this, b] {
            copy_.als = b == alternate_;
            update_ok();
        });
    radios->addWidget(dc_box);
    radios->addWidget(scan_box);
    layout->addLayout(radios);
    progressive_ = make_control<QCheckBox>(this, 1062, tr("&Progressive frame flag"));
    connect(progressive_, &QCheckBox::clicked, this, [this](bool on) {
        copy_.progressive = on;
        update_ok();
    });
    layout->addWidget(progressive_);
    auto* save = make_control<QPushButton>(this, 1220, tr("&Save..."));
    auto* buttons = make_ok_cancel(this, &ok_);
    buttons->addButton(save, QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);

    for (const std::string& n : picture_preset_names())
        presets_->addItem(QString::fromStdString(n));
    presets_->setCurrentIndex(presets_->count() > 0 ? 0 : -1);
    use_template_->setEnabled(presets_->count() > 0);
    show_presets(false);
    // A simple kind is applied afresh, with the level capped at 4, so the details shown are those
    // of the current tables. If they differ from the caller's set, update_ok() at the end enables
    // OK at once. Any other kind opens with no kind button checked and no level slider.
    if (copy_.kind < 3) {
        kind_buttons_[copy_.kind]->setChecked(true);
        apply_simple_setting(copy_, copy_.kind, std::min<int>(copy_.level, 4));
        show_simple(true);
    } else {
        show_simple(false);
    }
    show_values();

    connect(level_, &QSlider::valueChanged, this, [this](int level) {
        if (!updating_ && copy_.kind < 3) simple_chosen(copy_.kind, level);
    });
    connect(use_template_, &QRadioButton::clicked, this, [this] {
        // Must come before load_preset() can matter to the combo box: its handler ignores index
        // changes unless the kind is 3.
        copy_.kind = 3;
        show_presets(true);
        show_simple(false);
        load_preset();
    });
    connect(presets_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!updating_ && index >= 0 && copy_.kind == 3) load_preset();
    });
    connect(save, &QPushButton::clicked, this, &QualityDialog::save);
    connect(remove_, &QPushButton::clicked, this, &QualityDialog::remove);
    update_ok();
}

// Copies copy_ into the widgets. The updating_ flag keeps the half-filled controls from writing
// back, which is also why the enabled states are set here directly: the check box handler returns
// early.
void QualityDialog::show_values() {
    updating_ = true;
    for (detail& d : details_) {
        const int v = copy_.*d.value;
        d.edit->setText(QString::number(v));
        d.slider->setValue(v);
        if (d.check) {
            const bool on = copy_.*d.on != 0;
            d.check->setChecked(on);
            for (QWidget* w : {static_cast<QWidget*>(d.slider), static_cast<QWidget*>(d.edit),
                               static_cast<QWidget*>(d.spin)})
                w->setEnabled(on);
        }
    }
    if (copy_.dc_prec < 3) dc_[copy_.dc_prec]->setChecked(true);
    (copy_.als ? alternate_ : zigzag_)->setChecked(true);
    progressive_->setChecked(copy_.progressive);
    // Without a simple kind and a valid level the slider rests in the middle, at 2.
    level_->setValue(copy_.kind < 3 && copy_.level < 5 ? copy_.level : 2);
    updating_ = false;
}

void QualityDialog::show_simple(bool slider_shown) {
    for (QWidget* w : {static_cast<QWidget*>(level_), static_cast<QWidget*>(easy_),
                       static_cast<QWidget*>(difficult_)})
        w->setVisible(slider_shown);
}

void QualityDialog::show_presets(bool shown) {
    presets_->setVisible(shown);
    remove_->setVisible(shown);
}

// Unchecks the kind buttons and the template button together, which the group allows only while it
// isn't exclusive.
void QualityDialog::clear_kinds() {
    kinds_->setExclusive(false);
    for (QAbstractButton* b : kinds_->buttons()) b->setChecked(false);
    kinds_->setExclusive(true);
}

// Fills copy_ from a kind, 0 to 2, and a level, then refreshes the controls from it. The preset
// list gives way to the level slider.
void QualityDialog::simple_chosen(int kind, int level) {
    show_presets(false);
    show_simple(true);
    apply_simple_setting(copy_, kind, level);
    kind_buttons_[kind]->setChecked(true);
    show_values();
    update_ok();
}

// Runs after a detail was changed by hand. An altered preset loses its link to the template.
// Otherwise the values are compared with the simple settings: a full match checks its kind and
// level again, no match hides the slider, and any other answer clears the kinds but leaves the
// slider's visibility alone.
void QualityDialog::detail_changed() {
    if (copy_.kind == 3) {
        clear_kinds();
        updating_ = true;
        presets_->setCurrentIndex(-1);
        updating_ = false;
        copy_.kind = copy_.level = 255;
    } else {
        const identified found = identify_simple_setting(copy_);
        if (found == identified::entry) {
            kind_buttons_[copy_.kind]->setChecked(true);
            show_simple(true);
            // Without the flag, moving the slider would call simple_chosen() and rewrite the
            // details, including the text being typed.
            updating_ = true;
            level_->setValue(copy_.level);
            updating_ = false;
        } else {
            clear_kinds();
            if (found == identified::no_match) show_simple(false);
        }
    }
    update_ok();
}

// An empty selection or a preset that can't be read leaves the controls unrefreshed.
void QualityDialog::load_preset() {
    const QString name = presets_->currentText();
    if (name.isEmpty() || !picture_preset_read(name.toStdString(), copy_)) return;
    show_values();
    update_ok();
}

void QualityDialog::save() {
    const int result = run_save(copy_);
    // A new name is added and selected; a replaced one is already in the list. The flag keeps the
    // selection from loading the preset just written from copy_.
    if (result == 1) {
        updating_ = true;
        presets_->addItem(QString::fromStdString(copy_.name_text()));
        presets_->setCurrentIndex(presets_->count() - 1);
        updating_ = false;
        use_template_->setEnabled(true);
    }
    update_ok();
}

void QualityDialog::remove() {
    const QString name = presets_->currentText();
    if (name.isEmpty()) return;
    if (win::MsgBox(tr_with_name("Are you sure you want to delete '%s' ?", name),
                    win::vbYesNo | win::vbQuestion) != win::vbYes)
        return;
    if (!picture_preset_delete(name.toStdString())) return;
    const int index = presets_->currentIndex();
    updating_ = true;
    presets_->removeItem(index);
    // The preset before the deleted one becomes current, so index 2 moves to 1. Deleting index 0
    // stays at 0, the former second entry.
    presets_->setCurrentIndex(presets_->count() > 0 ? std::max(index - 1, 0) : -1);
    updating_ = false;
    if (presets_->count() > 0) {
        // The index change above was muted by updating_, so the new current preset is loaded
        // explicitly.
        load_preset();
        return;
    }
    // With the last preset gone, copy_ keeps its values but no source is checked, and the template
    // button is disabled.
    show_presets(false);
    clear_kinds();
    use_template_->setEnabled(false);
    update_ok();
}

// Compares with the caller's set rather than tracking edits, so going back to the original values
// disables OK again.
void QualityDialog::update_ok() {
    ok_->setEnabled(!copy_.same_values(set_));
}

void QualityDialog::accept() {
    // The caller's set is written here alone; saving a preset changes only the name in copy_.
    set_ = copy_;
    done(QDialog::Accepted);
}

}  // namespace vireosp

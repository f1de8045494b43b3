/*
 * Edits a pair of 8x8 quantize matrices, intra and non-intra, and manages named sets of them. The
 * dialog works on its own copy, m_, and writes the caller's record only in accept(). Cell edits,
 * mirroring and transposing end in changed(), which drops the preset selection and compares the
 * copy with the record; picking a preset loads the copy through preset_chosen() instead. These
 * paths share updating_, which tells the signal handlers that code, not the user, is filling a
 * control.
 */
#include "vireosp/dialogs/QuantMatrixDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Controls.h"
#include "vireosp/dialogs/Help.h"
#include "vireosp/model/Text.h"
#include "win/Prompt.h"

namespace vireosp {

// The caller's string is both the suggested name and the place where accept() leaves the answer,
// so it must outlive the dialog.
SaveMatrixDialog::SaveMatrixDialog(const QStringList& names, QString& name, QWidget* parent)
    : QDialog(parent), names_(names), name_(name) {
    setWindowTitle(tr("Save quantize matrices"));
    watch_help(this, "save-quantize-matrices");
    auto* box = new QVBoxLayout(this);
    box->addWidget(new QLabel(tr("Save these quantize matrices as:"), this));
    edit_ = make_control<QLineEdit>(this, 1221);
    edit_->setMaxLength(128);
    edit_->setText(name);
    box->addWidget(edit_);
    box->addWidget(make_ok_cancel(this, &ok_));
    ok_->setEnabled(!name.isEmpty());
    connect(edit_, &QLineEdit::textChanged, this,
            [this](const QString& t) { ok_->setEnabled(!t.isEmpty()); });
}

// Ends with the list position of the set to replace, or -1 for a new name. A reserved name or a
// "No" leaves the dialog open for another try.
void SaveMatrixDialog::accept() {
    const QString typed = edit_->text();
    if (typed.isEmpty()) return;
    name_ = typed;
    for (int i = 0; i < names_.size(); ++i) {
        // Built-in names are reserved in English too, whatever the list shows.
        const bool same = names_[i].compare(typed, Qt::CaseInsensitive) == 0 ||
                          (i < kBuiltinMatrixSets &&
                           typed.compare(builtin_matrix_name(i), Qt::CaseInsensitive) == 0);
        if (!same) continue;
        if (i < kBuiltinMatrixSets) {
            win::MsgBox(tr_text("This name is reserved. Please specify another name."),
                        win::vbCritical);
            return;
        }
        if (win::MsgBox(tr_with_name("Replace '%s' ?", names_[i]),
                        win::vbYesNo | win::vbQuestion) != win::vbYes)
            return;
        // Built-in matches have returned above, so position 0, a built-in's place, never gets here
        // and a result of 0 is left to mean cancel.
        done(i);
        return;
    }
    done(-1);
}

QuantMatrixDialog::QuantMatrixDialog(matrix_choice& record, QWidget* parent)
    : QDialog(parent), record_(record) {
    setWindowTitle(tr("Quantize Matrices setting"));
    watch_help(this, "quantize-matrices");
    run_save = [this](const QStringList& names, QString& name) {
        return SaveMatrixDialog(names, name, this).exec();
    };
    auto* layout = new QVBoxLayout(this);
    auto* grids = new QHBoxLayout;
    static const char* const kIcons[3] = {"\u25e5", "\u25e3", nullptr};
    for (int w = 0; w < 2; ++w) {
        auto* column = new QVBoxLayout;
        column->addWidget(new QLabel(w == 0 ? tr("Intra") : tr("Non intra"), this));
        auto* grid = new QGridLayout;
        grid->setSpacing(0);
        for (int i = 0; i < 64; ++i) {
            QLineEdit* e = make_control<QLineEdit>(this, (w == 0 ? 1418 : 1482) + i);
            e->setMaxLength(3);
            e->setFixedWidth(e->fontMetrics().averageCharWidth() * 3 + 10);
            e->setAlignment(Qt::AlignCenter);
            cells_[w][i] = e;
            grid->addWidget(e, i / 8, i % 8);
            // Typing keeps the value at most 127; leaving the cell raises it to 8.
            connect(e, &QLineEdit::textChanged, this, [this, w, i, e](const QString& t) {
                // Without this return, the setText() calls here and in show_matrices() would count
                // as edits.
                if (updating_) return;
                int v = digits_value(t.toStdString());
                // Three characters allow 999 at most, so dropping the last digit is enough: 128
                // becomes 12 and 999 becomes 99, in the number and in the cell alike.
                if (v > 127) {
                    v /= 10;
                    updating_ = true;
                    e->setText(t.left(2));
                    updating_ = false;
                }
                if (v != m_[w][i]) {
                    m_[w][i] = uint8_t(v);
                    changed(w);
                }
            });
            // A low value can't be refused during typing, since 1 may be the start of 16. A 5 is
            // therefore stored at first, then replaced by 8 and reported again here.
            connect(e, &QLineEdit::editingFinished, this, [this, w, i, e] {
                if (digits_value(e->text().toStdString()) >= 8) return;
                updating_ = true;
                e->setText("8");
                updating_ = false;
                if (m_[w][i] != 8) {
                    m_[w][i] = 8;
                    changed(w);
                }
            });
        }
        column->addLayout(grid);
        auto* row = new QHBoxLayout;
        for (int b = 0; b < 3; ++b) {
            auto* button =
                make_control<QPushButton>(this, (w == 0 ? 1212 : 1215) + b,
                                          kIcons[b] ? QString(kIcons[b]) : tr("&Transpose"));
            buttons_[w][b] = button;
            row->addWidget(button);
            // The two mirrors differ only in the flag; button 2 transposes. The cells are refilled
            // under updating_, so changed() runs once and not for each altered cell.
            connect(button, &QPushButton::clicked, this, [this, w, b] {
                if (b == 2)
                    transpose(m_[w]);
                else
                    mirror(m_[w], b == 0);
                show_matrices();
                changed(w);
            });
        }
        column->addLayout(row);
        grids->addLayout(column);
    }
    layout->addLayout(grids);

    auto* preset_row = new QHBoxLayout;
    presets_ = new QComboBox(this);
    presets_->setObjectName("presets");
    // Built-in sets come first, so a position below kBuiltinMatrixSets is also the built-in's
    // number. The other methods rely on this order.
    for (int i = 0; i < kBuiltinMatrixSets; ++i)
        presets_->addItem(QString::fromStdString(tr_text(builtin_matrix_name(i))));
    for (const std::string& n : matrix_set_names()) presets_->addItem(QString::fromStdString(n));
    save_ = new QPushButton(tr("&Save..."), this);
    save_->setObjectName("save");
    delete_ = new QPushButton(tr("&Delete"), this);
    delete_->setObjectName("delete");
    preset_row->addWidget(presets_, 1);
    preset_row->addWidget(save_);
    preset_row->addWidget(delete_);
    layout->addLayout(preset_row);
    layout->addWidget(make_ok_cancel(this, &ok_));

    // The record's own matrices unless it names a set that still holds them.
    m_[0] = record.intra;
    m_[1] = record.non_intra;
    int selected = -1;
    if (builtin_matrices(record.index, m_[0], m_[1])) {
        selected = record.index;
    } else {
        const int found = presets_->findText(QString::fromStdString(record.name),
                                             Qt::MatchExactly | Qt::MatchCaseSensitive);
        matrix intra, non_intra;
        // A saved set may have been rewritten or deleted since the record took its name, so the
        // name counts only if the set can be read and both matrices match. The position test keeps
        // a saved name from matching a built-in's displayed text.
        if (found >= kBuiltinMatrixSets && matrix_set_read(record.name, intra, non_intra) == 0 &&
            intra == record.intra && non_intra == record.non_intra) {
            selected = found;
            name_ = QString::fromStdString(record.name);
        }
    }
    select(selected);
    show_matrices();
    set_buttons();
    delete_->setEnabled(selected >= kBuiltinMatrixSets);
    ok_->setEnabled(false);
    save_->setEnabled(false);

    // Connected after the opening selection, so that selection doesn't load a preset.
    connect(presets_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!updating_) preset_chosen(index);
    });
    connect(save_, &QPushButton::clicked, this, &QuantMatrixDialog::save);
    connect(delete_, &QPushButton::clicked, this, &QuantMatrixDialog::remove);
}

// An index of -1 clears the selection. The guard keeps the index change from reaching
// preset_chosen(), which would load matrices over the current ones.
void QuantMatrixDialog::select(int index) {
    updating_ = true;
    presets_->setCurrentIndex(index);
    updating_ = false;
}

void QuantMatrixDialog::show_matrices() {
    updating_ = true;
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < 64; ++i) cells_[w][i]->setText(QString::number(m_[w][i]));
    updating_ = false;
}

// Has to run after each change to m_, because the buttons of a symmetric matrix are disabled.
void QuantMatrixDialog::set_buttons() {
    for (int w = 0; w < 2; ++w) {
        symmetric_[w] = is_symmetric(m_[w]);
        for (QPushButton* b : buttons_[w]) b->setEnabled(!symmetric_[w]);
    }
}

// An edit breaks the tie to a named set, so name and selection go first; the comparison may then
// select the record's built-in set again if the values are back to its own.
void QuantMatrixDialog::changed(int) {
    name_.clear();
    select(-1);
    compare_with_record();
}

void QuantMatrixDialog::compare_with_record() {
    set_buttons();
    const bool same = m_[0] == record_.intra && m_[1] == record_.non_intra;
    ok_->setEnabled(!same);
    save_->setEnabled(!same);
    if (same) select(record_.index);
}

// A saved set is read into locals first, so a failed read leaves the matrices, the name and the
// buttons as they were.
void QuantMatrixDialog::preset_chosen(int index) {
    if (index >= kBuiltinMatrixSets) {
        matrix intra, non_intra;
        const QString name = presets_->itemText(index);
        if (matrix_set_read(name.toStdString(), intra, non_intra) != 0) return;
        name_ = name;
        m_[0] = intra;
        m_[1] = non_intra;
    } else if (!builtin_matrices(index, m_[0], m_[1])) {
        return;
    }
    show_matrices();
    set_buttons();
    delete_->setEnabled(index >= kBuiltinMatrixSets);
    save_->setEnabled(false);
    ok_->setEnabled(index != record_.index);
}

void QuantMatrixDialog::save() {
    QStringList names;
    for (int i = 0; i < presets_->count(); ++i) names << presets_->itemText(i);
    // A copy, so that a cancelled dialog or a failed write leaves name_ alone.
    QString name = name_;
    const int result = run_save(names, name);
    if (result == 0) return;
    if (matrix_set_write(name.toStdString(), m_[0], m_[1]) != 0) return;
    name_ = name;
    int index = result;
    // A negative result is a new name, appended at the end to keep the built-in sets first; a
    // positive one is the position of the set just overwritten.
    if (result < 0) {
        presets_->addItem(name);
        index = presets_->count() - 1;
    }
    select(index);
    save_->setEnabled(false);
    delete_->setEnabled(true);
}

void QuantMatrixDialog::remove() {
    if (win::MsgBox(tr_with_name("Are you sure you want to delete '%s' ?", name_),
                    win::vbYesNo | win::vbQuestion) != win::vbYes)
        return;
    if (matrix_set_delete(name_.toStdString()) != 0) return;
    const int index = presets_->currentIndex();
    // Removing the current item moves the selection to another one; the guard keeps that from
    // loading the other set's matrices.
    updating_ = true;
    if (index >= kBuiltinMatrixSets) presets_->removeItem(index);
    updating_ = false;
    // With the set gone the dialog falls back to the record's matrices, so the comparison below
    // finds no difference and disables OK and Save.
    m_[0] = record_.intra;
    m_[1] = record_.non_intra;
    show_matrices();
    delete_->setEnabled(false);
    name_.clear();
    select(-1);
    compare_with_record();
}

// Ends with 0 if the selected built-in set is the one the record already names, and with 1 once
// the record is written. A built-in set is stored as its position without a name, a saved set as
// -1 with its name, and edited matrices that belong to no set as -1 with an empty name.
void QuantMatrixDialog::accept() {
    const int selected = presets_->currentIndex();
    if (selected >= 0 && selected < kBuiltinMatrixSets && selected == record_.index) {
        done(0);
        return;
    }
    if (selected < 0 || selected >= kBuiltinMatrixSets) {
        record_.index = -1;
        record_.name = name_.toStdString();
    } else {
        record_.index = selected;
        record_.name.clear();
    }
    record_.intra = m_[0];
    record_.non_intra = m_[1];
    done(1);
}

}  // namespace vireosp

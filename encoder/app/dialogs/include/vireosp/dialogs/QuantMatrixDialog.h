// Dialog 131 "Quantize Matrices setting": the intra and non-intra matrices of
// a job in two 8 x 8 grids, the built-in and named sets, mirroring and
// transposing; and dialog 134, which names a set to save. Controls carry
// their ids as object names (cells 1418 + 8 x row + column for intra, 1482 +
// ... for non-intra); the set list, "&Save..." and "&Delete" are "presets",
// "save" and "delete".
#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

#include "vireosp/model/QuantMatrices.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace vireosp {

// Dialog 134 over the names of dialog 131's list: ends with 0 (cancelled),
// -1 (a new name) or the list index of a named set the user agreed to
// replace; the typed name is left in `name`.
class SaveMatrixDialog : public QDialog {
    Q_OBJECT
public:
    SaveMatrixDialog(const QStringList& names, QString& name, QWidget* parent = nullptr);
    void accept() override;

private:
    const QStringList names_;
    QString& name_;
    QLineEdit* edit_ = nullptr;
    QPushButton* ok_ = nullptr;
};

// Ends with 1 when it stored a new choice in the record, else 0.
class QuantMatrixDialog : public QDialog {
    Q_OBJECT
public:
    QuantMatrixDialog(matrix_choice& record, QWidget* parent = nullptr);

    const matrix& intra() const { return m_[0]; }
    const matrix& non_intra() const { return m_[1]; }
    // Replaceable for tests: dialog 134 on the list's names and the name.
    std::function<int(const QStringList&, QString&)> run_save;
    void accept() override;

private:
    void show_matrices();
    void changed(int which);
    void compare_with_record();
    void preset_chosen(int index);
    void save();
    void remove();
    void set_buttons();
    void select(int index);

    matrix_choice& record_;
    matrix m_[2];
    bool symmetric_[2] = {};
    QString name_;
    bool updating_ = false;
    QLineEdit* cells_[2][64] = {};
    QPushButton* buttons_[2][3] = {};
    QComboBox* presets_ = nullptr;
    QPushButton *save_ = nullptr, *delete_ = nullptr, *ok_ = nullptr;
};

}  // namespace vireosp

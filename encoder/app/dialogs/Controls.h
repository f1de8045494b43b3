// Controls of the settings dialogs carry their ids as object names, so tests
// find them without showing the dialog.
#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <optional>
#include <string>
#include <utility>

#include "platformui/UpDown.h"
#include "vireosp/model/Text.h"

namespace vireosp {

template <class W, class... A>
W* make_control(QWidget* parent, int id, A&&... args) {
    W* w = new W(std::forward<A>(args)..., parent);
    w->setObjectName(QString::number(id));
    return w;
}

// OK (object name "1") and Cancel ("2") wired to the dialog's accept and reject.
inline QDialogButtonBox* make_ok_cancel(QDialog* dialog, QPushButton** ok) {
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    *ok = box->button(QDialogButtonBox::Ok);
    (*ok)->setObjectName("1");
    box->button(QDialogButtonBox::Cancel)->setObjectName("2");
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

// An up-down attached to `edit`: each arrow steps the number the edit shows then (every
// non-digit skipped, the digits of any script read) within the up-down's range, and writes it with
// thousands separators. The edit alone holds the number.
inline platformui::UpDown* make_arrows(QWidget* parent, int id, QLineEdit* edit, int step = 1) {
    auto* arrows = make_control<platformui::UpDown>(parent, id);
    arrows->Attach(
        edit,
        [](const QString& text) -> std::optional<int> {
            const std::string t = text.toStdString();
            if (!holds_digits(t)) return std::nullopt;
            return digits_value(t);
        },
        [](int value) { return QString::fromStdString(number_text(value)); });
    arrows->SetStep(step);
    return arrows;
}

// The user's language's form of a prompt with "%s" replaced by a name.
inline std::string tr_with_name(const char* english, const QString& name) {
    std::string text = tr_text(english);
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, name.toStdString());
    return text;
}

}  // namespace vireosp

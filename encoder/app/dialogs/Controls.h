// Controls of the settings dialogs carry their ids as object names, so tests
// find them without showing the dialog.
#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QPalette>
#include <QPushButton>
#include <QSpinBox>
#include <QString>
#include <QWidget>
#include <string>
#include <utility>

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

// An up-down beside an edit: only its arrows show, the edit shows the number.
inline void arrows_only(QSpinBox* s) {
    s->setFixedWidth(s->sizeHint().height());
    s->setFrame(false);
    QPalette p = s->palette();
    p.setColor(QPalette::Text, Qt::transparent);
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    s->setPalette(p);
}

// The user's language's form of a prompt with "%s" replaced by a name.
inline std::string tr_with_name(const char* english, const QString& name) {
    std::string text = tr_text(english);
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, name.toStdString());
    return text;
}

}  // namespace vireosp

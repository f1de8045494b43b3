// Controls of the settings dialogs carry their ids as object names, so tests
// find them without showing the dialog.
#pragma once

#include <QString>
#include <QWidget>
#include <utility>

namespace vireosp {

template <class W, class... A>
W* make_control(QWidget* parent, int id, A&&... args) {
    W* w = new W(std::forward<A>(args)..., parent);
    w->setObjectName(QString::number(id));
    return w;
}

}  // namespace vireosp

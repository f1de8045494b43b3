/*
 * Shows a small fixed-size box with the logo, the program's name and its version, and closes on
 * OK, Enter or Escape. The constructor places the parts by hand from lengths in twips, and the key
 * handler adds F1 for help.
 */
#include "shell/frmAbout.h"
#include "DialogPlacement.h"

#include "shell/Version.h"

#include <platformui/SvgIcon.h>
#include <util/modGenerallyUseful.h>

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace shell {

frmAbout::frmAbout(QWidget* owner) : QDialog(owner) {
    setWindowTitle("About Zintra");
    setFixedSize(Px(5115), Px(2685));
    imgIcon = new QLabel(this);
    imgIcon->setObjectName("imgIcon");
    imgIcon->setFrameShape(QFrame::Box);
    imgIcon->setGeometry(At(180, 180, 1020, 1020));
    imgIcon->setAlignment(Qt::AlignCenter);
    // The frame and geometry have to be set before this, since contentsRect is the room left
    // inside them. The device pixel ratio keeps the drawing sharp on scaled screens.
    imgIcon->setPixmap(platformui::SvgIcon(":/shell/icons/Logo.svg")
                           .pixmap(imgIcon->contentsRect().size(), devicePixelRatioF()));
    auto* title = new QLabel("Zintra", this);
    title->setObjectName("lblTitle");
    title->setGeometry(At(1440, 210, 3885, 390));
    // font() returns a copy, so the larger size takes effect with setFont.
    QFont big = title->font();
    big.setPointSizeF(14.25);
    title->setFont(big);
    lblVersion =
        new QLabel(QString("Version %1.%2.1.0").arg(modMain::kMajor).arg(modMain::kMinor), this);
    lblVersion->setObjectName("lblVersion");
    lblVersion->setGeometry(At(1440, 660, 3885, 225));
    auto* notice = new QLabel("All rights reserved.", this);
    notice->setGeometry(At(1440, 1290, 3615, 225));
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    // The width is the right end less the left, so the line runs from 195 to 4900 twips. Starting
    // one pixel higher with three pixels of height centres it on 2040 twips.
    line->setGeometry(Px(195), Px(2040) - 1, Px(4900 - 195), 3);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("cmdOK");
    ok->setGeometry(At(3660, 2220, 1260, 345));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void frmAbout::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        modGenerallyUseful::ShowHelpContents();
        return;
    }
    // Both the main Enter key and the keypad's accept the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);  // Escape closes as Cancel
}

}  // namespace shell

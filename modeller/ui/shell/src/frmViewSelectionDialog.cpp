/*
 * Lets the user pick one of six pane layouts for the main window's views. Each button carries a
 * layout number and a small drawing of it from FormatPicture; a click hands the number to the
 * multi-view form and closes the dialog. The main window and the toolbar are held by reference and
 * must outlive the dialog.
 */
#include "shell/frmViewSelectionDialog.h"

#include "DialogPlacement.h"
#include "shell/DisplayToolbar.h"
#include "shell/frmMain.h"

#include <editviews/frmViewMulti.h>
#include <util/ErrorTrap.h>

#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include <vector>

using shell::At;
using shell::Px;

frmViewSelectionDialog::frmViewSelectionDialog(frmMain& owner, shell::DisplayToolbar& display)
    : QDialog(&owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      owner_(owner),
      display_(display) {
    setObjectName("frmViewSelectionDialog");
    setWindowTitle("View Selection");
    setFixedSize(Px(3690), Px(1995));
    for (int32_t k = 0; k < 6; ++k) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString("cmdView%1").arg(k));
        b->setGeometry(At(120 + (k % 3) * 1170, k < 3 ? 120 : 1050, 1080, 840));
        b->setIcon(FormatPicture(k));
        b->setIconSize(QSize(64, 48));
        b->setToolTip("Click to Select");
        connect(b, &QToolButton::clicked, this, [this, k] {
            util::TrappedEvent(windowTitle().toStdString(), [&] { cmdView_Click(k); });
        });
        cmdView[k] = b;
    }
    move(owner.geometry().center() - rect().center());
}

// accept() comes last, so a step that throws leaves the dialog open.
void frmViewSelectionDialog::cmdView_Click(int32_t index) {
    frmViewMulti& views = *owner_.ViewMulti();
    views.InitializeFormat(index);
    views.SetlngFormat(index);
    display_.ApplyGridSettings();
    accept();
}

QPixmap frmViewSelectionDialog::FormatPicture(int32_t format) {
    // Panes in a 4 x 2 grid of cells: left, top, width, height.
    static const std::vector<std::array<int, 4>> kPanes[6] = {
        {{0, 0, 4, 2}},
        {{0, 0, 2, 2}, {2, 0, 2, 2}},
        {{0, 0, 4, 1}, {0, 1, 4, 1}},
        {{0, 0, 2, 1}, {2, 0, 2, 1}, {0, 1, 2, 1}, {2, 1, 2, 1}},
        {{0, 0, 4, 1}, {0, 1, 1, 1}, {1, 1, 2, 1}, {3, 1, 1, 1}},
        {{0, 0, 2, 1}, {2, 0, 2, 1}, {0, 1, 1, 1}, {1, 1, 2, 1}, {3, 1, 1, 1}}};
    QPixmap picture(64, 48);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setPen(Qt::black);
    // Cells are 15 x 22 pixels. Pane {2, 1, 2, 1} starts at 32, 24 and is drawn 29 x 21; the pen
    // adds one pixel each way, so neighbours touch without overlapping.
    const int cellW = 60 / 4, cellH = 44 / 2;
    // A format outside 0 to 5 gets the single pane instead of reading past the table.
    for (const auto& pane : kPanes[format < 0 || format > 5 ? 0 : format])
        p.drawRect(2 + pane[0] * cellW, 2 + pane[1] * cellH, pane[2] * cellW - 1,
                   pane[3] * cellH - 1);
    return picture;
}

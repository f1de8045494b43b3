/*
 * Builds the dialogs shown while the display is tested: a fixed status window with a caption and a
 * result label for each test, and view windows that each hold one drawing widget. The status
 * window makes its labels at once with empty results, and ShowStatus fills them in as the tests
 * go. A view window sets up its widget's core in the constructor and lends it out through
 * plexeEditport().
 */
#include "shell/frmValidate.h"

#include "DialogPlacement.h"

#include <ZintraEditport/Editport.h>
#include <ZintraEditport/EditportWidget.h>
#include <ztrcommon/PropertyBag.h>

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

using shell::At;
using shell::Px;

namespace {

// A fixed dialog that stays out of the taskbar; the close box only where
// the form keeps its control box.
Qt::WindowFlags FixedDialog(bool closeBox) {
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (closeBox) flags |= Qt::WindowCloseButtonHint;
    return flags;
}

}  // namespace

frmValidate::frmValidate(QWidget* parent) : QDialog(parent, FixedDialog(false)) {
    setObjectName("frmValidate");
    setWindowTitle("Zintra Compatibilty Validation");
    setFixedSize(Px(3300), Px(3885));
    QFont small = font();
    small.setPointSizeF(8.25);
    setFont(small);
    static const char* kViews[] = {"Perspective View #1",     "Perspective View #2",
                                   "Front Orthographic View", "Top Orthographic View",
                                   "Side Orthographic View",  "Material Palette Preview",
                                   "Texture Library View",    "Material Library View"};
    // Row n starts at kTop + n * kRow: row 9, the last, starts at 180 + 9 * 345 = 3285 and ends at
    // 3540, inside the form's height of 3885.
    constexpr int kRow = 345, kTop = 180;
    auto row = [&](int index, const char* caption, const QString& name, QLabel*& label,
                   QLabel*& status) {
        label = new QLabel(caption, this);
        label->setObjectName(name);
        label->setGeometry(At(120, kTop + index * kRow, 2340, 255));
        status = new QLabel(this);
        status->setObjectName(name + "Status");
        status->setGeometry(At(2520, kTop + index * kRow, 720, 255));
    };
    row(0, "DirectX Version", "lblDirectX", lblDirectX, lblDirectXStatus);
    for (int v = 0; v < 8; ++v)
        row(v + 1, kViews[v], QString("lblViewport%1").arg(v), lblViewport[v],
            lblViewportStatus[v]);
    row(9, "Continuous Render", "lblRender", lblRender, lblRenderStatus);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

// repaint() draws at once instead of queuing a paint, so the text shows even while the caller goes
// on testing without returning to the event loop.
void frmValidate::ShowStatus(QLabel* label, const char* text) {
    label->setText(text);
    repaint();
}

frmValidateEditport::frmValidateEditport(QWidget* parent) : frmValidateEditport(false, parent) {}

frmValidateEditport::frmValidateEditport(bool compatibility, QWidget* parent)
    : QDialog(parent, FixedDialog(compatibility)) {
    setObjectName(compatibility ? "frmValidateEditportCompatibility" : "frmValidateEditport");
    setWindowTitle("Zintra View");
    view_ = new ZintraEditport::EditportWidget(this);
    view_->setObjectName("plexeEditport");
    ZintraEditport::Editport& port = view_->Core();
    port.SetHost(this);
    ztrcommon::PropertyBag bag;
    bag.SetRaw("Enabled", true);
    // The normal pass draws on the exposed surface; the compatibility pass
    // keeps the default.
    if (!compatibility) bag.SetRaw("ExposeDDSurface", true);
    port.ReadProperties(bag);
}

// The widget is a child, deleted by the base destructor after this part of the object is gone, so
// the core must drop its host pointer here.
frmValidateEditport::~frmValidateEditport() {
    view_->Core().SetHost(nullptr);
}

ZintraEditport::Editport& frmValidateEditport::plexeEditport() {
    return view_->Core();
}

/*
 * Runs a modal dialog over a caller's set of values. Show builds a window that keeps a reference
 * to those values, fills its controls from them and blocks until it closes. Only OK writes back,
 * and it sets blnOKClicked after the values, so the caller tests that flag before using the rest.
 * Default changes just the controls and still needs OK to take effect. Whether the window is
 * accepted or rejected, done stores its position under the section.
 */
#include "plugextrude/frmOptionsExtrude.h"

#include "plugextrude/ExtrudeOperation.h"

#include <dialogs/Modal.h>

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

namespace {

constexpr const char* kCaption = "Extrude Options";

}  // namespace

void frmOptionsExtrude::Show(const std::string& section) {
    OptionsExtrudeWindow window(*this, section);
    dialogs::RunModal(window);
}

// The widgets are children of the window, which deletes them; values must outlive the window.
OptionsExtrudeWindow::OptionsExtrudeWindow(frmOptionsExtrude& values, std::string section)
    : values_(values), section_(std::move(section)) {
    using dialogs::TwipsRect;
    dialogs::MakeFixedDialog(*this, kCaption, 2460, 1875);
    setObjectName("frmOptionsExtrude");
    setWindowIcon(QPixmap::fromImage(plugframe::PaintPixelArt(plugextrude::kExtrudePicture)));

    auto* lblAmount = new QLabel("Extrusion Amount", this);
    lblAmount->setGeometry(TwipsRect(180, 150, 1365, 285));
    txtAmount = new plugframe::NumberBox({}, this);
    txtAmount->setObjectName("txtAmount");
    txtAmount->setToolTip("Extrusion Amount");
    txtAmount->setGeometry(TwipsRect(1500, 120, 555, 315));
    updAmount = new plugframe::UpDownArrows(this);
    updAmount->setToolTip("Deform Tool Range");
    updAmount->setGeometry(TwipsRect(2040, 120, 240, 315));

    auto* lblBevel = new QLabel("Bevel Amount", this);
    lblBevel->setGeometry(TwipsRect(180, 600, 1365, 285));
    txtBevel = new plugframe::NumberBox({}, this);
    txtBevel->setObjectName("txtBevel");
    txtBevel->setGeometry(TwipsRect(1500, 570, 555, 315));
    updBevel = new plugframe::UpDownArrows(this);
    updBevel->setGeometry(TwipsRect(2040, 570, 240, 315));

    chkRegion = new QCheckBox("Extruded as Region", this);
    chkRegion->setObjectName("chkRegion");
    chkRegion->setGeometry(TwipsRect(180, 1020, 2235, 345));

    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    cmdOK->setGeometry(TwipsRect(20, 1470, 800, 315));
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setGeometry(TwipsRect(830, 1470, 800, 315));
    cmdDefault = new QPushButton("Default", this);
    cmdDefault->setObjectName("cmdDefault");
    // With autoDefault off here and on Cancel, Enter presses OK even while one of these two has
    // the focus.
    cmdDefault->setAutoDefault(false);
    cmdDefault->setGeometry(TwipsRect(1640, 1470, 800, 315));
    cmdCancel->setAutoDefault(false);

    updAmount->Drive(txtAmount, 0.1f);
    updBevel->Drive(txtBevel, 0.1f);
    setTabOrder(txtAmount, txtBevel);
    setTabOrder(txtBevel, chkRegion);
    setTabOrder(chkRegion, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    setTabOrder(cmdCancel, cmdDefault);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(cmdDefault, &QPushButton::clicked, this, [this] { cmdDefault_Click(); });
    plugframe::InstallHelpKey(*this, 0);
    // The layout in twips is made for a narrow 8-point face; a condensed
    // face, and labels that reach under their boxes' margins, keep wider
    // faces than the original's readable.
    QFont small = font();
    small.setPointSizeF(8);
    small.setStretch(QFont::SemiCondensed);
    // findChildren sees just the widgets that exist by now, so a control created below this line
    // would keep the wider font.
    for (QWidget* child : findChildren<QWidget*>()) child->setFont(small);

    plugframe::QuietHandler(kCaption, [&] {
        txtAmount->SetValue(values_.sngExtrusionAmount);
        txtBevel->SetValue(values_.sngBevelAmount);
        // Any region but 0 extrudes faces as one region: shown checked.
        chkRegion->setChecked(values_.lngRegion != 0);
    });
    if (!plugframe::RestoreWindowPosition(*this, section_)) {
        // The top left corner is the screen's centre less the window's own centre: (959, 519) less
        // (81, 62) gives (878, 457). Without a primary screen the window is left where Qt puts it.
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    txtAmount->setFocus();
}

void OptionsExtrudeWindow::cmdOK_Click() {
    plugframe::QuietHandler(kCaption, [&] {
        // Both boxes are read before anything is set: a box that holds no
        // number leaves the dialog open and the values as they were.
        if (!plugframe::TakeNumbers(
                {{txtAmount, &values_.sngExtrusionAmount}, {txtBevel, &values_.sngBevelAmount}}))
            return;
        // A region of 2 is shown checked and comes back as 1 after OK, even if the user never
        // touched the box.
        values_.lngRegion = chkRegion->isChecked() ? 1 : 0;
        values_.blnOKClicked = true;
        accept();
    });
}

void OptionsExtrudeWindow::cmdDefault_Click() {
    plugframe::QuietHandler(kCaption, [&] {
        // These literals repeat the defaults in modMain.h and have to be changed with them.
        txtAmount->SetValue(0.5f);
        txtBevel->SetValue(0.0f);
        chkRegion->setChecked(true);
    });
}

// QDialog routes accept, reject, Esc and the close button through done, so this one override
// covers them all. The position is saved before the base call hides the window.
void OptionsExtrudeWindow::done(int result) {
    plugframe::QuietHandler(kCaption, [&] { plugframe::SaveWindowPosition(*this, section_); });
    QDialog::done(result);
}

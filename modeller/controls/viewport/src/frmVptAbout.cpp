/*
 * Builds the whole about box in its constructor: an icon drawn in code, labels, a dividing line
 * and two buttons, at positions given in twips and turned into pixels by a local helper. One
 * button accepts the dialog and the other opens a message. Viewport::ShowAboutBox creates the box
 * on the stack and runs it modally.
 */
#include "ZintraViewport/frmVptAbout.h"

#include <win/Prompt.h>
#include <ztrcommon/Twips.h>

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace ZintraViewport {

namespace {

constexpr const char* kProduct = "Zintra Viewport";
constexpr int kMajor = 2, kMinor = 0, kRevision = 357;

// Position and size are cut to whole pixels one by one. At 15 twips to the pixel the box's 5730 x
// 3555 becomes 382 x 237.
QRect Twips(int x, int y, int w, int h) {
    auto px = [](int t) { return int(ztrcommon::kTwips.ToPixels(t)); };
    return QRect(px(x), px(y), px(w), px(h));
}

// The pixmap is 36 pixels square whatever the twip scale, which equals the label's 540 twips at 15
// to the pixel.
QPixmap Icon() {
    QPixmap icon(36, 36);
    icon.fill(QColor(0, 128, 128));
    QPainter p(&icon);
    p.setPen(QPen(Qt::white, 3));
    p.drawLine(8, 9, 28, 9);
    p.drawLine(28, 9, 8, 27);
    p.drawLine(8, 27, 28, 27);
    return icon;
}

}  // namespace

frmVptAbout::frmVptAbout(QWidget* parent) : QDialog(parent) {
    // CustomizeWindowHint drops the default title bar set, so the two hints after it bring back
    // just the title and the close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(Twips(0, 0, 5730, 3555).size());
    setWindowTitle(QStringLiteral("About ") + QLatin1String(kProduct));

    auto* picIcon = new QLabel(this);
    picIcon->setPixmap(Icon());
    picIcon->setGeometry(Twips(240, 240, 540, 540));
    lblTitle = new QLabel(QLatin1String(kProduct), this);
    QFont title = lblTitle->font();
    title.setPointSize(title.pointSize() + 4);
    title.setBold(true);
    lblTitle->setFont(title);
    lblTitle->setGeometry(Twips(1050, 240, 3885, 480));
    lblVersion =
        new QLabel(QStringLiteral("Version %1.%2.%3").arg(kMajor).arg(kMinor).arg(kRevision), this);
    lblVersion->setGeometry(Twips(1050, 780, 3885, 225));
    lblDescription = new QLabel(QStringLiteral("Direct3D Retained Mode Viewport"), this);
    lblDescription->setWordWrap(true);
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDescription->setGeometry(Twips(1050, 1125, 3885, 690));
    auto* lblAcknowledgement =
        new QLabel(QStringLiteral("3D type library by the engine's authors."), this);
    lblAcknowledgement->setWordWrap(true);
    lblAcknowledgement->setGeometry(Twips(1080, 1920, 3915, 375));
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(Twips(90, 2445, 5565, 30));
    auto* lblDisclaimer = new QLabel(
        QStringLiteral("Copyright Korvane. Zintra is a trademark of Korvane. All rights reserved."),
        this);
    lblDisclaimer->setWordWrap(true);
    lblDisclaimer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDisclaimer->setGeometry(Twips(255, 2625, 3870, 825));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setGeometry(Twips(4245, 2625, 1260, 345));
    cmdOK->setDefault(true);
    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    cmdSysInfo->setGeometry(Twips(4260, 3075, 1245, 345));
    // Buttons in a QDialog are auto-default at first; without this, Enter would press this button,
    // not OK, while it has the focus.
    cmdSysInfo->setAutoDefault(false);
    // Enter and Esc both close the box.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmVptAbout::StartSysInfo);
}

// The message is the slot's whole work; the about box stays open behind it.
void frmVptAbout::StartSysInfo() {
    win::MsgBox("System Information Is Unavailable At This Time", win::vbOKOnly, "");
}

}  // namespace ZintraViewport

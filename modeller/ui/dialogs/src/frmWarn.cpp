#include "dialogs/frmWarn.h"

#include "dialogs/Modal.h"

#include <util/modWarn.h>

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace dialogs {

frmWarn::frmWarn(QWidget* owner) : QDialog(owner) {
    MakeFixedDialog(*this, "Tip", 5025, 3150);

    Picture1 = new QFrame(this);
    Picture1->setObjectName("Picture1");
    Picture1->setAutoFillBackground(true);
    QPalette white = Picture1->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    Picture1->setPalette(white);
    Picture1->setGeometry(TwipsRect(120, 90, 4755, 2445));
    auto* icon = new QLabel(Picture1);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(24, 24));
    icon->setGeometry(TwipsToPixels(90), TwipsToPixels(120), 24, 24);

    Label1 = new QLabel("Did you know...", Picture1);
    Label1->setObjectName("Label1");
    Label1->setGeometry(TwipsRect(540, 180, 2655, 255));
    lblWarning = new QLabel(Picture1);
    lblWarning->setObjectName("lblWarning");
    lblWarning->setWordWrap(true);
    lblWarning->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblWarning->setTextFormat(Qt::PlainText);
    lblWarning->setGeometry(TwipsRect(330, 570, 4215, 1815));

    chkContinueToReceiveWarning = new QCheckBox("Continue to receive this message", this);
    chkContinueToReceiveWarning->setObjectName("chkContinueToReceiveWarning");
    chkContinueToReceiveWarning->setChecked(true);
    chkContinueToReceiveWarning->setGeometry(TwipsRect(120, 2730, 3780, 255));
    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    cmdOK->setGeometry(TwipsRect(3960, 2700, 945, 315));
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

void frmWarn::setStrWarning(const std::string& text) {
    lblWarning->setText(QString::fromStdString(text));
}

bool frmWarn::ContinueToReceive() const {
    return chkContinueToReceiveWarning->isChecked();
}

void InstallTipBox() {
    modWarn::SetTipBox([](const std::string& text, QWidget* owner) {
        frmWarn box(owner);
        box.setStrWarning(text);
        RunModal(box);
        return box.ContinueToReceive();
    });
}

}  // namespace dialogs

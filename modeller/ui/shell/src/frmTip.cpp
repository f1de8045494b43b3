#include "shell/frmTip.h"
#include "DialogPlacement.h"

#include <program/SettingValues.h>

#include <util/VbNumber.h>
#include <util/modGenerallyUseful.h>
#include <win/Files.h>

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace shell {

namespace {
const char* kTipsFile = "/System/Tips/TIPOFDAY.TXT";
}  // namespace

frmTip::frmTip(QWidget* owner) : QDialog(owner) {
    setWindowTitle("Tip of the Day");
    setFixedSize(Px(6945), Px(4680));
    auto* panel = new QFrame(this);
    panel->setObjectName("Picture1");
    panel->setGeometry(At(120, 120, 5235, 4005));
    panel->setStyleSheet("#Picture1 { background: white; }");
    auto* title = new QLabel("Did you know...", panel);
    title->setGeometry(At(540, 180, 2655, 255));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    imgTipA = new QLabel(panel);
    imgTipA->setGeometry(At(90, 600, 2460, 1860));
    imgTipB = new QLabel(panel);
    imgTipB->setGeometry(At(2640, 600, 2460, 1860));
    for (QLabel* img : {imgTipA, imgTipB}) img->setFrameShape(QFrame::Box);
    lblTipText = new QLabel(panel);
    lblTipText->setObjectName("lblTipText");
    lblTipText->setGeometry(At(150, 2550, 4875, 1275));
    lblTipText->setWordWrap(true);
    lblTipText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("cmdOK");
    ok->setGeometry(At(5580, 120, 1215, 375));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* next = new QPushButton("&Next Tip", this);
    next->setObjectName("cmdNextTip");
    next->setAutoDefault(false);
    next->setGeometry(At(5580, 660, 1215, 375));
    connect(next, &QPushButton::clicked, this, [this] { ShowNextTip(); });
    chkLoadTipsAtStartup = new QCheckBox("&Show Tips at Startup", this);
    // As wide as its caption needs: the design width cuts it in most fonts.
    const QRect box = At(120, 4230, 2055, 315);
    chkLoadTipsAtStartup->setGeometry(
        box.adjusted(0, 0, std::max(0, chkLoadTipsAtStartup->sizeHint().width() - box.width()), 0));
    connect(chkLoadTipsAtStartup, &QCheckBox::clicked, this,
            [](bool on) { program::SaveAppSetting("TipOfTheDay", on ? "1" : "0"); });

    chkLoadTipsAtStartup->setChecked(true);
    program::SaveAppSetting("TipOfTheDay", "1");
    if (!LoadTips(win::ProgramFolder() + kTipsFile))
        lblTipText->setText(QString("That the ") + kTipsFile + " file was not found? \r\n\r\n" +
                            "Create a text file named " + kTipsFile +
                            " using NotePad with 1 tip per line. " +
                            "Then place it in the same directory as the application. ");
}

bool frmTip::LoadTips(const std::string& file) {
    tips_.clear();
    if (file.empty()) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        tips_.push_back(line);
    }
    ShowNextTip();
    return true;
}

void frmTip::ShowNextTip() {
    current_ = 1;
    if (auto n = vb::ParseLong(program::GetAppSetting("TipOfTheDayNextTip", "1"))) current_ = *n;
    if (current_ < 1 || static_cast<size_t>(current_) > tips_.size()) current_ = 1;
    DisplayTip();
    program::SaveAppSetting("TipOfTheDayNextTip", std::to_string(current_ + 1));
}

void frmTip::DisplayTip() {
    if (tips_.empty()) return;
    lblTipText->setText(QString::fromStdString(tips_[current_ - 1]));
    const std::string base = win::ProgramFolder() + "/System/Tips/Tip" + std::to_string(current_);
    for (auto [img, suffix] : {std::pair{imgTipA, "a.gif"}, std::pair{imgTipB, "b.gif"}}) {
        QPixmap picture;
        if (picture.load(QString::fromStdString(base + suffix)))
            img->setPixmap(picture.scaled(img->size(), Qt::KeepAspectRatio));
        img->repaint();
    }
}

void frmTip::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        modGenerallyUseful::ShowHelpContents();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace shell

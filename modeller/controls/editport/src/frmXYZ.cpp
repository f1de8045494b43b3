#include "ZintraEditport/frmXYZ.h"

#include <com/Error.h>
#include <util/ErrorTrap.h>
#include <util/VbNumber.h>
#include <win/Settings.h>
#include <win/WindowPlace.h>

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include <cmath>

namespace ZintraEditport {

namespace {

constexpr int kTwipsPerPixel = 15;

QRect Twips(int left, int top, int width, int height) {
    return QRect(left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel,
                 height / kTwipsPerPixel);
}

QString Text(float v, const char* pattern) {
    return QString::fromStdString(vb::Format(v, pattern));
}

float Read(const QLineEdit* box) {
    std::optional<float> v = vb::ParseSingle(box->text().toStdString());
    if (!v) com::Raise(com::err::TypeMismatch, "frmXYZ");
    return *v;
}

}  // namespace

frmXYZ::frmXYZ(QWidget* owner) : QDialog(owner) {
    setObjectName("frmXYZ");
    setWindowTitle("XYZ Entry");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(Twips(0, 0, 3945, 1035).size());
    const char* axes[3] = {"X", "Y", "Z"};
    const QRect labels[3] = {Twips(157, 180, 315, 285), Twips(1417, 180, 285, 315),
                             Twips(2677, 180, 195, 255)};
    const int boxLeft[3] = {532, 1747, 2932}, arrowLeft[3] = {1132, 2362, 3532};
    for (int a = 0; a < 3; ++a) {
        auto* label = new QLabel(QString(axes[a]) + ":", this);
        label->setObjectName(QString("lblPosition") + axes[a]);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setGeometry(labels[a]);
        txtPosition_[a] = new QLineEdit(this);
        txtPosition_[a]->setObjectName(QString("txtPosition") + axes[a]);
        txtPosition_[a]->setAlignment(Qt::AlignRight);
        txtPosition_[a]->setGeometry(Twips(boxLeft[a], 120, 615, 315));
        txtPosition_[a]->installEventFilter(this);
        // The arrow pair: two halves of one 255 x 315 twips cell.
        const QRect cell = Twips(arrowLeft[a], 120, 255, 315);
        updUp_[a] = new QToolButton(this);
        updUp_[a]->setArrowType(Qt::UpArrow);
        updUp_[a]->setGeometry(cell.x(), cell.y(), cell.width(), cell.height() / 2);
        updDown_[a] = new QToolButton(this);
        updDown_[a]->setArrowType(Qt::DownArrow);
        updDown_[a]->setGeometry(cell.x(), cell.y() + cell.height() / 2, cell.width(),
                                 cell.height() - cell.height() / 2);
        updUp_[a]->setObjectName(QString("updPosition") + axes[a] + "Up");
        updDown_[a]->setObjectName(QString("updPosition") + axes[a] + "Down");
        connect(updUp_[a], &QToolButton::clicked, this, [this, a] { StepBox(a, true); });
        connect(updDown_[a], &QToolButton::clicked, this, [this, a] { StepBox(a, false); });
    }
    cmdOK_ = new QPushButton("OK", this);
    cmdCancel_ = new QPushButton("Cancel", this);
    cmdReset_ = new QPushButton("Reset", this);
    cmdOK_->setObjectName("cmdOK");
    cmdCancel_->setObjectName("cmdCancel");
    cmdReset_->setObjectName("cmdReset");
    cmdOK_->setGeometry(Twips(754, 570, 800, 315));
    cmdCancel_->setGeometry(Twips(1564, 570, 800, 315));
    cmdReset_->setGeometry(Twips(2374, 570, 800, 315));
    cmdOK_->setDefault(true);
    cmdOK_->setAutoDefault(true);
    cmdCancel_->setAutoDefault(false);
    cmdReset_->setAutoDefault(false);
    connect(cmdOK_, &QPushButton::clicked, this, [this] { TakeNumbers(); });
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdReset_, &QPushButton::clicked, this, [this] { ResetBoxes(); });
    QWidget* order[] = {txtPosition_[0], updUp_[0],   updDown_[0],     txtPosition_[1],
                        updUp_[1],       updDown_[1], txtPosition_[2], updUp_[2],
                        updDown_[2],     cmdOK_,      cmdCancel_,      cmdReset_};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    txtPosition_[0]->setFocus();
}

template <class F>
void frmXYZ::Handler(F&& step) {
    try {
        step();
    } catch (const com::Error& e) {
        util::AskGeneralHandler(e, windowTitle().toStdString(), false);
    }
}

void frmXYZ::SetCaption(const std::string& caption) {
    LoadWindow();
    setWindowTitle(QString::fromStdString(caption));
}

void frmXYZ::LoadWindow() {
    Handler([&] {
        // The stored place, in twips; a text that is no number leaves that
        // edge where it is. A place no screen shows any more is brought back
        // onto the nearest screen, so the dialog can always be reached.
        QPoint at = win::WindowPlace(*this);
        bool stored = false;
        auto edge = [&](const char* key, int current) {
            std::optional<double> v =
                vb::ParseDouble(win::GetSetting("Zintra", "Application", key, ""));
            if (!v) return current;
            stored = true;
            return int(std::nearbyint(*v)) / kTwipsPerPixel;
        };
        at.setX(edge("XYZPositionLeft", at.x()));
        at.setY(edge("XYZPositionTop", at.y()));
        // Without a stored place the window opens centred over its owner.
        if (!stored) return;
        if (QScreen* screen = QGuiApplication::screenAt(at) ? QGuiApplication::screenAt(at)
                                                            : QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width())));
            at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - height())));
        }
        win::PlaceWindow(*this, at);
    });
    const float v[3] = {xdtPosition_.x, xdtPosition_.Y, xdtPosition_.Z};
    for (int a = 0; a < 3; ++a) txtPosition_[a]->setText(Text(v[a], "0.0##"));
}

bool frmXYZ::AcceptsKey(int code) {
    return (code >= '0' && code <= '9') || code == '-' || code == '.' || code == ',' || code == 8 ||
           code == 9 || code == 13;
}

bool frmXYZ::eventFilter(QObject* watched, QEvent* event) {
    int axis = -1;
    for (int a = 0; a < 3; ++a)
        if (watched == txtPosition_[a]) axis = a;
    if (axis < 0) return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Keys that type no character (arrows, Delete, Escape) work as usual.
        const int code = text.size() == 1 ? text.at(0).unicode() : -1;
        if (code >= 0 && code != 27 && code != 127 && !AcceptsKey(code)) return true;
    } else if (event->type() == QEvent::FocusOut) {
        if (txtPosition_[axis]->text().isEmpty()) txtPosition_[axis]->setText("0.0");
    }
    return QDialog::eventFilter(watched, event);
}

void frmXYZ::StepBox(int axis, bool up) {
    Handler([&] {
        QLineEdit* box = txtPosition_[axis];
        const float v = Read(box);
        const float tenths = float(vb::CLng(double(v * 10.0f))) / 10.0f;
        const float stepped = up ? tenths + 0.1f : tenths - 0.1f;
        QString text = Text(stepped, "0.0##");
        // Only Y's up arrow is capped.
        if (axis == 1 && up) {
            std::optional<float> now = vb::ParseSingle(text.toStdString());
            if (now && *now > 1000) text = "1000.0";
        }
        box->setText(text);
    });
}

void frmXYZ::ResetBoxes() {
    const float v[3] = {xdtPosition_.x, xdtPosition_.Y, xdtPosition_.Z};
    for (int a = 0; a < 3; ++a) txtPosition_[a]->setText(Text(v[a], ".0##"));
}

void frmXYZ::TakeNumbers() {
    Handler([&] {
        xdtPosition_.x = Read(txtPosition_[0]);
        xdtPosition_.Y = Read(txtPosition_[1]);
        xdtPosition_.Z = Read(txtPosition_[2]);
        blnOKClicked = true;
        accept();
    });
}

void frmXYZ::done(int result) {
    Handler([&] {
        win::SaveSetting("Zintra", "Application", "XYZPositionLeft",
                         std::to_string(win::WindowPlace(*this).x() * kTwipsPerPixel));
        win::SaveSetting("Zintra", "Application", "XYZPositionTop",
                         std::to_string(win::WindowPlace(*this).y() * kTwipsPerPixel));
    });
    QDialog::done(result);
}

}  // namespace ZintraEditport

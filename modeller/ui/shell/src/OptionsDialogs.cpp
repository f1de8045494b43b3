#include "shell/OptionsDialogs.h"
#include "DialogPlacement.h"

#include <program/ApplicationSettings.h>
#include <program/SettingValues.h>
#include "shell/OptionsBoxRules.h"

#include <util/VbNumber.h>

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace shell {

namespace {
constexpr double kTwips = 15.0;

const char* kRepairProperty = "zshellRepair";
const char* kAllowedProperty = "zshellAllowed";
}  // namespace

OptionsDialog::OptionsDialog(QWidget* owner, const char* leftKey, const char* topKey, QWidget* tabs)
    : QDialog(owner), leftKey_(leftKey), topKey_(topKey) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    // The remembered place, by default the owner's left and the tabs' top;
    // a place off every screen comes back onto the nearest one.
    QPoint at = owner ? owner->pos() : QPoint(0, 0);
    if (tabs) at.setY(tabs->mapToGlobal(QPoint(0, 0)).y());
    if (auto left = vb::ParseLong(program::GetAppSetting(leftKey_, "")))
        at.setX(static_cast<int>(std::lround(*left / kTwips)));
    if (auto top = vb::ParseLong(program::GetAppSetting(topKey_, "")))
        at.setY(static_cast<int>(std::lround(*top / kTwips)));
    QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - 40)));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - 40)));
    }
    move(at);
}

QLineEdit* OptionsDialog::AddBox(int left, int top, int width, int height, const QString& tip,
                                 bool (*allowed)(char32_t),
                                 std::string (*repair)(const std::string&)) {
    auto* box = new QLineEdit(this);
    box->setGeometry(Px(left), Px(top), Px(width), Px(height));
    box->setAlignment(Qt::AlignRight);
    box->setToolTip(tip);
    box->setContextMenuPolicy(Qt::NoContextMenu);
    box->setProperty(kRepairProperty, QVariant::fromValue(reinterpret_cast<quintptr>(repair)));
    box->setProperty(kAllowedProperty, QVariant::fromValue(reinterpret_cast<quintptr>(allowed)));
    box->installEventFilter(this);
    return box;
}

void OptionsDialog::AddArrows(QLineEdit* box, int left, int top,
                              std::optional<std::string> (*step)(const std::string&, bool)) {
    for (bool up : {true, false}) {
        auto* arrow = new QToolButton(this);
        arrow->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
        arrow->setToolTip(box->toolTip());
        arrow->setGeometry(Px(left), Px(top + (up ? 0 : 158)), Px(240), Px(157));
        connect(arrow, &QToolButton::clicked, this, [box, step, up] {
            if (auto next = step(box->text().toStdString(), up))
                box->setText(QString::fromStdString(*next));
        });
    }
}

void OptionsDialog::AddButtons(int left, int top, int gap) {
    const char* captions[] = {"OK", "Cancel", "Default"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(captions[i], this);
        b->setObjectName(QString("cmd") + captions[i]);
        b->setGeometry(Px(left + i * gap), Px(top), Px(800), Px(315));
        if (i == 0) {
            b->setDefault(true);
            connect(b, &QPushButton::clicked, this, [this] {
                if (Accept()) accept();
            });
        } else if (i == 1) {
            connect(b, &QPushButton::clicked, this, &QDialog::reject);
        } else {
            b->setAutoDefault(false);
            connect(b, &QPushButton::clicked, this, [this] { Defaults(); });
        }
    }
}

void OptionsDialog::done(int result) {
    program::SaveAppSetting(leftKey_, std::to_string(std::lround(x() * kTwips)));
    program::SaveAppSetting(topKey_, std::to_string(std::lround(y() * kTwips)));
    QDialog::done(result);
}

bool OptionsDialog::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto allowed =
            reinterpret_cast<bool (*)(char32_t)>(box->property(kAllowedProperty).value<quintptr>());
        const QString text = key->text();
        if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Tab ||
            key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            return false;
        if (!text.isEmpty() && !allowed(text.toUcs4().value(0))) return true;
        if (key->modifiers() & Qt::ControlModifier) return true;  // no clipboard keys
    } else if (box && event->type() == QEvent::FocusOut) {
        auto repair = reinterpret_cast<std::string (*)(const std::string&)>(
            box->property(kRepairProperty).value<quintptr>());
        box->setText(QString::fromStdString(repair(box->text().toStdString())));
    }
    return QDialog::eventFilter(watched, event);
}

frmOptionsBridgeTool::frmOptionsBridgeTool(QWidget* owner, QWidget* tabs)
    : OptionsDialog(owner, "OptionsBridgeToolLeft", "OptionsBridgeToolTop", tabs) {
    setWindowTitle("Bridge Tool Options");
    setFixedSize(Px(2460), Px(990));
    auto* label = new QLabel("Range", this);
    label->setGeometry(Px(480), Px(150), Px(585), Px(285));
    txtRange =
        AddBox(1140, 120, 555, 315, "Bridge Tool Range", &BridgeKeyAllowed, &RepairBridgeRange);
    txtRange->setObjectName("txtRange");
    AddArrows(txtRange, 1680, 120, &StepBridgeRange);
    AddButtons(30, 600, 810);
    txtRange->setText(
        QString::fromStdString(vb::CStr(program::ApplicationSettings().BridgeToolRange)));
}

bool frmOptionsBridgeTool::Accept() {
    auto ok = AcceptBridgeRange(txtRange->text().toStdString());
    if (!ok) {
        txtRange->setText(
            QString::fromStdString(RepairBridgeRange(txtRange->text().toStdString())));
        return false;
    }
    program::SaveAppSetting("BridgeToolRange", ok->first);
    program::ApplicationSettings().BridgeToolRange = ok->second;
    return true;
}

void frmOptionsBridgeTool::Defaults() {
    txtRange->setText(QString::fromStdString(vb::Format(0.5, "0.0")));
}

frmOptionsGhost::frmOptionsGhost(QWidget* owner, QWidget* tabs)
    : OptionsDialog(owner, "OptionsGhostLeft", "OptionsGhostTop", tabs) {
    setWindowTitle("Ghost Animation Options");
    setFixedSize(Px(3225), Px(1485));
    struct Row {
        int top;
        const char* tip;
        const char* after;
        QLineEdit** box;
        const char* name;
    } rows[] = {{180, "Key Frames to Ghost Preceding the Current Key Frame", "Key Frames Preceding",
                 &txtPreceding, "txtPreceding"},
                {540, "Key Frames to Ghost Following the Current Key Frame", "Key Frames Follwing",
                 &txtFollowing, "txtFollowing"}};
    for (const Row& r : rows) {
        (new QLabel("Ghost", this))->setGeometry(Px(90), Px(r.top + 60), Px(555), Px(255));
        *r.box = AddBox(600, r.top, 615, 285, r.tip, &GhostKeyAllowed, &RepairGhostCount);
        (*r.box)->setObjectName(r.name);
        AddArrows(*r.box, 1200, r.top, &StepGhostCount);
        (new QLabel(r.after, this))->setGeometry(Px(1530), Px(r.top + 60), Px(1605), Px(255));
    }
    AddButtons(402, 1110, 810);
    txtPreceding->setText(QString::number(program::ApplicationSettings().GhostPrecedingNumber));
    txtFollowing->setText(QString::number(program::ApplicationSettings().GhostFollowingNumber));
}

bool frmOptionsGhost::Accept() {
    auto ok =
        AcceptGhostCounts(txtPreceding->text().toStdString(), txtFollowing->text().toStdString());
    if (!ok) {
        for (QLineEdit* box : {txtPreceding, txtFollowing})
            box->setText(QString::fromStdString(RepairGhostCount(box->text().toStdString())));
        return false;
    }
    auto& st = program::ApplicationSettings();
    st.GhostPrecedingNumber = ok->first;
    st.GhostFollowingNumber = ok->second;
    program::SaveAppSetting("GhostPrecedingNumber", std::to_string(ok->first));
    program::SaveAppSetting("GhostFollowingNumber", std::to_string(ok->second));
    return true;
}

void frmOptionsGhost::Defaults() {
    txtPreceding->setText("5");
    txtFollowing->setText("5");
}

}  // namespace shell

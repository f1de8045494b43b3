#include "formats/frmGameExportOptions.h"

#include <dialogs/Modal.h>
#include <document/modDataBase.h>
#include <program/SettingValues.h>
#include <util/ErrorTrap.h>
#include <util/VbNumber.h>
#include <win/Prompt.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFont>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace formats {

namespace {

using dialogs::TwipsRect;

QLineEdit* Box(QWidget* parent, const char* name, const QString& text, QRect at) {
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(name);
    box->setAlignment(Qt::AlignRight);
    box->setGeometry(at);
    return box;
}

QCheckBox* Check(QWidget* parent, const char* name, const char* text, QRect at) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setGeometry(at);
    return box;
}

std::optional<int32_t> Whole(const QLineEdit* box) {
    return vb::ParseLong(box->text().toStdString());
}

// The scale as its box reads what is typed: either decimal sign, the
// desktop's grouping.
std::optional<double> Scale(const QLineEdit* box) {
    return vb::ParseTypedDouble(box->text().toStdString());
}

bool IsKey(int32_t code) {
    return code == 8 || code == 9 || code == 13;
}

// The name as stored: trimmed, at most 16 characters, filled with spaces.
QString NameField(const QString& name) {
    return name.trimmed()
        .left(frmGameExportOptions::kNameLength)
        .leftJustified(frmGameExportOptions::kNameLength, ' ');
}

}  // namespace

std::string AnimationList::Name(int32_t k) const {
    const QString all = QString::fromStdString(dataString);
    return all.mid(k * frmGameExportOptions::kNameLength, frmGameExportOptions::kNameLength)
        .toLower()
        .trimmed()
        .toStdString();
}

int32_t AnimationList::Start(int32_t k) const {
    return k >= 0 && size_t(k) < starts.size() ? starts[size_t(k)] : 0;
}

AnimationList ReadAnimationList(dao::Database& db, const std::string& key) {
    AnimationList list;
    std::vector<float> singles;
    modDataBase::GetExtendedAttributes(db, key, list.dataString, singles, list.starts);
    return list;
}

frmGameExportOptions::frmGameExportOptions(Kind kind, dao::Database* db, bool& recordCancel,
                                           std::function<void()> sceneChanged, QWidget* owner)
    : QDialog(owner),
      kind_(kind),
      db_(db),
      recordCancel_(recordCancel),
      sceneChanged_(std::move(sceneChanged)) {
    const bool md2 = kind == Kind::MD2;
    dialogs::MakeFixedDialog(*this, md2 ? "MD2 Export Options" : "NOF Export Options", 6075,
                             md2 ? 6315 : 5760);
    setModal(true);
    // The layout in twips was made for a small dialog font.
    QFont small = font();
    if (small.pointSizeF() > 7.5) small.setPointSizeF(7.5);
    setFont(small);
    fraGeneral = new QGroupBox("General", this);
    fraGeneral->setObjectName("fraGeneral");
    fraGeneral->setGeometry(TwipsRect(60, 90, 5925, md2 ? 5685 : 5205));
    cboExportMode = new QComboBox(fraGeneral);
    cboExportMode->setObjectName("cboExportMode");
    cboExportMode->setToolTip("Export Mode");
    cboExportMode->addItems(
        {"Standard Export", "World Coordinates Export", "Export Relative To Main Object"});
    cboExportMode->setGeometry(TwipsRect(150, 300, 2685, 315));
    chkExportAnimationInformation = Check(fraGeneral, "chkExportAnimationInformation",
                                          "Export Animation", TwipsRect(150, 690, 1900, 285));

    fraAnimation = new QGroupBox("Animation Attributes", fraGeneral);
    fraAnimation->setObjectName("fraAnimation");
    fraAnimation->setGeometry(md2 ? TwipsRect(120, 1500, 5685, 4095)
                                  : TwipsRect(120, 1080, 5685, 4035));
    lblFPS = new QLabel(md2 ? "Frames/Second" : "Frames per Second", fraAnimation);
    lblFPS->setObjectName("lblFPS");
    lblFPS->setGeometry(md2 ? TwipsRect(120, 270, 1245, 255) : TwipsRect(120, 270, 1455, 255));
    lblFPS->setEnabled(false);
    txtFPS = Box(fraAnimation, "txtFPS", "15",
                 md2 ? TwipsRect(1410, 240, 375, 315) : TwipsRect(1620, 210, 375, 315));
    txtFPS->setToolTip("Animation Frames per Second");
    txtFPS->setEnabled(false);
    txtFPS->installEventFilter(this);
    for (int column = 0; column < 2; ++column) {
        auto* name = new QLabel("Animation", fraAnimation);
        name->setGeometry(TwipsRect(column ? 2970 : 120, 630, 1425, 225));
        auto* start = new QLabel("Key-Frame", fraAnimation);
        start->setGeometry(TwipsRect(column ? 4800 : 1950, 660, 825, 255));
    }
    for (int k = 0; k < kRows; ++k) {
        const int column = k / 10, top = 900 + 300 * (k % 10);
        const int left = column ? 2910 : 60;
        lblAnimation[size_t(k)] = new QLabel(QString("%1-").arg(k + 1), fraAnimation);
        lblAnimation[size_t(k)]->setAlignment(Qt::AlignRight);
        lblAnimation[size_t(k)]->setGeometry(TwipsRect(left, top + 30, 255, 285));
        txtName[size_t(k)] = Box(fraAnimation, "txtName", k == 0 ? "AnimationName" : "",
                                 TwipsRect(left + 300, top, 1455, 315));
        txtName[size_t(k)]->setAlignment(Qt::AlignLeft);
        txtKeyFrameStart[size_t(k)] = Box(fraAnimation, "txtKeyFrameStart", k == 0 ? "0" : "",
                                          TwipsRect(left + 1890, top, 375, 315));
    }
    txtKeyFrameStart[0]->setEnabled(false);
    if (md2) {
        lblScaleFactor = new QLabel("Scale Factor", fraGeneral);
        lblScaleFactor->setGeometry(TwipsRect(2220, 720, 975, 285));
        txtScaleFactor = Box(fraGeneral, "txtScaleFactor", "10", TwipsRect(3270, 660, 375, 315));
        txtScaleFactor->installEventFilter(this);
        chkFlipYZ = Check(fraGeneral, "chkFlipYZ", "Flip YZ", TwipsRect(150, 1050, 915, 285));
        chkMirrorX = Check(fraGeneral, "chkMirrorX", "Mirror X", TwipsRect(1170, 1050, 945, 285));
        chkMirrorY = Check(fraGeneral, "chkMirrorY", "Mirror Y", TwipsRect(2220, 1050, 945, 285));
        chkMirrorZ = Check(fraGeneral, "chkMirrorZ", "Mirror Z", TwipsRect(3270, 1050, 915, 285));
        chkInvert = Check(fraGeneral, "chkInvert", "Invert", TwipsRect(4380, 1050, 1125, 285));
        chkInvert->setToolTip("Use this if you find your imported model is inside out.");
        chkNumberFrames = Check(fraAnimation, "chkNumberFrames", "Number Key-Frames",
                                TwipsRect(3000, 240, 2355, 315));
    }
    const int buttons = md2 ? 5850 : 5370;
    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    cmdOK->setGeometry(TwipsRect(4050, buttons, 945, 315));
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setGeometry(TwipsRect(5040, buttons, 945, 315));

    connect(chkExportAnimationInformation, &QCheckBox::toggled, this, [this] {
        util::TrappedEvent(Caption(), [this] { chkExportAnimationInformation_Click(); });
    });
    connect(cmdOK, &QPushButton::clicked, this,
            [this] { util::TrappedEvent(Caption(), [this] { cmdOK_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this,
            [this] { util::TrappedEvent(Caption(), [this] { cmdCancel_Click(); }); });

    LoadSettings();
    LoadList();
}

frmGameExportOptions::~frmGameExportOptions() = default;

const char* frmGameExportOptions::Prefix() const {
    return kind_ == Kind::MD2 ? "MD2" : "NOF";
}

const char* frmGameExportOptions::ListKey() const {
    return kind_ == Kind::MD2 ? "IntegralMD2Export" : "IntegralNOFExport";
}

std::string frmGameExportOptions::Caption() const {
    return windowTitle().toStdString();
}

void frmGameExportOptions::LoadSettings() {
    const std::string p = Prefix();
    const bool md2 = kind_ == Kind::MD2;
    // Each value on its own: one that cannot be applied leaves its control.
    const auto step = [](auto&& f) {
        try {
            f();
        } catch (const std::exception&) {
        }
    };
    step([&] {
        const auto mode =
            program::ReadLong(program::GetAppSetting(p + "ExportMode", md2 ? "1" : "0"));
        cboExportMode->setCurrentIndex(mode && *mode >= 0 && *mode <= 2 ? *mode : -1);
    });
    step([&] {
        const auto on = program::ReadLong(program::GetAppSetting(p + "ExportAnimation", "1"));
        if (on) chkExportAnimationInformation->setChecked(*on != 0);
    });
    // The boxes open with the numbers the export reads, in the user's form.
    step([&] { txtFPS->setText(QString::number(program::GetAppBoxLong(p + "AnimationFPS", 15))); });
    if (!md2) return;
    step([&] {
        txtScaleFactor->setText(QString::fromStdString(
            vb::CStr(program::GetAppBoxNumber("MD2AnimationScaleFactor", 10))));
    });
    const std::pair<QCheckBox*, const char*> switches[] = {
        {chkFlipYZ, "MD2FlipYZ"},   {chkMirrorX, "MD2MirrorX"},
        {chkMirrorY, "MD2MirrorY"}, {chkMirrorZ, "MD2MirrorZ"},
        {chkInvert, "MD2Invert"},   {chkNumberFrames, "MD2NumberFrames"}};
    for (const auto& [box, key] : switches)
        step([&] {
            const auto v =
                program::ReadLong(program::GetAppSetting(key, box == chkFlipYZ ? "1" : "0"));
            if (v) box->setChecked(*v != 0);
        });
}

void frmGameExportOptions::LoadList() {
    if (!db_) return;
    AnimationList list;
    try {
        list = ReadAnimationList(*db_, ListKey());
    } catch (const std::exception&) {
        return;
    }
    if (list.dataString.empty()) return;
    const QString all = QString::fromStdString(list.dataString);
    for (int k = 0; k < kRows; ++k) {
        const QString name = all.mid(k * kNameLength, kNameLength);
        txtName[size_t(k)]->setText(name);
        QLineEdit* start = txtKeyFrameStart[size_t(k)];
        if (name.startsWith(' ') || name.isEmpty()) {
            txtName[size_t(k)]->clear();
            start->clear();
        } else if (list.Start(k) != 0 || k == 0) {
            start->setText(QString::number(list.Start(k)));
        } else {
            start->clear();
        }
    }
}

void frmGameExportOptions::chkExportAnimationInformation_Click() {
    const bool on = chkExportAnimationInformation->isChecked();
    lblFPS->setEnabled(on);
    txtFPS->setEnabled(on);
    for (int k = 0; k < kRows; ++k) {
        lblAnimation[size_t(k)]->setEnabled(on);
        txtName[size_t(k)]->setEnabled(on);
        txtKeyFrameStart[size_t(k)]->setEnabled(on);
    }
    txtKeyFrameStart[0]->setEnabled(false);
}

bool frmGameExportOptions::RateAccepts(int32_t code) const {
    return (code >= '0' && code <= '9') || IsKey(code) || (code == '-' && kind_ == Kind::NOF);
}

bool frmGameExportOptions::ScaleAccepts(int32_t code) {
    return (code >= '0' && code <= '9') || code == '.' || code == ',' || IsKey(code);
}

void frmGameExportOptions::txtFPS_LostFocus() {
    if (txtFPS->text().isEmpty()) {
        txtFPS->setText("15");
        return;
    }
    const auto rate = Whole(txtFPS);
    if (!rate)
        txtFPS->setText("15");
    else if (*rate > 60)
        txtFPS->setText("60");
    else if (*rate < 1)
        txtFPS->setText("1");
}

void frmGameExportOptions::txtScaleFactor_LostFocus() {
    if (!txtScaleFactor) return;
    if (txtScaleFactor->text().isEmpty()) {
        txtScaleFactor->setText("10");
        return;
    }
    // A fraction is tested by its whole number but stays as typed.
    const auto scale = Scale(txtScaleFactor);
    if (!scale)
        txtScaleFactor->setText("10");
    else if (std::nearbyint(*scale) > 1000)
        txtScaleFactor->setText("1000");
}

void frmGameExportOptions::SaveSettings() {
    const std::string p = Prefix();
    program::SaveAppSetting(p + "ExportMode", std::to_string(cboExportMode->currentIndex()));
    program::SaveAppSetting(p + "ExportAnimation",
                            chkExportAnimationInformation->isChecked() ? "1" : "0");
    // The numbers the boxes read, in the form the export reads under any
    // locale; a text that is no number as it stands.
    const auto rate = Whole(txtFPS);
    program::SaveAppSetting(p + "AnimationFPS",
                            rate ? program::StoredNumberText(*rate) : txtFPS->text().toStdString());
    if (kind_ != Kind::MD2) return;
    const auto scale = Scale(txtScaleFactor);
    program::SaveAppSetting("MD2AnimationScaleFactor", scale
                                                           ? program::StoredNumberText(*scale)
                                                           : txtScaleFactor->text().toStdString());
    const std::pair<QCheckBox*, const char*> switches[] = {
        {chkFlipYZ, "MD2FlipYZ"},   {chkMirrorX, "MD2MirrorX"},
        {chkMirrorY, "MD2MirrorY"}, {chkMirrorZ, "MD2MirrorZ"},
        {chkInvert, "MD2Invert"},   {chkNumberFrames, "MD2NumberFrames"}};
    for (const auto& [box, key] : switches)
        program::SaveAppSetting(key, box->isChecked() ? "1" : "0");
}

void frmGameExportOptions::cmdOK_Click() {
    recordCancel_ = false;
    SaveSettings();
    QString text;
    std::vector<int32_t> starts;
    for (int k = 0; k < kRows; ++k) {
        const QString start = txtKeyFrameStart[size_t(k)]->text();
        if (k >= 1 && !start.isEmpty() && !start.startsWith(' ')) {
            const auto here = Whole(txtKeyFrameStart[size_t(k)]);
            const auto above = Whole(txtKeyFrameStart[size_t(k - 1)]);
            if (!here || !above || *here <= *above) {
                win::MsgBox(kOrderWarning, win::vbExclamation);
                return;
            }
        }
        text += NameField(txtName[size_t(k)]->text());
        starts.push_back(Whole(txtKeyFrameStart[size_t(k)]).value_or(0));
    }
    if (db_) modDataBase::SetExtendedAttributes(*db_, ListKey(), text.toStdString(), {}, starts);
    if (sceneChanged_) sceneChanged_();
    accept();
}

void frmGameExportOptions::cmdCancel_Click() {
    reject();
}

void frmGameExportOptions::reject() {
    // Cancel, Esc and the close box alike.
    recordCancel_ = true;
    QDialog::reject();
}

bool frmGameExportOptions::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && (box == txtFPS || box == txtScaleFactor)) {
        if (event->type() == QEvent::KeyPress) {
            const auto& key = static_cast<const QKeyEvent&>(*event);
            // Escape goes on to the dialog's Cancel.
            if (key.text().isEmpty() || key.key() == Qt::Key_Escape ||
                (key.modifiers() & Qt::ControlModifier))
                return false;
            const int32_t code = key.text().at(0).unicode();
            return box == txtFPS ? !RateAccepts(code) : !ScaleAccepts(code);
        }
        if (event->type() == QEvent::FocusOut)
            util::TrappedEvent(Caption(), [&] {
                if (box == txtFPS)
                    txtFPS_LostFocus();
                else
                    txtScaleFactor_LostFocus();
            });
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace formats

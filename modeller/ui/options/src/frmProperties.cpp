#include "options/frmProperties.h"

#include "DialogParts.h"
#include "options/ValueFields.h"

#include <com/Error.h>
#include <util/ErrorTrap.h>
#include <util/VbNumber.h>
#include <util/modFile.h>
#include <win/Files.h>
#include <win/Prompt.h>
#include <win/WindowPlace.h>

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>

using options::Px;

namespace {

QColor ColorOf(int32_t vb) {
    return QColor(vb & 0xff, (vb >> 8) & 0xff, (vb >> 16) & 0xff);
}

// A whole field of the row; Null reads as the fallback.
int32_t Whole(dao::Recordset& rs, const char* field, int32_t fallback = 0) {
    const dao::Value v = rs.Collect(field);
    return v.IsNull() ? fallback : v.AsLong();
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

}  // namespace

frmProperties::frmProperties(options::PropertiesHost& host, QWidget* owner)
    : QDialog(owner), host_(host) {
    setObjectName("frmProperties");
    setWindowTitle("Properties");
    BuildControls();
    options::PlaceDialog(*this, "PropertiesLeft", "PropertiesTop", host_.DefaultPosition());
    // A scene without a file (new, imported, read-only) goes by its name.
    std::string scene = host_.strSceneFileName();
    if (scene.empty()) scene = host_.strSceneName();
    setWindowTitle(QString::fromStdString(scene.empty() ? "Properties" : scene + " Properties"));
    LoadProperties();
}

frmProperties::~frmProperties() {
    if (rsProperties_) {
        try {
            rsProperties_->Close();  // an edit OK did not write is dropped
        } catch (...) {
        }
    }
}

// ---- building ----

void frmProperties::BuildControls() {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(Px(6720), Px(5040));
    tbsOptions = new QTabBar(this);
    tbsOptions->setObjectName("tbsOptions");
    tbsOptions->addTab("General");
    tbsOptions->addTab("Textures");
    tbsOptions->setGeometry(Px(120), Px(120), Px(6495), Px(360));
    tbsOptions->setFocusPolicy(Qt::NoFocus);
    for (int i = 0; i < 2; ++i) {
        picOptions[i] = new QWidget(this);
        picOptions[i]->setObjectName(QString("picOptions%1").arg(i));
        picOptions[i]->setGeometry(Px(i == 0 ? 210 : -20000), Px(480), Px(6285), Px(3945));
        picOptions[i]->setEnabled(i == 0);
    }
    QWidget* general = picOptions[0];
    auto frame = [](const char* caption, QWidget* parent, int l, int t, int w, int h) {
        auto* f = new QGroupBox(caption, parent);
        f->setGeometry(Px(l), Px(t), Px(w), Px(h));
        return f;
    };
    auto label = [](const char* text, QWidget* parent, int l, int t, int w) {
        auto* lbl = new QLabel(text, parent);
        // At least as wide as its caption in the user's font.
        lbl->setGeometry(Px(l), Px(t), std::max(Px(w), lbl->sizeHint().width()), Px(255));
        return lbl;
    };
    auto colorBox = [this](const char* name, const char* tip, QWidget* parent, int l, int t,
                           int which) {
        auto* box = new QToolButton(parent);
        box->setObjectName(name);
        box->setToolTip(tip);
        box->setAutoRaise(false);
        box->setGeometry(Px(l), Px(t), Px(495), Px(285));
        connect(box, &QToolButton::clicked, this, [this, which] {
            util::TrappedEvent(windowTitle().toStdString(), [&] { picColor_Click(which); });
        });
        return box;
    };

    auto slider = [](const char* name, const char* tip, QWidget* parent, int min, int max,
                     int largeStep, int width) {
        auto* s = new QSlider(Qt::Horizontal, parent);
        s->setObjectName(name);
        s->setToolTip(tip);
        s->setRange(min, max);
        s->setPageStep(largeStep);
        s->setTickInterval(1);
        s->setTickPosition(QSlider::TicksBelow);
        s->setGeometry(Px(120), Px(600), Px(width), Px(390));
        return s;
    };

    // Scene Background
    QGroupBox* background = frame("Scene Background", general, 0, 0, 2700, 2460);
    imgImage = new QLabel(background);
    imgImage->setObjectName("imgImage");
    imgImage->setToolTip("Animation Background Image");
    imgImage->setFrameShape(QFrame::Box);
    imgImage->setScaledContents(true);
    imgImage->setGeometry(Px(120), Px(300), Px(1800), Px(1350));
    imgImage->installEventFilter(this);
    cmdSelectImage = new QToolButton(background);
    cmdSelectImage->setObjectName("cmdSelectImage");
    cmdSelectImage->setToolTip("Select Image");
    cmdSelectImage->setText("...");
    cmdSelectImage->setGeometry(Px(2040), Px(300), Px(495), Px(375));
    cmdResetImage = new QToolButton(background);
    cmdResetImage->setObjectName("cmdResetImage");
    cmdResetImage->setToolTip("Reset Image");
    cmdResetImage->setText("X");
    cmdResetImage->setGeometry(Px(2040), Px(780), Px(495), Px(375));
    connect(cmdSelectImage, &QToolButton::clicked, this, [this] {
        util::TrappedEvent(windowTitle().toStdString(), [&] { cmdSelectImage_Click(); });
    });
    connect(cmdResetImage, &QToolButton::clicked, this, [this] { cmdResetImage_Click(); });
    label("Color", background, 120, 1830, 600);
    picVBBackGroundColor =
        colorBox("picVBBackGroundColor", "Background Color", background, 840, 1800, 0);

    // Raytracing
    QGroupBox* raytracing = frame("Raytracing", general, 0, 2520, 2700, 1140);
    label("Radiosity Level", raytracing, 120, 330, 2400);
    sldRadiosityLevel = slider("sldRadiosityLevel", "Radiosity Level", raytracing, 0, 4, 1, 2400);

    // Atmosphere
    QGroupBox* atmosphere = frame("Atmosphere", general, 2820, 0, 3465, 3660);
    QGroupBox* fogGeneral = frame("General", atmosphere, 120, 240, 3225, 1020);
    label("Mode", fogGeneral, 120, 300, 600);
    cboFogMode = new QComboBox(fogGeneral);
    cboFogMode->setObjectName("cboFogMode");
    cboFogMode->setToolTip("Fog Mode");
    cboFogMode->setGeometry(Px(840), Px(240), Px(2280), Px(315));
    label("Color", fogGeneral, 120, 660, 600);
    picVBFogColor = colorBox("picVBFogColor", "Fog Color", fogGeneral, 840, 630, 1);

    QGroupBox* particles = frame("Raytracing Particles", atmosphere, 120, 1320, 3225, 1020);
    label("Color", particles, 120, 300, 600);
    picVBParticleColor = colorBox("picVBParticleColor", "Particle Color", particles, 840, 270, 2);
    label("Scatter Freq.", particles, 1440, 300, 1000);
    sldScatterFrequency =
        slider("sldScatterFrequency", "Scatter Frequency", particles, 1, 5, 5, 3000);

    QGroupBox* linear = frame("Linear", atmosphere, 120, 2400, 2040, 1140);
    QGroupBox* exponential = frame("Exponential", atmosphere, 2220, 2400, 1125, 1140);
    struct Box {
        QLineEdit** box;
        const char* name;
        const char* caption;
        const char* tip;
        QWidget* parent;
        int left, top;
        options::ArrowRange arrows;
    } boxes[] = {
        {&txtFogLinearStart,
         "txtFogLinearStart",
         "Start",
         "Start Point For Fog",
         linear,
         720,
         270,
         {10, 0, 9999}},
        {&txtFogLinearMaximum,
         "txtFogLinearMaximum",
         "Max.",
         "Point Where Fog Reaches Maximum Intensity",
         linear,
         720,
         690,
         {10, 0, 9999}},
        {&txtFogExponentialDensity,
         "txtFogExponentialDensity",
         "Density",
         "Exponential Fog Density",
         exponential,
         120,
         540,
         {5, 0, 100}},
    };
    for (size_t i = 0; i < 3; ++i) {
        const Box& b = boxes[i];
        if (b.parent == linear)
            label(b.caption, b.parent, 120, b.top + 30, 600);
        else
            label(b.caption, b.parent, 120, 270, 900);
        auto* box = new QLineEdit(b.parent);
        box->setObjectName(b.name);
        box->setToolTip(b.tip);
        box->setAlignment(Qt::AlignRight);
        box->setContextMenuPolicy(Qt::NoContextMenu);
        box->setGeometry(Px(b.left), Px(b.top), Px(705), Px(285));
        box->installEventFilter(this);
        *b.box = box;
        const options::WholeRule& rule =
            b.box == &txtFogExponentialDensity ? options::kFogDensityRule : options::kFogLinearRule;
        for (bool up : {true, false}) {
            auto* arrow = new QToolButton(b.parent);
            arrow->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
            arrow->setFocusPolicy(Qt::NoFocus);
            arrow->setGeometry(Px(b.left + 705), Px(b.top + (up ? 0 : 143)), Px(240), Px(142));
            const options::ArrowRange range = b.arrows;
            connect(arrow, &QToolButton::clicked, this, [box, range, &rule, up] {
                box->setText(QString::fromStdString(
                    options::StepWhole(box->text().toStdString(), up, range, rule)));
            });
            arrows_[i][up ? 0 : 1] = arrow;
        }
    }

    // Textures
    QGroupBox* textures = frame("Textures", picOptions[1], 0, 0, 6285, 1020);
    label("Texture Quality", textures, 120, 390, 1500);
    cboTextureQuality = new QComboBox(textures);
    cboTextureQuality->setObjectName("cboTextureQuality");
    cboTextureQuality->setToolTip("Texture Quality");
    cboTextureQuality->setGeometry(Px(1800), Px(360), Px(3000), Px(315));

    cboTextureQuality->addItems({"Nearest", "Linear", "Mipmap Nearest", "Mipmap Linear",
                                 "Linear Mipmap Nearest", "Linear Mipmap Linear"});
    cboFogMode->addItems(
        {"Linear", "Exponential", "Exponential Squared", "Raytrace Particles Only"});

    struct Button {
        const char* name;
        const char* caption;
        int left;
        const char* tip;
    } buttons[] = {{"cmdOK", "OK", 3030, "Accept Changes"},
                   {"cmdCancel", "Cancel", 4230, "Cancel"},
                   {"cmdDefault", "Default", 5430, "Restore Defaults"}};
    for (const Button& b : buttons) {
        auto* button = new QPushButton(b.caption, this);
        button->setObjectName(b.name);
        button->setToolTip(b.tip);
        button->setAutoDefault(false);
        button->setGeometry(Px(b.left), Px(4620), Px(1095), Px(315));
        if (std::string(b.name) == "cmdOK") {
            button->setDefault(true);
            connect(button, &QPushButton::clicked, this, [this] {
                util::TrappedEvent(windowTitle().toStdString(), [&] { cmdOK_Click(); });
            });
        } else if (std::string(b.name) == "cmdCancel") {
            connect(button, &QPushButton::clicked, this, &QDialog::reject);
            win::EscapePresses(*this, *button);
        } else {
            connect(button, &QPushButton::clicked, this, [this] {
                util::TrappedEvent(windowTitle().toStdString(), [&] { cmdDefault_Click(); });
            });
        }
    }
    connect(tbsOptions, &QTabBar::currentChanged, this, [this] { tbsOptions_Click(); });
}

std::array<QToolButton*, 2> frmProperties::Arrows(QLineEdit* box) const {
    QLineEdit* const boxes[] = {txtFogLinearStart, txtFogLinearMaximum, txtFogExponentialDensity};
    for (size_t i = 0; i < 3; ++i)
        if (boxes[i] == box) return arrows_[i];
    return {};
}

// ---- opening ----

void frmProperties::LoadProperties() {
    rsProperties_ = host_.dbsScene().OpenRecordset("Properties", dao::dbOpenDynaset);
    dao::Recordset& rs = *rsProperties_;
    if (rs.Eof()) com::Raise(3021, windowTitle().toStdString(), "No current record.");
    rs.Edit();
    auto select = [](QComboBox* list, int32_t index) {
        if (index >= 0 && index < list->count()) list->setCurrentIndex(index);
    };
    select(cboTextureQuality, Whole(rs, "TextureQuality", 1));
    select(cboFogMode, Whole(rs, "FogMode"));
    txtFogLinearStart->setText(QString::number(Whole(rs, "FogLinearStart", 5)));
    txtFogLinearMaximum->setText(QString::number(Whole(rs, "FogLinearMaximum", 20)));
    txtFogExponentialDensity->setText(QString::number(Whole(rs, "FogExponentialDensity", 50)));
    lngFogColor = Whole(rs, "FogColor");
    Paint(picVBFogColor, lngFogColor);
    if (rs.Collect("RaytraceMediaScatterColor").IsNull()) {
        lngParticleColor = 0;
        sldScatterFrequency->setValue(3);
        sldRadiosityLevel->setValue(0);
    } else {
        lngParticleColor = Whole(rs, "RaytraceMediaScatterColor");
        const dao::Value extinction = rs.Collect("RaytraceMediaScatterExtinction");
        sldScatterFrequency->setValue(
            options::ScatterFrequency(extinction.IsNull() ? 0.0f : extinction.AsSingle()));
        sldRadiosityLevel->setValue(Whole(rs, "RaytraceRadiosityRecursionLimit"));
    }
    Paint(picVBParticleColor, lngParticleColor);
    lngBackgroundColor = Whole(rs, "BackgroundColor");
    Paint(picVBBackGroundColor, lngBackgroundColor);
    const dao::Value image = rs.Collect("BackgroundImage");
    strBackgroundImage = image.IsNull() ? std::string() : image.AsText();
    ShowImage();
}

void frmProperties::Paint(QToolButton* box, int32_t color) {
    box->setStyleSheet(QString("background-color: %1").arg(ColorOf(color).name()));
}

void frmProperties::ShowImage() {
    // A missing or unreadable picture shows nothing; the path is kept.
    QPixmap picture;
    if (!strBackgroundImage.empty())
        picture.load(QString::fromStdString(modFile::ResolveApplicationPath(strBackgroundImage)));
    imgImage->setPixmap(picture);
}

// ---- pages and keys ----

void frmProperties::tbsOptions_Click() {
    options::ShowSelectedPage(*tbsOptions, {picOptions.begin(), picOptions.end()});
}

void frmProperties::Form_KeyDown(int keyCode, int shift) {
    options::TurnTab(*tbsOptions, keyCode, shift);
}

void frmProperties::CheckBox(QLineEdit* box) {
    const std::string text = box->text().toStdString();
    std::string checked;
    if (box == txtFogLinearStart)
        checked = options::CheckFogStart(text, txtFogLinearMaximum->text().toStdString());
    else if (box == txtFogLinearMaximum)
        checked = options::CheckFogMaximum(text, txtFogLinearStart->text().toStdString());
    else
        checked = options::CheckWhole(text, options::kFogDensityRule);
    box->setText(QString::fromStdString(checked));
}

bool frmProperties::eventFilter(QObject* watched, QEvent* event) {
    if (const int shift = options::CtrlTabShift(*event)) {
        Form_KeyDown(9, shift);
        return true;
    }
    if (auto* box = qobject_cast<QLineEdit*>(watched)) {
        if (event->type() == QEvent::KeyPress)
            return options::DiscardsKey(*event, options::KeyClass::Digits);
        if (event->type() == QEvent::FocusOut)
            util::TrappedEvent(windowTitle().toStdString(), [&] { CheckBox(box); });
    } else if (event->type() == QEvent::MouseButtonPress && watched == imgImage) {
        util::TrappedEvent(windowTitle().toStdString(), [&] { cmdSelectImage_Click(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- colours and the image ----

void frmProperties::picColor_Click(int which) {
    int32_t* values[] = {&lngBackgroundColor, &lngFogColor, &lngParticleColor};
    QToolButton* boxes[] = {picVBBackGroundColor, picVBFogColor, picVBParticleColor};
    if (auto chosen = win::ShowColor(*values[which])) {
        *values[which] = *chosen;
        Paint(boxes[which], *chosen);
    }
}

void frmProperties::cmdSelectImage_Click() {
    if (host_.CompatibilityMode() == 2) {
        win::MsgBox("This feature is disabled because Zintra is running in compatibility mode.",
                    win::vbInformation);
        return;
    }
    win::FileDialogRequest request;
    request.filter = "Image (*.bmp;*.jpg;*.gif)|*.BMP;*.JPG;*.GIF";
    request.defaultExt = "BMP";
    request.flags = 4100;
    request.initialFolder = modFile::GetFavouriteTextureFolder();
    for (;;) {
        const std::string chosen = win::ShowOpen(request);
        if (chosen.empty()) return;  // cancelled: the image stays
        const std::string path = modFile::ResolveApplicationPath(chosen);
        const std::string name = win::FileNameOf(path);
        const auto dot = name.rfind('.');
        const std::string extension = dot == std::string::npos ? "" : Upper(name.substr(dot + 1));
        if (extension != "BMP" && extension != "JPG" && extension != "GIF") {
            win::MsgBox("File Type not Correct.", win::vbExclamation);
            continue;
        }
        modFile::SaveFavouriteTextureFolder(path);
        strBackgroundImage = path;
        ShowImage();
        return;
    }
}

void frmProperties::cmdResetImage_Click() {
    strBackgroundImage.clear();
    ShowImage();
}

// ---- Default and OK ----

void frmProperties::cmdDefault_Click() {
    if (tbsOptions->tabText(tbsOptions->currentIndex()) == "Textures") {
        cboTextureQuality->setCurrentIndex(1);
    } else {
        cboFogMode->setCurrentIndex(0);
        lngFogColor = 0;
        Paint(picVBFogColor, 0);
        txtFogLinearStart->setText("5");
        txtFogLinearMaximum->setText("20");
        txtFogExponentialDensity->setText("50");
        lngBackgroundColor = 0;
        Paint(picVBBackGroundColor, 0);
        cmdResetImage_Click();
        sldScatterFrequency->setValue(3);
        lngParticleColor = 0;
        Paint(picVBParticleColor, 0);
        sldRadiosityLevel->setValue(0);
    }
    // The views show the stored row: the defaults only after OK.
    host_.UpdateScene();
}

void frmProperties::cmdOK_Click() {
    // Enter stores what leaving each box would have left in it.
    for (QLineEdit* box : {txtFogLinearStart, txtFogLinearMaximum, txtFogExponentialDensity})
        CheckBox(box);
    auto number = [](QLineEdit* box) {
        return vb::ParseLong(box->text().toStdString()).value_or(0);
    };
    dao::Recordset& rs = *rsProperties_;
    rs.SetCollect("TextureQuality", int32_t(cboTextureQuality->currentIndex()));
    rs.SetCollect("FogMode", int32_t(cboFogMode->currentIndex()));
    rs.SetCollect("FogColor", lngFogColor);
    rs.SetCollect("FogLinearStart", number(txtFogLinearStart));
    rs.SetCollect("FogLinearMaximum", number(txtFogLinearMaximum));
    rs.SetCollect("FogExponentialDensity", number(txtFogExponentialDensity));
    rs.SetCollect("RaytraceMediaScatterColor", lngParticleColor);
    rs.SetCollect("RaytraceMediaScatterExtinction",
                  float(options::ScatterExtinction(sldScatterFrequency->value())));
    rs.SetCollect("RaytraceRadiosityRecursionLimit", int32_t(sldRadiosityLevel->value()));
    rs.SetCollect("BackgroundColor", lngBackgroundColor);
    rs.SetCollect("BackgroundImage",
                  strBackgroundImage.empty() ? dao::Value() : dao::Value(strBackgroundImage));
    rs.Update();
    host_.UpdateScene();
    host_.MarkSceneChanged();
    accept();
}

void frmProperties::done(int result) {
    options::StorePlace(*this, "PropertiesLeft", "PropertiesTop");
    if (rsProperties_) {
        try {
            rsProperties_->Close();
        } catch (...) {
        }
        rsProperties_ = nullptr;
    }
    QDialog::done(result);
}

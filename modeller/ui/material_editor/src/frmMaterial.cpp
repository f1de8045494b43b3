// The panel's controls, their places in twips and the section layout.
#include "material_editor/frmMaterial.h"

#include "UpDown.h"

#include <ZintraEditport/Editport.h>
#include <ZintraEditport/EditportWidget.h>
#include <ZintraViewport/Viewport.h>
#include <ZintraViewport/ViewportWidget.h>
#include <util/ErrorTrap.h>
#include <ztrcommon/PropertyBag.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QToolButton>

#include <cmath>

namespace material_editor {

namespace {

int Px(float twips) {
    return static_cast<int>(std::lround(twips / 15.0f));
}

// Right-button presses on a wrap button, which its click does not report.
class RightPress : public QObject {
public:
    RightPress(frmMaterial& panel, int32_t index) : QObject(&panel), panel_(panel), index_(index) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            util::TrappedEvent(kCaption, [&] { panel_.optWrapType_MouseDown(index_, 2); });
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    frmMaterial& panel_;
    int32_t index_;
};

// A texture picture's hover, which names its file in the status bar.
class HoverReport : public QObject {
public:
    HoverReport(frmMaterial& panel, int32_t index)
        : QObject(&panel), panel_(panel), index_(index) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove)
            util::TrappedEvent(kCaption, [&] { panel_.imgTexture_MouseMove(index_); });
        return QObject::eventFilter(watched, event);
    }

private:
    frmMaterial& panel_;
    int32_t index_;
};

}  // namespace

frmMaterial::frmMaterial(MaterialHost& host, QWidget* parent) : QWidget(parent), host_(host) {
    setObjectName("frmMaterial");
    // The panel's places are the narrow column's: its captions take a small face.
    QFont small = font();
    small.setPointSizeF(std::min<qreal>(small.pointSizeF(), 7.5));
    setFont(small);
    BuildControls();
}

frmMaterial::~frmMaterial() {
    if (plexeMaterialLibrary) MaterialLibraryView().SetHost(nullptr);
    if (plexeTextureLibrary) TextureLibraryView().SetHost(nullptr);
}

ZintraViewport::Viewport& frmMaterial::MaterialViewport() {
    return plexvMaterialViewport->Core();
}
QImage frmMaterial::RaytraceSimulation() {
    return imgRaytraceSimulation ? imgRaytraceSimulation->pixmap().toImage() : QImage();
}
void frmMaterial::SetRaytraceSimulation(const QImage& picture) {
    if (!imgRaytraceSimulation) return;
    if (picture.isNull())
        imgRaytraceSimulation->clear();
    else
        imgRaytraceSimulation->setPixmap(QPixmap::fromImage(picture));
}
GroupRef frmMaterial::PreviewScene() {
    return MaterialViewport().Scene();
}
GroupRef frmMaterial::PreviewCamera() {
    return MaterialViewport().Camera();
}
float frmMaterial::PreviewFieldOfView() {
    return MaterialViewport().FieldOfView();
}
ZintraEditport::Editport& frmMaterial::MaterialLibraryView() {
    return plexeMaterialLibrary->Core();
}
ZintraEditport::Editport& frmMaterial::TextureLibraryView() {
    return plexeTextureLibrary->Core();
}

void frmMaterial::Place(QWidget* widget, const TwipRect& rect) {
    twips_[widget] = rect;
    widget->setGeometry(Px(rect.Left), Px(rect.Top), std::max(0, Px(rect.Width)),
                        std::max(0, Px(rect.Height)));
}
void frmMaterial::SetTop(QWidget* widget, float top) {
    TwipRect r = Twips(widget);
    r.Top = top;
    Place(widget, r);
}
void frmMaterial::SetLeft(QWidget* widget, float left) {
    TwipRect r = Twips(widget);
    r.Left = left;
    Place(widget, r);
}
void frmMaterial::SetHeight(QWidget* widget, float height) {
    TwipRect r = Twips(widget);
    r.Height = height;
    Place(widget, r);
}
void frmMaterial::SetWidth(QWidget* widget, float width) {
    TwipRect r = Twips(widget);
    r.Width = width;
    Place(widget, r);
}

const TwipRect& frmMaterial::Twips(const QWidget* widget) const {
    static const TwipRect none;
    auto it = twips_.find(widget);
    return it == twips_.end() ? none : it->second;
}

QLineEdit* frmMaterial::BoxOf(PercentBox box) const {
    switch (box) {
        case PercentBox::Ambient:
            return txtAmbient;
        case PercentBox::Emissive:
            return txtEmissive;
        case PercentBox::Specular:
            return txtSpecular;
        case PercentBox::Transparency:
            return txtTransparency;
        default:
            return txtTexture2Translucency;
    }
}

void frmMaterial::BuildControls() {
    Place(this, {0, 0, 3270, 6000});
    picMaterial = new QWidget(this);
    picMaterial->setObjectName("picMaterial");
    Place(picMaterial, {0, 0, 3255, 5970});
    BuildPalette();
    BuildLibraries();
}

void frmMaterial::BuildPalette() {
    auto trapped = [this](auto&& step) {
        return [this, step] { util::TrappedEvent(kCaption, step); };
    };
    fraMaterialCreation = new QGroupBox("Material Palette", picMaterial);
    fraMaterialCreation->setObjectName("fraMaterialCreation");
    Place(fraMaterialCreation, {30, 30, 3195, 3900});
    QWidget* pal = fraMaterialCreation;

    plexvMaterialViewport = new ZintraViewport::ViewportWidget(pal);
    plexvMaterialViewport->setObjectName("plexvMaterialViewport");
    plexvMaterialViewport->setToolTip("Material Preview");
    Place(plexvMaterialViewport, {90, 240, 1305, 1035});
    {
        auto& view = MaterialViewport();
        view.SetAmbientUserMode(true);
        view.SetClientSize(std::max(1, Px(1305)), std::max(1, Px(1035)));
        ztrcommon::PropertyBag bag;
        bag.SetRaw("Enabled", true);
        bag.SetRaw("BorderStyle", 1);
        bag.SetRaw("BackgroundTexture", "");
        // The background picture is drawn on the exposed surface, stretched.
        bag.SetRaw("ExposeDDSurface", true);
        bag.SetRaw("BackgroundTextureStretch", true);
        view.ReadProperties(bag);
        connect(&view, &ZintraViewport::Viewport::CameraMoved, this,
                [this](float, float, float, float, float, float, float, float, float) {
                    util::TrappedEvent(kCaption, [&] { plexvMaterialViewport_CameraMoved(); });
                });
    }

    tabChannels = new QTabBar(pal);
    tabChannels->setObjectName("tabChannels");
    tabChannels->setExpanding(true);
    tabChannels->setDrawBase(true);
    // Five picture-sized tabs share the strip's 1635 twips.
    tabChannels->setUsesScrollButtons(false);
    tabChannels->setStyleSheet("QTabBar::tab { padding: 1px 2px; min-width: 12px; }");
    static const char* kTabs[][3] = {{"Color", "Color", "C"},
                                     {"Texture1", "Primary Texture", "1"},
                                     {"Texture2", "Secondary Texture", "2"},
                                     {"Translucency", "Translucency Map", "T"},
                                     {"Bumpmap", "Bump Map", "B"}};
    for (const auto& t : kTabs) {
        const int i = tabChannels->addTab(t[2]);
        tabChannels->setTabData(i, t[0]);
        tabChannels->setTabToolTip(i, t[1]);
    }
    Place(tabChannels, {1440, 180, 1635, 360});
    connect(tabChannels, &QTabBar::currentChanged, this, trapped([this] { tabChannels_Click(); }));

    auto button = [&](QWidget* parent, QToolButton*& made, const char* name, const char* text,
                      const char* tip, TwipRect rect, bool checkable = false) {
        made = new QToolButton(parent);
        made->setObjectName(name);
        made->setText(text);
        made->setToolTip(tip);
        made->setCheckable(checkable);
        Place(made, rect);
        return made;
    };
    auto command = [&](QWidget* parent, QToolButton*& made, const char* name, const char* text,
                       const char* tip, TwipRect rect, void (frmMaterial::*click)()) {
        button(parent, made, name, text, tip, rect);
        connect(made, &QToolButton::clicked, this, trapped([this, click] { (this->*click)(); }));
    };
    for (int i = 0; i < 2; ++i) {
        fraOption[i] = new QFrame(pal);
        fraOption[i]->setObjectName(QString("fraOption%1").arg(i));
        fraOption[i]->setFrameShape(QFrame::NoFrame);
    }
    Place(fraOption[0], {1470, 540, 1575, 705});
    Place(fraOption[1], {-20000, 540, 1575, 705});
    fraOption[1]->setEnabled(false);
    button(fraOption[0], picVBColor, "picVBColor", "", "Click to select a color", {0, 0, 885, 315});
    picVBColor->setAutoFillBackground(true);
    connect(picVBColor, &QToolButton::clicked, this, trapped([this] { ShowColorDialog(); }));
    button(fraOption[0], cmdDeleteColor, "cmdDeleteColor", "x", "Reset Color", {930, 0, 315, 315});
    connect(cmdDeleteColor, &QToolButton::clicked, this,
            trapped([this] { cmdDeleteColor_Click(); }));
    button(fraOption[0], cmdSelectColor, "cmdSelectColor", "...", "Select Color",
           {1260, 0, 315, 315});
    connect(cmdSelectColor, &QToolButton::clicked, this, trapped([this] { ShowColorDialog(); }));
    cboColor = new QComboBox(fraOption[0]);
    cboColor->setObjectName("cboColor");
    cboColor->setToolTip("Select Color");
    Place(cboColor, {0, 360, 1575, 315});
    connect(cboColor, &QComboBox::currentIndexChanged, this, trapped([this] { cboColor_Click(); }));

    for (int k = 0; k < 4; ++k) {
        button(fraOption[1], imgTextureBox[k], "", "", "Click to select a texture",
               {k == 0 ? 0.0f : -20000.0f, 0, 675, 675});
        imgTextureBox[k]->setObjectName(QString("imgTexture%1").arg(k));
        imgTextureBox[k]->setIconSize(QSize(Px(675) - 4, Px(675) - 4));
        imgTextureBox[k]->setEnabled(k == 0);
        imgTextureBox[k]->installEventFilter(new HoverReport(*this, k));
        connect(imgTextureBox[k], &QToolButton::clicked, this,
                trapped([this, k] { imgTexture_Click(k); }));
    }
    button(fraOption[1], cmdDeleteTexture, "cmdDeleteTexture", "x", "Reset Texture",
           {930, 0, 315, 315});
    connect(cmdDeleteTexture, &QToolButton::clicked, this,
            trapped([this] { cmdDeleteTexture_Click(); }));
    button(fraOption[1], cmdSelectTexture, "cmdSelectTexture", "...", "Select Texture",
           {1260, 0, 315, 315});
    connect(cmdSelectTexture, &QToolButton::clicked, this,
            trapped([this] { cmdSelectTexture_Click(); }));

    auto box = [&](QWidget* parent, QLabel*& label, const char* labelName, const char* caption,
                   TwipRect labelRect, QLineEdit*& edit, const char* name, const char* tip,
                   TwipRect rect, UpDown*& upDown, PercentBox which) {
        label = new QLabel(caption, parent);
        label->setObjectName(labelName);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Place(label, labelRect);
        edit = new QLineEdit(parent);
        edit->setObjectName(name);
        edit->setToolTip(tip);
        edit->setAlignment(Qt::AlignRight);
        Place(edit, rect);
        edit->installEventFilter(new BoxKeys(
            edit, [this, which] { util::TrappedEvent(kCaption, [&] { Box_LostFocus(which); }); }));
        upDown = new UpDown(parent, [this, which](int direction) {
            util::TrappedEvent(kCaption, [&] { UpDown_Change(which, direction); });
        });
        Place(upDown, {rect.Left + rect.Width - 15, rect.Top, 240, 315});
    };
    box(fraOption[1], lblTexture2Translucency, "lblTexture2Translucency", "Tr.",
        {720, 390, 255, 285}, txtTexture2Translucency, "txtTexture2Translucency", "Translucent",
        {930, 360, 420, 315}, updTexture2Translucency, PercentBox::Texture2Translucency);
    for (QWidget* w : std::initializer_list<QWidget*>{
             lblTexture2Translucency, txtTexture2Translucency, updTexture2Translucency})
        w->setVisible(false);

    button(pal, chkFlipV, "chkFlipV", "V", "Flip Texture Vertically", {1455, 1320, 315, 315}, true);
    button(pal, chkFlipU, "chkFlipU", "U", "Flip Texture Horizontally", {1770, 1320, 315, 315},
           true);
    for (QToolButton* flip : {chkFlipU, chkFlipV})
        connect(flip, &QToolButton::toggled, this, trapped([this] { Flip_Click(); }));
    button(pal, cmdTexture, "cmdTexture", "#", "Crop Texture", {2085, 1320, 315, 315});
    cmdTexture->setEnabled(false);
    connect(cmdTexture, &QToolButton::clicked, this, trapped([this] { cmdTexture_Click(); }));

    wrapGroup_ = new QButtonGroup(this);
    wrapGroup_->setExclusive(true);
    static const char* kWraps[][3] = {{"Flat", "Flat Wrap", "F"},
                                      {"Cylinder", "Cylindrical Wrap", "C"},
                                      {"Spherical", "Spherical Wrap", "S"},
                                      {"Chrome", "Chrome Wrap", "R"}};
    static const float kWrapLefts[] = {1455, 1770, 2085, 2445};
    for (int k = 0; k < 4; ++k) {
        button(pal, optWrapType[k], "", kWraps[k][2], kWraps[k][1], {kWrapLefts[k], 1680, 315, 315},
               true);
        optWrapType[k]->setObjectName(QString("optWrapType%1").arg(k));
        optWrapType[k]->setProperty("Tag", kWraps[k][0]);
        optWrapType[k]->installEventFilter(new RightPress(*this, k));
        wrapGroup_->addButton(optWrapType[k], k);
        connect(optWrapType[k], &QToolButton::toggled, this, [this, k](bool on) {
            if (on) util::TrappedEvent(kCaption, [&] { optWrapType_Click(k); });
        });
    }
    {
        const QSignalBlocker quiet(optWrapType[0]);
        optWrapType[0]->setChecked(true);
    }
    button(pal, chkApplyRelative, "chkApplyRelative", "A", "Wrap relative to camera",
           {2760, 1680, 315, 315}, true);
    chkApplyRelative->setEnabled(false);
    connect(chkApplyRelative, &QToolButton::toggled, this,
            trapped([this] { chkApplyRelative_Click(); }));

    // The captions are right aligned and end where they always did; their
    // places start further left so that the whole word shows.
    box(pal, lblAmbient, "lblAmbient", "Diffuse", {0, 2130, 765, 315}, txtAmbient, "txtAmbient",
        "The percentage of light that will reflect off of the object. A value of '0' means "
        "default to an appropriate value.",
        {810, 2070, 375, 315}, updAmbient, PercentBox::Ambient);
    box(pal, lblSpecularHighlighting, "lblSpecularHighlighting", "Specular", {1440, 2130, 975, 315},
        txtSpecular, "txtSpecular", "The amount of specular highlighting on the object.",
        {2460, 2070, 375, 315}, updSpecular, PercentBox::Specular);
    box(pal, lblEmissive, "lblEmissive", "Ambient", {0, 2460, 765, 315}, txtEmissive, "txtEmissive",
        "The ambient brightness of the object. Use this to make an object bright even if light "
        "is not shining on it.",
        {810, 2430, 375, 315}, updEmissive, PercentBox::Emissive);
    box(pal, lblTransparency, "lblTransparency", "Translucent", {1290, 2460, 1125, 315},
        txtTransparency, "txtTransparency", "The amount of translucency for the object.",
        {2460, 2430, 375, 315}, updTransparency, PercentBox::Transparency);

    command(pal, cmdPreviewPrimitive, "cmdPreviewPrimitive", "", "Preview Primitive",
            {90, 1320, 420, 315}, &frmMaterial::cmdPreviewPrimitive_Click);
    cmdPreviewPrimitive->setToolButtonStyle(Qt::ToolButtonIconOnly);
    command(pal, cmdPreview, "cmdPreview", "RT", "Create raytraced preview of material",
            {525, 1320, 420, 315}, &frmMaterial::cmdPreview_Click);
    command(pal, cmdMaterialExtended, "cmdMaterialExtended", "Ex", "Raytracing Material Attributes",
            {960, 1320, 420, 315}, &frmMaterial::cmdMaterialExtended_Click);
    command(pal, cmdMaterialResetDefaults, "cmdMaterialResetDefaults", "S",
            "Reset to standard settings", {90, 1680, 420, 315},
            &frmMaterial::cmdMaterialResetDefaults_Click);
    command(pal, cmdMaterialRemember, "cmdMaterialRemember", "M", "Remember these settings",
            {525, 1680, 420, 315}, &frmMaterial::cmdMaterialRemember_Click);
    command(pal, cmdMaterialResetUserDefaults, "cmdMaterialResetUserDefaults", "R",
            "Reset to remembered settings", {960, 1680, 420, 315},
            &frmMaterial::cmdMaterialResetUserDefaults_Click);
    command(pal, cmdTexturePopup, "cmdTexturePopup", "v", "Display Texture Popup",
            {2865, 2820, 195, 195}, &frmMaterial::cmdTexturePopup_Click);

    imgRaytraceSimulation = new QLabel(this);
    imgRaytraceSimulation->setObjectName("imgRaytraceSimulation");
    Place(imgRaytraceSimulation, {-20000, 0, 3840, 3840});
    imgRaytraceSimulation->setVisible(false);

    chkTextureLibrary = new QCheckBox("Show/Hide Texture Library", pal);
    chkTextureLibrary->setObjectName("chkTextureLibrary");
    Place(chkTextureLibrary, {90, 2820, 2700, 255});
    connect(chkTextureLibrary, &QCheckBox::toggled, this,
            trapped([this] { chkTextureLibrary_Click(); }));
}

void frmMaterial::BuildLibraries() {
    auto trapped = [this](auto&& step) {
        return [this, step] { util::TrappedEvent(kCaption, step); };
    };
    fraTextureLibrary = new QGroupBox("Texture Library", fraMaterialCreation);
    fraTextureLibrary->setObjectName("fraTextureLibrary");
    Place(fraTextureLibrary, {60, 3120, 3075, 180});
    fraMaterialLibrary = new QGroupBox("Material Library", picMaterial);
    fraMaterialLibrary->setObjectName("fraMaterialLibrary");
    Place(fraMaterialLibrary, {30, 4030, 3195, 1600});

    auto view = [&](QWidget* parent, ZintraEditport::EditportWidget*& made, const char* name) {
        made = new ZintraEditport::EditportWidget(parent);
        made->setObjectName(name);
        Place(made, {60, 240, 2895, 895});
        auto& core = made->Core();
        core.SetHost(this);
        ztrcommon::PropertyBag bag;
        bag.SetRaw("Enabled", true);
        bag.SetRaw("ProjectionType", 1);
        bag.SetRaw("PopUpMenus", false);
        bag.SetRaw("Shadows", false);
        bag.SetRaw("CenterNavigation", false);
        bag.SetRaw("BorderStyle", 1);
        bag.SetRaw("BackgroundTextureOrthographicEnabled", true);
        core.ReadProperties(bag);
    };
    view(fraTextureLibrary, plexeTextureLibrary, "plexeTextureLibrary");
    view(fraMaterialLibrary, plexeMaterialLibrary, "plexeMaterialLibrary");

    auto bar = [&](QWidget* parent, QScrollBar*& made, const char* name,
                   void (frmMaterial::*change)()) {
        made = new QScrollBar(Qt::Vertical, parent);
        made->setObjectName(name);
        made->setSingleStep(1);
        Place(made, {2715, 240, 240, 895});
        made->setVisible(false);
        connect(made, &QScrollBar::valueChanged, this,
                trapped([this, change] { (this->*change)(); }));
    };
    bar(fraTextureLibrary, vsbTextureLibrary, "vsbTextureLibrary",
        &frmMaterial::ScrollTextureLibraryView);
    bar(fraMaterialLibrary, vsbMaterialLibrary, "vsbMaterialLibrary",
        &frmMaterial::ScrollMaterialLibraryView);

    auto tool = [&](QWidget* parent, QToolButton*& made, const char* name, const char* text,
                    const char* tip, float left) {
        made = new QToolButton(parent);
        made->setObjectName(name);
        made->setText(text);
        made->setToolTip(tip);
        Place(made, {left, 1235, 315, 315});
    };
    auto push = [&](QWidget* parent, QPushButton*& made, const char* name, const char* text,
                    const char* tip, float left, void (frmMaterial::*click)()) {
        made = new QPushButton(text, parent);
        made->setObjectName(name);
        made->setToolTip(tip);
        Place(made, {left, 1235, 315, 315});
        connect(made, &QPushButton::clicked, this, trapped([this, click] { (this->*click)(); }));
    };
    auto chooser = [&](QWidget* parent, QComboBox*& made, const char* name, const char* tip,
                       void (frmMaterial::*click)()) {
        made = new QComboBox(parent);
        made->setObjectName(name);
        made->setToolTip(tip);
        Place(made, {420, 1235, 1215, 315});
        connect(made, &QComboBox::currentIndexChanged, this,
                trapped([this, click] { (this->*click)(); }));
    };
    tool(fraTextureLibrary, cmdTextureLibraryFunctions, "cmdTextureLibraryFunctions", "O",
         "Open Texture Library", 60);
    chooser(fraTextureLibrary, cboTextureLibrary, "cboTextureLibrary", "Select Texture Library",
            &frmMaterial::cboTextureLibrary_Click);
    tool(fraTextureLibrary, cmdTextureLibraryAdd, "cmdTextureLibraryAdd", "A",
         "Add Texture To Library", 1680);
    tool(fraTextureLibrary, cmdTextureLibraryDelete, "cmdTextureLibraryDelete", "D",
         "Remove Texture From Library", 2010);
    push(fraTextureLibrary, cmdTextureLibraryMore, "cmdTextureLibraryMore", "+",
         "More Library Lines", 2340, &frmMaterial::cmdTextureLibraryMore_Click);
    push(fraTextureLibrary, cmdTextureLibraryLess, "cmdTextureLibraryLess", "-",
         "Less Library Lines", 2670, &frmMaterial::cmdTextureLibraryLess_Click);
    tool(fraMaterialLibrary, cmdMaterialLibraryFunctions, "cmdMaterialLibraryFunctions", "O",
         "Open Material Library", 60);
    chooser(fraMaterialLibrary, cboMaterialLibrary, "cboMaterialLibrary", "Select Material Library",
            &frmMaterial::cboMaterialLibrary_Click);
    tool(fraMaterialLibrary, cmdMaterialLibraryAdd, "cmdMaterialLibraryAdd", "A",
         "Add Current Material To Library", 1680);
    tool(fraMaterialLibrary, cmdMaterialLibraryDelete, "cmdMaterialLibraryDelete", "D",
         "Remove Material From Library", 2010);
    push(fraMaterialLibrary, cmdMaterialLibraryMore, "cmdMaterialLibraryMore", "+",
         "More Library Lines", 2340, &frmMaterial::cmdMaterialLibraryMore_Click);
    push(fraMaterialLibrary, cmdMaterialLibraryLess, "cmdMaterialLibraryLess", "-",
         "Less Library Lines", 2670, &frmMaterial::cmdMaterialLibraryLess_Click);
    // Add and Remove wait for a library load; the library sections attached
    // to the panel connect all six.
    for (QWidget* w :
         std::initializer_list<QWidget*>{cmdTextureLibraryAdd, cmdTextureLibraryDelete,
                                         cmdMaterialLibraryAdd, cmdMaterialLibraryDelete})
        w->setEnabled(false);
}

// ---- layout ----

void frmMaterial::ArrangePanels() {
    const float border = 0;  // the panel has no border of its own
    float paletteBlock = 0;
    LibraryViewLayout texture;
    if (lngMaterialPanel_ != 0) {
        texture = LayOutLibraryView(lngTextureRows, lngTextureLibraryItemCount, kTextureRowHeight,
                                    2655, 2895);
        SetHeight(vsbTextureLibrary, texture.height);
        blnTextureLibraryScrollBar = texture.scrollBar;
        if (texture.scrollBar) {
            vsbTextureLibrary->setMinimum(0);
            vsbTextureLibrary->setMaximum(texture.max);
            vsbTextureLibrary->setPageStep(texture.largeChange);
        } else {
            vsbTextureLibrary->setValue(0);
        }
        vsbTextureLibrary->setVisible(texture.scrollBar);
        cmdTextureLibraryLess->setEnabled(lngTextureRows != 1);
        cmdTextureLibraryMore->setEnabled(lngTextureRows != 4);
        const float row = Twips(plexeTextureLibrary).Top + texture.height + 100;
        for (QWidget* w : std::initializer_list<QWidget*>{
                 cmdTextureLibraryFunctions, cboTextureLibrary, cmdTextureLibraryAdd,
                 cmdTextureLibraryDelete, cmdTextureLibraryMore, cmdTextureLibraryLess})
            SetTop(w, row);
        if (chkTextureLibrary->isChecked()) {
            SetHeight(fraTextureLibrary, row + Twips(cmdTextureLibraryFunctions).Height + 100);
            fraTextureLibrary->setEnabled(true);
        } else {
            SetHeight(fraTextureLibrary, 180);
            fraTextureLibrary->setEnabled(false);
        }
        const TwipRect& frame = Twips(fraTextureLibrary);
        SetHeight(fraMaterialCreation, frame.Top + frame.Height + 60);
        fraMaterialCreation->setVisible(true);
        paletteBlock = std::round(Twips(fraMaterialCreation).Height + 100);
    } else {
        fraMaterialCreation->setVisible(false);
    }
    const LibraryViewLayout material = LayOutLibraryView(
        lngMaterialRows, lngMaterialLibraryItemCount, kMaterialRowHeight, 2775, 3015);
    blnMaterialLibraryScrollBar = material.scrollBar;
    if (material.scrollBar) {
        vsbMaterialLibrary->setMinimum(0);
        vsbMaterialLibrary->setMaximum(material.max);
        vsbMaterialLibrary->setPageStep(material.largeChange);
    } else {
        vsbMaterialLibrary->setValue(0);
    }
    vsbMaterialLibrary->setVisible(material.scrollBar);
    SetHeight(vsbMaterialLibrary, material.height);
    cmdMaterialLibraryLess->setEnabled(lngMaterialRows != 1);
    cmdMaterialLibraryMore->setEnabled(lngMaterialRows != 4);
    SetTop(fraMaterialLibrary, Twips(fraMaterialCreation).Top + paletteBlock);
    const float row = Twips(plexeMaterialLibrary).Top + material.height + 100;
    for (QWidget* w : std::initializer_list<QWidget*>{
             cmdMaterialLibraryFunctions, cboMaterialLibrary, cmdMaterialLibraryAdd,
             cmdMaterialLibraryDelete, cmdMaterialLibraryMore, cmdMaterialLibraryLess})
        SetTop(w, row);
    float libraryBlock = 0;
    if (lngMaterialLibraryPanel_ == 1) {
        SetHeight(fraMaterialLibrary, row + Twips(cmdMaterialLibraryFunctions).Height + 100);
        fraMaterialLibrary->setVisible(true);
        libraryBlock = std::round(Twips(fraMaterialLibrary).Height + 100);
    } else {
        fraMaterialLibrary->setVisible(false);
    }
    const float height = border + Twips(fraMaterialLibrary).Top + libraryBlock + 60;
    SetHeight(this, height);
    SetHeight(picMaterial, height - 30);
    if (!host_.ArrangingPanels()) host_.ArrangeMainPanels();
    TwipRect m = Twips(plexeMaterialLibrary);
    m.Width = material.width, m.Height = material.height;
    Place(plexeMaterialLibrary, m);
    TwipRect t = Twips(plexeTextureLibrary);
    t.Width = lngMaterialPanel_ != 0 ? texture.width : 0;
    t.Height = lngMaterialPanel_ != 0 ? texture.height : 0;
    Place(plexeTextureLibrary, t);
    ScrollMaterialLibraryView();
    ScrollTextureLibraryView();
}

void frmMaterial::ScrollMaterialLibraryView() {
    const TwipRect& r = Twips(plexeMaterialLibrary);
    auto& view = MaterialLibraryView();
    view.SetFieldOfView(LibraryFieldOfView(blnMaterialLibraryScrollBar, r.Width, r.Height));
    view.SetCameraPosition(0, LibraryCameraY(vsbMaterialLibrary->value(), lngMaterialRows), -100);
    RenderMaterial();
}

void frmMaterial::ScrollTextureLibraryView() {
    const TwipRect& r = Twips(plexeTextureLibrary);
    auto& view = TextureLibraryView();
    view.SetFieldOfView(LibraryFieldOfView(blnTextureLibraryScrollBar, r.Width, r.Height));
    view.SetCameraPosition(
        0.025f, LibraryCameraY(vsbTextureLibrary->value(), lngTextureRows) - 0.025f, -100);
    RenderMaterial();
    RenderMaterial();
}

void frmMaterial::cmdMaterialLibraryMore_Click() {
    if (lngMaterialLibraryPanel_ == 1) host_.SetLastPanelOpened(1);
    ++lngMaterialRows;
    if (!blnArrangeSuspended) ArrangePanels();
    RenderMaterial();
}

void frmMaterial::cmdMaterialLibraryLess_Click() {
    --lngMaterialRows;
    if (!blnArrangeSuspended) ArrangePanels();
    RenderMaterial();
}

void frmMaterial::cmdTextureLibraryMore_Click() {
    if (chkTextureLibrary->isChecked()) host_.SetLastPanelOpened(10);
    ++lngTextureRows;
    if (!blnArrangeSuspended) ArrangePanels();
}

void frmMaterial::cmdTextureLibraryLess_Click() {
    --lngTextureRows;
    if (!blnArrangeSuspended) ArrangePanels();
}

void frmMaterial::chkTextureLibrary_Click() {
    const int32_t on = chkTextureLibrary->isChecked() ? 1 : 0;
    host_.MirrorSection(10, on);
    if (on) host_.SetLastPanelOpened(10);
    if (!blnArrangeSuspended) ArrangePanels();
}

}  // namespace material_editor

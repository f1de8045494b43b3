#include "skeletons/frmSkeletal.h"

#include <ZintraEditport/Editport.h>
#include <ZintraEditport/EditportWidget.h>
#include <dialogs/Modal.h>
#include <dialogs/OptionsDialog.h>
#include <meshedit/GeometryTrap.h>
#include <meshedit/modLight.h>
#include <meshedit/modPrimitiveCreation.h>
#include <rm/Math.h>
#include <scene/clsSceneDataBase.h>
#include <util/ErrorTrap.h>
#include <ztrcommon/PropertyBag.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace skeletons {
namespace {

constexpr const char* kCaption = "Skeletal Bone Range";
constexpr const char* kLeftKey = "SkeletalLeft";
constexpr const char* kTopKey = "SkeletalTop";

constexpr int32_t kWireframeQuality = 64;
constexpr int32_t kSolidQuality = 137;
constexpr int32_t kShapeAppData = 11;

using dialogs::TwipsRect;

}  // namespace

int SliderPosition(double value, int minimum, int maximum) {
    if (!std::isfinite(value)) return value > 0 ? maximum : minimum;
    const double rounded = std::nearbyint(std::clamp(value, double(minimum), double(maximum)));
    return int(rounded);
}

frmSkeletal::frmSkeletal(scene::clsSceneDataBase& scene, com::Ref<ZintraSG::ZintraGroup2> boneFrame,
                         QWidget* owner)
    : QDialog(owner), scene_(scene), boneFrame_(std::move(boneFrame)) {
    BuildWindow();
}

frmSkeletal::~frmSkeletal() {
    if (plexeObjectPreview) Preview().SetHost(nullptr);
}

void frmSkeletal::SetsngBoneOriginRange(float range) {
    originRange_ = range == 0 ? sngBoneLength / 4 : range;
}

void frmSkeletal::SetsngBoneEndRange(float range) {
    endRange_ = range == 0 ? sngBoneLength / 4 : range;
}

ZintraEditport::Editport& frmSkeletal::Preview() {
    return plexeObjectPreview->Core();
}

bool frmSkeletal::Event(const std::function<void()>& step) {
    return util::TrappedEvent(kCaption, step);
}

void frmSkeletal::BuildWindow() {
    dialogs::MakeFixedDialog(*this, kCaption, 6435, 7995);
    dialogs::UseSmallDialogFont(*this);
    setModal(true);
    auto label = [this](const char* name, const char* text, QRect at, bool right) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        if (right) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setGeometry(at);
        // A caption wider than its box in this font steps down until it fits.
        QFont f = l->font();
        while (QFontMetrics(f).horizontalAdvance(l->text()) > at.width() && f.pointSizeF() > 6) {
            f.setPointSizeF(f.pointSizeF() - 0.5);
            l->setFont(f);
        }
        return l;
    };
    auto slider = [this](const char* name, const char* tip, int min, int max, int large, int tick,
                         int start, QRect at) {
        auto* s = new QSlider(Qt::Horizontal, this);
        s->setObjectName(name);
        if (tip) s->setToolTip(tip);
        s->setRange(min, max);
        s->setSingleStep(1);
        s->setPageStep(large);
        s->setTickInterval(tick);
        s->setTickPosition(QSlider::TicksBelow);
        s->setValue(start);
        s->setGeometry(at);
        return s;
    };
    plexeObjectPreview = new ZintraEditport::EditportWidget(this);
    plexeObjectPreview->setObjectName("plexeObjectPreview");
    plexeObjectPreview->setGeometry(TwipsRect(60, 60, 6330, 6330));
    lblOriginRange = label("lblOriginRange", "Origin Range:", TwipsRect(60, 6540, 1125, 255), true);
    sldOriginEffectRange = slider("sldOriginEffectRange", "Range of Effect at Bone Origin", 1, 100,
                                  10, 25, 1, TwipsRect(1260, 6510, 1995, 300));
    lblEndRange = label("lblEndRange", "End Range:", TwipsRect(3330, 6510, 1035, 255), true);
    sldEndEffectRange = slider("sldEndEffectRange", "Range of Effect at Bone End", 1, 100, 10, 25,
                               1, TwipsRect(4440, 6510, 1995, 300));
    lblExtent = label("lblExtent", "Extent:", TwipsRect(60, 6900, 1125, 255), true);
    sldEffectExtent =
        slider("sldEffectExtent", nullptr, -100, 100, 10, 100, 0, TwipsRect(1260, 6870, 1995, 300));
    lblEffectExtentIrregular = label("lblEffectExtentIrregular",
                                     "Irregular Extent:", TwipsRect(60, 7260, 1125, 255), false);
    sldEffectExtentIrregular = slider("sldEffectExtentIrregular", nullptr, 1, 100, 5, 10, 1,
                                      TwipsRect(1260, 7230, 1995, 300));
    lblWeight = label("lblWeight", "Weight:", TwipsRect(3330, 6900, 1035, 255), true);
    sldWeight = slider("sldWeight", nullptr, 0, 100, 5, 10, 100, TwipsRect(4440, 6870, 1995, 300));
    chkWireframe = new QCheckBox(this);
    chkWireframe->setObjectName("chkWireframe");
    chkWireframe->setToolTip("Display in Wireframe");
    chkWireframe->setGeometry(TwipsRect(60, 7620, 315, 315));
    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setToolTip("OK");
    cmdOK->setDefault(true);
    cmdOK->setGeometry(TwipsRect(4020, 7620, 1215, 315));
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setToolTip("Cancel");
    cmdCancel->setGeometry(TwipsRect(5250, 7620, 1155, 315));

    auto& view = Preview();
    view.SetHost(this);
    view.SetAmbientUserMode(true);
    QJsonObject stored{{"Enabled", true},
                       {"BorderStyle", 1},
                       {"NavMouseButton", 4},
                       {"NavControlPrimary", true},
                       {"NavControlGlide", true},
                       {"NavControlAdvance", true},
                       {"Shadows", false},
                       {"SnapToMode", 0},
                       {"EditMouseButton", 1},
                       {"EditControlScale", false},
                       {"EditControlRotate", false},
                       {"PopUpMenus", false},
                       {"BackgroundTexture", ""}};
    view.ReadProperties(ztrcommon::PropertyBag(stored));
    view.SetEditControlScale(false);
    view.SetEditControlRotate(false);
    view.SetPopUpMenus(false);

    for (QSlider* s : {sldOriginEffectRange, sldEndEffectRange, sldEffectExtent,
                       sldEffectExtentIrregular, sldWeight}) {
        connect(s, &QSlider::sliderMoved, this,
                [this, s] { Event([&] { SliderChanged(s, true); }); });
        connect(s, &QSlider::valueChanged, this,
                [this, s] { Event([&] { SliderChanged(s, false); }); });
    }
    connect(chkWireframe, &QCheckBox::clicked, this,
            [this] { Event([&] { chkWireframe_Click(); }); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { Event([&] { cmdOK_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { close(); });
    auto render = [this] { Event([&] { Render(); }); };
    connect(&view, &ZintraEditport::Editport::evtActiveFrameMoving, this, render);
    connect(&view, &ZintraEditport::Editport::evtActiveFrameMoved, this, render);
    connect(&view, &ZintraEditport::Editport::evtreqRenderViews, this,
            [render](bool, bool) { render(); });
}

void frmSkeletal::SliderChanged(QSlider* slider, bool scrolled) {
    const int position = slider->value();
    if (slider == sldWeight) {
        // The weight has no preview.
        if (!scrolled) sngBoneWeight = float(position);
        return;
    }
    if (slider == sldOriginEffectRange)
        originRange_ = float(position) / 50;
    else if (slider == sldEndEffectRange)
        endRange_ = float(position) / 50;
    else if (slider == sldEffectExtent)
        sngBoneExtent = float(position + 100) / 100;
    else if (slider == sldEffectExtentIrregular)
        sngBoneExtentIrregular = float(position);
    UpdateBoneRangePreview();
    Render();
}

void frmSkeletal::Show() {
    Load();
    win::RunModal(*this);
    // A runner that closes the window without a close event still ends it.
    if (!released_) Release();
}

void frmSkeletal::Load() {
    renders_ = 0;
    chkWireframe->setChecked(false);
    // Positions equal to the starting ones run no change handling: the
    // property keeps its value unrounded.
    const auto show = [this](QSlider* slider, double value) {
        const int position = SliderPosition(value, slider->minimum(), slider->maximum());
        const bool moves = position != slider->value();
        slider->setValue(position);
        // A value the slider cannot show comes back as the end it shows.
        if (!moves && (value < slider->minimum() || value > slider->maximum()))
            SliderChanged(slider, false);
    };
    show(sldOriginEffectRange, double(originRange_) * 50);
    show(sldEndEffectRange, double(endRange_) * 50);
    show(sldEffectExtent, (double(sngBoneExtent) - 1) * 100);
    show(sldEffectExtentIrregular, sngBoneExtentIrregular);
    show(sldWeight, sngBoneWeight);
    Event([&] { InitializeBonePreviewScene(); });
    Event([&] { Render(); });
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    try {
        dialogs::PlaceDialog(*this, kLeftKey, kTopKey,
                             QPoint(area.width() * 5 / 100, area.height() * 5 / 100));
    } catch (...) {
        // A place that cannot be read leaves the window where it is.
    }
}

void frmSkeletal::InitializeBonePreviewScene() {
    auto& view = Preview();
    auto& shared = meshedit::SharedSceneGraph();
    released_ = false;
    sgPreview = com::New<ZintraSG::ZintraSceneGraph>();
    const auto root = view.Scene();
    modLight::AddStandardLights(root, *sgPreview, 1.0f, false);
    rmmbPreviewRange = shared.CreateObject();
    rmmbPreviewRange->SetAppData(kShapeAppData);
    rmmbPreviewIrregular = modPrimitiveCreation::CreateSphere(shared, 12, 16);
    rmmbPreviewIrregular->SetColor(int32_t(rm::CreateColorRGBA(1, 1, 1, 0.5f)));
    rmmbPreviewIrregular->SetAppData(kShapeAppData);
    int32_t count = rmmbPreviewIrregular->GetPointCount();
    spherePoints_.clear();
    if (count > 0) rmmbPreviewIrregular->GetPoints(0, count, spherePoints_);

    rmfPreviewBone = sgPreview->CreateGroup(root);
    if (boneFrame_) {
        ZintraSG::ZGXVector dir{}, up{};
        boneFrame_->GetOrientation(scene_.rmfScene(), dir, up);
        rmfPreviewBone->SetOrientation(root, dir.x, dir.Y, dir.Z, up.x, up.Y, up.Z);
    }
    rmmbPreviewSkin = sgPreview->CreateObject();
    rmfPreviewBone->AddObject(scene_.CreateBoneMesh(lngBoneType, sngBoneLength, 0, 0, 0, true, 0, 0,
                                                    0, false, 0, 0, 0, 0));
    rmfPreviewRange = sgPreview->CreateGroup(rmfPreviewBone);
    rmfPreviewIrregular = sgPreview->CreateGroup(rmfPreviewRange);
    rmfPreviewRange->SetPosition(rmfPreviewBone, sngBoneOffsetX, sngBoneOffsetY, sngBoneOffsetZ);
    rmfPreviewIrregular->SetPosition(rmfPreviewRange, sngBoneIrregularOffsetX,
                                     sngBoneIrregularOffsetY, sngBoneIrregularOffsetZ);
    if (rmmbSourceMeshBuilder) rmmbPreviewSkin->AddObject(rmmbSourceMeshBuilder);
    ZintraSG::ZGXBox box{};
    float size = 0;
    if (rmmbPreviewSkin->GetPointCount() > 0) {
        rmmbPreviewSkin->GetBox(box);
        size = std::max({box.Max.x - box.Min.x, box.Max.Y - box.Min.Y, box.Max.Z - box.Min.Z});
    }
    size = std::max(size, 0.6f);
    rmfPreviewRange->AddObject(rmmbPreviewRange);
    rmfPreviewIrregular->AddObject(rmmbPreviewIrregular);
    view.SetCameraPosition(0, 0, -2 * size);
    UpdateBoneRangePreview();
    rmfPreviewBone->AddObject(rmmbPreviewSkin);
    view.LookAt(rmfPreviewRange, 0);
}

void frmSkeletal::UpdateBoneRangePreview() {
    if (!rmmbPreviewRange) return;
    auto shapes = scene_.CreateBoneMesh(lngBoneType, sngBoneLength, originRange_, endRange_,
                                        sngBoneExtent, false, 0, 0, 0, false, 0, 0, 0, 0);
    rmmbPreviewRange->Clear();
    rmmbPreviewRange->AddObject(shapes);
    // Sized from the sphere as it was made, not from its present width, so
    // that a diameter of 0 does not leave nothing to scale from.
    const float d = float(sldEffectExtentIrregular->value()) * sngBoneLength / 100;
    float maxX = 0;
    for (const auto& p : spherePoints_) maxX = std::max(maxX, p.x);
    if (maxX <= 0) return;
    const float f = d / (2 * maxX);
    std::vector<ZintraSG::ZGXVector> sized(spherePoints_);
    for (auto& p : sized) p = {p.x * f, p.Y * f, p.Z * f};
    rmmbPreviewIrregular->SetPoints(0, int32_t(sized.size()), sized);
}

void frmSkeletal::Render() {
    if (!rmfPreviewBone) return;
    ++renders_;
    Preview().RenderScene();
}

void frmSkeletal::chkWireframe_Click() {
    if (rmmbPreviewSkin)
        rmmbPreviewSkin->SetQuality(chkWireframe->isChecked() ? kWireframeQuality : kSolidQuality);
    Render();
}

void frmSkeletal::cmdOK_Click() {
    blnOKClicked = true;
    ZintraSG::ZGXVector p{};
    rmfPreviewRange->GetPosition(rmfPreviewBone, p);
    sngBoneOffsetX = p.x;
    sngBoneOffsetY = p.Y;
    sngBoneOffsetZ = p.Z;
    rmfPreviewIrregular->GetPosition(rmfPreviewRange, p);
    sngBoneIrregularOffsetX = p.x;
    sngBoneIrregularOffsetY = p.Y;
    sngBoneIrregularOffsetZ = p.Z;
    close();
}

void frmSkeletal::closeEvent(QCloseEvent* event) {
    Release();
    QDialog::closeEvent(event);
}

void frmSkeletal::Release() {
    if (released_) return;
    released_ = true;
    auto& view = Preview();
    view.ReleaseActive();
    if (auto root = view.Scene(); root && rmfPreviewBone) root->DeleteChild(rmfPreviewBone);
    rmmbSourceMeshBuilder = nullptr;
    rmfPreviewBone = nullptr;
    rmmbPreviewSkin = nullptr;
    rmfPreviewRange = nullptr;
    rmfPreviewIrregular = nullptr;
    rmmbPreviewRange = nullptr;
    rmmbPreviewIrregular = nullptr;
    sgPreview = nullptr;
    spherePoints_.clear();
    Event([&] { dialogs::StorePlace(*this, kLeftKey, kTopKey); });
}

}  // namespace skeletons

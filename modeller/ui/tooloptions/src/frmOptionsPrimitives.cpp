#include "tooloptions/frmOptionsPrimitives.h"

#include "tooloptions/PrimitiveRules.h"

#include <dialogs/Modal.h>
#include <scene/LayerHost.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

namespace tooloptions {

using dialogs::Px;

namespace {
constexpr int kPatch = 17;
constexpr int kAway = 20000;

QLabel* RightLabel(QWidget* panel, const char* text, int controlLeft) {
    auto* label = new QLabel(text, panel);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(Px(controlLeft - 1005), Px(240), Px(960), Px(285));
    return label;
}
}  // namespace

frmOptionsPrimitives::frmOptionsPrimitives(QWidget* owner, QWidget* tabs)
    : OptionsDialog(owner, "OptionsPrimitivesLeft", "OptionsPrimitivesTop", tabs) {
    setWindowTitle("Primitive Options");
    setFixedSize(Px(4815), Px(1125));
    for (int kind : {9, 10, 11, 12, 13, kPatch}) {
        auto* panel = new QWidget(this);
        panel->setObjectName(QString("fraPrimitiveSettings%1").arg(kind));
        panel->setGeometry(Px(30), Px(kAway), Px(PrimitivePanelWidth(kind)), Px(615));
        panels_[kind] = panel;
    }
    for (const PrimitiveBox& b : PrimitiveBoxes()) {
        QWidget* panel = panels_.at(b.Kind);
        RightLabel(panel, b.Label, b.Left);
        QLineEdit* box = AddBox(b.Left, 210, 375, 315, b.Tip, PrimitiveBoxRules(b), panel);
        box->setObjectName(b.Name);
        AddArrows(box, b.Left + 375, 210);
        boxes_[b.Name] = box;
    }
    QWidget* patch = panels_.at(kPatch);
    RightLabel(patch, "Curve Type", 1110);
    cboPatchCurveType = new QComboBox(patch);
    cboPatchCurveType->setObjectName("cboPatchCurveType");
    cboPatchCurveType->setToolTip("Curve Type");
    cboPatchCurveType->addItems({"Bezier", "N-Spline", "NURBS"});
    cboPatchCurveType->setGeometry(Px(1110), Px(210), Px(1095), Px(315));
    RightLabel(patch, "Quality", 3000);
    sldQuality = new QSlider(Qt::Horizontal, patch);
    sldQuality->setObjectName("sldQuality");
    sldQuality->setToolTip("Quality");
    sldQuality->setRange(1, 10);
    sldQuality->setSingleStep(1);
    sldQuality->setPageStep(5);
    sldQuality->setTickInterval(1);
    sldQuality->setTickPosition(QSlider::TicksBelow);
    sldQuality->setGeometry(Px(3000), Px(210), Px(1725), Px(300));

    fraControls = new QWidget(this);
    fraControls->setObjectName("fraControls");
    fraControls->setGeometry(0, Px(750), Px(2415), Px(345));
    AddButtons(0, 0, 800, 800, fraControls);
}

QLineEdit* frmOptionsPrimitives::Box(const std::string& name) const {
    return boxes_.at(name);
}

void frmOptionsPrimitives::Load() {
    for (auto& [kind, panel] : panels_) {
        const bool shown =
            kind == PrimitiveType || (kind == kPatch && !panels_.count(PrimitiveType));
        panel->move(Px(30), Px(shown ? 0 : kAway));
        panel->setEnabled(shown);
    }
    for (auto& entry : boxes_) entry.second->clear();
    cboPatchCurveType->setCurrentIndex(-1);
    sldQuality->setValue(sldQuality->minimum());
    setFixedSize(Px(PrimitiveClientWidth(PrimitiveType)), Px(1125));
    fraControls->move(Px(PrimitiveButtonsLeft(PrimitiveType)), Px(750));
    setWindowTitle(PrimitiveCaption(PrimitiveType));
    PlaceFromSettings();
}

bool frmOptionsPrimitives::Accept() {
    RepairBoxes();  // the shown panel's boxes; the others are disabled
    OKClicked = true;
    const std::pair<const char*, int32_t*> order[] = {
        {"txtConeLatitude", &lngConeLatitude},
        {"txtConeLongitude", &lngConeLongitude},
        {"txtCubeResolution", &lngCubeResolution},
        {"txtCylinderLatitude", &lngCylinderLatitude},
        {"txtCylinderLongitude", &lngCylinderLongitude},
        {"txtCylinderRatio", &lngCylinderRatio},
        {"txtSphereLatitude", &lngSphereLatitude},
        {"txtSphereLongitude", &lngSphereLongitude},
        {"txtTorusLatitude", &lngTorusLatitude},
        {"txtTorusLongitude", &lngTorusLongitude},
        {"txtTorusRadiusInner", &lngTorusRadiusInner},
    };
    // A box that does not convert, as the hidden panels' empty ones, keeps
    // its value.
    for (auto [name, value] : order)
        if (auto v = PrimitiveBoxValue(Box(name)->text().toStdString())) *value = *v;
    if (cboPatchCurveType->currentIndex() >= 0)
        udtPatchCurveType = cboPatchCurveType->currentIndex();
    lngPatchCurveQuality = sldQuality->value();
    return true;
}

void frmOptionsPrimitives::Defaults() {
    for (const PrimitiveBox& b : PrimitiveBoxes())
        if (b.Kind == PrimitiveType) Box(b.Name)->setText(QString::number(b.Default));
    if (!panels_.count(PrimitiveType) || PrimitiveType == kPatch) {
        cboPatchCurveType->setCurrentIndex(2);
        sldQuality->setValue(2);
    }
}

bool EditPrimitive(frmOptionsPrimitives& dialog, scene::PrimitiveDialogValues& values) {
    dialog.PrimitiveType = values.Kind;
    dialog.OKClicked = false;
    dialog.Load();
    const auto put = [&](const char* name, int32_t v) {
        dialog.Box(name)->setText(QString::number(v));
    };
    switch (values.Kind) {
        case 9:
            put("txtCubeResolution", values.R);
            break;
        case 10:
            put("txtCylinderLatitude", values.Latitude);
            put("txtCylinderLongitude", values.Longitude);
            put("txtCylinderRatio", values.R);
            break;
        case 11:
            put("txtSphereLatitude", values.Latitude);
            put("txtSphereLongitude", values.Longitude);
            break;
        case 12:
            put("txtTorusLatitude", values.Latitude);
            put("txtTorusLongitude", values.Longitude);
            put("txtTorusRadiusInner", values.R);
            break;
        case 13:
            put("txtConeLatitude", values.Latitude);
            put("txtConeLongitude", values.Longitude);
            break;
        default:
            // A curve type without an entry shows the default one.
            dialog.cboPatchCurveType->setCurrentIndex(
                values.PatchCurveType >= 0 && values.PatchCurveType <= 2 ? values.PatchCurveType
                                                                         : 2);
            dialog.sldQuality->setValue(values.PatchCurveQuality);
            break;
    }
    dialogs::RunModal(dialog);
    if (!dialog.OKClicked) return false;
    switch (values.Kind) {
        case 9:
            values.R = dialog.lngCubeResolution;
            break;
        case 10:
            values.Latitude = dialog.lngCylinderLatitude;
            values.Longitude = dialog.lngCylinderLongitude;
            values.R = dialog.lngCylinderRatio;
            break;
        case 11:
            values.Latitude = dialog.lngSphereLatitude;
            values.Longitude = dialog.lngSphereLongitude;
            break;
        case 12:
            values.Latitude = dialog.lngTorusLatitude;
            values.Longitude = dialog.lngTorusLongitude;
            values.R = dialog.lngTorusRadiusInner;
            break;
        case 13:
            values.Latitude = dialog.lngConeLatitude;
            values.Longitude = dialog.lngConeLongitude;
            break;
        default:
            values.PatchCurveType = dialog.udtPatchCurveType;
            values.PatchCurveQuality = dialog.lngPatchCurveQuality;
            break;
    }
    return true;
}

}  // namespace tooloptions

// The preview: a copy of the item at the entered place and orientation with
// the parent's geometry behind it and the joint's ranges as arcs, and the
// attribute controls that change the copy.
#include "properties/frmObjectProperties.h"

#include <ZintraViewport/Viewport.h>
#include <meshedit/modAxis.h>
#include <meshedit/modLight.h>
#include <meshedit/modOrientation.h>
#include <meshedit/modTransform.h>
#include <rm/Math.h>
#include <util/VbNumber.h>
#include <ztrcommon/PropertyBag.h>

#include <QComboBox>
#include <QJsonObject>
#include <QLineEdit>
#include <QSlider>
#include <QToolButton>

#include <cmath>
#include <filesystem>

using ZintraSG::ZGXVector;

namespace {

int32_t Rgba(float r, float g, float b, float a) {
    return static_cast<int32_t>(rm::CreateColorRGBA(r, g, b, a));
}

}  // namespace

// Builds the scene in a fixed order: lights, the three groups, the markers, the mesh copy, the
// parent's geometry and the empty arcs. UpdatePreview() then places everything. It uses the arcs
// without a null check, so it must not run on a built rmfPreviewObject before the arcs exist.
void frmObjectProperties::CreatePreviewScene() {
    auto& view = plexvObject->Core();
    if (!view.Scene()) {
        view.SetAmbientUserMode(true);
        const QRect side = Twips(plexvObject);
        // A widget that has no size yet is measured from its layout in twips, at 15 to the pixel,
        // so 3000 twips give 200 pixels.
        view.SetClientSize(plexvObject->width() > 0 ? plexvObject->width() : side.width() / 15,
                           plexvObject->height() > 0 ? plexvObject->height() : side.height() / 15);
        QJsonObject stored{{"NavControlPrimary", true}, {"NavControlGlide", true},
                           {"NavControlAdvance", true}, {"BackgroundTexture", ""},
                           {"BorderStyle", 1},          {"Enabled", true}};
        view.ReadProperties(ztrcommon::PropertyBag(stored));
    }
    auto& sg = host_.SceneGraph();
    const auto scene = view.Scene();
    modLight::AddStandardLights(scene, sg, 1.0f, false);
    const auto active = host_.ActiveFrame();
    // Without an active frame the parent is null too, and the parent's geometry is left out
    // further down.
    const auto parent = active ? active->GetParent() : nullptr;
    rmfPreviewRoot = sg.CreateGroup(scene);
    rmfPreviewObject = sg.CreateGroup(rmfPreviewRoot);
    // The axes group is a sibling of the object group, not its child. UpdatePreview() moves both
    // but turns the object group alone, so the axes and arcs keep the parent's directions while
    // the item rotates.
    rmfPreviewAxes = sg.CreateGroup(rmfPreviewRoot);
    const std::filesystem::path system =
        std::filesystem::path(results_.strApplicationPath) / "System";

    // A missing marker file leaves that marker out.
    try {
        auto axes = sg.CreateObject();
        // The load comes before AddObject, so a file that fails to load puts nothing into the
        // group.
        axes->Load((system / "xyzaxis.x").string());
        axes->Translate(0.43f, 0.43f, 0.43f);
        axes->Resize(0.2f, 0.2f, 0.2f);
        axes->CreaseApproximate();
        rmfPreviewAxes->AddObject(axes);
    } catch (const com::Error&) {
    }

    // A group without a mesh keeps this 0, since the lower bound of 0.6 is applied inside the mesh
    // branch. The camera then stands at the origin.
    previewSize_ = 0;
    if (const auto mesh = host_.ActiveMeshBuilder()) {
        rmmbPreviewObject = sg.CreateObject();
        rmmbPreviewObject->AddObject(mesh);
        rmfPreviewObject->AddObject(rmmbPreviewObject);
        ZintraSG::ZGXBox box;
        rmmbPreviewObject->GetBox(box);
        // The longest side of the bounding box sets the camera distance: a 1 x 2 x 0.5 object
        // gives 2, and the camera goes to z = -4.
        previewSize_ =
            std::max({box.Max.x - box.Min.x, box.Max.Y - box.Min.Y, box.Max.Z - box.Min.Z});
        auto& copy = *rmmbPreviewObject;
        // The attributes are carried over one by one, and all must be set before
        // RefreshPreviewMesh() builds the visual from them.
        copy.SetSmoothingLevel(mesh->SmoothingLevel());
        copy.SetSmoothingCondition(mesh->SmoothingCondition());
        copy.SetSmoothingAngle(mesh->SmoothingAngle());
        copy.SetSmoothingTension(mesh->SmoothingTension());
        copy.SetCreasingFactor(mesh->CreasingFactor());
        copy.SetMirrorAxis(mesh->MirrorAxis());
        copy.SetObjectType(mesh->ObjectType());
        copy.SetCurveType(mesh->CurveType());
        copy.SetCurvePoints(mesh->CurvePoints());
        copy.SetCurveQuality(mesh->CurveQuality());
        RefreshPreviewMesh();
        // Tiny objects count as 0.6, which keeps the camera at least 1.2 away.
        if (previewSize_ < 0.6f) previewSize_ = 0.6f;
        if (parent && parent != host_.SceneRoot()) {
            rmmbPreviewParent = sg.CreateObject();
            host_.AppendGroupGeometry(parent, *rmmbPreviewParent);
            if (rmmbPreviewParent->GetFaceCount() > 0) {
                // The preview root plays the part of the parent, because the entered position is
                // relative to the parent. The gathered geometry therefore has to be in the
                // parent's own space to line up with the item.
                modTransform::InverseTransformObject(*rmmbPreviewParent, *parent);
                rmmbPreviewParent->SetColor(Rgba(1, 1, 1, 0.5f));
            }
            scene->AddObject(rmmbPreviewParent);
        }
    }

    try {
        auto handle = sg.CreateObject();
        handle->Load((system / "handle.x").string());
        handle->Resize(0.016f, 0.016f, 0.016f);
        handle->SetColorRGB(1, 1, 0);
        rmfPreviewObject->AddObject(handle);
    } catch (const com::Error&) {
    }

    rmmbRangeArcX = sg.CreateObject();
    rmmbRangeArcY = sg.CreateObject();
    rmmbRangeArcZ = sg.CreateObject();
    for (const auto& arc : {rmmbRangeArcX, rmmbRangeArcY, rmmbRangeArcZ})
        rmfPreviewAxes->AddObject(arc);

    UpdatePreview();
    view.SetCameraPosition(0, 0, -2 * previewSize_);
    // A camera standing on its target has no direction to look in.
    ZGXVector target;
    // The camera is at (0, 0, -2 * previewSize_), so the sum below is the item's distance from it
    // along the axes. A group alone at position 0 gives 0 and skips LookAt, as does an item of
    // size 2 entered at z = -4. The position is valid here because UpdatePreview() has already
    // run.
    rmfPreviewObject->GetPosition(scene, target);
    if (std::abs(target.x) + std::abs(target.Y) + std::abs(target.Z + 2 * previewSize_) > 1e-6f)
        view.LookAt(rmfPreviewObject, 0);
}

// Reads the boxes afresh on every call and keeps no state of its own, so it can be called after
// any change. Before the scene is built it does nothing.
void frmObjectProperties::UpdatePreview() {
    if (!rmfPreviewObject) return;
    auto& sg = host_.SceneGraph();
    auto& view = plexvObject->Core();
    ZGXVector angles{properties::DegreesToRadians(BoxValue(txtOrientation[0])),
                     properties::DegreesToRadians(BoxValue(txtOrientation[1])),
                     properties::DegreesToRadians(BoxValue(txtOrientation[2]))};
    ZGXVector direction, up;
    modOrientation::AnglesToOrientation(sg, angles, direction, up);
    rmfPreviewObject->SetOrientation(rmfPreviewRoot, direction.x, direction.Y, direction.Z, up.x,
                                     up.Y, up.Z);
    const float x = BoxValue(txtPosition[0]), y = BoxValue(txtPosition[1]),
                z = BoxValue(txtPosition[2]);
    rmfPreviewObject->SetPosition(rmfPreviewRoot, x, y, z);
    rmfPreviewAxes->SetPosition(rmfPreviewRoot, x, y, z);
    view.SetSceneOriginX(x);
    view.SetSceneOriginY(y);
    view.SetSceneOriginZ(z);
    // Clearing first keeps repeated calls from piling up arcs, and leaves none when the joint is
    // not enabled.
    for (const auto& arc : {rmmbRangeArcX, rmmbRangeArcY, rmmbRangeArcZ}) arc->Clear();

    if (cboIKJoint->currentIndex() == 1) {
        // Minimum and maximum lie in pairs for X, Y and Z, so an axis finds its own at 2 * axis
        // and 2 * axis + 1.
        float limits[6];
        for (int i = 0; i < 6; ++i) limits[i] = BoxValue(txtIKJoint[i]);
        const auto middle = [&](int axis) {
            return properties::DegreesToRadians((limits[2 * axis] + limits[2 * axis + 1]) / 2);
        };
        const ZGXVector ex{1, 0, 0}, ey{0, 1, 0}, ez{0, 0, 1};
        // d carries +Z through the middle X turn and then the middle Y turn. The X and Y arcs
        // start from plain +Z; the turned d serves the Z arc below.
        ZGXVector d = ez, turned;
        sg.VectorRotate(turned, d, ex, middle(0));
        d = turned;
        // The arcs are drawn in whole degrees. CLng rounds a half to the even number, so 12.5
        // becomes 12 and 12.6 becomes 13, while middle() keeps the fractions.
        modAxis::CreateRotationRangeArc(sg, *rmmbRangeArcX, ez, ex, vb::CLng(limits[0]),
                                        vb::CLng(limits[1]));
        rmmbRangeArcX->SetColor(Rgba(1, 0, 0, 1));
        sg.VectorRotate(turned, d, ey, middle(1));
        d = turned;
        modAxis::CreateRotationRangeArc(sg, *rmmbRangeArcY, ez, ey, vb::CLng(limits[2]),
                                        vb::CLng(limits[3]));
        rmmbRangeArcY->SetColor(Rgba(0, 1, 0, 1));
        // The Z arc lies in the XY plane, so it starts at d with its Z part dropped. When the
        // middle angles are both 0, d is still +Z and nothing is left to normalise, so +Y is used.
        ZGXVector start = ey;
        if (std::abs(d.x) > 0.0001f || std::abs(d.Y) > 0.0001f) {
            start = {d.x, d.Y, 0};
            sg.VectorNormalize(start);
        }
        modAxis::CreateRotationRangeArc(sg, *rmmbRangeArcZ, start, ez, vb::CLng(limits[4]),
                                        vb::CLng(limits[5]));
        rmmbRangeArcZ->SetColor(Rgba(0, 0, 1, 1));
    }
    view.RenderScene();
}

void frmObjectProperties::ValidateJointLimits() {
    std::array<std::string, 6> texts;
    for (size_t i = 0; i < 6; ++i) texts[i] = txtIKJoint[i]->text().toStdString();
    properties::ValidateJointLimits(texts);
    // Only changed texts are written back, as setText would also move the cursor and drop the undo
    // history of a box that was already right.
    for (size_t i = 0; i < 6; ++i)
        if (texts[i] != txtIKJoint[i]->text().toStdString())
            txtIKJoint[i]->setText(QString::fromStdString(texts[i]));
}

void frmObjectProperties::cboIKJoint_Click() {
    const bool joint = cboIKJoint->currentIndex() == 1;
    for (QLineEdit* box : txtIKJoint) box->setEnabled(joint);
    for (QLineEdit* box : txtIKJoint)
        for (QToolButton* arrow : Arrows(box)) arrow->setEnabled(joint);
    UpdatePreview();
}

void frmObjectProperties::RefreshPreviewMesh() {
    if (!rmmbPreviewObject) return;
    const auto textures = host_.SceneTextures();
    rmmbPreviewObject->BuildVisual(textures, static_cast<int32_t>(textures.size()), true);
    // Creasing is applied at smoothing level 0 alone. The level is read from the slider and not
    // from the copy, so the two must agree before this is called.
    if (sldSmoothingLevel->value() == 0) rmmbPreviewObject->CreaseApproximate();
    plexvObject->Core().RenderScene();
}

// ---- the attribute controls ----

void frmObjectProperties::Slider_MouseUp(QSlider* slider) {
    if (!rmmbPreviewObject) return;
    if (slider == sldSmoothingLevel) {
        rmmbPreviewObject->SetSmoothingLevel(slider->value());
        RefreshPreviewMesh();
        UpdateSmoothingControls();
    } else if (slider == sldSmoothingTension) {
        // The slider counts in tenths: 5 stands for a tension of 0.5 and -3 for -0.3.
        rmmbPreviewObject->SetSmoothingTension(static_cast<float>(slider->value() / 10.0));
        RefreshPreviewMesh();
    } else if (slider == sldCreasingFactor) {
        rmmbPreviewObject->SetCreasingFactor(static_cast<float>(slider->value()));
        RefreshPreviewMesh();
    }
}

void frmObjectProperties::cboCondition_Click() {
    // An index of -1 means no entry is chosen and must not reach the cast below.
    if (!cboCondition->isEnabled() || !rmmbPreviewObject || cboCondition->currentIndex() < 0)
        return;
    // The list's order has to match the values of ZGXCondition, because the index is cast straight
    // to it.
    rmmbPreviewObject->SetSmoothingCondition(
        static_cast<ZintraSG::ZGXCondition>(cboCondition->currentIndex()));
    RefreshPreviewMesh();
}

void frmObjectProperties::cboMirror_Click() {
    if (!cboMirror->isEnabled() || cboMirror->currentIndex() < 0) return;
    if (rmmbPreviewObject) {
        // Here too the index is the enum value: entry 0 is no mirroring and entry 2 is the Y axis.
        rmmbPreviewObject->SetMirrorAxis(static_cast<ZintraSG::ZGXAxis>(cboMirror->currentIndex()));
        RefreshPreviewMesh();
    }
    UpdateMirroringControls();
}

// The properties request: an undo snapshot of the active item, the component
// properties dialog filled with what it does not read itself, and after OK
// those values written back to the item, its rows and the views. And the
// shadow target the views pick.
#include "ViewEventsInternal.h"

#include "editviews/ObjectPropertiesDialog.h"

#include <program/SettingValues.h>
#include <scene/ItemKinds.h>
#include <scene/clsCamera.h>
#include <util/VbNumber.h>
#include <util/modUndoID.h>
#include <win/Files.h>

#include <array>

using namespace editviews::internal;

namespace {

// "0" while the dialog is up and its values are written back: a start that
// finds it so offers compatibility mode.
constexpr const char* kCrashFlag = "ObjectPropertiesComplete";
// The dialog's degrees stand on this value of pi.
constexpr double kPi = 3.141593f;

enum class Kind { None, Light, Object, Camera, Other };

Kind KindOf(scene::clsSceneDataBase& scene, const com::Ref<Mesh>& mesh) {
    if (!mesh) return Kind::None;
    if (scene::modMain::GetItemCategory(&scene, mesh) == 60) return Kind::Light;
    const int32_t type = scene::modMain::GetItemType(&scene, mesh);
    if (type == 11 || type == 17 || type == 18) return Kind::Object;
    return type == 80 ? Kind::Camera : Kind::Other;
}

// The item as it was before the dialog could change it, as one undo step:
// the object with its group; a group alone, and when it is a joint every
// joint above it up to the first group that is none or the scene root.
void PushSnapshot(frmViewMulti& window, scene::clsSceneDataBase& scene, const com::Ref<Mesh>& mesh,
                  const com::Ref<Group>& frame) {
    const int32_t undoID = util::NextUndoID();
    window.Document().PushUndoEntry(4, mesh, frame, undoID, 0, true);
    if (mesh || scene.colFrames().Item(std::to_string(frame->GetAppData()))->lngIKJointStatus == 0)
        return;
    for (auto current = frame->GetParent(); current && current != scene.rmfScene();
         current = current->GetParent()) {
        auto joint = scene.colFrames().Find(std::to_string(current->GetAppData()));
        if (!joint || joint->lngIKJointStatus == 0) break;
        window.Document().PushUndoEntry(4, nullptr, current, undoID, 0, true);
    }
}

// What the request put into the dialog's stepped controls with the values
// they stand for. A control the user left alone gives its value back as it
// was, not as the control's steps round it.
struct Filled {
    int32_t refractionSlider = 0;
    float refraction = 0;
    std::string fieldText;
    float fieldOfView = 0;
    int32_t apertureSlider = 0, pointSlider = 0, qualitySlider = 0;
    float aperture = 0, focalPoint = 0;
    int32_t samples = 0;
    std::array<std::string, 6> limitTexts;
    std::array<float, 6> limits{};
};

float FromSlider(int32_t now, int32_t filled, float value, double step) {
    return now == filled ? value : static_cast<float>(now * step);
}

// The dialog checks its own boxes; a text that is no number leaves the value
// as it was.
float FromText(const std::string& now, const std::string& filled, float value, double scale) {
    if (now == filled) return value;
    auto typed = vb::ParseSingle(now);
    return typed ? static_cast<float>(*typed * scale) : value;
}

}  // namespace

void frmViewMulti::evtreqShowObjectProperties(int) {
    auto& host = EventsHost();
    editviews::ObjectPropertiesDialog* dialog = host.frmObjectProperties();
    if (!dialog) return;
    Steps step;
    scene::clsSceneDataBase* scene = nullptr;
    ZintraEditport::ObjectRef mesh;
    ZintraEditport::GroupRef frame;
    if (!step([&] {
            scene = &OpenScene();
            mesh = Views().ActiveMeshBuilder();
            frame = Views().ActiveFrame();
            if (!frame) com::Raise(91, kCaption, "There is no active item.");
        }))
        return;
    if (!step([&] { PushSnapshot(*this, *scene, mesh, frame); })) return;
    if (!step([&] { program::SaveAppSetting(kCrashFlag, "0"); })) return;
    // From here on an early end leaves the flag at "0".
    const bool compatibility = host.CompatibilityMode() == 1;
    if (compatibility && !step([&] { host.UseSoftwareDevice(); })) return;
    if (!step([&] {
            dialog->rmfObjectFrame = frame;
            dialog->rmmbObjectMeshBuilder = mesh;
            dialog->strApplicationPath = ApplicationPath().value_or(win::ProgramFolder());
        }))
        return;

    Kind kind = Kind::None;
    Filled filled;
    if (!step([&] { kind = KindOf(*scene, mesh); })) return;
    if (kind == Kind::Light &&
        !step([&] { dialog->chkCastShadow = lngGetShadowStatus(mesh).value_or(0); }))
        return;
    if (kind == Kind::Object && !step([&] {
            dialog->chkShowShadow = lngGetShadowStatus(mesh).value_or(0);
            filled.refraction = scene->colMeshBuilders()
                                    .Item(std::to_string(mesh->GetAppData()))
                                    ->sngRaytraceIndexofRefraction;
            filled.refractionSlider = vb::CLng(filled.refraction * 4.0);
            dialog->sldIndexofRefraction = filled.refractionSlider;
        }))
        return;
    if (kind == Kind::Camera && !step([&] {
            com::Ref<scene::clsCamera> camera = scene->colCameras().Item(1);
            filled.fieldOfView = sngGetCameraFieldOfView();
            filled.fieldText = vb::Format(filled.fieldOfView, "0.0#");
            filled.aperture = camera->sngRaytraceFocalAperture;
            filled.focalPoint = camera->sngRaytraceFocalPoint;
            filled.samples = camera->lngRaytraceFocalBlurSamples;
            filled.apertureSlider = vb::CLng(filled.aperture * 20.0);
            filled.pointSlider = vb::CLng(filled.focalPoint);
            filled.qualitySlider = vb::CLng(filled.samples / 6.0);
            dialog->txtFieldofView = filled.fieldText;
            dialog->chkFocalBlur = camera->blnRaytraceFocalBlur ? 1 : 0;
            dialog->sldFocalAperture = filled.apertureSlider;
            dialog->sldFocalPoint = filled.pointSlider;
            dialog->sldFocalQuality = filled.qualitySlider;
        }))
        return;
    if (kind != Kind::None && !step([&] {
            dialog->lblSourceLine1 = strGetActiveItemSourceStringLine1();
            dialog->lblSourceLine2 = strGetActiveItemSourceStringLine2();
            dialog->lblSourceLine2Visible = !dialog->lblSourceLine2.empty();
        }))
        return;
    if (!step([&] {
            auto& l = filled.limits;
            GetIKJointProperties(frame, l[0], l[1], l[2], l[3], l[4], l[5]);
            for (size_t i = 0; i < l.size(); ++i) {
                const auto degrees = static_cast<float>(l[i] * 180.0 / kPi);
                filled.limitTexts[i] = vb::Format(degrees, "#.0");
                dialog->txtIKJoint[i] = filled.limitTexts[i];
            }
        }))
        return;
    if (!step([&] { dialog->cboIKJoint = lngGetIKJointStatus(frame).value_or(0); })) return;

    bool ok = false;
    if (!step([&] { ok = dialog->Show(); })) return;
    if (ok) {
        evtActiveFrameMoved(0);
        if (kind == Kind::Light &&
            !step([&] { SetShadowStatusEtc(mesh, frame, dialog->chkCastShadow, 0); }))
            return;
        if (kind == Kind::Object && !step([&] {
                SetShadowStatusEtc(mesh, frame, dialog->chkShowShadow,
                                   FromSlider(dialog->sldIndexofRefraction, filled.refractionSlider,
                                              filled.refraction, 0.25));
            }))
            return;
        if (kind == Kind::Camera && !step([&] {
                const float samples = FromSlider(dialog->sldFocalQuality, filled.qualitySlider,
                                                 static_cast<float>(filled.samples), 6);
                SetCameraAttributes(
                    FromText(dialog->txtFieldofView, filled.fieldText, filled.fieldOfView, 1),
                    dialog->chkFocalBlur == 1,
                    FromSlider(dialog->sldFocalAperture, filled.apertureSlider, filled.aperture,
                               0.05),
                    FromSlider(dialog->sldFocalPoint, filled.pointSlider, filled.focalPoint, 1),
                    static_cast<int32_t>(samples));
                scene->SaveDBCamera(false);
            }))
            return;
        if (!step([&] { SetIKJointStatus(frame, static_cast<int16_t>(dialog->cboIKJoint)); }))
            return;
        if (!step([&] {
                std::array<float, 6> limits{};
                for (size_t i = 0; i < limits.size(); ++i)
                    limits[i] = FromText(dialog->txtIKJoint[i], filled.limitTexts[i],
                                         filled.limits[i], kPi / 180.0);
                SetIKJointProperties(frame, limits[0], limits[1], limits[2], limits[3], limits[4],
                                     limits[5]);
            }))
            return;
    }

    if (compatibility && !step([&] { host.RestoreViewDevices(); })) return;
    if (!step([&] {
            auto active = Views().ActiveMeshBuilder();
            if (!active) return;
            auto textures = SceneTextures(*scene);
            const auto count = static_cast<int32_t>(textures.size());
            active->BuildVisual(textures, count, true);
            active->BuildVisual(textures, count, false);
        }))
        return;
    step([&] { program::SaveAppSetting(kCrashFlag, "1"); });
}

void frmViewMulti::evtShadowTargetSelected(int, float sngTargetPointX, float sngTargetPointY,
                                           float sngTargetPointZ, float sngTargetNormalX,
                                           float sngTargetNormalY, float sngTargetNormalZ) {
    // Just off the surface, so that the shadows are not lost in it.
    const auto off = [](float point, float normal) {
        return static_cast<float>(point + normal * 0.01);
    };
    const ZintraSG::ZGXVector point{off(sngTargetPointX, sngTargetNormalX),
                                    off(sngTargetPointY, sngTargetNormalY),
                                    off(sngTargetPointZ, sngTargetNormalZ)};
    Steps step;
    step([&] {
        EventsHost().SaveShadowTarget(point,
                                      {sngTargetNormalX, sngTargetNormalY, sngTargetNormalZ});
    });
}

// A view's scene background and grid, copied from the scene's properties and
// the program's settings.
#include "editviews/SceneBackground.h"

#include "editviews/frmViewMulti.h"

#include <ZintraEditport/Editport.h>
#include <ZintraSG/ZintraGroup2.h>
#include <program/ApplicationSettings.h>
#include <scene/clsSceneDataBase.h>
#include <util/ErrorTrap.h>
#include <win/Files.h>

namespace editviews {

rm::FogMode ViewFogMode(int32_t fogMode) {
    switch (fogMode) {
        case 0:
        case 3:
            return rm::FogMode::Linear;
        case 1:
            return rm::FogMode::Exponential;
        default:
            return rm::FogMode::ExponentialSquared;
    }
}

rm::Color StoredColor(int32_t color) {
    const uint32_t c = static_cast<uint32_t>(color);
    return rm::CreateColorRGB(static_cast<float>(c & 0xFF) / 255.0f,
                              static_cast<float>((c >> 8) & 0xFF) / 255.0f,
                              static_cast<float>((c >> 16) & 0xFF) / 255.0f);
}

int32_t CullMethodOf(int32_t twoSidedFaces) {
    return twoSidedFaces != 0 ? 1 : 3;
}

}  // namespace editviews

void frmViewMulti::ApplySceneBackground(int view, const editviews::SceneBackgroundProperties& p) {
    util::TrappedEvent(windowTitle().toStdString(), [&] {
        const auto& s = program::ApplicationSettings();
        ZintraEditport::Editport& port = plexeView(view);
        port.SetTextureQuality(p.TextureQuality);
        const com::Ref<ZintraSG::ZintraGroup2> root = OpenScene().rmfScene();
        root->SetZBufferMode(s.ZBuffer == "Yes" ? rm::ZBufferMode::Enable
                                                : rm::ZBufferMode::Disable);
        port.SetSnapToMode(s.SnapToMode);
        root->SetSceneFogMode(editviews::ViewFogMode(p.FogMode));
        root->SetSceneFogParams(p.FogLinearStart, p.FogLinearmaximum,
                                p.FogExponentialDensity / 100.0f);
        root->SetSceneFogColor(static_cast<int32_t>(editviews::StoredColor(p.FogColor)));
        root->SetSceneFogEnable(s.RenderFog ? 1 : 0);
        port.SetBackColor(p.BackgroundColor);
        port.SetBackgroundTexture(s.RenderImage ? p.BackgroundImage : std::string());
        port.SetCullMethod(editviews::CullMethodOf(s.TwoSidedFaces));
    });
}

void frmViewMulti::UpdateGrid(int view) {
    util::TrappedEvent(windowTitle().toStdString(), [&] {
        const auto& s = program::ApplicationSettings();
        ZintraEditport::Editport& port = plexeView(view);
        const std::string scale = win::JoinPath(win::ProgramFolder(), "System/scale.bmp");
        port.SetGridStyle(s.GridMode);
        port.SetGridBackTextureFile(scale);
        port.SetGridLeftTextureFile(scale);
        port.SetGridBottomTextureFile(scale);
        port.SetGridOriginX(s.GridOriginX);
        port.SetGridOriginY(s.GridOriginY);
        port.SetGridOriginZ(s.GridOriginZ);
        port.SetGridSize(s.GridSize);
        port.SetGridBackInterval(s.GridInterval);
        port.SetGridBottomInterval(s.GridInterval);
        port.SetGridLeftInterval(s.GridInterval);
        // Only exactly 1 shows the planes.
        port.SetGridBackEnable(s.GridShowVertical == 1);
        port.SetGridLeftEnable(s.GridShowVertical == 1);
        port.SetGridBottomEnable(s.GridShowHorizontal == 1);
        port.SetGridEnable(true);
    });
}

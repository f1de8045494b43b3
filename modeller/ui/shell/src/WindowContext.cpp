/*
 * Answers what other parts of the program ask of the shell by passing the request on to the
 * document window, the raytrace view or the material callbacks. The object keeps references and
 * callbacks and owns none of the services behind them, so they must outlive it.
 */
#include "WindowContext.h"

#include "shell/ViewRaytrace.h"

#include <documents/DocumentSession.h>
#include <documents/DocumentWindow.h>
#include <documents/TexturePicker.h>
#include <material_editor/frmMaterial.h>

namespace shell {

WindowContext::WindowContext(documents::DocumentWindow& window, program::CommandRegistry& commands,
                             program::ViewsService& views, program::AnimationClock& clock,
                             ViewRaytrace& raytrace,
                             std::function<material_editor::frmMaterial*()> material,
                             std::function<QWidget*()> materialWidget)
    : window_(window),
      commands_(commands),
      views_(views),
      clock_(clock),
      raytrace_(raytrace),
      material_(std::move(material)),
      materialWidget_(std::move(materialWidget)) {}

QWidget* WindowContext::Window() {
    return &window_;
}

program::OpenDocument& WindowContext::Document() {
    return window_.Documents();
}

std::string WindowContext::SelectTextureFile() {
    return documents::SelectTextureFile(window_, window_.SceneGraph());
}

std::string WindowContext::TextureLibraryFileName() {
    // Asked for afresh at each call, because the panel may not have been made yet; a null panel
    // gives an empty name.
    material_editor::frmMaterial* panel = material_();
    return panel ? panel->strTextureLibraryFileName() : std::string();
}

bool WindowContext::CheckRaytracerAvailable() {
    return raytrace_.CheckRaytracerAvailable();
}

}  // namespace shell

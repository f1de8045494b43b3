// The program as builders, importers, exporters and the raytrace view see
// it: the window's dialogs, its commands, the open document, the views, the
// clock, the material panel and the raytracer check.
#pragma once

#include <program/ShellContext.h>

#include <functional>

namespace documents {
class DocumentWindow;
}
namespace material_editor {
class frmMaterial;
}

namespace shell {

class ViewRaytrace;

class WindowContext final : public program::ShellContext {
public:
    // material: the material panel, none before it is made; materialWidget:
    // the frame it stands in.
    WindowContext(documents::DocumentWindow& window, program::CommandRegistry& commands,
                  program::ViewsService& views, program::AnimationClock& clock,
                  ViewRaytrace& raytrace, std::function<material_editor::frmMaterial*()> material,
                  std::function<QWidget*()> materialWidget);

    QWidget* Window() override;
    program::CommandRegistry& Commands() override { return commands_; }
    program::OpenDocument& Document() override;
    program::ViewsService& Views() override { return views_; }
    program::AnimationClock& Clock() override { return clock_; }
    std::string SelectTextureFile() override;
    QWidget* MaterialPanelWidget() override { return materialWidget_(); }
    std::string TextureLibraryFileName() override;
    bool CheckRaytracerAvailable() override;

private:
    documents::DocumentWindow& window_;
    program::CommandRegistry& commands_;
    program::ViewsService& views_;
    program::AnimationClock& clock_;
    ViewRaytrace& raytrace_;
    std::function<material_editor::frmMaterial*()> material_;
    std::function<QWidget*()> materialWidget_;
};

}  // namespace shell

// The raytracer behind the material panel's raytraced preview and its
// "Raytracing Attributes" dialog. The program installs it with its renderer
// while the main window exists; without it the panel finds no raytracer and
// the dialog's button opens nothing.
#pragma once

#include <QImage>

#include <cstdint>
#include <functional>

namespace material_editor {

class frmMaterial;

struct PanelRaytracer {
    // The panel's preview object raytraced at a size.
    std::function<QImage(frmMaterial& panel, int32_t width, int32_t height)> preview;
    std::function<void(frmMaterial& panel)> attributes;
};

void SetPanelRaytracer(PanelRaytracer raytracer);
const PanelRaytracer& InstalledPanelRaytracer();

}  // namespace material_editor

#include "material_editor/PanelRaytracer.h"

namespace material_editor {

namespace {
PanelRaytracer& Installed() {
    static PanelRaytracer raytracer;
    return raytracer;
}
}  // namespace

void SetPanelRaytracer(PanelRaytracer raytracer) {
    Installed() = std::move(raytracer);
}

const PanelRaytracer& InstalledPanelRaytracer() {
    return Installed();
}

}  // namespace material_editor

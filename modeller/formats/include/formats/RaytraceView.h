// The main window's Raytrace button: the active edit view raytraced through
// the configured renderer, the picture growing in the view while it renders.
#pragma once

#include <QImage>

#include <cstdint>

class frmMain;
namespace material_editor {
class frmMaterial;
}

namespace formats {

// Gives the window's Raytrace button the raytrace of its active view.
void ConnectRaytrace(frmMain& window);

// Raytraces the active view into itself; a render that fails or is
// stopped leaves the view as it was.
void RaytraceActiveView(frmMain& window);

// The material panel's preview object raytraced in its preview scene;
// a null picture when the render failed or was stopped.
QImage RaytraceMaterialPreview(material_editor::frmMaterial& panel, int32_t width, int32_t height);

}  // namespace formats

// Start-up: the program's own writers answer the Export menu's Wavefront,
// WorldToolKit and Raw items (and, through the OBJ writer and the model
// library, 3D Studio).
#pragma once

#include "formats/modExportPOV.h"
#include "formats/modExportRIB.h"

namespace program {
class ShellContext;
}

namespace formats {

// Registers the OBJ, NFF and raw writers under "obj", "nff" and "raw",
// each reading the export command's flags in its own order and the object
// names from the main window's hierarchy panel. The window outlives the
// registration.
void RegisterExporters(program::ShellContext& main);

// Registers the NOF and MD2 writers of the active object under "nof" and
// "md2", over the main window.
void RegisterGameModelExporters(program::ShellContext& main);

// The open scene's background, fog, media and radiosity as the POV-Ray
// writer takes them.
modExportPOV::Atmosphere SceneAtmosphere();

// The open scene's and the program's values a RenderMan file's header
// reads.
modExportRIB::Context RenderManContext(program::ShellContext& main);

}  // namespace formats

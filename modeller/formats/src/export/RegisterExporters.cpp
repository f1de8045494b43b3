#include "formats/RegisterExporters.h"

#include "formats/modExportNFF.h"
#include "formats/modExportOBJ.h"
#include "formats/modExportRaw.h"

#include <com/Error.h>
#include <documents/DocumentWindow.h>
#include <documents/ModelFormats.h>

namespace formats {

namespace {

bool Flag(const program::ExportCall& call, size_t i) {
    return i < call.flags.size() && call.flags[i];
}

scene::clsSceneDataBase& SceneOf(const program::ExportCall& call, const char* source) {
    if (!call.scene) com::Raise(91, source, "No scene is open.");
    return *call.scene;
}

const scene::HierarchyTree* Names() {
    auto* w = documents::DocumentsWindow();
    return w ? w->HierarchyTree() : nullptr;
}

}  // namespace

void RegisterExporters() {
    using documents::ModelFormats::RegisterExporter;
    RegisterExporter("obj", [](const program::ExportCall& call) {
        modExportOBJ::ExportScene(call.path, SceneOf(call, modExportOBJ::kSource), Names(),
                                  Flag(call, 0), Flag(call, 1));
    });
    RegisterExporter("nff", [](const program::ExportCall& call) {
        modExportNFF::ExportScene(call.path, SceneOf(call, modExportNFF::kSource), Names(),
                                  Flag(call, 0), Flag(call, 1), Flag(call, 2));
    });
    RegisterExporter("raw", [](const program::ExportCall& call) {
        modExportRaw::ExportScene(call.path, SceneOf(call, modExportRaw::kSource), Names(),
                                  Flag(call, 0));
    });
}

}  // namespace formats

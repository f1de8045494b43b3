// The material editor and the object library that the edit views' handlers
// reach: the material panel and the component panel.
#include "frmMainViewEvents.h"

#include <material_editor/frmMaterial.h>

#include <editviews/HeadlessMaterialEditor.h>
#include <editviews/HeadlessObjectLibrary.h>

editviews::MaterialEditor& frmMain::ViewEvents::frmMaterial() {
    if (material_editor::frmMaterial* panel = window_.MaterialPanel()) return *panel;
    return editviews::NoMaterialEditor();
}

editviews::ObjectLibrary& frmMain::ViewEvents::frmComponent() {
    if (auto* library = dynamic_cast<editviews::ObjectLibrary*>(window_.Panel("Component")))
        return *library;
    return editviews::NoObjectLibrary();
}

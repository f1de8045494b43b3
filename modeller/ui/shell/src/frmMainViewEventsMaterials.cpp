// The material editor and the object library that the edit views' handlers
// reach: the panels answer for them once they are that editor and library;
// until then the handlers' defaults, which keep nothing.
#include "frmMainViewEvents.h"

#include <editviews/MaterialEditor.h>
#include <editviews/ObjectLibrary.h>

editviews::MaterialEditor& frmMain::ViewEvents::frmMaterial() {
    if (auto* editor = dynamic_cast<editviews::MaterialEditor*>(window_.frmMaterial))
        return *editor;
    return editviews::NoMaterialEditor();
}

editviews::ObjectLibrary& frmMain::ViewEvents::frmComponent() {
    if (auto* library = dynamic_cast<editviews::ObjectLibrary*>(window_.frmComponent))
        return *library;
    return editviews::NoObjectLibrary();
}

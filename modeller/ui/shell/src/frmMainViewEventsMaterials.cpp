// The material editor and the object library that the edit views' handlers
// reach: the panels answer for them once they are that editor and library;
// until then the handlers' defaults, which keep nothing.
#include "frmMainViewEvents.h"

#include <zeditviews/MaterialEditor.h>
#include <zeditviews/ObjectLibrary.h>

zeditviews::MaterialEditor& frmMain::ViewEvents::frmMaterial() {
    if (auto* editor = dynamic_cast<zeditviews::MaterialEditor*>(window_.frmMaterial))
        return *editor;
    return zeditviews::NoMaterialEditor();
}

zeditviews::ObjectLibrary& frmMain::ViewEvents::frmComponent() {
    if (auto* library = dynamic_cast<zeditviews::ObjectLibrary*>(window_.frmComponent))
        return *library;
    return zeditviews::NoObjectLibrary();
}

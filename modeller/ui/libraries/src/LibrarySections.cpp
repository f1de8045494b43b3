#include "libraries/LibrarySections.h"

#include "libraries/frmTextureDialog.h"

#include <material_editor/frmMaterial.h>
#include <win/Modal.h>

namespace libraries {

namespace {
constexpr const char* kObjectName = "LibrarySections";
}

LibrarySections::LibrarySections(material_editor::frmMaterial& panel,
                                 material_editor::MaterialHost& host)
    : QObject(&panel),
      panel_(panel),
      host_(host),
      materials_(new MaterialLibrary(panel, host)),
      textures_(new TextureLibrary(panel, host)) {
    setObjectName(kObjectName);
    materials_->setParent(this);
    textures_->setParent(this);
}

LibrarySections& LibrarySections::Attach(material_editor::frmMaterial& panel,
                                         material_editor::MaterialHost& host) {
    if (auto* attached = Of(panel)) return *attached;
    return *new LibrarySections(panel, host);
}

LibrarySections* LibrarySections::Of(material_editor::frmMaterial& panel) {
    return panel.findChild<LibrarySections*>(kObjectName, Qt::FindDirectChildrenOnly);
}

void LibrarySections::ShowTextureDialog() {
    frmTextureDialog dialog(panel_, *textures_, host_, &panel_);
    win::RunModal(dialog);
}

}  // namespace libraries
